// The main menu: its start (offer, consent, quality, adverts), the cash video, the character
// choice, quality, outside pages and quitting.

#include "menus/menu_manager.hpp"
#include "menus_world.hpp"

#include <gmock/gmock.h>

namespace hc::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The menu with every panel it drives; `adverts` adds the advert manager before it.
std::string menu_scene(bool adverts = false) {
    // Ends in a comma because it is spliced in front of the Menu entry of the "objects" array.
    // Without adverts an empty string takes its place and the JSON stays valid.
    const std::string manager = R"({"name": "Adverts", "components": [{"type": "AdsManager",
        "fields": {"_androidGameId": "game", "testAds": true}}]},)";
    // Starting states are picked so that a change can be seen: Settings and Internet start visible
    // because tests expect them to be closed, while the loading, character, prompt and exit panels
    // start hidden. Cash holds the word "scene", which shows whether the menu has written to it.
    return R"({"assets": {"clips": {"click": {"length": 0.1}}}, "objects": [)" +
           (adverts ? manager : std::string()) + R"(
      {"name": "Menu", "id": "menu", "components": [{"type": "AudioSource"},
        {"type": "menu_manager", "fields": {
          "text_mesh_money_score": "#cash", "text_mesh_reward_money_decide_text": "#offer",
          "settings_panel": "#settings", "audio_source": "#menu", "btn_sound_clip": "click",
          "loading_panel_scene1": "#loading1", "loading_panel_scene2": "#loading2",
          "gdpr_panel": "#gdpr", "character_Selection_panel": "#characters",
          "ad_prompt": "#prompt", "internet_panel": "#internet", "ExitPanel": "#exit"}}],
       "children": [
         {"name": "Consent", "id": "gdpr", "children": [{"name": "Accept", "components": [
           {"type": "Button", "fields": {"on_click": [{"target": "#menu", "message": "gdpr_yes"}]}}]}]},
         {"name": "Cash", "id": "cash", "components": [{"type": "Text", "fields": {"text": "scene"}}]},
         {"name": "Offer", "id": "offer", "components": [{"type": "Text"}]}]},
      {"name": "Settings", "id": "settings"},
      {"name": "Loading1", "id": "loading1", "active": false},
      {"name": "Loading2", "id": "loading2", "active": false},
      {"name": "Characters", "id": "characters", "active": false},
      {"name": "Prompt", "id": "prompt", "active": false},
      {"name": "Internet", "id": "internet"},
      {"name": "Exit", "id": "exit", "active": false}]})";
}

class MenuManager : public MenusTest {
protected:
    // Looks the component up afresh on each call, so it works after launch() or a reload has
    // replaced the object. It also finds the menu while its object is inactive, which the
    // character choice test relies on.
    menu_manager& menu() { return *object("/Menu").get_component<menu_manager>(); }
};

TEST_F(MenuManager, TheStartDrawsTheOfferResetsQualityAndLeavesTheMoneyTextAlone) {
    prefs().set_int("money", 5000);
    // Level 3 is set first so that finding 0 after the start proves a write and not a default.
    scene().settings().set_quality_level(3);
    start(menu_scene());
    const std::int32_t offer = menu().offer();
    // The range is half open: 1200 can be drawn, 2000 cannot. The label must show the same number
    // that offer() returns, for example "+1534" for 1534.
    EXPECT_GE(offer, 1200);
    EXPECT_LT(offer, 2000);
    EXPECT_EQ(text("/Menu/Offer"), "+" + std::to_string(offer));
    EXPECT_EQ(text("/Menu/Cash"), "scene") << "not shown until a reward is collected";
    EXPECT_EQ(menu().money_seen(), 5000);
    EXPECT_EQ(scene().settings().quality_level(), 0);
    EXPECT_FALSE(shown("/Settings"));
    EXPECT_EQ(scene().settings().sleep_timeout(), static_cast<int>(SleepTimeout::never_sleep));
    EXPECT_THAT(telemetry().starting("quality"), IsEmpty()) << "the reset is no choice";
}

