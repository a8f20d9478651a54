// The small components around firearms: the crosshair, the camera shake, the self-switching
// muzzle flash, the market's gun tabs and the animator's reload and hit-reaction state hooks.

#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/button.hpp"
#include "player/camera_shake_effect_action.hpp"
#include "player/cross_hair.hpp"
#include "player/muzzleparticle_off.hpp"
#include "player/player_tps_controller.hpp"
#include "rig_world.hpp"

#include <vector>

namespace hc {
namespace {

// Loads small JSON scenes into the fixture's world, steps them by frames or seconds and reads back
// transforms, active flags, button states and animator values. Each load starts a fresh scene, so
// loops over cases load inside the body and fetch their component references again. Scene text is
// either a constant or built by a helper when a name, tag or starting flag has to vary. Times are
// checked shortly before and shortly after a deadline instead of on it, so the result does not
// hang on which frame lands there.
class PlayerParts : public test::RigWorld {};

// ---- crosshair ----

const std::string kCrosshairScene = R"({"objects": [
    {"name": "Cam", "tag": "MainCamera", "position": [1, 2, 3], "rotation": [0, 90, 0],
     "components": [{"type": "Camera"}]},
    {"name": "Crosshair", "components": [{"type": "CrossHair"}]},
    {"name": "Hud", "rotation": [0, 30, 0], "children": [
        {"name": "Aim", "components": [{"type": "CrossHair"}]}]}]})";

// The camera at (1, 2, 3) is yawed 90 degrees and so looks along +x, which puts the point 70 ahead
// at (71, 2, 3). Projecting the crosshair back to the screen checks the pixel and the depth
// together.
TEST_F(PlayerParts, CrosshairSitsSeventyUnitsAheadThroughTheScreenCentre) {
    struct Case {
        int width, height;
    };
    // The odd size tells whole-number halving from exact halving: 1001 / 2 gives 500, not 500.5,
    // and the 0.01 pixel tolerance is tight enough to notice the half pixel.
    for (const Case& c : {Case{1920, 1080}, Case{1001, 601}}) {
        SCOPED_TRACE(c.width);
        // The size is set before the load because the crosshair works out its place while the
        // scene starts.
        world.runtime().settings().set_screen_size(c.width, c.height);
        world.load(kCrosshairScene);
        world.frames(1);
        const Camera& cam = component<Camera>("/Cam");
        const Transform& cross = object("/Crosshair").transform();
        EXPECT_EQ(component<CrossHair>("/Crosshair").cam.get(), &cam);
        // The centre pixel is found by whole-number halving: (500, 300) on the odd screen.
        const Vec3 screen = cam.world_to_screen_point(cross.position());
        EXPECT_NEAR(screen.x, c.width / 2, 1e-2f);
        EXPECT_NEAR(screen.y, c.height / 2, 1e-2f);
        EXPECT_NEAR(screen.z, 70, 1e-3f);
        // On the odd screen the chosen pixel lies half a pixel off the true centre, so the point
        // is slightly off the camera's axis and the exact world position holds for the even size
        // alone.
        if (c.width % 2 == 0) {
            EXPECT_NEAR(distance(cross.position(), Vec3(71, 2, 3)), 0, 1e-4f);
        }
        // The hierarchy's root is turned about the vertical: the crosshair alone, or the Hud.
        EXPECT_NEAR(cross.euler_angles().y, 180, 1e-3f);
        // The Hud starts at 30 degrees and ends at 30 + 180 = 210, while Aim keeps an identity
        // local rotation (w = 1). The half turn therefore went to the root and not to the
        // component's own object.
        EXPECT_NEAR(object("/Hud").transform().euler_angles().y, 210, 1e-3f);
        EXPECT_NEAR(object("/Hud/Aim").transform().local_rotation().w, 1, 1e-6f);

        // Moving the crosshair away first proves that the message computes the position again; a
        // depth of 70 could otherwise be left over from the start.
        object("/Crosshair").transform().set_position({0, 0, 0});
        component<CrossHair>("/Crosshair").call_message("resetpos_crosshair");
        EXPECT_NEAR(cam.world_to_screen_point(cross.position()).z, 70, 1e-3f);
    }
}

