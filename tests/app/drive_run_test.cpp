// The default play's cars and bikes: the player takes the parked car from its driver, drives it
// up the street, gets out, rides the motorbike a little way and gets off, on foot at the end.

#include "program_runner.hpp"
#include "support/test_world.hpp"

#include <cstdio>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace hc::test {
namespace {

using ::testing::HasSubstr;

struct Sample {
    int t = 0;
    double x = 0, z = 0, speed = 0;
    std::string vehicle; // empty on foot
};

// ,{"t":183,"cash":53360,"player":{"position":[8.6,0.5,13.36],...,"vehicle":"Parked car",
// "speed":18.49},...
std::vector<Sample> samples(const std::string& report) {
    // Picks the samples out by searching for fixed keys, without a JSON parser, so it depends on
    // the report's spacing and on each entry having its own line.
    std::vector<Sample> out;
    const std::string key = "{\"t\":";
    for (auto at = report.find(key); at != std::string::npos; at = report.find(key, at + 1)) {
        // On a last line without a newline, find() gives npos and the length becomes larger than
        // what is left, which substr() cuts to the end of the text.
        const std::string line = report.substr(at, report.find('\n', at) - at);
        const auto pos = line.find("\"position\":[");
        if (pos == std::string::npos)
            continue; // an event, or no player yet
        Sample s;
        double y = 0;
        // sscanf returns how many values it converted, so an entry with a broken time or position
        // is left out and not kept half filled.
        if (std::sscanf(line.c_str(), "{\"t\":%d", &s.t) != 1 ||
            std::sscanf(line.c_str() + pos, "\"position\":[%lf,%lf,%lf]", &s.x, &y, &s.z) != 3)
            continue;
        const auto vehicle = line.find("\"vehicle\":");
        // The key with its colon is 10 characters long, so a quote at offset 10 means that a name
        // follows, from offset 11 to the next quote. Any other value leaves the name empty, which
        // stands for on foot.
        if (vehicle != std::string::npos && line[vehicle + 10] == '"')
            s.vehicle = line.substr(vehicle + 11, line.find('"', vehicle + 11) - vehicle - 11);
        const auto speed = line.find("\"speed\":");
        // The number begins 8 characters on, and strtod stops by itself at the comma or brace
        // after it.
        if (speed != std::string::npos)
            s.speed = std::strtod(line.c_str() + speed + 8, nullptr);
        out.push_back(s);
    }
    return out;
}

TEST(DriveRun, ThePlayerTakesTheParkedCarDrivesItUpTheStreetAndRidesTheBike) {
    TempDir tmp;
    const auto report_file = tmp.path() / "report.json";
    const RunResult r = run({"play", "--data-dir", (tmp.path() / "data").string(), "--scenes",
                             HEROCITY_SCENES_DIR, "--quiet", "--report", report_file.string()},
                            tmp.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string report = read_file(report_file);
    EXPECT_THAT(report, HasSubstr("\"type\":\"car_taken\",\"car\":\"Parked car\","
                                  "\"driver_evicted\":true"));
    EXPECT_THAT(report, HasSubstr("\"type\":\"car_left\",\"car\":\"Parked car\""));
    EXPECT_THAT(report, HasSubstr("\"type\":\"bike_taken\",\"bike\":\"Motorbike\""));
    EXPECT_THAT(report, HasSubstr("\"type\":\"bike_left\",\"bike\":\"Motorbike\""));
    EXPECT_THAT(r.out, HasSubstr("vehicles: 1 car taken (1 driver pulled out), 1 left; 1 bike "
                                 "taken, 1 left"));

    const std::vector<Sample> all = samples(report);
    // Stops the test here, since back() on an empty vector at the end would be undefined.
    ASSERT_FALSE(all.empty());
    // The first sample replaces both extremes. If a vehicle never appears, its span stays at -2e9
    // and the distance checks below fail, as they should.
    double car_from = 1e9, car_to = -1e9, car_speed = 0, bike_from = 1e9, bike_to = -1e9;
    for (const Sample& s : all) {
        if (s.vehicle == "Parked car") {
            car_from = std::min(car_from, s.z);
            car_to = std::max(car_to, s.z);
            car_speed = std::max(car_speed, s.speed);
            // Up the street, at the kerb beside the north-bound lane.
            EXPECT_GT(s.x, 5.0) << "at " << s.t;
            EXPECT_LT(s.x, 12.0) << "at " << s.t;
        } else if (s.vehicle == "Motorbike") {
            bike_from = std::min(bike_from, s.z);
            bike_to = std::max(bike_to, s.z);
        }
    }
    // Measures the span between the lowest and highest z, so driving to and fro over the same
    // stretch does not add up.
    EXPECT_GT(car_to - car_from, 30) << "the car drove a good stretch of the street";
    EXPECT_GT(car_speed, 8) << "at city speed";
    EXPECT_GT(bike_to - bike_from, 5) << "the bike was ridden";
    EXPECT_EQ(all.back().vehicle, "") << "on foot at the end";
}

} // namespace
} // namespace hc::test
