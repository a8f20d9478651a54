// The Animator component and the Animation service in a scene: events as messages, state hooks
// on behaviours, root motion, bones, enabling, copies and load-time binding checks.

#include "platform/animation/animation.hpp"
#include "platform/animation/animator.hpp"
#include "platform/animation/state_machine_behaviour.hpp"
#include "platform/core/game_object.hpp"
#include "support/services.hpp"
#include "support/test_world.hpp"

#include <gtest/gtest.h>

namespace hc {
namespace {

using Strings = std::vector<std::string>;

// One log shared by the components and the state hook, which the scene creates from type names and
// which therefore hold no pointer to the fixture. Lines are appended in call order, so comparing
// the whole list checks both the content and the order of the calls.
Strings& journal() {
    static Strings j;
    return j;
}

// Receives animation events.
class Listener : public Component {
public:
    // Set from the scene file in the test where the first shot must cut the frame short; elsewhere
    // the object stays active.
    bool deactivate_on_shot = false;
    static void describe(TypeBuilder<Listener>& b) {
        // The string is the name an event uses, and the parameter type of the method decides which
        // event argument fits: "Count" takes an int, so an event that gives it a string is refused
        // at load.
        b.field("deactivate_on_shot", &Listener::deactivate_on_shot)
            .message("Shoot_Event", &Listener::shoot)
            .message("Count", &Listener::count)
            .message("Say", &Listener::say)
            .message("Scale", &Listener::scale)
            .message("Play", &Listener::play);
    }
    // The line is written before the object is switched off, so the shot that causes the
    // deactivation still shows in the journal.
    void shoot() {
        journal().push_back(game_object().name() + ".shoot");
        if (deactivate_on_shot)
            game_object().set_active(false);
    }
    void count(std::int32_t n) { journal().push_back("count " + std::to_string(n)); }
    void say(std::string s) { journal().push_back("say " + s); }
    // std::to_string prints a float with six decimals, so 0.5 is logged as "scale 0.500000".
    void scale(float f) { journal().push_back("scale " + std::to_string(f)); }
    void play(std::shared_ptr<const Asset> a) {
        journal().push_back("play " + (a ? a->name() : std::string("nothing")));
    }
};

// A second receiver of the same message: every component that has it is called.
class Echo : public Component {
public:
    static void describe(TypeBuilder<Echo>& b) { b.message("Shoot_Event", &Echo::shoot); }
    void shoot() { journal().push_back("echo"); }
};

// Takes root motion itself.
class Mover : public Component {
public:
    Vec3 total{};
    int calls = 0;
    // Sums the per-frame movement read from the Animator on the same object and counts the calls.
    // The transform is left alone here, so a test can tell whether the motion went to the handler
    // or to the object.
    void on_animator_move() override {
        total += get_component<Animator>()->delta_position();
        ++calls;
    }
};

// Clears "Reloading" when the reload state ends, as the game's reload hook does.
class ReloadHook : public StateMachineBehaviour {
public:
    // Logs state, layer and object, for example "enter Reload 0 Hero", so a hook called for the
    // wrong layer or the wrong object would show.
    void on_state_enter(Animator& a, const AnimatorStateInfo& s, int layer) override {
        journal().push_back("enter " + std::string(s.name) + " " + std::to_string(layer) + " " +
                            a.game_object().name());
    }
    void on_state_exit(Animator& a, const AnimatorStateInfo& s, int) override {
        journal().push_back("exit " + std::string(s.name));
        a.set_bool("Reloading", false);
    }
};

// Shared set-up for the scene tests: registers the types, empties the journal and owns the world.
// A test calls load() or world.load() first, then advances time and compares the journal or the
// transforms.
class AnimatorScene : public testing::Test {
protected:
    void SetUp() override {
        // The registries are global to the process while SetUp runs for each test, so the static
        // initialiser makes the registration happen once, before the first scene is loaded.
        static bool once = [] {
            register_animation_types();
            TypeRegistry::global().add<Listener>("Listener");
            TypeRegistry::global().add<Echo>("Echo");
            TypeRegistry::global().add<Mover>("Mover");
            StateBehaviourRegistry::global().add<ReloadHook>("ReloadHook");
            return true;
        }();
        (void)once;
        // The journal outlives a test; without this, lines from an earlier test would land in the
        // next comparison.
        journal().clear();
    }

