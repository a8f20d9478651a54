// Transitions, triggers, play() and the order of state hooks.

#include "animator_test_util.hpp"

#include <functional>
#include <gtest/gtest.h>

namespace hc {
namespace {

using test::controller;
using test::hooks;
using Strings = std::vector<std::string>;

constexpr float kDt = 0.125f; // exact in binary, so exit times land on frame boundaries

// A bare JSON member without enclosing braces, so it can be spliced in front of "states" in the
// controllers below.
const std::string kParams = R"("parameters": [{"name": "b", "type": "bool"},
    {"name": "i", "type": "int"}, {"name": "f", "type": "float"}, {"name": "t", "type": "trigger"}])";

// States A (the default) and B, both looping over 1 s; `transition` goes from A.
std::string a_to_b(const std::string& transition) {
    // The argument is inserted as the sole element of A's transition list, so it has to be one
    // complete JSON object. B has no way out, so once a test reaches B it stays there.
    return "{" + kParams + R"(, "states": [
        {"name": "A", "length": 1, "loop": true, "transitions": [)" +
           transition + R"(]},
        {"name": "B", "length": 1, "loop": true}]})";
}

struct TransitionCase {
    const char* name;
    std::string transition;
    // Runs once, before the first frame; null leaves the parameters at their defaults.
    std::function<void(AnimatorRuntime&)> set;
    int frames;
    const char* expected;
};

class Transition : public testing::TestWithParam<TransitionCase> {};

// Each transition in the table has no duration, so the switch is complete within the advance that
// takes it and current_state() can be compared directly.
TEST_P(Transition, IsTakenExactlyWhenItHolds) {
    const TransitionCase& c = GetParam();
    AnimatorRuntime a(controller(a_to_b(c.transition)));
    // Calling an empty std::function throws, so rows that pass nullptr have to be skipped here.
    if (c.set)
        c.set(a);
    for (int f = 0; f < c.frames; ++f)
        a.advance(kDt);
    EXPECT_TRUE(a.current_state(0).is_name(c.expected)) << a.current_state(0).name;
}

// The value is appended without quotes and therefore arrives as a JSON number; bool and trigger
// modes leave it out. For example, cond("i", "greater", "3") gives {"to": "B", "conditions":
// [{"parameter": "i", "mode": "greater", "value": 3}]}.
auto cond(const std::string& p, const std::string& mode, const std::string& value = "") {
    return R"({"to": "B", "conditions": [{"parameter": ")" + p + R"(", "mode": ")" + mode + "\"" +
           (value.empty() ? "" : ", \"value\": " + value) + "}]}";
}

// Positive rows stop at the first frame where B is due, and negative rows check that A is still
// playing. Comparisons are strict: 3 is not greater than 3. Exit times come in pairs one frame
// apart: 0.5 is not reached after 3 frames (0.375) but is after 4, and 1.5 is not reached after 11
// (1.375) but is after 12. The latter also shows that an exit time above 1 is not taken at 0.5 of
// the first cycle.
INSTANTIATE_TEST_SUITE_P(
    Table, Transition,
    testing::Values(
        TransitionCase{"BoolTrue", cond("b", "true"), [](auto& a) { a.set_bool("b", true); }, 1,
                       "B"},
        TransitionCase{"BoolTrueUnset", cond("b", "true"), nullptr, 3, "A"},
        TransitionCase{"BoolFalse", cond("b", "false"), nullptr, 1, "B"},
        TransitionCase{"IntGreater", cond("i", "greater", "3"),
                       [](auto& a) { a.set_integer("i", 4); }, 1, "B"},
        TransitionCase{"IntGreaterAtThreshold", cond("i", "greater", "3"),
                       [](auto& a) { a.set_integer("i", 3); }, 2, "A"},
        TransitionCase{"IntLess", cond("i", "less", "0"), [](auto& a) { a.set_integer("i", -1); },
                       1, "B"},
        TransitionCase{"IntEquals", cond("i", "equals", "7"),
                       [](auto& a) { a.set_integer("i", 7); }, 1, "B"},
        TransitionCase{"IntNotEquals", cond("i", "not_equals", "7"),
                       [](auto& a) { a.set_integer("i", 7); }, 2, "A"},
        TransitionCase{"FloatGreater", cond("f", "greater", "0.5"),
                       [](auto& a) { a.set_float("f", 0.625f); }, 1, "B"},
        TransitionCase{"FloatLess", cond("f", "less", "0.5"),
                       [](auto& a) { a.set_float("f", 0.625f); }, 2, "A"},
        TransitionCase{"FloatEquals", cond("f", "equals", "0.25"),
                       [](auto& a) { a.set_float("f", 0.25f); }, 1, "B"},
        TransitionCase{"TriggerSet", cond("t", "set"), [](auto& a) { a.set_trigger("t"); }, 1, "B"},
        TransitionCase{"TriggerReset", cond("t", "set"),
                       [](auto& a) { a.set_trigger("t"), a.reset_trigger("t"); }, 2, "A"},
        TransitionCase{"AllConditionsMustHold",
                       R"({"to": "B", "conditions": [{"parameter": "b", "mode": "true"},
                           {"parameter": "i", "mode": "greater", "value": 0}]})",
                       [](auto& a) { a.set_bool("b", true); }, 2, "A"},
        TransitionCase{"ExitTimeNotYet", R"({"to": "B", "exit_time": 0.5})", nullptr, 3, "A"},
        TransitionCase{"ExitTimeReachedExactly", R"({"to": "B", "exit_time": 0.5})", nullptr, 4,
                       "B"},
        TransitionCase{"ExitTimeAtStart", R"({"to": "B", "exit_time": 0})", nullptr, 1, "B"},
        TransitionCase{"ExitTimeAfterFirstCycle", R"({"to": "B", "exit_time": 1.5})", nullptr, 11,
                       "A"},
        TransitionCase{"ExitTimeAfterFirstCycleReached", R"({"to": "B", "exit_time": 1.5})",
                       nullptr, 12, "B"},
        TransitionCase{
            "ExitTimeAndCondition",
            R"({"to": "B", "exit_time": 0.5, "conditions": [{"parameter": "b", "mode": "true"}]})",
            [](auto& a) { a.set_bool("b", true); }, 4, "B"}),
    [](const testing::TestParamInfo<TransitionCase>& i) { return std::string(i.param.name); });

