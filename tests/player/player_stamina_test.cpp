// The stamina pool: per-frame drain and regain, the empty-pool notice, the refill offer and its
// three buttons.

#include "control_world.hpp"
#include "state/game_state.hpp"

namespace hc::test {
namespace {

struct RunFrameCase {
    const char* name;
    float before;
    bool runs;
    float after; // drained and, on a frame without running, regained
};

class RunFrameTest : public ControlTest, public ::testing::WithParamInterface<RunFrameCase> {};

TEST_P(RunFrameTest, RunsOnlyWhileTheDrainedValueStaysAboveZero) {
    const RunFrameCase c = GetParam();
    start();
    Player_Tps_Controller& p = player();
    p.stamina.player_stamina = c.before;
    input().press("Run");
    world().frames(1);
    EXPECT_EQ(Player_Tps_Controller::run_player, c.runs);
    EXPECT_NEAR(p.stamina.player_stamina, c.after, 1e-5f);
    EXPECT_NEAR(fill("/StaminaBar"), std::max(0.0f, c.after / 100), 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Stamina, RunFrameTest,
    ::testing::Values(
        // 0.05 - 0.11 = -0.06: no run, and the same frame's regain brings back 0.03.
        RunFrameCase{"just_short", 0.05f, false, 0.03f}, RunFrameCase{"enough", 0.2f, true, 0.09f},
        // Empty: no drain, the notice, and the regain.
        RunFrameCase{"empty", 0, false, 0.09f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlTest, HeldRunAlternatesDrainAndRegainWithoutRunning) {
    start();
    Player_Tps_Controller& p = player();
    p.stamina.player_stamina = 0.05f;
    input().press("Run");
    for (float expected : {0.03f, 0.01f, -0.01f}) {
        world().frames(1);
        EXPECT_FALSE(Player_Tps_Controller::run_player);
        EXPECT_NEAR(p.stamina.player_stamina, expected, 1e-5f);
    }
}

TEST_F(ControlTest, RefillOfferOpensOnTheSecondEmptyCallWithNoDrainBetween) {
    start();
    Player_Tps_Controller& p = player();
    p.stamina.player_stamina = 1;
    EXPECT_NEAR(p.player_stamina_functionality(0.5f), 0.44f, 1e-5f);
    EXPECT_NEAR(p.player_stamina_functionality(0.5f), -0.12f, 1e-5f);
    EXPECT_EQ(p.stamina.random_show_drained_stamina_reward, 2);
    object("/Player/Lazer").set_active(true);

    // First empty call after the drains: the notice, the counter reset, no offer.
    EXPECT_NEAR(p.player_stamina_functionality(0.05f), -0.12f, 1e-5f);
    EXPECT_TRUE(active("/no_stamina"));
    EXPECT_FALSE(active("/Player/Lazer"));
    EXPECT_EQ(p.stamina.random_show_drained_stamina_reward, 0);
    EXPECT_FALSE(active("/refill_offer"));
    EXPECT_FALSE(Pause_functionality::pause);

    // Second: the offer, with the game paused (so nothing regains from here on).
    p.player_stamina_functionality(0.05f);
    EXPECT_TRUE(active("/refill_offer"));
    EXPECT_TRUE(Pause_functionality::pause);
    EXPECT_EQ(p.stamina.random_show_drained_stamina_reward, 1);

    // Later empty calls only show the notice, which stays 3 s after the last of them.
    world().seconds(1);
    p.player_stamina_functionality(0.05f);
    EXPECT_EQ(p.stamina.random_show_drained_stamina_reward, 1);
    EXPECT_TRUE(active("/no_stamina"));
    world().seconds(2.9);
    EXPECT_TRUE(active("/no_stamina"));
    world().seconds(0.2);
    EXPECT_FALSE(active("/no_stamina"));
}

struct RefillCase {
    const char* button;
    float stamina;
    bool advert;
};

class RefillTest : public ControlTest, public ::testing::WithParamInterface<RefillCase> {};

TEST_P(RefillTest, OfferButtonsRefillFromZeroAndResume) {
    const RefillCase c = GetParam();
    start();
    Player_Tps_Controller& p = player();
    p.stamina.default_saved_stamina = 101; // the scene stamina (100) set the maximum at start
    p.stamina.player_stamina = 7.5f;
    Pause_functionality::pause = true;
    object("/refill_offer").set_active(true);
    ASSERT_TRUE(p.call_message(c.button));
    EXPECT_FLOAT_EQ(p.stamina.player_stamina, c.stamina);
    EXPECT_NEAR(fill("/StaminaBar"), c.stamina / 101, 1e-6f);
    EXPECT_FALSE(Pause_functionality::pause);
    EXPECT_FALSE(active("/refill_offer"));
    EXPECT_EQ(calls,
              c.advert ? std::vector<std::string>{"rewarded video"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Refill, RefillTest,
    ::testing::Values(RefillCase{"continue_watch_reward_fillup_stamina", 101, true},
                      RefillCase{"continue_watch_reward_fillup_stamina_50", 50, true},
                      RefillCase{"cross_reward_panel", 12, false}),
    [](const auto& info) { return std::string(info.param.button); });

TEST_F(ControlTest, RegainMayOvershootByLessThanAStepThenStops) {
    start();
    Player_Tps_Controller& p = player();
    p.stamina.player_stamina = 99.95f;
    EXPECT_NEAR(p.player_stamina_getback(0.09f), 100.04f, 1e-4f);
    EXPECT_NEAR(p.player_stamina_getback(0.09f), 100.04f, 1e-4f);
    EXPECT_FLOAT_EQ(fill("/StaminaBar"), 1);
}

TEST_F(ControlTest, EmptyMaximumDrawsAnEmptyBar) {
    start();
    Player_Tps_Controller& p = player();
    p.stamina.default_saved_stamina = 0;
    p.stamina.player_stamina = 5;
    p.player_stamina_functionality(0.05f);
    EXPECT_FLOAT_EQ(fill("/StaminaBar"), 0);
}

} // namespace
} // namespace hc::test