// With no object tagged MainCamera there is nothing to place the crosshair against, so both the
// start and a direct call must leave the scene's position untouched.
TEST_F(PlayerParts, CrosshairWithoutAMainCameraStaysPut) {
    world.load(R"({"objects": [{"name": "Crosshair", "position": [4, 5, 6],
                               "components": [{"type": "CrossHair"}]}]})");
    world.frames(1);
    EXPECT_TRUE(object("/Crosshair").transform().position() == Vec3(4, 5, 6));
    component<CrossHair>("/Crosshair").resetpos_crosshair();
    EXPECT_TRUE(object("/Crosshair").transform().position() == Vec3(4, 5, 6));
}

// ---- camera shake ----

const std::string kShakeScene = R"({"objects": [{"name": "Rig", "position": [10, 0, 0],
    "children": [{"name": "Cam", "position": [1, 2, 3],
                  "components": [{"type": "camera_shake_effect_action"}]}]},
    {"name": "Other", "components": [{"type": "camera_shake_effect_action"}]}]})";

// Inclusive bounds for the offset in x and y. The ranges used here are all positive, so a shake
// pushes the camera to one side of its rest position and not around it.
struct Range {
    float x_min, x_max, y_min, y_max;
};

// Runs frames while the shake lasts, checking each offset from `rest` against the range.
int shaken_frames(test::TestWorld& w, Transform& cam, Vec3 rest, const Range& r) {
    // The shake component must sit on the same object as `cam`, since the pointer is dereferenced
    // straight away.
    const auto& shake = *cam.game_object().get_component<camera_shake_effect_action>();
    int frames = 0;
    // The offset is checked before the frame is stepped, so the first pass sees what the shake
    // call itself applied. The cap of 1000 keeps a shake that does not end from hanging the run.
    // Once shaking stops the loop leaves without looking at the position, which is why callers
    // compare it with rest themselves.
    while (shake.shaking() && frames < 1000) {
        const Vec3 d = cam.local_position() - rest;
        EXPECT_GE(d.x, r.x_min);
        EXPECT_LE(d.x, r.x_max);
        EXPECT_GE(d.y, r.y_min);
        EXPECT_LE(d.y, r.y_max);
        EXPECT_EQ(d.z, 0);
        w.frames(1);
        ++frames;
    }
    return frames;
}

// The rest position is local: the Rig stands at x = 10, so a shake that saved or restored world
// coordinates would miss (1, 2, 3).
TEST_F(PlayerParts, ShakeOffsetsEachFrameAndRestoresThePosition) {
    world.load(kShakeScene);
    Transform& cam = object("/Rig/Cam").transform();
    auto& shake = component<camera_shake_effect_action>("/Rig/Cam");
    // Two objects in the scene carry the component, and the static pointer must hold the one that
    // comes first.
    EXPECT_EQ(camera_shake_effect_action::shakeitcam.get(), &shake);
    const Vec3 rest{1, 2, 3};

    shake.call_message("shake", 0.1f);
    // At a sixtieth of a second per frame, 0.1 s is 6 frames and the melee shake's 0.25 s is 15.
    // The upper limit of 8 leaves room for rounding and for the frame that ends the shake.
    const int gun = shaken_frames(world, cam, rest, {0.01f, 0.02f, 0.008f, 0.015f});
    EXPECT_GE(gun, 6);
    EXPECT_LE(gun, 8);
    // Compared exactly, so the saved position has to be written back; adding and subtracting
    // offsets could leave a rounding error behind.
    EXPECT_EQ(cam.local_position().x, rest.x);
    EXPECT_EQ(cam.local_position().y, rest.y);

    shake.shake_melee(0.25f);
    const int melee = shaken_frames(world, cam, rest, {0.03f, 0.038f, 0.03f, 0.06f});
    EXPECT_GE(melee, 15);
    EXPECT_TRUE(cam.local_position() == rest);

    // No time: nothing moves.
    shake.shake(0);
    EXPECT_FALSE(shake.shaking());
    EXPECT_TRUE(cam.local_position() == rest);
}

