// Hand-to-hand in the shipped game: the player's controller raises every blow and swing, and a
// run that holds the action joystick before any gun is picked up fights the starting combo at
// the empty street (nobody is struck, so nothing is reported but the swings).

#include "program_runner.hpp"
#include "support/test_world.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace hc::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(MeleeInTheGame, ThePlayersControllerRaisesEveryBlowAndSwing) {
    const std::string scene = read_file(std::string(HEROCITY_SCENES_DIR) + "/Game.json");
    ASSERT_THAT(scene, HasSubstr("\"Player_Tps_Controller\""));
    for (const char* message :
         {"LeftPunchHitAnim",        "LeftPunchHitRoundAnim",    "Hit_Rabbit_Punch_Left",
          "RightPunchHitAnim",       "Right_Punch_Overhand",     "Hit_Rabbit_Punch_Right",
          "LeftKickMidHitAnim",      "LeftKickMidComboHitAnim",  "RightKickUpperHitAnim",
          "RightKickMidHitAnim",     "Mid_kickRound_left",       "Superpunch_Right",
          "RightKickDownHitAnim",    "RightKickLowRoundHitAnim", "Hit_Right_Kick_Uppercut",
          "Left_Punch_Sound_Effect", "Right_Punch_Sound_Effect", "Left_Kick_Sound_Effect",
          "Right_Kick_Sound_Effect", "Super_Kick_Event"})
        EXPECT_THAT(scene, HasSubstr(std::string("\"message\": \"") + message + "\"")) << message;
}

TEST(MeleeInTheGame, HoldingTheActionJoystickWithoutAGunFightsTheStartingCombo) {
    TempDir tmp;
    const auto script = tmp.path() / "fight.json";
    write_file(script, R"({"events": [{"at": 3.5, "click": "Play"}, {"at": 4.0, "click": "Hero"},
        {"at": 7.0, "joystick": "Rotate", "touched": true, "x": 0.0, "y": 0.0},
        {"at": 10.5, "joystick": "Rotate", "touched": false}]})");
    const auto report = tmp.path() / "report.json";
    const RunResult r =
        run({"play", "--data-dir", (tmp.path() / "data").string(), "--scenes", HEROCITY_SCENES_DIR,
             "--script", script.string(), "--report", report.string()},
            tmp.path());
    ASSERT_EQ(r.status, 0) << r.err;
    // The third combo: punches left and right, a round punch, an overhand and a kick, each
    // with its swing; nothing else sounds (the player stands still).
    const std::string sounds = line_starting(r.out, "player: sounds:");
    for (const char* clip : {" punch_swing_left ", " punch_swing_right ", " kick_swing_right "})
        EXPECT_THAT(sounds + " ", HasSubstr(clip)) << sounds;
    EXPECT_THAT(sounds, Not(HasSubstr("kick_swing_left"))) << "a swing of another combo";
    const std::string events = read_file(report);
    EXPECT_THAT(events, Not(HasSubstr("\"type\":\"blow\"")));
    EXPECT_THAT(events, Not(HasSubstr("\"type\":\"knockout\"")));
}

} // namespace
} // namespace hc::test
