// The advert manager: one instance across scene loads, the device condition, the start-up
// routine, interstitials and their reloading, the app-open advert, and the rewarded videos with
// what each outcome pays and shows.

#include "ads_world.hpp"
#include "game_services/game_service.hpp"
#include "game_services/interstitial_adverts.hpp"
#include "game_services/rewarded_adverts.hpp"
#include "platform/core/scene.hpp"
#include "state/game_state.hpp"
#include "support/fake_game_services.hpp"

#include <gmock/gmock.h>

namespace hc::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

class AdsManagerTest : public AdsTest {};

// The second load brings another manager into a world where the first is still alive. The check is
// on identity and on side effects: the instance stays the same object, and the start-up calls are
// not made again.
TEST_F(AdsManagerTest, ASecondManagerRemovesItselfAndTheFirstLivesAcrossLoads) {
    start();
    AdsManager* first = &ads();
    world().seconds(3);
    // The scene holding the manager is loaded again (the player came back to the menu).
    world().load(R"({"objects": [)" + ads_manager_object() + "]}");
    // Gives the newcomer time to start, see the first manager and be gone from the scene before
    // the roots are counted.
    world().frames(2);
    EXPECT_EQ(AdsManager::instance.get(), first);
    EXPECT_TRUE(logged("a second advert manager removes itself"));
    int managers = 0;
    for (const Transform* root : scene().root_transforms())
        if (root->game_object().get_component<AdsManager>())
            ++managers;
    EXPECT_EQ(managers, 1);
    // The newcomer started nothing: one initialisation of the video network, one banner.
    const auto& calls = video().calls();
    // Three seconds were enough for the first manager's whole start-up, so a count of two here
    // would mean that the newcomer had run its own.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "initialize android-42"), 1);
    EXPECT_EQ(
        std::count(display().calls().begin(), display().calls().end(), "banner create unit/banner"),
        1);
}

TEST_F(AdsManagerTest, TheStartChoosesTheGameIdentifierByPlatformAndReadsTheTally) {
    // The tally and the device are set before start(), because the manager reads both while
    // starting; the fixture has already built these services.
    scene().service<Storage>()->prefs().set_int("coins", 700);
    device().iphone = true;
    start(ads_manager_object(R"(, "testAds": true)"));
    EXPECT_EQ(ads()._gameId, "ios-42");
    EXPECT_EQ(ads().coins, 700);
    world().seconds(1);
    EXPECT_EQ(video().game_id(), "ios-42");
    EXPECT_TRUE(video().test_mode());
    EXPECT_TRUE(logged("Ravix Ads initialization complete."));
}

// Follows the routine by the clock: at 0.9 s nothing is initialised, at 1.1 s the network is, at
// 2.1 s the banner and app-open requests have gone out, and at 2.7 s both have loaded.
TEST_F(AdsManagerTest, TheRoutineInitialisesAfterOneSecondThenRequestsTheBannerAndAppOpen) {
    start(ads_manager_object(R"(, "testAds": true)"));
    world().seconds(0.9);
    EXPECT_FALSE(ads().initialized);
    world().seconds(0.2);
    EXPECT_TRUE(ads().initialized);
    // Initialising makes no display call by itself; the requests come a second later.
    EXPECT_THAT(display().calls(), IsEmpty());
    world().seconds(1.0);
    // The published test units replace the production ones.
    EXPECT_THAT(display().calls(),
                ElementsAre("banner create test-unit/banner", "banner load test-unit/banner",
                            "banner show test-unit/banner", "app_open load test-unit/app-open"));
    EXPECT_TRUE(logged("Reuesting banner"));
    EXPECT_TRUE(ads().showingBanner);
    world().seconds(0.6);
    EXPECT_TRUE(display().on_screen(ads().bannerView));
    EXPECT_TRUE(logged("Banner Ad loaded test-unit/banner"));
    EXPECT_THAT(telemetry().events, Contains("advert kind=banner outcome=shown"));
    EXPECT_TRUE(ads().openApp);
}

// Initialising and showing have separate expectations because they have separate memory limits,
// and a device may pass the first and not the second.
struct DeviceCase {
    std::int32_t memory_mb;
    bool online;
    bool initialises;
    bool banner;
};