// A shake that starts during another must keep the first one's rest position. Taking the shaken
// position as the new rest would let the camera drift: ten kicks of at least 0.01 in x could add
// up to 0.1 or more.
TEST_F(PlayerParts, ShakesStartedMidShakeStillEndAtRest) {
    world.load(kShakeScene);
    Transform& cam = object("/Rig/Cam").transform();
    auto& shake = component<camera_shake_effect_action>("/Rig/Cam");
    const Vec3 rest{1, 2, 3};
    // Rapid fire: a new kick every other frame.
    for (int i = 0; i < 10; ++i) {
        // Two frames are far less than the kick's 0.1 s, so each new kick begins while the
        // previous offset is still applied.
        shake.shake(0.1f);
        world.frames(2);
    }
    shake.shake_melee(0.1f);
    // The melee range also shows that offsets replace one another: the smallest gun offset plus
    // the smallest melee offset would be 0.01 + 0.03 = 0.04 in x, above the limit of 0.038.
    shaken_frames(world, cam, rest, {0.03f, 0.038f, 0.03f, 0.06f});
    EXPECT_TRUE(cam.local_position() == rest);

    // Switched off mid-shake: back at rest, and the next shake starts from there.
    shake.shake(1);
    world.frames(3);
    // The parent is switched off, not the camera, so the component has to react to becoming
    // inactive through the hierarchy. No frame runs before the check, so the position must be
    // restored during the call.
    object("/Rig").set_active(false);
    EXPECT_TRUE(cam.local_position() == rest);
    object("/Rig").set_active(true);
    shake.shake(0.05f);
    shaken_frames(world, cam, rest, {0.01f, 0.02f, 0.008f, 0.015f});
    EXPECT_TRUE(cam.local_position() == rest);
}

// ---- muzzle flash ----

const std::string kFlashScene = R"({
    "templates": [{"name": "Tracer", "id": "tracer", "tag": "Tracer"}],
    "objects": [{"name": "Flash", "position": [1, 2, 3], "rotation": [0, 90, 0],
                 "components": [{"type": "muzzleparticle_off",
                                 "fields": {"time_off": 0.5, "sniperbullet": "#tracer"}}]}]})";

// The tracer must appear where the flash is and turned the same way, each time the flash becomes
// active.
TEST_F(PlayerParts, MuzzleFlashFiresATracerAndSwitchesItselfOff) {
    world.load(kFlashScene);
    GameObject& flash = object("/Flash");
    auto tracers = [&] { return scene().find_all_with_tag("Tracer").size(); };
    // No frame has run yet, so firing belongs to activation. A count of one also shows that the
    // tagged template is not itself found as a scene object, and it guards the dereference below.
    ASSERT_EQ(tracers(), 1u);
    const GameObject& tracer = *scene().find_with_tag("Tracer");
    EXPECT_TRUE(tracer.transform().position() == Vec3(1, 2, 3));
    EXPECT_TRUE(tracer.transform().rotation() == Quat::euler(0, 90, 0));

    // The checks at 0.45 s and 0.55 s enclose the 0.5 s of `time_off`.
    world.seconds(0.45);
    EXPECT_TRUE(flash.active_self());
    world.seconds(0.1);
    EXPECT_FALSE(flash.active_self());

    // Shown again by the pool: another tracer, another half second.
    flash.set_active(true);
    EXPECT_EQ(tracers(), 2u);
    world.seconds(0.45);
    EXPECT_TRUE(flash.active_self());
    world.seconds(0.1);
    EXPECT_FALSE(flash.active_self());
}

// Being shown again must cancel or outdate the earlier switch-off, and the new one counts from the
// second showing: 0.3 + 0.5 = 0.8 s.
TEST_F(PlayerParts, MuzzleFlashReshownEarlyGetsItsFullTime) {
    world.load(kFlashScene);
    GameObject& flash = object("/Flash");
    world.seconds(0.2);
    flash.set_active(false); // taken off early; its "off" is still pending at 0.5 s
    world.seconds(0.1);
    flash.set_active(true); // shown again at 0.3 s
    // This reaches 0.75 s, past the old deadline of 0.5 s but before the new one; the next step to
    // 0.85 s passes the new one.
    world.seconds(0.45);
    EXPECT_TRUE(flash.active_self());
    world.seconds(0.1);
    EXPECT_FALSE(flash.active_self());
}

// `sniperbullet` is left out, so the missing reference must not stop the timer from running.
TEST_F(PlayerParts, MuzzleFlashWithoutATracerStillSwitchesOff) {
    world.load(R"({"objects": [{"name": "Flash", "components": [
        {"type": "muzzleparticle_off", "fields": {"time_off": 0.1}}]}]})");
    world.seconds(0.2);
    EXPECT_FALSE(object("/Flash").active_self());
}