TEST_F(MenuManager, TheOfferFollowsTheClockMilliseconds) {
    // Two starts in the same millisecond of different seconds draw the same offer.
    Random::set_clock([] { return std::int64_t{1'700'000'000'123}; });
    // Both clock values leave 123 when divided by 1000 and lie 5000 ms apart, so equal offers mean
    // that the whole seconds play no part. The clock must be set before start(), since the offer
    // is drawn there.
    start(menu_scene());
    const std::int32_t first = menu().offer();
    launch();
    Random::set_clock([] { return std::int64_t{1'700'000'005'123}; });
    start(menu_scene());
    EXPECT_EQ(menu().offer(), first);
}

TEST_F(MenuManager, TheConsentIsAskedUntilGivenAndThenNeverAgain) {
    start(menu_scene());
    EXPECT_TRUE(shown("/Menu/Consent"));
    EXPECT_TRUE(click("/Menu/Consent/Accept"));
    EXPECT_FALSE(shown("/Menu/Consent"));
    // The answer is kept as text under the key "gdpr", and that is what the next run finds.
    EXPECT_EQ(prefs().get_string("gdpr"), "gdpr");
    EXPECT_THAT(telemetry().events, ElementsAre("consent_asked", "consent_given"));

    // launch() builds a new telemetry recorder as well, so an empty event list means that this run
    // neither asked nor recorded consent again.
    launch();
    start(menu_scene());
    EXPECT_FALSE(shown("/Menu/Consent"));
    EXPECT_THAT(telemetry().events, IsEmpty());

    // Any stored text counts as consent.
    launch();
    // Written after launch() because prefs() belongs to the current world, and before start()
    // because the menu reads it there.
    prefs().set_string("gdpr", "yes please");
    start(menu_scene());
    EXPECT_FALSE(shown("/Menu/Consent"));
}

TEST_F(MenuManager, TheCashVideoPaysTheShownOfferASecondLaterWhateverTheVideoDoes) {
    prefs().set_int("money", 100);
    start(menu_scene()); // no advert manager: no video at all
    const std::int32_t offer = menu().offer();
    menu().show_rewarded_to_collect_money();
    // 0.9 s and then 0.2 s bracket the one-second delay: nothing is paid at 0.9 s, and the whole
    // offer has arrived by 1.1 s.
    world().seconds(0.9);
    EXPECT_EQ(money(), 100);
    world().seconds(0.2);
    EXPECT_EQ(money(), 100 + offer);
    EXPECT_EQ(text("/Menu/Cash"), "$" + std::to_string(100 + offer));
    // The same offer again for every press, once per press.
    menu().show_rewarded_to_collect_money();
    // The second press comes while the first payment is still pending, and neither cancels the
    // other. With an offer of 1500 the money goes from 100 to 1600 after the first test press and
    // to 4600 after these two.
    menu().show_rewarded_to_collect_money();
    world().seconds(1.1);
    EXPECT_EQ(money(), 100 + 3 * offer);
    EXPECT_EQ(telemetry().starting("reward").size(), 3u);
    EXPECT_EQ(telemetry().events.back(), "reward amount=" + std::to_string(offer) + " offer=menu");
}

TEST_F(MenuManager, ASkippedVideoStillPaysTheOfferButNotTheAdvertTally) {
    start(menu_scene(true));
    // The network needs time to initialise and load before a show can succeed, so the outcome is
    // scripted and the button pressed after this wait.
    world().seconds(3); // the rewarded video has loaded
    video().script_next_show(VideoOutcome::skipped);
    menu().show_rewarded_to_collect_money();
    world().seconds(3);
    // No money was stored beforehand, so the balance equals the offer exactly. The advert
    // manager's tally is checked in memory and in the preferences, and a skipped video leaves both
    // at 0.
    EXPECT_EQ(money(), menu().offer());
    EXPECT_EQ(AdsManager::instance->coins, 0);
    EXPECT_EQ(prefs().get_int("coins"), 0);
}