    // A scene with one controller "c" and an object "Hero" carrying it plus `components`.
    void load(const std::string& controller, const std::string& components,
              const std::string& children = "[]") {
        // `components` is pasted right after the Animator entry, so a non-empty text must begin
        // with a comma. The Animator is therefore component 0 of object 0, which is the place the
        // binding errors below name.
        world.load(R"({"assets": {"controllers": {"c": )" + controller +
                   R"(}}, "objects": [{"name": "Hero", "components": [
                       {"type": "Animator", "fields": {"controller": "c"}})" +
                   components + R"(], "children": )" + children + "}]}");
    }
    // Dereferences the lookup directly, so it may be called only after a scene with a Hero that
    // carries an Animator has been loaded.
    Animator& animator() { return *world.object("/Hero").get_component<Animator>(); }

    test::TestWorld world{{test::install::animation}};
};

// Event times are fractions of the state's length: 0.5 in a 0.5 s state is 0.25 s. They are
// written out of order on purpose, with the shot first. Aim is the starting state, and Reload goes
// back to it at its end without a condition, so "Reloading" steers no transition and is only a
// flag for the hook to clear.
const std::string kShooting = R"({"parameters": [{"name": "Reloading", "type": "bool"}], "states": [
    {"name": "Aim", "length": 0.5, "loop": true, "events": [
        {"time": 0.5, "message": "Shoot_Event"}, {"time": 0.1, "message": "Count", "int": 7},
        {"time": 0.2, "message": "Say", "string": "bang"}, {"time": 0.3, "message": "Scale", "float": 0.5}]},
    {"name": "Reload", "length": 0.5, "behaviours": ["ReloadHook"],
     "transitions": [{"to": "Aim", "exit_time": 1}]}]})";

TEST_F(AnimatorScene, EventsCallMessagesOnTheObjectsComponentsInTimeOrder) {
    load(kShooting, R"(, {"type": "Listener"}, {"type": "Echo"})");
    // One cycle is 0.5 s: count at 0.05 s, say at 0.1, scale at 0.15, the shot at 0.25.
    world.seconds(0.2);
    // At 0.2 s the shot, due at 0.25 s, is still missing.
    EXPECT_EQ(journal(), (Strings{"count 7", "say bang", "scale 0.500000"}));
    journal().clear();
    world.seconds(0.6); // to 0.8 s: both receivers of each shot, the second cycle in between
    // From 0.2 s to 0.8 s: the shot at 0.25, then in the cycle that starts at 0.5 the count at
    // 0.55, say at 0.6, scale at 0.65 and the shot at 0.75. Listener is answered before Echo, the
    // order in which the components are listed.
    EXPECT_EQ(journal(), (Strings{"Hero.shoot", "echo", "count 7", "say bang", "scale 0.500000",
                                  "Hero.shoot", "echo"}));
    EXPECT_EQ(world.scene().animation().animator_count(), 1u);
}

TEST_F(AnimatorScene, AssetArgumentsReachTheMessageAsTheScenesAsset) {
    world.load(R"({"assets": {"clips": {"bang": {"length": 0.2}}, "controllers": {"c":
        {"states": [{"name": "Fire", "length": 0.5, "loop": true, "events": [
            {"time": 0.2, "message": "Play", "asset": {"kind": "clips", "name": "bang"}}]}]}}},
        "objects": [{"name": "Hero", "components": [
            {"type": "Animator", "fields": {"controller": "c"}}, {"type": "Listener"}]}]})");
    world.seconds(0.2);
    // The event is due at 0.2 of 0.5 s, thus at 0.1 s, and fires once in the 0.2 s played. "play
    // nothing" here would mean that the handler got a null asset.
    EXPECT_EQ(journal(), (Strings{"play bang"}));
    EXPECT_EQ(world.scene().find_asset("clips", "bang")->name(), "bang");
}

TEST_F(AnimatorScene, HandlerThatDeactivatesTheObjectStopsTheRestOfTheStep) {
    // One frame covers the shot and the count of the next cycle; the shot switches the object
    // off, so the count is never delivered.
    load(kShooting, R"(, {"type": "Listener", "fields": {"deactivate_on_shot": true}})");
    // Starts just short of the shot at 0.5. The frame that starts the play adds at most 1/60 s,
    // about 0.03 of a cycle, so the shot is still ahead when the speed goes up.
    animator().play("Aim", 0, 0.45f);
    world.frames(1); // the play starts
    journal().clear();
    // From about 0.45 to 0.48 the long frame reaches at least 1.11 cycles, past the shot at 0.5
    // and the next count at 1.1. Both are due in the same step, which is what makes the missing
    // count meaningful.
    animator().set_speed(20); // one frame now spans 0.33 s, two thirds of a cycle
    world.frames(1);
    EXPECT_EQ(journal(), (Strings{"Hero.shoot"}));
    // An Animator on an inactive object no longer counts as a running one.
    EXPECT_EQ(world.scene().animation().animator_count(), 0u);
}