// ---- market gun tabs ----

std::string market_scene(const std::string& tab_name, bool guide_active) {
    // The name doubles as the id, which lets references such as "#PistolDetail" find the panel.
    // Buy comes second, after a Title without a Button, so the button cannot be taken from the
    // first child.
    auto panel = [](const std::string& name, bool active, bool clickable) {
        return R"({"name": ")" + name + R"(", "id": ")" + name + R"(", "active": )" +
               (active ? "true" : "false") + R"(, "children": [{"name": "Title"},
                   {"name": "Buy", "components": [{"type": "Button", "fields": {"interactable": )" +
               (clickable ? "true" : "false") + "}}]}]}";
    };
    // A click sends "press" to the tab's own object, where gun_on sits. Its panel is PistolDetail
    // whatever the tab is called, so the tab's name can vary without changing which panel opens.
    return R"({"objects": [{"name": "Market", "children": [
        {"name": ")" +
           tab_name + R"(", "id": "tab", "components": [
            {"type": "Button", "fields": {"on_click": [{"target": "#tab", "message": "press"}]}},
            {"type": "gun_on", "fields": {"gun_detail": "#PistolDetail",
                "other_gun_details": ["#RifleDetail", "#SniperDetail", "#Empty"],
                "pistol_btn_guidence": "#g_tab", "pistol_buy_guidence": "#g_buy",
                "money_guidence": "#g_money"}}]},
        )" +
           panel("PistolDetail", false, false) + ", " + panel("RifleDetail", true, true) + ", " +
           panel("SniperDetail", true, true) +
           R"(, {"name": "Empty", "id": "Empty"},
        {"name": "GuideTab", "id": "g_tab", "active": )" +
           (guide_active ? "true" : "false") + R"(},
        {"name": "GuideBuy", "id": "g_buy", "active": false},
        {"name": "GuideMoney", "id": "g_money", "active": false}]}]})";
}

// The panels start in the opposite state to the expected one: the tab's own is hidden and locked,
// the others shown and clickable. Every flag checked on them must therefore be changed by the
// click.
TEST_F(PlayerParts, GunTabShowsItsPanelAndOnlyItsBuyButtonIsClickable) {
    world.load(market_scene("Rifle", false));
    ASSERT_TRUE(component<Button>("/Market/Rifle").click());
    EXPECT_TRUE(object("/Market/PistolDetail").active_self());
    EXPECT_TRUE(component<Button>("/Market/PistolDetail/Buy").interactable);
    for (const char* other : {"/Market/RifleDetail", "/Market/SniperDetail"}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(object(other).active_self());
        EXPECT_FALSE(object(std::string(other) + "/Buy").get_component<Button>()->interactable);
    }
    EXPECT_FALSE(object("/Market/Empty").active_self()); // a panel without children is hidden
}

TEST_F(PlayerParts, PistolTabMovesTheTutorialOnToBuying) {
    struct Case {
        const char* tab;
        bool tutorial;
        bool guide_active;
        bool moves_on;
    };
    // The first row meets all three conditions: a tab named Pistol, a running tutorial and a
    // visible guide. Each further row drops one of them and must leave the guides as they were.
    const Case cases[] = {
        {"Pistol", true, true, true},
        {"Pistol", false, true, false},
        {"Rifle", true, true, false},
        {"Pistol", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tab << c.tutorial << c.guide_active);
        fakes.tutorial = c.tutorial;
        world.load(market_scene(c.tab, c.guide_active));
        component<Button>(std::string("/Market/") + c.tab).click();
        // The tab guide stays visible only if it began visible and the tutorial did not move on.
        EXPECT_EQ(object("/Market/GuideTab").active_self(), c.guide_active && !c.moves_on);
        EXPECT_EQ(object("/Market/GuideBuy").active_self(), c.moves_on);
        EXPECT_EQ(object("/Market/GuideMoney").active_self(), c.moves_on);
        EXPECT_TRUE(object("/Market/PistolDetail").active_self());
    }
}

// ---- state hooks ----

