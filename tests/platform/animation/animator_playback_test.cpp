// State time, animation events, root motion and parameters.

#include "animator_test_util.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace hc {
namespace {

using test::controller;
using test::messages;
using Strings = std::vector<std::string>;

// The first two members go into the controller's JSON, the next two are applied through setters
// before the clock starts, and the last two drive the loop and the check.
struct TimeCase {
    const char* name;
    std::string state; // members of the one state "S"
    float multiplier;  // value of the float parameter "mul"
    float animator_speed;
    float seconds; // advanced in steps of 1/8 s
    float expected;
};

class NormalizedTime : public testing::TestWithParam<TimeCase> {};

// Advances in small steps instead of one big one, so the expected time has to survive
// accumulation. The step of 1/8 s is exact in binary, so 2.5 s is exactly 20 steps with no
// rounding in the loop counter.
TEST_P(NormalizedTime, FollowsLengthSpeedAndLooping) {
    const TimeCase& c = GetParam();
    AnimatorRuntime a(controller(R"({"parameters": [{"name": "mul", "type": "float", "default": 1}],
        "states": [{"name": "S", )" +
                                 c.state + "}]}"));
    // Set for each case, but it affects playback just where the state names "mul" as its
    // speed_parameter; the other rows pass 1.
    a.set_float("mul", c.multiplier);
    a.set_speed(c.animator_speed);
    for (float t = 0; t < c.seconds; t += 0.125f)
        a.advance(0.125f);
    EXPECT_FLOAT_EQ(a.current_state(0).normalized_time, c.expected);
}

// While a state runs, normalized time is seconds times the speeds divided by length: StateSpeed
// gives 0.5 * 2 / 2 = 0.5. A looping state keeps counting past 1 (2.5 means half-way through the
// third cycle), while a non-looping one is held at 1. A negative speed parameter counts as 0
// instead of playing backwards, and a length of 0 must yield 1 without a division by zero reaching
// the result.
INSTANTIATE_TEST_SUITE_P(
    Table, NormalizedTime,
    testing::Values(
        TimeCase{"LoopCountsCycles", R"("length": 1, "loop": true)", 1, 1, 2.5f, 2.5f},
        TimeCase{"NonLoopStopsAtOne", R"("length": 1)", 1, 1, 2.5f, 1.0f},
        TimeCase{"NonLoopPartWay", R"("length": 2)", 1, 1, 0.5f, 0.25f},
        TimeCase{"StateSpeed", R"("length": 2, "loop": true, "speed": 2)", 1, 1, 0.5f, 0.5f},
        TimeCase{"SpeedParameter", R"("length": 1, "loop": true, "speed_parameter": "mul")", 0.5f,
                 1, 1.0f, 0.5f},
        TimeCase{"NegativeSpeedParameterStops",
                 R"("length": 1, "loop": true, "speed_parameter": "mul")", -1, 1, 1.0f, 0.0f},
        TimeCase{"AnimatorSpeed", R"("length": 1, "loop": true)", 1, 1.5f, 1.0f, 1.5f},
        TimeCase{"AnimatorSpeedZero", R"("length": 1, "loop": true)", 1, 0, 1.0f, 0.0f},
        TimeCase{"ZeroLengthIsDoneAtOnce", R"("length": 0)", 1, 1, 0.125f, 1.0f}),
    [](const testing::TestParamInfo<TimeCase>& i) { return std::string(i.param.name); });

// Events at 0 ("start"), 0.25 ("a"), 0.75 ("b") and 1 ("end") of a 1 s state.
std::string events_controller(bool loop, float length = 1) {
    // The events are listed out of time order on purpose of the check: the order b, end, a, start
    // in the JSON cannot by itself produce the expected start, a, b, end. Event times are
    // fractions of the length, so they still fit when length is 0.001.
    return R"({"states": [{"name": "S", "length": )" + std::to_string(length) + R"(, "loop": )" +
           (loop ? "true" : "false") + R"(, "events": [
        {"time": 0.75, "message": "b"}, {"time": 1, "message": "end"},
        {"time": 0.25, "message": "a"}, {"time": 0, "message": "start"}]}]})";
}

// Steps are applied to one runtime in sequence, so each expected list covers the stretch between
// the previous step's end and its own.
struct EventCase {
    const char* name;
    bool loop;
    std::vector<float> steps;
    std::vector<Strings> expected; // per step
};

class Events : public testing::TestWithParam<EventCase> {};

TEST_P(Events, FireOncePerCycleCrossed) {
    const EventCase& c = GetParam();
    AnimatorRuntime a(controller(events_controller(c.loop)));
    // Stops the test on a malformed row, because the loop indexes both vectors with the same
    // counter.
    ASSERT_EQ(c.steps.size(), c.expected.size());
    for (std::size_t i = 0; i < c.steps.size(); ++i)
        EXPECT_EQ(messages(a, a.advance(c.steps[i])), c.expected[i]) << "step " << i;
}