// Checks that having passed the exit point once is not enough for a looping state: exit time and
// conditions have to hold in the same step.
TEST(AnimatorTransition, LoopExitTimeComesRoundOncePerCycle) {
    // The condition becomes true just after the exit point of the first cycle: the transition
    // waits for the exit point of the second.
    AnimatorRuntime a(controller(a_to_b(
        R"({"to": "B", "exit_time": 0.75, "conditions": [{"parameter": "b", "mode": "true"}]})")));
    for (int f = 0; f < 7; ++f) // 0.875
        a.advance(kDt);
    a.set_bool("b", true);
    for (int f = 0; f < 6; ++f) // 1.625
        a.advance(kDt);
    EXPECT_TRUE(a.current_state(0).is_name("A"));
    EXPECT_FLOAT_EQ(a.current_state(0).normalized_time, 1.625f);
    // The fourteenth frame lands exactly on 1.75, the exit point 0.75 in the second cycle.
    a.advance(kDt); // crosses 1.75
    EXPECT_TRUE(a.current_state(0).is_name("B"));
}

// A non-looping state has no later cycle in which the exit point could come round, so passing it
// once must keep counting. A covers 0.25 of its length per frame, passes 0.9 on the fourth frame
// and then rests at 1 while the condition is still false.
TEST(AnimatorTransition, NonLoopingExitTimeHoldsFromThenOn) {
    AnimatorRuntime a(controller("{" + kParams + R"(, "states": [
        {"name": "A", "length": 0.5, "transitions": [{"to": "B", "exit_time": 0.9,
            "conditions": [{"parameter": "b", "mode": "true"}]}]},
        {"name": "B", "length": 1}]})"));
    for (int f = 0; f < 8; ++f)
        a.advance(kDt);
    EXPECT_TRUE(a.current_state(0).is_name("A"));
    EXPECT_FLOAT_EQ(a.current_state(0).normalized_time, 1.0f);
    a.set_bool("b", true);
    a.advance(kDt);
    EXPECT_TRUE(a.current_state(0).is_name("B"));
}

// A lasts two frames and leaves by exit time alone, so the trigger is still pending when B starts.
// Both B and C test the same trigger, which makes a second use of it visible as a jump back to A.
TEST(AnimatorTransition, TriggerWaitsUntilATransitionConsumesIt) {
    AnimatorRuntime a(controller("{" + kParams + R"(, "states": [
        {"name": "A", "length": 0.25, "transitions": [{"to": "B", "exit_time": 1}]},
        {"name": "B", "length": 1, "loop": true, "transitions": [
            {"to": "C", "conditions": [{"parameter": "t", "mode": "set"}]}]},
        {"name": "C", "length": 1, "loop": true, "transitions": [
            {"to": "A", "conditions": [{"parameter": "t", "mode": "set"}]}]}]})"));
    a.set_trigger("t");
    a.advance(kDt);
    EXPECT_TRUE(a.current_state(0).is_name("A"));
    EXPECT_TRUE(a.get_trigger("t")); // A does not test it: it stays set
    // The trigger already satisfies B's own transition here, yet the layer stops at B: one advance
    // takes one transition.
    a.advance(kDt);
    EXPECT_TRUE(a.current_state(0).is_name("B"));
    a.advance(kDt);
    EXPECT_TRUE(a.current_state(0).is_name("C"));
    EXPECT_FALSE(a.get_trigger("t"));
    a.advance(kDt); // consumed once: C does not go on to A
    EXPECT_TRUE(a.current_state(0).is_name("C"));
}