class AdsDeviceCondition : public AdsTest, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(AdsDeviceCondition, MemoryAndTheInternetDecideTheDisplayNetwork) {
    const DeviceCase& c = GetParam();
    device().system_memory_mb = c.memory_mb;
    // The scripted device counts as online unless told otherwise, so only the offline row has to
    // change it.
    if (!c.online)
        device().internet_reachability = NetworkReachability::not_reachable;
    start();
    world().seconds(3);
    EXPECT_EQ(ads().initialized, c.initialises);
    EXPECT_EQ(called("banner create unit/banner"), c.banner);
    // Asked for by hand, the interstitial is held to the same condition as the banner, hence the
    // shared expectation below.
    ads().RequestInterstitial();
    ads().showOpenApp();
    EXPECT_EQ(called("interstitial create unit/interstitial"), c.banner);
    // Rewarded videos go through the video network on every device.
    EXPECT_TRUE(video().is_initialized());
}

// The rows bracket the two limits: 1024 stops the routine and 1050 does not, while 1050 is refused
// a banner and 1100 gets one. The last row has ample memory, so only the missing internet can stop
// it.
INSTANTIATE_TEST_SUITE_P(Table, AdsDeviceCondition,
                         ::testing::Values(DeviceCase{1100, true, true, true},
                                           DeviceCase{1024, true, false, false},
                                           // Starts the routine, but is too small to show.
                                           DeviceCase{1050, true, true, false},
                                           DeviceCase{4096, false, false, false}));

// Walks one interstitial through its life: requested at 2.5 s, refused while loading, shown once
// loaded, closed by itself about 3 s later, and followed by a new one that loads without another
// request.
TEST_F(AdsManagerTest, AnInterstitialShowsOnlyOnceLoadedAndEachCloseLoadsTheNext) {
    start();
    world().seconds(2.5);
    ads().RequestInterstitial();
    // Comparing the number of lines catches a message of any wording, which a search for one text
    // would not.
    const std::size_t lines = world().log().lines().size();
    ads().ShowInterstital(); // still loading
    EXPECT_EQ(world().log().lines().size(), lines) << "nothing shown, nothing logged";
    world().seconds(0.6);
    EXPECT_TRUE(logged("Ad loaded unit/interstitial"));
    ads().ShowInterstital();
    EXPECT_TRUE(logged("Showing interstitial"));
    EXPECT_TRUE(logged("Ad opened unit/interstitial"));
    // Kept so that the replacement can be told from the advert that was closed.
    const AdHandle shown = ads().interstitial;
    world().seconds(3.1);
    EXPECT_TRUE(logged("Ad closed unit/interstitial"));
    EXPECT_TRUE(logged("Interstitial destroyed"));
    EXPECT_NE(ads().interstitial, shown);
    world().seconds(0.6);
    EXPECT_TRUE(display().is_loaded(ads().interstitial)) << "the next one loaded at once";
    // The replacement has only been loaded, so it must not have added a second event.
    EXPECT_THAT(telemetry().starting("advert kind=interstitial"),
                ElementsAre("advert kind=interstitial outcome=shown"));
}

TEST_F(AdsManagerTest, AFailedLoadIsLoggedAndNotRetried) {
    start();
    world().seconds(2.5);
    // Scripts the next load only, so it has to come before the request. A retry would not meet
    // this failure again, but it would show in the count of load calls below.
    display().script_next_load(AdFormat::interstitial, true);
    ads().RequestInterstitial();
    world().seconds(1);
    EXPECT_TRUE(logged("Could not load ad due to No fill"));
    ads().ShowInterstital();
    EXPECT_FALSE(logged("Showing interstitial"));
    EXPECT_EQ(std::count(display().calls().begin(), display().calls().end(),
                         "interstitial load unit/interstitial"),
              1);
    EXPECT_THAT(telemetry().starting("advert kind=interstitial"),
                ElementsAre("advert kind=interstitial outcome=failed"));
}

