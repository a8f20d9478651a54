// Two plays of the shipped game on one data folder with the default script: the player walks
// to the pistol, fires through a reload, runs over the rifle, jumps and looks around; the
// guns' ammunition is saved and the second play starts from what the first one saved. The
// yard's arcade car drives along.

#include "program_runner.hpp"
#include "support/test_world.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace hc::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The number written right after `marker` in `text`; NaN when the marker is missing.
double number_after(const std::string& text, const std::string& marker) {
    const auto at = text.find(marker);
    if (at == std::string::npos)
        return std::nan("");
    return std::strtod(text.c_str() + at + marker.size(), nullptr);
}

// "player: guns at start: Pistol 60 rounds (clip 12), ..." -> {Pistol: 60, ...}
std::map<std::string, int> start_rounds(const std::string& out) {
    std::map<std::string, int> rounds;
    std::istringstream in(line_starting(out, "player: guns at start:").substr(22));
    for (std::string entry; std::getline(in, entry, ',');) {
        std::istringstream words(entry);
        std::string name;
        int n = 0;
        if (words >> name >> n)
            rounds[name] = n;
    }
    return rounds;
}

// "  Pistol.dat: serialized_objects ... total_bullets_data=24 ..." -> {Pistol: 24, ...}
std::map<std::string, int> saved_rounds(const std::string& out) {
    std::map<std::string, int> rounds;
    for (const std::string& line : lines_of(out)) {
        const auto dat = line.find(".dat: ");
        const double n = number_after(line, " total_bullets_data=");
        if (line.starts_with("  ") && dat != std::string::npos && !std::isnan(n))
            rounds[line.substr(2, dat - 2)] = static_cast<int>(n);
    }
    return rounds;
}

class TwoPlays : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tmp_ = std::make_unique<TempDir>();
        const fs::path data = tmp_->path() / "data";
        const std::vector<std::string> args{"play", "--data-dir", data.string(), "--scenes",
                                            HEROCITY_SCENES_DIR};
        std::vector<std::string> reporting = args;
        reporting.insert(reporting.end(), {"--report", report_path().string()});
        first_ = run(reporting, tmp_->path());
        second_ = run(args, tmp_->path());
        saves_ = run({"saves", "--data-dir", data.string()}, tmp_->path());
    }
    static void TearDownTestSuite() { tmp_.reset(); }
    static fs::path report_path() { return tmp_->path() / "report.json"; }

    static inline std::unique_ptr<TempDir> tmp_;
    static inline RunResult first_, second_, saves_;
};

TEST_F(TwoPlays, ThePlayerWalksFiresThroughAReloadAndJumps) {
    ASSERT_EQ(first_.status, 0) << first_.err;
    EXPECT_EQ(first_.err, "");

    const std::string path = line_starting(first_.out, "player: walked ");
    EXPECT_GT(number_after(path, "walked "), 15.0) << first_.out;
    // Up the street: the last position lies well ahead of the start.
    const auto at = path.find(" at (");
    ASSERT_NE(at, std::string::npos) << first_.out;
    double x = 0, y = 0, z = 0;
    ASSERT_EQ(std::sscanf(path.c_str() + at, " at (%lf, %lf, %lf)", &x, &y, &z), 3) << path;
    EXPECT_GT(z, 10.0) << path;

    int shots = 0, reloads = 0;
    std::string fire;
    for (const std::string& line : lines_of(first_.out))
        if (std::sscanf(line.c_str(), "player: %d shots, %d reloads", &shots, &reloads) == 2)
            fire = line;
    ASSERT_NE(fire, "") << first_.out;
    EXPECT_GT(shots, 12) << "more than one clip was fired: " << fire;
    EXPECT_GE(reloads, 1) << "the empty clip was reloaded: " << fire;
    // The rifle lying further up the street was run over and drawn (its full clip taken from
    // the reserve); the quick-action panel then swapped back to the pistol, which keeps that
    // clip and its own saved reserve.
    EXPECT_THAT(first_.out, HasSubstr("  Rifle.dat: serialized_objects gun_prize_data=6000 "
                                      "total_bullets_data=120 "));
    EXPECT_THAT(first_.out, HasSubstr("; gun Pistol, 30 in the clip, 24 in reserve"));
    for (const char* click :
         {"clicked Quick Pistol", "clicked /Canvas/Market/Gun tabs/Rifle", "panel hidden: Market"})
        EXPECT_THAT(first_.out, HasSubstr(click));

    const std::string sounds = line_starting(first_.out, "player: sounds:");
    for (const char* clip :
         {"pistol_shot", "pistol_reload", "pickup", "holster", "jump", "step_1", "step_2"})
        EXPECT_THAT(sounds, HasSubstr(std::string(" ") + clip + " ")) << sounds;
}