TEST_F(AnimatorScene, StateHooksReachTheNamedBehaviours) {
    load(kShooting, R"(, {"type": "Listener"})");
    Animator& a = animator();
    a.set_bool("Reloading", true);
    a.play("Reload");
    // Half of Reload's 0.5 s: the state has been entered but not left, so the flag must still be
    // set.
    world.seconds(0.25);
    EXPECT_EQ(journal(), (Strings{"enter Reload 0 Hero"}));
    EXPECT_TRUE(a.get_bool("Reloading"));
    journal().clear();
    world.seconds(0.4);
    // Only the first line is compared, because at 0.65 s Aim has already been running for about
    // 0.15 s and its own events follow the exit line.
    EXPECT_EQ(journal().front(), "exit Reload");
    EXPECT_FALSE(a.get_bool("Reloading"));
    EXPECT_TRUE(a.is_name("Aim"));
}

// Walk moves at 1.5 units per second times Forward, whose default of 1 gives full speed without
// any set_float call. Spin only turns, at 90 degrees per second.
const std::string kWalking = R"({"parameters": [{"name": "Forward", "type": "float", "default": 1}],
    "states": [{"name": "Walk", "length": 1, "loop": true,
                "motion": {"velocity": [0, 0, 1.5], "velocity_scale": ["Forward"]}},
               {"name": "Spin", "length": 1, "loop": true, "motion": {"angular_velocity": 90}}]})";

TEST_F(AnimatorScene, RootMotionMovesTheTransformAlongItsFacing) {
    load(kWalking, "");
    GameObject& hero = world.object("/Hero");
    hero.transform().set_rotation(Quat::euler(0, 90, 0)); // facing +x
    world.seconds(1);
    EXPECT_NEAR(hero.transform().position().x, 1.5f, 1e-3f);
    EXPECT_NEAR(hero.transform().position().z, 0.0f, 1e-3f);
    // delta_position() covers the last frame only, 1.5 / 60 = 0.025 units, and is already turned
    // into the object's facing: the movement shows in x although the velocity is written along z.
    EXPECT_NEAR(animator().delta_position().x, 1.5f / 60, 1e-5f);

    animator().apply_root_motion = false;
    world.seconds(1);
    // Another second with root motion switched off leaves the position where it was.
    EXPECT_NEAR(hero.transform().position().x, 1.5f, 1e-3f);

    animator().apply_root_motion = true;
    animator().play("Spin");
    world.seconds(1);
    // The 90 degrees set at the start plus one second of Spin at 90 degrees per second.
    EXPECT_NEAR(hero.transform().euler_angles().y, 180.0f, 0.05f);
}

TEST_F(AnimatorScene, OnAnimatorMoveHandlerTakesTheMotionInstead) {
    load(kWalking, R"(, {"type": "Mover"})");
    world.seconds(1);
    const Mover& m = *world.object("/Hero").get_component<Mover>();
    // One call per frame: one second at 60 frames.
    EXPECT_EQ(m.calls, 60);
    EXPECT_NEAR(m.total.z, 1.5f, 1e-3f);
    // An exact comparison, since with a handler present the Animator must not write to the
    // transform at all, not even a tiny amount.
    EXPECT_TRUE(world.object("/Hero").transform().position() == Vec3{});
}

TEST_F(AnimatorScene, DisabledAnimatorStandsStillAndKeepsItsState) {
    load(kWalking, "");
    Animator& a = animator();
    world.seconds(0.5);
    a.set_enabled(false);
    EXPECT_EQ(world.scene().animation().animator_count(), 0u);
    // The last frame's movement is cleared on disabling, so code that reads it afterwards does not
    // go on applying an old step.
    EXPECT_TRUE(a.delta_position() == Vec3{});
    world.seconds(1);
    // The second spent disabled adds nothing: time stays at 0.5 and the position at 1.5 * 0.5 =
    // 0.75. After enabling, play goes on from there, 0.5 + 0.25 = 0.75, and does not restart.
    EXPECT_NEAR(a.normalized_time(), 0.5f, 1e-4f);
    EXPECT_NEAR(world.object("/Hero").transform().position().z, 0.75f, 1e-3f);
    a.set_enabled(true);
    world.seconds(0.25);
    EXPECT_NEAR(a.normalized_time(), 0.75f, 1e-4f);
}

TEST_F(AnimatorScene, BonesAreFoundByRoleFromChildPaths) {
    // Paths are relative to the object with the Animator, and the roles are written in a different
    // order from the hierarchy.
    const std::string controller =
        R"({"states": [{"name": "S", "length": 1}], "bones": {"spine": "Hips/Spine", "hips": "Hips"}})";
    load(controller, "", R"([{"name": "Hips", "children": [{"name": "Spine"}]}])");
    Ref<Transform> spine = animator().get_bone_transform(HumanBone::spine);
    ASSERT_TRUE(spine);
    EXPECT_EQ(spine->game_object().name(), "Spine");
    EXPECT_EQ(animator().get_bone_transform(HumanBone::hips)->game_object().name(), "Hips");
    // A role without an entry in "bones" gives an empty reference, not an error.
    EXPECT_FALSE(animator().get_bone_transform(HumanBone::head));
}