// The request goes out at 2 s. The call at 2.1 s comes too early, the one at 2.6 s shows the
// advert, and the one at 6.6 s finds it used up, which leaves one event for three calls.
TEST_F(AdsManagerTest, TheAppOpenAdvertShowsOnceAndNotBeforeItLoads) {
    start();
    world().seconds(2.1);
    ads().showOpenApp(); // loading since 2 s
    EXPECT_THAT(telemetry().starting("advert kind=app_open"), IsEmpty());
    world().seconds(0.5);
    ads().showOpenApp();
    world().seconds(4);
    ads().showOpenApp();
    EXPECT_THAT(telemetry().starting("advert kind=app_open"),
                ElementsAre("advert kind=app_open outcome=shown"));

    // A failed app-open load names its reason.
    launch();
    // Has to follow launch(), which replaces the display network and any script given to the old
    // one, and precede the request that the routine makes by itself at 2 s.
    display().script_next_load(AdFormat::app_open, true);
    start();
    world().seconds(3);
    EXPECT_TRUE(logged("Failed to load the ad. (reason: No fill)"));
    EXPECT_FALSE(ads().openApp);
}

// ---- rewarded videos ----

struct RewardedCase {
    const char* name;
    bool load_fails;
    // Empty leaves the fake's own outcome in place, which is a completed video.
    std::optional<VideoOutcome> show;
    bool online;
    bool tallied;                  // the manager's coins grew
    bool reloaded;                 // the placement was loaded again
    std::vector<std::string> told; // the advert events, in order
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in a
// failure; without it the struct would appear as raw bytes.
void PrintTo(const RewardedCase& c, std::ostream* os) {
    *os << c.name;
}

class AdsRewarded : public AdsTest, public ::testing::WithParamInterface<RewardedCase> {};

// Runs the same steps for each row: load, wait, show, wait, and then compare the coins, the saved
// tally, the load calls and the telemetry. The scripts are set before the load because each
// applies to the next load or show.
TEST_P(AdsRewarded, EachOutcomePaysAndShowsWhatItShould) {
    const RewardedCase& c = GetParam();
    if (!c.online)
        device().internet_reachability = NetworkReachability::not_reachable;
    start();
    if (c.load_fails)
        video().script_next_load(true);
    if (c.show)
        video().script_next_show(*c.show);
    ads().LoadRewardedAd();
    world().seconds(2);
    const std::int32_t coins = ads().coins;
    // Counted after the first load and before the show, so that a higher count at the end can only
    // come from a reload.
    const auto loads_before =
        std::count(video().calls().begin(), video().calls().end(), "load Rewarded_Android");
    ads().ShowRavixRewardedVideo();
    world().frames(1);
    const bool playing = video().showing();
    // Covers the rows in which no video starts as well: there the time scale must not have been
    // touched.
    EXPECT_EQ(time_scale(), playing ? 0.0f : 1.0f) << "the game stands still behind a video";
    world().seconds(4);
    // The video ends within these 4 s although the time scale stood at zero, and the game runs
    // again whatever the outcome was.
    EXPECT_EQ(time_scale(), 1.0f);
    EXPECT_EQ(ads().coins > coins, c.tallied);
    if (c.tallied) {
        // One payment lies from 1300 to 1699, so two would come to at least 2600 and break the
        // upper bound. This is what the row with two completions relies on.
        EXPECT_GE(ads().coins - coins, 1300);
        EXPECT_LT(ads().coins - coins, 1700) << "one payment, not two";
        EXPECT_EQ(saved_coins(), ads().coins);
    } else {
        // The store starts empty in each test, so anything other than 0 would be a payment that
        // was not earned.
        EXPECT_EQ(saved_coins(), 0);
    }
    const auto loads =
        std::count(video().calls().begin(), video().calls().end(), "load Rewarded_Android");
    EXPECT_EQ(loads > loads_before, c.reloaded);
    std::vector<std::string> told;
    // Drops the common prefix, so that "advert kind=rewarded outcome=shown" becomes
    // "outcome=shown", the form used in the table.
    for (const std::string& e : telemetry().starting("advert kind=rewarded"))
        told.push_back(e.substr(std::string("advert kind=rewarded ").size()));
    // The completed event ends in the amount paid, which varies from run to run;
    // "outcome=completed coins=1450" is cut to "outcome=completed".
    if (c.tallied)
        told.back() = told.back().substr(0, told.back().find(" coins="));
    EXPECT_EQ(told, c.told);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AdsRewarded,
    ::testing::Values(
        RewardedCase{"completed",
                     false,
                     std::nullopt,
                     true,
                     true,
                     true,
                     {"outcome=shown", "outcome=completed"}},
        RewardedCase{"skipped",
                     false,
                     VideoOutcome::skipped,
                     true,
                     false,
                     false,
                     {"outcome=shown", "outcome=skipped"}},
        RewardedCase{"undetermined",
                     false,
                     VideoOutcome::unknown,
                     true,
                     false,
                     false,
                     {"outcome=shown", "outcome=skipped"}},
        RewardedCase{"failed to load",
                     true,
                     std::nullopt,
                     true,
                     false,
                     false,
                     {"outcome=failed", "outcome=failed"}},
        RewardedCase{
            "failed to show", false, VideoOutcome::fails, true, false, false, {"outcome=failed"}},
        RewardedCase{"completed twice",
                     false,
                     VideoOutcome::completed_twice,
                     true,
                     true,
                     true,
                     {"outcome=shown", "outcome=completed"}},
        RewardedCase{"no network",
                     false,
                     std::nullopt,
                     false,
                     false,
                     false,
                     {"outcome=failed", "outcome=failed"}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameterised test's name,
        // so "failed to load" becomes "failed_to_load". The names also have to differ from one
        // another.
        std::string n = info.param.name;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

TEST_F(AdsManagerTest, DoubleCoinsAddTwoThousandFiveHundred) {
    // The reward choice is a static that outlives the test. The destructor puts it back on every
    // way out, so that later tests get the ordinary payment again.
    struct Restore {
        ~Restore() { GameConstants::AdReward = 0; }
    } restore;
    GameConstants::AdReward = static_cast<std::int32_t>(Reward::DouleCoins);
    start();
    ads().LoadRewardedAd();
    world().seconds(2);
    ads().ShowRavixRewardedVideo();
    world().seconds(4);
    // The tally began at 0, so the total is the payment itself, and the exact figure also rules
    // out the ordinary 1300 to 1699.
    EXPECT_EQ(ads().coins, 2500);
    EXPECT_TRUE(logged("rewared Player"));
    EXPECT_TRUE(logged("OnRavixAdsShowComplete completed"));
}

// The exception has to be caught inside the manager: if it escaped the call, the test would fail
// there. The time scale is checked a second later, since a game left standing still would be the
// worst result.
TEST_F(AdsManagerTest, AShowThatRaisesIsLoggedAndTheGameGoesOn) {
    start();
    ads().LoadRewardedAd();
    world().seconds(2);
    video().script_next_show(VideoOutcome::throws);
    ads().ShowRavixRewardedVideo();
    EXPECT_TRUE(logged("Exception Generatedthe video player could not start"));
    world().seconds(1);
    EXPECT_EQ(time_scale(), 1.0f);
    EXPECT_TRUE(video().loaded("Rewarded_Android")) << "the loaded video is still there";
}

// Only the single frame of start() has passed, so the video network is not ready. The second of
// waiting shows that the early request is dropped and not held until it is.
TEST_F(AdsManagerTest, BeforeTheVideoNetworkInitialisesNothingShows) {
    start();
    ads().ShowRavixRewardedVideo();
    world().seconds(1);
    EXPECT_THAT(video().calls(), Not(Contains("show Rewarded_Android")));
}

TEST_F(AdsManagerTest, TheGameServicesReachTheManagerEvenOverAnEarlierFake) {
    GameServiceCalls calls;
    // Installed before start(), so the manager has to take the place of services that are already
    // registered. The empty call list shows that no request ended at the fake.
    install_fake_game_services(scene(), calls);
    start();
    ads().LoadRewardedAd();
    world().seconds(2);
    game_service<RewardedAdverts>(scene()).ShowRavixRewardedVideo();
    EXPECT_THAT(calls.calls, IsEmpty());
    EXPECT_THAT(video().calls(), Contains("show Rewarded_Android"));
    ads().RequestInterstitial();
    world().seconds(1);
    game_service<InterstitialAdverts>(scene()).ShowInterstital();
    EXPECT_TRUE(logged("Showing interstitial"));
}

} // namespace
} // namespace hc::test
