/*
 * Follows the menu scene's start-up: whether the splash or the main menu is visible, and when the
 * stored marker that skips the splash is written. Two timers matter, the marker's at one second
 * and the splash's at three, and the tests stop one frame short of each and then step over it. The
 * fixture writes a Menu scene and an empty scene to leave to, so a test can abandon the menu
 * between the two. Visibility is read from the objects' own active flags, and the marker from the
 * preferences, which survive launch().
 */
#include "platform/core/settings.hpp"
#include "state/save_splash.hpp"
#include "state_world.hpp"

#include <optional>

namespace hc::test {
namespace {

// The start-up part of the menu scene: the marker, the splash and the (hidden) main menu.
SceneData menu_scene(int save = 0) {
    // The "splash" and "menu" ids let both components reach the same two objects. The main menu
    // starts inactive, so it shows only once one of the components switches it on.
    return SceneData()
        .object(obj("Startup").add(comp("save_splash")
                                       .field("splash", ref("splash"))
                                       .field("menu", ref("menu"))
                                       .field("save", save)))
        .object(obj("Canvas")
                    .child(obj("Splash").id("splash").add(
                        comp("splash_screen_script").field("main_menu_things", ref("menu"))))
                    .child(obj("Main menu").id("menu").active(false)));
}

constexpr const char* kElsewhere = R"({"objects": [{"name": "Elsewhere"}]})";

class Splash : public StateTest {
protected:
    void SetUp() override {
        write_scene("Menu", menu_scene());
        write_scene("Game", kElsewhere);
    }
    bool splash_shown() { return world().object("/Canvas/Splash").active_self(); }
    bool menu_shown() { return world().object("/Canvas/Main menu").active_self(); }
    bool marker_set() { return prefs().has(save_splash::kKey); }
};

TEST_F(Splash, FirstStartShowsTheSplashForThreeSecondsAndSetsTheMarkerAfterOne) {
    runtime().load_scene_now("Menu");
    EXPECT_EQ(runtime().settings().sleep_timeout(), static_cast<int>(SleepTimeout::never_sleep));
    EXPECT_TRUE(splash_shown());
    EXPECT_FALSE(menu_shown());

    // At 60 frames a second, 59 frames are about 0.983 s and the 60th completes the second.
    world().frames(59); // just short of 1 s
    EXPECT_FALSE(marker_set());
    world().frames(1);
    // The default of -1 keeps a missing marker from passing as a stored value.
    EXPECT_EQ(prefs().get_int(save_splash::kKey, -1), 2);
    EXPECT_EQ(component<save_splash>("/Startup").save, 2);

    // 60 frames have already run, so this reaches frame 179 and the next one, 180, completes three
    // seconds.
    world().frames(119); // just short of 3 s
    EXPECT_TRUE(splash_shown());
    EXPECT_FALSE(menu_shown());
    world().frames(1);
    EXPECT_FALSE(splash_shown());
    EXPECT_TRUE(menu_shown());
    world().seconds(5);
    EXPECT_TRUE(menu_shown()) << "the menu stays up";
}

// A later start of the menu scene, in the same run or the next one, skips the splash.
TEST_F(Splash, LaterStartsShowTheMenuAtOnce) {
    // Each round starts with a launch and a removed marker, so the second does not inherit the
    // marker left by the first.
    for (const bool next_run : {false, true}) {
        SCOPED_TRACE(next_run ? "next run" : "same run");
        launch();
        prefs().remove(save_splash::kKey);
        runtime().load_scene_now("Menu");
        // Long enough for the marker to be stored at 1 s, yet short of the 3 s at which the splash
        // would end by itself.
        world().seconds(1.5);
        runtime().load_scene_now("Game");
        world().frames(2);
        if (next_run)
            launch();

        runtime().load_scene_now("Menu");
        EXPECT_FALSE(splash_shown()) << "before the first frame";
        EXPECT_TRUE(menu_shown());
        world().seconds(4); // the splash's own timer must not bring anything back
        EXPECT_FALSE(splash_shown());
        EXPECT_TRUE(menu_shown());
        EXPECT_EQ(prefs().get_int(save_splash::kKey, -1), 2);
    }
}

TEST_F(Splash, LeavingTheMenuWithinItsFirstSecondLeavesTheMarkerUnset) {
    runtime().load_scene_now("Menu");
    world().frames(59);
    runtime().load_scene_now("Game");
    // Waiting well past the one-second mark in the other scene shows that the marker's timer ended
    // with the menu.
    world().seconds(3);
    EXPECT_FALSE(marker_set());

    launch();
    runtime().load_scene_now("Menu");
    EXPECT_TRUE(splash_shown()) << "the next start shows the splash again";
    EXPECT_FALSE(menu_shown());
}

// The marker read uses the scene's `save` as its default: only a stored or default value of 2
// skips the splash.
struct MarkerCase {
    // Empty means that no key is written at all, which differs from a stored 0: only the empty
    // case lets the scene's `save` decide.
    std::optional<int> stored;
    int scene_save;
    bool skips;
};

void PrintTo(const MarkerCase& c, std::ostream* os) {
    *os << "stored " << (c.stored ? std::to_string(*c.stored) : "nothing") << ", scene save "
        << c.scene_save;
}

class SplashMarker : public Splash, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(SplashMarker, DecidesWhetherTheSplashIsSkipped) {
    if (GetParam().stored)
        prefs().set_int(save_splash::kKey, *GetParam().stored);
    // Loads the scene data directly, because the Menu file written by SetUp always has a `save` of
    // 0.
    world().load(menu_scene(GetParam().scene_save), "Menu");
    EXPECT_EQ(splash_shown(), !GetParam().skips);
    EXPECT_EQ(menu_shown(), GetParam().skips);
    // Applies to every row: a stored 0, 1 or 3 is replaced by 2 as well.
    world().seconds(1);
    EXPECT_EQ(prefs().get_int(save_splash::kKey, -1), 2) << "stored from one second on";
}

// The row with 0 stored and 2 in the scene shows that a stored value wins over the default; the
// row with 3 shows that the test is for exactly 2, not for 2 or more.
INSTANTIATE_TEST_SUITE_P(Table, SplashMarker,
                         ::testing::Values(MarkerCase{std::nullopt, 0, false},
                                           MarkerCase{std::nullopt, 2, true},
                                           MarkerCase{2, 0, true}, MarkerCase{0, 2, false},
                                           MarkerCase{1, 0, false}, MarkerCase{3, 2, false}));

} // namespace
} // namespace hc::test