// The JSON sets up three contests: A's own transition and an any-state one share the condition
// "b", another any-state transition targets the state already playing, and the last one is allowed
// to restart its target.
TEST(AnimatorTransition, AnyStateComesFirstAndSkipsItsOwnTargetUnlessAllowed) {
    const std::string json = "{" + kParams + R"(, "states": [
        {"name": "A", "length": 1, "loop": true, "transitions": [
            {"to": "C", "conditions": [{"parameter": "b", "mode": "true"}]}]},
        {"name": "B", "length": 1, "loop": true},
        {"name": "C", "length": 1, "loop": true}],
      "any_state_transitions": [
        {"to": "B", "conditions": [{"parameter": "b", "mode": "true"}]},
        {"to": "A", "conditions": [{"parameter": "i", "mode": "equals", "value": 1}]},
        {"to": "B", "can_transition_to_self": true, "conditions": [{"parameter": "t", "mode": "set"}]}]})";
    AnimatorRuntime a(controller(json));
    a.set_bool("b", true);
    a.advance(kDt);
    EXPECT_TRUE(a.current_state(0).is_name("B"));

    // A fresh runtime, so "b" is false again and cannot send the layer to B by the first any-state
    // transition.
    AnimatorRuntime self(controller(json));
    self.set_integer("i", 1); // any-state -> A while in A: not taken, A keeps its time
    self.advance(kDt);
    self.advance(kDt);
    EXPECT_TRUE(self.current_state(0).is_name("A"));
    // Two frames of 0.125 add up undisturbed; a self-transition would have reset the time.
    EXPECT_FLOAT_EQ(self.current_state(0).normalized_time, 0.25f);

    // Has to be cleared before leaving A: with "i" still 1, the any-state transition to A would
    // become valid as soon as B is playing.
    self.set_integer("i", 0);
    self.set_trigger("t");
    self.advance(kDt); // -> B
    // Moves B off 0, so that the restart below can be told from no transition at all.
    self.advance(kDt);
    // The trigger was consumed by the first move to B and has to be set again.
    self.set_trigger("t");
    self.advance(kDt); // B -> B allowed: restarts
    EXPECT_TRUE(self.current_state(0).is_name("B"));
    EXPECT_FLOAT_EQ(self.current_state(0).normalized_time, 0.0f);
}

// A transition is taken at the end of a step, after the source has advanced. B therefore shows its
// bare offset of 0.5 in the first frame, then moves with A: 0.625 and 0.75. The fade of 0.25 needs
// two frames after the one that starts it, and until it is over A remains the current state and B
// the next.
TEST(AnimatorTransition, CrossFadeAdvancesBothStatesAndEndsAfterItsDuration) {
    AnimatorRuntime a(controller(a_to_b(
        R"({"to": "B", "duration": 0.25, "offset": 0.5, "conditions": [{"parameter": "b", "mode": "true"}]})")));
    a.set_bool("b", true);
    a.advance(kDt);
    EXPECT_TRUE(a.in_transition(0));
    EXPECT_TRUE(a.current_state(0).is_name("A"));
    EXPECT_TRUE(a.next_state(0).is_name("B"));
    EXPECT_FLOAT_EQ(a.next_state(0).normalized_time, 0.5f);
    a.advance(kDt);
    EXPECT_TRUE(a.in_transition(0));
    EXPECT_FLOAT_EQ(a.current_state(0).normalized_time, 0.25f);
    EXPECT_FLOAT_EQ(a.next_state(0).normalized_time, 0.625f);
    a.advance(kDt);
    EXPECT_FALSE(a.in_transition(0));
    EXPECT_FALSE(a.next_state(0).valid());
    EXPECT_TRUE(a.current_state(0).is_name("B"));
    EXPECT_FLOAT_EQ(a.current_state(0).normalized_time, 0.75f);
}

