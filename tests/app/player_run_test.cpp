// Two plays of the shipped game on one data folder with the default script: the player walks
// to the pistol, fires through a reload, runs over the rifle, jumps, looks around and swings a
// combo; the guns' ammunition is saved and the second play starts from what the first saved. The
// yard's arcade car drives along.

#include "program_runner.hpp"
#include "support/test_world.hpp"

#include <algorithm>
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
        std::vector<std::string> second = args;
        second.insert(second.end(), {"--report", second_report_path().string()});
        second_ = run(second, tmp_->path());
        saves_ = run({"saves", "--data-dir", data.string()}, tmp_->path());
    }
    static void TearDownTestSuite() { tmp_.reset(); }
    static fs::path report_path() { return tmp_->path() / "report.json"; }
    static fs::path second_report_path() { return tmp_->path() / "report2.json"; }

    static inline std::unique_ptr<TempDir> tmp_;
    static inline RunResult first_, second_, saves_;
};

TEST_F(TwoPlays, ThePlayerWalksFiresThroughAReloadAndJumps) {
    ASSERT_EQ(first_.status, 0) << first_.err;
    EXPECT_EQ(first_.err, "");

    const std::string path = line_starting(first_.out, "player: walked ");
    EXPECT_GT(number_after(path, "walked "), 15.0) << first_.out;
    // Up the street: the path, a point a second, reaches well ahead of the start.
    double furthest = -1e9;
    std::istringstream points(path.substr(path.find("every 1 s:") + 10));
    for (std::string point; std::getline(points, point, ',');) {
        double x = 0, z = 0;
        if (std::sscanf(point.c_str(), " %lf %lf", &x, &z) == 2)
            furthest = std::max(furthest, z);
    }
    EXPECT_GT(furthest, 10.0) << path;

    int shots = 0, reloads = 0;
    std::string fire;
    for (const std::string& line : lines_of(first_.out))
        if (std::sscanf(line.c_str(), "player: %d shots, %d reloads", &shots, &reloads) == 2)
            fire = line;
    ASSERT_NE(fire, "") << first_.out;
    EXPECT_GT(shots, 12) << "more than one clip was fired: " << fire;
    EXPECT_GE(reloads, 1) << "the empty clip was reloaded: " << fire;
    // The rifle lying further up the street was run over and drawn (its full clip taken from
    // the reserve); the quick-action panel then swapped back to the pistol, which comes back
    // with its own clip (never more than its clip size) and its own saved reserve.
    EXPECT_THAT(first_.out, HasSubstr("  Rifle.dat: serialized_objects gun_prize_data=6000 "
                                      "total_bullets_data=120 "));
    EXPECT_THAT(first_.out, HasSubstr("; gun Pistol, "));
    for (const char* click :
         {"clicked Quick Pistol", "clicked /Canvas/Market/Gun tabs/Rifle", "panel hidden: Market"})
        EXPECT_THAT(first_.out, HasSubstr(click));

    const std::string sounds = line_starting(first_.out, "player: sounds:");
    for (const char* clip :
         {"pistol_shot", "pistol_reload", "pickup", "holster", "jump", "step_1", "step_2"})
        EXPECT_THAT(sounds, HasSubstr(std::string(" ") + clip + " ")) << sounds;
}