// A step raises the events after its start point up to and including its end point. With steps
// 0.25, 0.5, 0.25 the clock lands exactly on 0.25, 0.75 and 1, and each event belongs to the step
// that arrives there. Entry is the exception that raises the event at 0, even with a step of 0. On
// a wrap, "end" of the old cycle comes before "start" of the new one, as both sit at the same
// instant.
INSTANTIATE_TEST_SUITE_P(
    Table, Events,
    testing::Values(
        EventCase{"StartTimeFiresOnEntryOnly", true, {0, 0, 0.125f}, {{"start"}, {}, {}}},
        EventCase{"InTimeOrder", true, {0.5f, 0.375f}, {{"start", "a"}, {"b"}}},
        EventCase{"AcrossTheWrap", true, {0.875f, 0.25f}, {{"start", "a", "b"}, {"end", "start"}}},
        EventCase{"SeveralCyclesInOneStep",
                  true,
                  {2.375f},
                  {{"start", "a", "b", "end", "start", "a", "b", "end", "start", "a"}}},
        EventCase{
            "NonLoopOnceToTheEnd", false, {0.5f, 2.0f, 1.0f}, {{"start", "a"}, {"b", "end"}, {}}},
        EventCase{"EventOnAStepBoundaryFiresOnce",
                  true,
                  {0.25f, 0.5f, 0.25f},
                  {{"start", "a"}, {"b"}, {"end", "start"}}}),
    [](const testing::TestParamInfo<EventCase>& i) { return std::string(i.param.name); });

// One second over a length of 0.001 s crosses a thousand cycles, and "a" occurs once in each, so
// counting "a" counts the cycles that raised events. The cap keeps one long frame from flooding
// the listeners.
TEST(AnimatorEvents, HugeStepsRaiseAtMostTheCap) {
    AnimatorRuntime a(controller(events_controller(true, 0.001f)));
    const AnimatorStep step = a.advance(1.0f); // a thousand cycles
    const Strings m = messages(a, step);
    EXPECT_EQ(std::count(m.begin(), m.end(), "a"), AnimatorRuntime::kMaxCyclesPerAdvance);
}

// The speeds multiply to 1e30 * 3e8 = 3e38, just under the largest float (about 3.4e38). Dividing
// by the length of 0.001 would then overflow to infinity, so the runtime has to bound the advance
// before that reaches time, events or root motion.
TEST(AnimatorEvents, AbsurdSpeedsStayBoundedAndFinite) {
    AnimatorRuntime a(controller(R"({"parameters": [{"name": "mul", "type": "float", "default": 1}],
        "states": [{"name": "S", "length": 0.001, "loop": true, "speed": 1e30,
                    "speed_parameter": "mul", "motion": {"velocity": [0, 0, 1e6], "angular_velocity": 1e6},
                    "events": [{"time": 0.5, "message": "a"}]}]})"));
    a.set_float("mul", 3e8f);
    for (int i = 0; i < 2000; ++i) {
        const AnimatorStep step = a.advance(1.0f);
        // The state has one event per cycle, so the event count follows the cycle cap, with room
        // for one extra.
        ASSERT_LE(step.events.size(), std::size_t{AnimatorRuntime::kMaxCyclesPerAdvance} + 1);
        ASSERT_TRUE(step.delta_position.finite());
        ASSERT_TRUE(std::isfinite(a.current_state(0).normalized_time));
    }
    // Over 2000 advances this allows an average of 6e8 cycles each, so the time must be bounded
    // and not merely finite.
    EXPECT_LT(a.current_state(0).normalized_time, 1.2e12f);
}

// The muted layer's clock keeps running. The first second passes 0.5 silently, and the second,
// after the weight is raised, passes 1.5. That the event reports 1.5 and comes alone shows that
// the earlier one was dropped, not postponed.
TEST(AnimatorEvents, LayerOfWeightZeroRaisesNone) {
    AnimatorRuntime a(controller(R"({"layers": [
        {"name": "Base", "states": [{"name": "S", "length": 1}]},
        {"name": "Upper", "weight": 0, "states": [
            {"name": "Aim", "length": 1, "loop": true, "events": [{"time": 0.5, "message": "Shoot_Event"}]}]}]})"));
    EXPECT_EQ(messages(a, a.advance(1.0f)), Strings{});
    a.set_layer_weight(1, 0.5f);
    EXPECT_EQ(messages(a, a.advance(1.0f)), Strings{"Shoot_Event"});
    const AnimatorEvent& e = a.last_step().events[0];
    EXPECT_EQ(e.layer, 1);
    EXPECT_FLOAT_EQ(e.normalized_time, 1.5f);
}

