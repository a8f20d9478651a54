// The default play's traffic: pooled cars placed on the road drive along their lanes, brake
// behind the player or another car, and honk while they wait, the second horn 5 s after the
// first.

#include "program_runner.hpp"
#include "support/test_world.hpp"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace hc::test {
namespace {

struct Horn {
    double t = 0, distance = 0, x = 0, z = 0;
    std::string car;
};

double after(const std::string& s, const std::string& marker) {
    const auto at = s.find(marker);
    return at == std::string::npos ? std::nan("")
                                   : std::strtod(s.c_str() + at + marker.size(), nullptr);
}

// {"t":30.683,"type":"horn","car":"White car(Clone)","distance":61.2,"at":[-3.99,-0.01,-68.49]}
std::vector<Horn> horns(const std::string& report) {
    std::vector<Horn> out;
    const std::string marker = "\"type\":\"horn\"";
    for (auto at = report.find(marker); at != std::string::npos; at = report.find(marker, at + 1)) {
        const auto begin = report.rfind('{', at);
        const std::string e = report.substr(begin, report.find('}', at) - begin);
        Horn h;
        h.t = after(e, "\"t\":");
        h.distance = after(e, "\"distance\":");
        const auto car = e.find("\"car\":\"") + 7;
        h.car = e.substr(car, e.find('"', car) - car);
        const auto where = e.find("\"at\":[") + 6;
        h.x = std::strtod(e.c_str() + where, nullptr);
        h.z = std::strtod(e.c_str() + e.find(',', where) + 1, nullptr);
        out.push_back(h);
    }
    return out;
}

TEST(TrafficRun, CarsDriveAlongTheRoadBrakeAndHonk) {
    TempDir tmp;
    const auto report = tmp.path() / "report.json";
    const RunResult r = run({"play", "--data-dir", (tmp.path() / "data").string(), "--scenes",
                             HEROCITY_SCENES_DIR, "--quiet", "--report", report.string()},
                            tmp.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Horn> all = horns(read_file(report));
    ASSERT_GE(all.size(), 2u);
    double farthest = 0;
    bool second_horn_after_five = false;
    for (const Horn& h : all) {
        farthest = std::max(farthest, h.distance);
        // In the street: the lanes run at x = ±4 between z = -60 and 70, the turns at either end
        // swing out to ±9 and reach z = -81 and 89, and a car shoved out of its lane by a crash
        // still stands between the buildings, 15 m either side.
        EXPECT_LT(std::abs(h.x), 15.0) << h.car << " at " << h.t;
        EXPECT_GT(h.z, -85.0) << h.car << " at " << h.t;
        EXPECT_LT(h.z, 93.0) << h.car << " at " << h.t;
        for (const Horn& g : all)
            second_horn_after_five =
                second_horn_after_five || (g.car == h.car && std::abs(g.t - h.t - 5) < 0.05 &&
                                           std::abs(g.x - h.x) < 0.5 && std::abs(g.z - h.z) < 0.5);
    }
    EXPECT_GT(farthest, 20) << "a car drove along its lane before it braked";
    EXPECT_TRUE(second_horn_after_five) << "a waiting car honks again 5 s after its first horn";
}

} // namespace
} // namespace hc::test