TEST_F(TwoPlays, TheSecondPlayStartsWithTheAmmunitionTheFirstSaved) {
    ASSERT_EQ(first_.status, 0) << first_.err;
    ASSERT_EQ(second_.status, 0) << second_.err;
    const auto fresh = start_rounds(first_.out);
    const auto saved = saved_rounds(first_.out);
    const auto restored = start_rounds(second_.out);
    ASSERT_EQ(fresh.size(), 4u) << first_.out;
    // A fresh folder starts from the scene's values; the guns picked up were saved with their
    // reserve after the clip was filled (and refilled).
    EXPECT_EQ(fresh.at("Pistol"), 60);
    EXPECT_EQ(fresh.at("Rifle"), 150);
    ASSERT_EQ(saved.size(), 4u) << first_.out;
    EXPECT_LT(saved.at("Pistol"), 60 - 12);
    EXPECT_EQ(saved.at("Rifle"), 150 - 30);
    EXPECT_EQ(restored, saved) << "the second play restores every gun's saved reserve";
    EXPECT_LT(saved_rounds(second_.out).at("Pistol"), saved.at("Pistol"));

    // `herocity saves` decodes the same records the summary printed.
    ASSERT_EQ(saves_.status, 0) << saves_.err;
    EXPECT_EQ(saved_rounds(saves_.out), saved_rounds(second_.out));
}

TEST_F(TwoPlays, TheReportMatchesItsSchemaAndCountsWhatThePlayerDid) {
    ASSERT_EQ(first_.status, 0) << first_.err;
    const std::string report = read_file(report_path());
    ASSERT_THAT(report, HasSubstr("\"seconds\":[")) << report.substr(0, 200);
    const std::string check =
        "/usr/bin/python3 " HEROCITY_SOURCE_DIR "/tools/check_schema.py --report " +
        report_path().string() + " > " + (tmp_->path() / "schema.txt").string();
    EXPECT_EQ(std::system(check.c_str()), 0) << read_file(tmp_->path() / "schema.txt");

    // A sample per whole second of the run, and one event per shot the summary counted.
    int shots = 0, reloads = 0;
    for (const std::string& line : lines_of(first_.out))
        std::sscanf(line.c_str(), "player: %d shots, %d reloads", &shots, &reloads);
    std::size_t shot_events = 0;
    for (auto at = report.find("\"type\":\"shot\""); at != std::string::npos;
         at = report.find("\"type\":\"shot\"", at + 1))
        ++shot_events;
    EXPECT_EQ(shot_events, static_cast<std::size_t>(shots));
    EXPECT_THAT(report, HasSubstr("\"shot\":{\"count\":" + std::to_string(shots) + "}"));
    EXPECT_THAT(report, HasSubstr("{\"t\":30,\"cash\":80000,\"player\":{\"position\":["));
    EXPECT_THAT(first_.out, HasSubstr("shot " + std::to_string(shots)));
}

// The yard's arcade car reads the axes the player's mover reads: it rolls up the yard with
// each of the player's walks, and the script's last steps back it out and drive it off.
TEST_F(TwoPlays, TheYardCarDrivesWithTheAxes) {
    ASSERT_EQ(first_.status, 0) << first_.err;
    const std::string report = read_file(report_path());
    std::vector<double> distances;
    const std::string marker = "\"type\":\"car_drive\",\"car\":\"Arcade car\",\"distance\":";
    for (auto at = report.find(marker); at != std::string::npos; at = report.find(marker, at + 1))
        distances.push_back(std::strtod(report.c_str() + at + marker.size(), nullptr));
    ASSERT_GE(distances.size(), 3u) << report;
    EXPECT_GT(distances[0], 20) << "up the yard with the first walk";
    EXPECT_GT(distances.back(), 5) << "backed out and driven off at the end";
    EXPECT_THAT(first_.out, HasSubstr("car_drive " + std::to_string(distances.size())));
}

} // namespace
} // namespace hc::test