// Forward scales the 2 m/s along z, Turn scales the 90 degrees/s, and "mul" changes playback speed
// and with it both motions. Lunge does not loop, and Upper starts at weight 0, so it adds nothing
// until a case raises it.
const std::string kMotion = R"({"parameters": [{"name": "Forward", "type": "float"},
        {"name": "Turn", "type": "float"}, {"name": "mul", "type": "float", "default": 1}],
    "layers": [{"name": "Base", "states": [
        {"name": "Move", "length": 1, "loop": true, "speed_parameter": "mul",
         "motion": {"velocity": [0, 0, 2], "velocity_scale": ["Forward"],
                    "angular_velocity": 90, "angular_scale": ["Turn"]}},
        {"name": "Lunge", "length": 0.5, "motion": {"velocity": [0, 0, 4]}}]},
      {"name": "Upper", "weight": 0, "states": [
        {"name": "Drift", "length": 1, "loop": true, "motion": {"velocity": [1, 0, 0]}}]}]})";

struct MotionCase {
    const char* name;
    float forward, turn, mul, upper_weight;
    const char* state;
    float seconds; // one step
    Vec3 position;
    float yaw; // degrees
};

class RootMotion : public testing::TestWithParam<MotionCase> {};

// Takes the whole duration in a single step, so a turning motion has to be integrated along its
// arc: moving straight and then rotating would give the wrong position.
TEST_P(RootMotion, IsTheStatesVelocityScaledAndIntegrated) {
    const MotionCase& c = GetParam();
    AnimatorRuntime a(controller(kMotion));
    a.set_float("Forward", c.forward);
    a.set_float("Turn", c.turn);
    a.set_float("mul", c.mul);
    a.set_layer_weight(1, c.upper_weight);
    // Requests the state before the clock starts; the switch itself happens inside the advance
    // below.
    a.play(c.state, 0);
    const AnimatorStep step = a.advance(c.seconds);
    EXPECT_NEAR(step.delta_position.x, c.position.x, 1e-4f);
    EXPECT_NEAR(step.delta_position.y, c.position.y, 1e-4f);
    EXPECT_NEAR(step.delta_position.z, c.position.z, 1e-4f);
    const Quat r = step.delta_rotation;
    EXPECT_NEAR(r.x, 0, 1e-6f);
    EXPECT_NEAR(r.z, 0, 1e-6f);
    // For a rotation about y alone, y = sin(yaw/2) and w = cos(yaw/2), which is why x and z are
    // checked first. Using atan2 keeps the sign, so a left turn reads as -45.
    EXPECT_NEAR(2 * std::atan2(r.y, r.w) * kRad2Deg, c.yaw, 1e-3f);
}

// Radius is speed over angular speed: 2 / (pi/2) = 4/pi, about 1.27 m. A quarter turn from facing
// z ends one radius along x and one along z.
const float kQuarterArc = 4 / kPi; // radius of a quarter turn at 2 m/s and 90 degrees/s

// In WeightedUpperLayerAdds the base keeps its full 2 * 0.5 = 1 along z, and the upper layer adds
// 1 * 0.5 (weight) * 0.5 s = 0.25 along x. Lunge is stepped for 1 s but is 0.5 s long, so it
// yields 4 * 0.5 = 2, not 4.
INSTANTIATE_TEST_SUITE_P(
    Table, RootMotion,
    testing::Values(
        MotionCase{"ScaledByParameter", 0.5f, 0, 1, 0, "Move", 0.5f, {0, 0, 0.5f}, 0},
        MotionCase{"StandingStill", 0, 0, 1, 0, "Move", 0.5f, {0, 0, 0}, 0},
        MotionCase{"FasterPlaybackMovesFurther", 1, 0, 2, 0, "Move", 0.5f, {0, 0, 2}, 0},
        MotionCase{"QuarterTurnRight", 1, 1, 1, 0, "Move", 1, {kQuarterArc, 0, kQuarterArc}, 90},
        MotionCase{"TurnOnTheSpot", 0, -0.5f, 1, 0, "Move", 1, {0, 0, 0}, -45},
        MotionCase{"WeightedUpperLayerAdds", 1, 0, 1, 0.5f, "Move", 0.5f, {0.25f, 0, 1}, 0},
        MotionCase{"StopsWhenANonLoopingStateEnds", 0, 0, 1, 0, "Lunge", 1, {0, 0, 2}, 0}),
    [](const testing::TestParamInfo<MotionCase>& i) { return std::string(i.param.name); });

