// The interstitial countdown: its timing, its text, the advert at its end, the pause it sets
// for that advert, and the buying hint.

#include "ads/ads_ai.hpp"
#include "ads_world.hpp"
#include "platform/ui/text.hpp"
#include "state/game_state.hpp"

#include <gmock/gmock.h>

namespace hc::test {
namespace {

const std::string kCountdown = R"(,
    {"name": "Countdown", "components": [{"type": "Ads_ai", "fields": {
        "guider": "#guider", "startText": "#count", "adpanel": "#panel"}}]},
    {"name": "Guider", "id": "guider", "active": false},
    {"name": "Panel", "id": "panel", "children": [
        {"name": "Count", "id": "count", "components": [{"type": "Text"}]}]})";

class AdsAiTest : public AdsTest {
protected:
    void SetUp() override {
        start(ads_manager_object() + kCountdown);
        world().seconds(3);
        ads().RequestInterstitial();
    }
    Ads_ai& countdown() { return *world().object("/Countdown").get_component<Ads_ai>(); }
    bool panel_shown() { return world().object("/Panel").active_self(); }
    const std::string& count() {
        return world().object("/Panel/Count").get_component<Text>()->text;
    }
};

TEST_F(AdsAiTest, EveryHundredSeventySevenSecondsItCountsThreeSecondsThenShowsAnInterstitial) {
    EXPECT_FALSE(panel_shown()) << "hidden at start";
    world().seconds(177 - 3 - 0.1); // just before the first countdown
    EXPECT_FALSE(countdown().adtime);
    // The text, frame by frame, from the first countdown frame to the advert.
    std::vector<std::string> texts;
    bool paused_on_advert_frame = false;
    for (int frame = 0; frame < 60 * 4 && !logged("Showing interstitial"); ++frame) {
        world().frames(1);
        // The delayed call starts the countdown after the frame's updates; from the next
        // frame on the panel counts.
        if (countdown().adtime && countdown().timeLeft < Ads_ai::kCountdownSeconds) {
            EXPECT_TRUE(panel_shown());
            if (texts.empty() || texts.back() != count())
                texts.push_back(count());
        }
        paused_on_advert_frame = Pause_functionality::pause;
    }
    EXPECT_THAT(texts, ::testing::ElementsAre("3", "2", "1", "0"));
    ASSERT_TRUE(logged("Showing interstitial"));
    EXPECT_NEAR(scene().time().time(), 180.0, 0.05);
    EXPECT_FALSE(panel_shown());
    EXPECT_TRUE(paused_on_advert_frame) << "the advert's frame is paused";
    world().frames(1);
    EXPECT_FALSE(Pause_functionality::pause) << "and the next idle frame lifts that pause";
}

TEST_F(AdsAiTest, TheLastHalfSecondShowsZero) {
    world().seconds(177 - 3 + 2.55);
    ASSERT_TRUE(countdown().adtime);
    EXPECT_LT(countdown().timeLeft, 0.5f);
    EXPECT_EQ(count(), "0");
}

TEST_F(AdsAiTest, APauseSetByAPanelIsNotLiftedByTheIdleCountdown) {
    Pause_functionality::pause = true; // the pause panel opened
    world().frames(3);
    EXPECT_TRUE(Pause_functionality::pause);
    // The countdown runs and shows its advert; the panel's pause outlives it.
    world().seconds(177);
    EXPECT_TRUE(logged("Showing interstitial"));
    world().frames(2);
    EXPECT_TRUE(Pause_functionality::pause);
}

TEST_F(AdsAiTest, TheBuyingHintShowsForTwentySecondsEveryTwoMinutes) {
    GameObject& guider = world().object("/Guider");
    world().seconds(120 - 3 - 0.1);
    EXPECT_FALSE(guider.active_self());
    world().seconds(0.2);
    EXPECT_TRUE(guider.active_self());
    world().seconds(19.8);
    EXPECT_TRUE(guider.active_self());
    world().seconds(0.2);
    EXPECT_FALSE(guider.active_self());
    world().seconds(100);
    EXPECT_TRUE(guider.active_self());
}

} // namespace
} // namespace hc::test