// A played state also advances in the step that switches to it, unlike the target of a transition.
// B starts at 0.5 and ends the step at 0.625; Aim starts at 0 and, being 2 s long, reaches 0.125 /
// 2 = 0.0625.
TEST(AnimatorTransition, PlayTakesEffectAtTheNextAdvance) {
    AnimatorRuntime a(controller(R"({"layers": [
        {"name": "Base", "states": [{"name": "A", "length": 1, "loop": true},
                                    {"name": "B", "length": 1, "loop": true}]},
        {"name": "Upper", "states": [{"name": "Idle", "length": 1, "loop": true},
                                     {"name": "Aim", "length": 2, "loop": true}]}]})"));
    a.advance(kDt);
    // A request that finds no state returns false and leaves the layer as it was.
    EXPECT_FALSE(a.play("Nope"));
    EXPECT_FALSE(a.play("Aim", 0)); // not on that layer
    EXPECT_TRUE(a.play("Aim"));     // found on layer 1
    EXPECT_TRUE(a.play("B", 0, 0.5f));
    EXPECT_TRUE(a.current_state(0).is_name("A"));
    a.advance(kDt);
    EXPECT_TRUE(a.current_state(0).is_name("B"));
    EXPECT_FLOAT_EQ(a.current_state(0).normalized_time, 0.625f);
    EXPECT_TRUE(a.current_state(1).is_name("Aim"));
    EXPECT_FLOAT_EQ(a.current_state(1).normalized_time, 0.0625f);

    a.play("B"); // already playing, no time given: keeps going
    a.advance(kDt);
    EXPECT_FLOAT_EQ(a.current_state(0).normalized_time, 0.75f);
    // An explicit time of 0 is different from giving none: it restarts B, which then advances to
    // 0.125.
    a.play("B", 0, 0.0f); // with a time: restarts
    a.advance(kDt);
    EXPECT_FLOAT_EQ(a.current_state(0).normalized_time, 0.125f);
}

// A reaches B by two routes, a cross-fade on trigger "t" and an instant switch on "b", so the same
// states show both hook orders. Quiet has no behaviours.
const std::string kHooked = "{" + kParams + R"(, "states": [
    {"name": "A", "length": 1, "loop": true, "behaviours": ["H"], "transitions": [
        {"to": "B", "duration": 0.25, "conditions": [{"parameter": "t", "mode": "set"}]},
        {"to": "B", "conditions": [{"parameter": "b", "mode": "true"}]}]},
    {"name": "B", "length": 1, "loop": true, "behaviours": ["H"]},
    {"name": "C", "length": 1, "loop": true, "behaviours": ["H"]},
    {"name": "Quiet", "length": 1, "loop": true}]})";

// The fade spans two frames after the one that starts it. B is entered in the starting frame but
// first updated in the next, and A is still updated in the frame where it exits. The default
// state's first step reports an update and no enter.
TEST(AnimatorHooks, CrossFadeEntersTheTargetFirstAndExitsTheSourceAtTheEnd) {
    AnimatorRuntime a(controller(kHooked));
    EXPECT_EQ(hooks(a, a.advance(kDt)), (Strings{"update A"}));
    a.set_trigger("t");
    EXPECT_EQ(hooks(a, a.advance(kDt)), (Strings{"update A", "enter B"}));
    EXPECT_EQ(hooks(a, a.advance(kDt)), (Strings{"update A", "update B"}));
    EXPECT_EQ(hooks(a, a.advance(kDt)), (Strings{"update A", "update B", "exit A"}));
    EXPECT_EQ(hooks(a, a.advance(kDt)), (Strings{"update B"}));
}

TEST(AnimatorHooks, InstantTransitionExitsBeforeEntering) {
    AnimatorRuntime a(controller(kHooked));
    a.set_bool("b", true);
    EXPECT_EQ(hooks(a, a.advance(kDt)), (Strings{"update A", "exit A", "enter B"}));
}

// The pending play() is handled before any update, so neither A nor B is updated again. Both had
// been entered, so both must exit before C enters, and C is updated in the same step.
TEST(AnimatorHooks, PlayDuringACrossFadeExitsBothStates) {
    AnimatorRuntime a(controller(kHooked));
    a.set_trigger("t");
    a.advance(kDt);
    a.play("C");
    EXPECT_EQ(hooks(a, a.advance(kDt)), (Strings{"exit A", "exit B", "enter C", "update C"}));
    EXPECT_FALSE(a.in_transition(0));
    // C still gets its exit, since hooks depend on the behaviours of the state concerned and not
    // on those of its replacement.
    a.play("Quiet"); // states without behaviours raise no hooks
    EXPECT_EQ(hooks(a, a.advance(kDt)), (Strings{"exit C"}));
}

} // namespace
} // namespace hc