TEST_F(AnimatorScene, CopiesBindToTheirOwnComponents) {
    load(kShooting, R"(, {"type": "Listener"})");
    GameObject& copy = world.scene().instantiate(world.object("/Hero"));
    // Renamed before any frame runs, because shoot() logs the name of its own object. If the
    // copy's events were still bound to the original's Listener, the list would show "Hero.shoot"
    // twice.
    copy.set_name("Copy");
    EXPECT_EQ(world.scene().animation().animator_count(), 2u);
    world.seconds(0.3);
    Strings shots;
    // Both objects also log count, say and scale; only the shots carry a name, so the rest is
    // dropped. In 0.3 s each object shoots once, at 0.25 s.
    for (const std::string& line : journal())
        if (line.ends_with(".shoot"))
            shots.push_back(line);
    EXPECT_EQ(shots, (Strings{"Hero.shoot", "Copy.shoot"}));
}

// A controller that parses but does not fit its object, except for the last row of the table.
// `components` goes to load() and so needs its leading comma; `expected` is the complete error
// text.
struct BadBinding {
    const char* name;
    std::string controller;
    std::string components;
    std::string expected;
};

class AnimatorBinding : public AnimatorScene, public testing::WithParamInterface<BadBinding> {};

TEST_P(AnimatorBinding, UnknownNamesRefuseTheScene) {
    const BadBinding& c = GetParam();
    // Only SceneLoadError is caught, so another exception type fails the test, as does a scene
    // that loads.
    try {
        load(c.controller, c.components);
        FAIL() << "accepted";
    } catch (const SceneLoadError& e) {
        EXPECT_EQ(std::string(e.what()), c.expected);
    }
}

// The outer pointer in these messages names the component that refuses, the inner one the
// controller entry at fault. ReloadHook is registered by the fixture, so only index 1 of the
// behaviours is reported; Hero is loaded without children, so the bone path "Head" finds none.
// BadController is the exception: its negative length already fails while parsing, so the message
// points straight at the asset and mentions no component.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimatorBinding,
    testing::Values(
        BadBinding{
            "UnknownMessage",
            R"({"states": [{"name": "S", "length": 1, "events": [{"time": 0.5, "message": "Shoot_Now"}]}]})",
            R"(, {"type": "Listener"})",
            "test.json: /objects/0/components/0: a controller whose names bind on this object "
            "(/assets/controllers/c/states/0/events/0/message: a message that a component of "
            "/Hero has (\"Shoot_Now\" is none))"},
        BadBinding{
            "WrongArgument",
            R"({"states": [{"name": "S", "length": 1, "events": [{"time": 0.5, "message": "Count", "string": "x"}]}]})",
            R"(, {"type": "Listener"})",
            "test.json: /objects/0/components/0: a controller whose names bind on this object "
            "(/assets/controllers/c/states/0/events/0/message: an event argument that message "
            "\"Count\" takes (it takes int, the event gives a string))"},
        BadBinding{
            "MissingAsset",
            R"({"states": [{"name": "S", "length": 1, "events": [{"time": 0.5, "message": "Play", "asset": {"kind": "clips", "name": "x"}}]}]})",
            R"(, {"type": "Listener"})",
            "test.json: /objects/0/components/0: a controller whose names bind on this object "
            "(/assets/controllers/c/states/0/events/0/message: an event asset defined in "
            "/assets/clips (\"x\" is none))"},
        BadBinding{
            "UnknownBehaviour",
            R"({"states": [{"name": "S", "length": 1, "behaviours": ["ReloadHook", "Nope"]}]})", "",
            "test.json: /objects/0/components/0: a controller whose names bind on this object "
            "(/assets/controllers/c/states/0/behaviours/1: a registered state behaviour type "
            "(\"Nope\" is none))"},
        BadBinding{
            "MissingBone", R"({"states": [{"name": "S", "length": 1}], "bones": {"head": "Head"}})",
            "",
            "test.json: /objects/0/components/0: a controller whose names bind on this object "
            "(/assets/controllers/c/bones/head: a child path below /Hero (\"Head\" finds none))"},
        BadBinding{"BadController", R"({"states": [{"name": "S", "length": -2}]})", "",
                   "test.json: /assets/controllers/c/states/0/length: expected a finite number of "
                   "seconds >= 0"}),
    [](const testing::TestParamInfo<BadBinding>& i) { return std::string(i.param.name); });

} // namespace
} // namespace hc