const std::string kHooksController = R"({"parameters": [
        {"name": "hit_impact", "type": "bool"}, {"name": "player_hit_impact", "type": "bool"},
        {"name": "Reloading", "type": "bool"}],
    "states": [{"name": "Idle", "length": 1, "loop": true},
        {"name": "Reload", "length": 0.5, "behaviours": ["reloading_Exit_Behaviour"],
         "transitions": [{"to": "Idle", "exit_time": 1}]},
        {"name": "Hit", "length": 0.5, "behaviours": ["hit_reaction_end_behavior"],
         "transitions": [{"to": "Idle", "exit_time": 1}]}]})";

// `more_components` is pasted straight after the last component, so it has to begin with a comma.
std::string hooks_scene(const std::string& tag, const std::string& more_components = "") {
    return R"({"assets": {"controllers": {"c": )" + kHooksController +
           R"(}}, "objects": [{"name": "Body", "tag": ")" + tag + R"(", "components": [
               {"type": "Animator", "fields": {"controller": "c"}},
               {"type": "NavMeshAgent", "fields": {"speed": 3.5}})" +
           more_components + "]}]}";
}

// Reload lasts 0.5 s and leaves for Idle at its end, so 0.25 s falls inside the state and 0.65 s
// after it.
TEST_F(PlayerParts, ReloadStateHoldsAnEnemyStillUntilItEnds) {
    struct Case {
        const char* tag;
        float during, after;
    };
    // An enemy gets a speed of 1 afterwards, not its original 3.5. The untagged body keeps 3.5
    // throughout, so the hook goes by the tag.
    for (const Case& c : {Case{"Enemy", 0, 1}, Case{"Untagged", 3.5f, 3.5f}}) {
        SCOPED_TRACE(c.tag);
        world.load(hooks_scene(c.tag));
        Animator& a = component<Animator>("/Body");
        NavMeshAgent& agent = component<NavMeshAgent>("/Body");
        a.play("Reload");
        world.seconds(0.25);
        EXPECT_FLOAT_EQ(agent.speed, c.during);
        world.seconds(0.4);
        ASSERT_TRUE(a.is_name("Idle"));
        EXPECT_FLOAT_EQ(agent.speed, c.after);
    }
}

// The table holds the flags left after the state ends. The player loses `player_hit_impact`; the
// enemy and the untagged body lose `hit_impact`.
TEST_F(PlayerParts, HitReactionEndClearsTheFlagOfWhoWasHit) {
    struct Case {
        const char* tag;
        bool hit_impact, player_hit_impact;
    };
    for (const Case& c :
         {Case{"Player", true, false}, Case{"Enemy", false, true}, Case{"Untagged", false, true}}) {
        SCOPED_TRACE(c.tag);
        world.load(hooks_scene(c.tag));
        Animator& a = component<Animator>("/Body");
        // Both flags are raised so that clearing the wrong one, or both, would show.
        a.set_bool("hit_impact", true);
        a.set_bool("player_hit_impact", true);
        a.play("Hit");
        world.seconds(0.25);
        EXPECT_TRUE(a.get_bool("hit_impact"));
        EXPECT_TRUE(a.get_bool("player_hit_impact"));
        world.seconds(0.4);
        ASSERT_TRUE(a.is_name("Idle"));
        EXPECT_EQ(a.get_bool("hit_impact"), c.hit_impact);
        EXPECT_EQ(a.get_bool("player_hit_impact"), c.player_hit_impact);
    }
}

TEST_F(PlayerParts, PlayersReloadEndRefillsTheClip) {
    world.load(hooks_scene("Player", R"(, {"type": "Player_Tps_Controller"})"));
    // One frame lets the controller finish starting before the test writes its own ammunition
    // figures over the selection.
    world.frames(1);
    Animator& a = component<Animator>("/Body");
    auto& player = component<Player_Tps_Controller>("/Body");
    player.selected.total_bullets_selected = 25;
    player.selected.clip_size_selected = 10;
    player.selected.bullets_in_clip = 0;
    a.set_bool("Reloading", true);
    a.play("Reload");
    // Halfway through the state the clip is still empty, so the refill belongs to the end of
    // Reload. Then 10 of the 25 rounds move into the clip and 15 stay in reserve.
    world.seconds(0.25);
    EXPECT_EQ(player.selected.bullets_in_clip, 0);
    world.seconds(0.4);
    EXPECT_EQ(player.selected.bullets_in_clip, 10);
    EXPECT_EQ(player.selected.total_bullets_selected, 15);
    EXPECT_FALSE(a.get_bool("Reloading"));
}

} // namespace
} // namespace hc