// The blend uses the fade weight at the end of each step. The second step brings the 0.5 s fade to
// one half, so the speed is 2 for the entire step and the distance 0.5; the third reaches full
// weight and moves at 3.
TEST(AnimatorRootMotion, CrossFadeBlendsSourceIntoTarget) {
    AnimatorRuntime a(controller(R"({"parameters": [{"name": "go", "type": "bool"}], "states": [
        {"name": "Walk", "length": 1, "loop": true, "motion": {"velocity": [0, 0, 1]},
         "transitions": [{"to": "Run", "duration": 0.5, "conditions": [{"parameter": "go", "mode": "true"}]}]},
        {"name": "Run", "length": 1, "loop": true, "motion": {"velocity": [0, 0, 3]}}]})"));
    a.set_bool("go", true);
    EXPECT_NEAR(a.advance(0.25f).delta_position.z, 0.25f, 1e-5f);        // walking, fade starts
    EXPECT_NEAR(a.advance(0.25f).delta_position.z, 0.25f * 2.0f, 1e-5f); // half-way: 1 + (3-1)/2
    EXPECT_NEAR(a.advance(0.25f).delta_position.z, 0.25f * 3.0f, 1e-5f); // fade done
    EXPECT_NEAR(a.advance(0.25f).delta_position.z, 0.25f * 3.0f, 1e-5f);
}

TEST(AnimatorParameters, DampedFloatApproachesCriticallyWithoutOvershoot) {
    AnimatorRuntime a(controller(R"({"parameters": [{"name": "Forward", "type": "float"}],
        "states": [{"name": "S", "length": 1}]})"));
    const float dt = 1.0f / 60.0f;
    // The damped form moves the value one step per call, using the dt passed in, so a caller has
    // to repeat it each frame. No advance() takes part here.
    a.set_float("Forward", 1.0f, 0.1f, dt);
    // omega = 2 / 0.1, x = omega dt; one step of the critically damped spring from rest.
    const float x = 20.0f * dt;
    // The polynomial approximates exp(x). With x = 1/3, e is about 0.717 and the first step
    // reaches about 1 - 1.333 * 0.717 = 0.044.
    const float e = 1.0f / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    EXPECT_NEAR(a.get_float("Forward"), 1.0f - (1.0f + x) * e, 1e-5f);
    float previous = a.get_float("Forward");
    // Sixty more steps make one second, ten damp times, enough to settle within 0.001 of the
    // target.
    for (int i = 0; i < 60; ++i) {
        a.set_float("Forward", 1.0f, 0.1f, dt);
        const float v = a.get_float("Forward");
        EXPECT_GE(v, previous);
        EXPECT_LE(v, 1.0f);
        previous = v;
    }
    EXPECT_NEAR(previous, 1.0f, 1e-3f);
    a.set_float("Forward", -2.0f, 0, dt); // no damp time: set outright
    EXPECT_FLOAT_EQ(a.get_float("Forward"), -2.0f);
}

// Getters and setters accept either a name or its animator_hash. A refused set reports false, for
// an unknown name, another type or a NaN value.
TEST(AnimatorParameters, NamesIdsAndTypesAreChecked) {
    AnimatorRuntime a(controller(R"({"parameters": [{"name": "b", "type": "bool", "default": true},
        {"name": "i", "type": "int", "default": 5}, {"name": "f", "type": "float", "default": 0.5},
        {"name": "t", "type": "trigger"}], "states": [{"name": "S", "length": 1}]})"));
    EXPECT_TRUE(a.get_bool("b"));
    EXPECT_EQ(a.get_integer(animator_hash("i")), 5);
    EXPECT_FLOAT_EQ(a.get_float("f"), 0.5f);
    EXPECT_FALSE(a.set_float("b", 1.0f)); // wrong type
    EXPECT_FALSE(a.set_bool("missing", true));
    EXPECT_FALSE(a.set_float("f", NAN));
    EXPECT_FALSE(a.set_trigger("b"));
    EXPECT_FALSE(a.get_bool("t"));
    EXPECT_TRUE(a.set_integer(animator_hash("i"), -3));
    EXPECT_EQ(a.get_integer("i"), -3);
    EXPECT_TRUE(a.set_trigger(animator_hash("t")));
    EXPECT_TRUE(a.get_trigger("t"));
    // Moved off its default so that the check after reset() proves layer weights are restored
    // along with parameters and triggers.
    a.set_layer_weight(0, 0.25f);
    a.reset();
    EXPECT_EQ(a.get_integer("i"), 5);
    EXPECT_FALSE(a.get_trigger("t"));
    EXPECT_FLOAT_EQ(a.layer_weight(0), 1.0f);
    // A layer index out of range is answered with weight 0 and an invalid state.
    EXPECT_FLOAT_EQ(a.layer_weight(7), 0.0f);
    EXPECT_FALSE(a.current_state(7).valid());
}

} // namespace
} // namespace hc