// Among the brawlers at the crossing, the Combo button's chain of knock-outs lands its first
// blow: the super punch throws a brawler, slows time for a moment and counts as a crime; the
// rest of the chain swings on.
TEST_F(TwoPlays, TheComboButtonKnocksABrawlerOut) {
    ASSERT_EQ(first_.status, 0) << first_.err;
    EXPECT_THAT(first_.out, HasSubstr("clicked Combo"));
    const std::string report = read_file(report_path());
    EXPECT_THAT(report, HasSubstr("\"type\":\"knockout\",\"who\":\"Enemy_Gangster\",\"blow\":"
                                  "\"Superpunch_Right\",\"thrown\":true"));
    EXPECT_THAT(report, HasSubstr("\"type\":\"crime\",\"kind\":\"knock_out\""));
    const std::string sounds = line_starting(first_.out, "player: sounds:") + ",";
    for (const char* clip :
         {" punch_swing_right ", " punch_hit_right ", " slow_motion ", " kick_swing_left "})
        EXPECT_THAT(sounds, HasSubstr(clip)) << sounds;
    EXPECT_THAT(line_starting(first_.out, "events: "), HasSubstr(" knockout 1,"));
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
    EXPECT_LE(saved.at("Pistol"), 60 - 12) << "at least one clip came out of the reserve";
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
    EXPECT_THAT(line_starting(first_.out, "events: "), HasSubstr(" shot " + std::to_string(shots)));

    // Each power goes on and off (the laser three times: once on its own, twice on the crowd
    // later); the laser and the flash run spend stamina that comes back.
    for (const char* power : {"fly", "laser", "flash"})
        for (const char* on : {"true", "false"})
            EXPECT_THAT(report, HasSubstr(std::string("\"type\":\"power\",\"name\":\"") + power +
                                          "\",\"on\":" + on))
                << power << " " << on;
    EXPECT_THAT(report, HasSubstr("\"power\":{\"count\":10}"));
    const auto laser_on = report.rfind("{", report.find("\"name\":\"laser\",\"on\":true"));
    const double laser_at = number_after(report.substr(laser_on), "{\"t\":");
    double lowest = 1e9, last = 0;
    for (const std::string& line : lines_of(report)) {
        const double stamina = number_after(line, "\"stamina\":");
        if (!std::isnan(stamina) && number_after(line, "{\"t\":") >= laser_at) {
            lowest = std::min(lowest, stamina);
            last = stamina;
        }
    }
    EXPECT_LT(lowest, 90) << "the laser and the flash run drain stamina";
    EXPECT_GT(last, lowest + 5) << "and it comes back while neither runs";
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

// The city's people in a report: a death by the player's shot, the cash it dropped and the
// player walking over it, a gunman (the police officer at the crossing) hurting the player,
// and the pooled population within its caps at every sample.
void expect_people_fought(const std::string& report) {
    bool death_by_shot = false;
    for (auto at = report.find("\"type\":\"death\""); at != std::string::npos;
         at = report.find("\"type\":\"death\"", at + 1))
        death_by_shot = death_by_shot ||
                        report.substr(at, report.find('}', at) - at).find("\"cause\":\"shot\"") !=
                            std::string::npos;
    EXPECT_TRUE(death_by_shot);
    EXPECT_THAT(report, HasSubstr("\"type\":\"cash_drop\",\"amount\":"));
    EXPECT_THAT(report, HasSubstr("\"type\":\"cash_pickup\",\"amount\":"));
    EXPECT_THAT(report, HasSubstr("\"type\":\"player_hurt\",\"amount\":1,\"by\":\"Enemy_"
                                  "Police\",\"how\":\"shot\""));
    EXPECT_THAT(report, HasSubstr("\"how\":\"blow\""));

    // The walkers' pool may hold one more than its bound of 10 active (the bound is tested
    // before a placement); the group standing at the crossing adds four walkers and one
    // officer, the crowd on the corner nine passers-by and three gangsters, the driver pulled
    // out of the parked car one more; six cars make the car pool (their seated drivers are no
    // walkers), at most six police cars hunt at five stars, and two cars stand parked. The
    // police are the four of their pool, the officer at the crossing and the officer of each
    // police car.
    constexpr int kWalkerCap = 10 + 1 + 4 + 12 + 1, kPoliceCap = 4 + 1 + 6, kCars = 6 + 6 + 2;
    const std::string key = "\"population\":{";
    int samples = 0, most_walkers = 0;
    for (auto at = report.find(key); at != std::string::npos; at = report.find(key, at + 1)) {
        int walkers = -1, police = -1, cars = -1;
        ASSERT_EQ(std::sscanf(report.c_str() + at + key.size(),
                              "\"walkers\":%d,\"police\":%d,\"cars\":%d", &walkers, &police, &cars),
                  3)
            << report.substr(at, 80);
        ++samples;
        most_walkers = std::max(most_walkers, walkers);
        EXPECT_LE(walkers, kWalkerCap) << report.substr(at, 80);
        EXPECT_LE(police, kPoliceCap) << report.substr(at, 80);
        EXPECT_LE(cars, kCars) << report.substr(at, 80);
    }
    EXPECT_GT(samples, 40);
    EXPECT_GT(most_walkers, 8) << "the sidewalks fill with walkers";
}

// Crimes up to five stars, the police on foot they bring, and the player shot down once and
// revived for a third of the cash, standing at his start position afterwards.
void expect_wanted_death_and_revival(const std::string& report) {
    EXPECT_THAT(report, HasSubstr("\"type\":\"crime\",\"kind\":\"kill\""));
    for (int stars = 1; stars <= 5; ++stars)
        EXPECT_THAT(report, HasSubstr("\"type\":\"wanted\",\"stars\":" + std::to_string(stars)))
            << stars;
    EXPECT_THAT(report, HasSubstr("\"crime\":{\"count\":"));
    EXPECT_THAT(report, HasSubstr("\"health_offer\":{\"count\":1}"));
    EXPECT_THAT(report, HasSubstr("\"type\":\"health_offer\",\"answer\":\"declined\""));
    EXPECT_THAT(report, HasSubstr("\"player_death\":{\"count\":1}"));
    EXPECT_THAT(report, HasSubstr("\"revive\":{\"count\":1}"));
    EXPECT_THAT(report, HasSubstr("\"type\":\"revive\",\"by\":\"cash\",\"price\":"));
    // The samples: five stars held for a while, police brought on foot, the player's health
    // never below 0, and after the revival full health at the start position.
    int five_star_seconds = 0, most_on_foot = 0;
    double lowest = 1e9;
    const std::string wanted_key = "\"wanted\":", on_foot_key = "\"on_foot\":";
    for (const std::string& line : lines_of(report)) {
        if (line.find(wanted_key) == std::string::npos)
            continue;
        five_star_seconds += number_after(line, wanted_key) == 5 ? 1 : 0;
        most_on_foot = std::max(most_on_foot, static_cast<int>(number_after(line, on_foot_key)));
        if (const double h = number_after(line, "\"health\":"); !std::isnan(h))
            lowest = std::min(lowest, h);
    }
    EXPECT_GT(five_star_seconds, 5);
    EXPECT_GE(most_on_foot, 2);
    EXPECT_GE(lowest, 0.0);
    const auto revived = report.find("\"type\":\"revive\"");
    ASSERT_NE(revived, std::string::npos);
    const double at = number_after(report.substr(report.rfind('{', revived)), "{\"t\":");
    const std::string after = "{\"t\":" + std::to_string(static_cast<int>(at) + 3) + ",";
    const auto sample = report.find(after);
    ASSERT_NE(sample, std::string::npos) << after;
    EXPECT_THAT(report.substr(sample, 120), HasSubstr("\"position\":[0,0,0]"));
}

TEST_F(TwoPlays, CrimesBringThePoliceWhoShootThePlayerDownAndHeIsRevivedForCash) {
    ASSERT_EQ(first_.status, 0) << first_.err;
    ASSERT_EQ(second_.status, 0) << second_.err;
    expect_wanted_death_and_revival(read_file(report_path()));
    expect_wanted_death_and_revival(read_file(second_report_path()));
    EXPECT_THAT(first_.out, HasSubstr("wanted: 5 stars at most, "));
    EXPECT_THAT(first_.out, HasSubstr("the player died 1 times, revived 1 by cash, 0 by advert"));
}

// At three stars and more police cars hunt the player; later he shoots the parked car until it
// explodes, and its wreck is cleared five seconds on.
TEST_F(TwoPlays, PoliceCarsHuntThePlayerAndTheParkedCarHeShootsExplodes) {
    ASSERT_EQ(first_.status, 0) << first_.err;
    const std::string report = read_file(report_path());
    int most_police_cars = 0;
    for (const std::string& line : lines_of(report))
        if (const auto at = line.find("\"on_foot\":"); at != std::string::npos)
            most_police_cars = std::max(
                most_police_cars, static_cast<int>(number_after(line.substr(at), "\"cars\":")));
    EXPECT_GT(most_police_cars, 0);
    // A hunting car drives up to the player and honks at him ("distance" is what it drove).
    double police_drove = 0;
    const std::string horn = "\"type\":\"horn\",\"car\":\"Police car(Clone)\",\"distance\":";
    for (auto at = report.find(horn); at != std::string::npos; at = report.find(horn, at + 1))
        police_drove =
            std::max(police_drove, std::strtod(report.c_str() + at + horn.size(), nullptr));
    EXPECT_GT(police_drove, 20);
    EXPECT_THAT(report, HasSubstr("\"type\":\"explosion\",\"car\":\"Parked car\",\"police\":false,"
                                  "\"people\":0,"));
    EXPECT_THAT(report,
                HasSubstr("\"type\":\"car_wrecked\",\"car\":\"Parked car\",\"police\":false,"
                          "\"then\":\"pooled\""));
    EXPECT_THAT(line_starting(first_.out, "cars: "), HasSubstr(" exploded ("));
}

TEST_F(TwoPlays, ThePeopleOfTheCityFightBackDieAndPay) {
    ASSERT_EQ(first_.status, 0) << first_.err;
    ASSERT_EQ(second_.status, 0) << second_.err;
    expect_people_fought(read_file(report_path()));
    expect_people_fought(read_file(second_report_path()));
    EXPECT_THAT(line_starting(first_.out, "events: "), HasSubstr("death "));
}

} // namespace
} // namespace hc::test