TEST_F(MenuManager, TheStartAsksTheAdvertManagerForItsAdvertsInOrder) {
    start(menu_scene(true));
    // Before the manager has initialised, only the video placement loads.
    EXPECT_THAT(display().calls(), IsEmpty());
    EXPECT_THAT(video().calls(), ElementsAre("initialize game test", "load Rewarded_Android"));
    // A later start of the menu (back from a game) finds it ready.
    world().seconds(3);
    // Loads the scene again without launch(), so the same services carry on and the advert
    // networks stay initialised. A fresh launch would bring back the state in which just the video
    // placement loads.
    world().load(menu_scene(true));
    world().frames(2);
    EXPECT_THAT(display().calls(), ::testing::Contains("interstitial load test-unit/interstitial"));
    EXPECT_TRUE(logged("Showing OpenApp"));
}

TEST_F(MenuManager, TheCharacterChoiceAndTheLoadingScreens) {
    start(menu_scene());
    // The menu hides its own object here, and back_btn() is then called on that inactive object,
    // so it must not depend on the object being active.
    menu().Play_btn();
    EXPECT_FALSE(shown("/Menu"));
    EXPECT_TRUE(shown("/Characters"));
    menu().back_btn();
    EXPECT_TRUE(shown("/Menu"));
    EXPECT_FALSE(shown("/Characters"));
    menu().superboy_scene();
    EXPECT_TRUE(shown("/Loading1"));
    // The first loading panel appears at once, but this one waits about two seconds: it is still
    // hidden at 1.9 s and visible at 2.1 s.
    menu().Falcon_scene_reward();
    world().seconds(1.9);
    EXPECT_FALSE(shown("/Loading2"));
    world().seconds(0.2);
    EXPECT_TRUE(shown("/Loading2"));
}

TEST_F(MenuManager, EachQualityButtonSetsItsLevelAndClosesTheSettings) {
    start(menu_scene());
    // The numbers run against the names: very low is 3 and great is 0. Great comes last so that
    // its 0 is a change from 1 and cannot be mistaken for the value left by the start.
    const std::pair<void (menu_manager::*)(), int> buttons[] = {
        {&menu_manager::verylow_quality_seeting, 3},
        {&menu_manager::low_quality_seeting, 2},
        {&menu_manager::normal_quality_seeting, 1},
        {&menu_manager::great_quality_seeting, 0}};
    for (const auto& [press, level] : buttons) {
        // Opened again on each pass because the previous press closed it. Otherwise the check that
        // it closes would prove nothing.
        menu().Settings_btn();
        EXPECT_TRUE(shown("/Settings"));
        (menu().*press)();
        EXPECT_EQ(scene().settings().quality_level(), level);
        EXPECT_FALSE(shown("/Settings"));
    }
    // Four presses give exactly four events, in the order pressed, so the reset made at the start
    // is not among them.
    EXPECT_THAT(telemetry().starting("quality"), ElementsAre("quality level=3", "quality level=2",
                                                             "quality level=1", "quality level=0"));
}

TEST_F(MenuManager, PagesPromptsExitAndQuit) {
    start(menu_scene());
    menu().RateUs();
    menu().MoreApps();
    menu().privacy_policy_btn();
    menu().youtube_sharing_btn();
    // The list is compared whole, so the order of the four presses matters and a page opened twice
    // would fail.
    EXPECT_EQ(device().opened(), (std::vector<std::string>{
                                     device().store_page, device().developer_page,
                                     device().privacy_policy_page, device().video_channel_page}));
    menu().rewarded_video_prompt();
    EXPECT_TRUE(shown("/Prompt"));
    menu().ok();
    EXPECT_FALSE(shown("/Internet"));
    menu().play_btn_sound();
    ASSERT_EQ(scene().service<ScriptedAudio>()->recent().size(), 1u);
    EXPECT_EQ(scene().service<ScriptedAudio>()->recent()[0].clip, "click");
    // Leaving takes two steps: this opens the question, and the device is asked to quit after
    // ExitYes().
    menu().Exit_Game();
    EXPECT_TRUE(shown("/Exit"));
    EXPECT_FALSE(device().quit_requested());
    menu().ExitYes();
    EXPECT_TRUE(device().quit_requested());
}

} // namespace
} // namespace hc::test
