/*
 * Checks how controller JSON becomes an AnimatorController, without a scene. One test parses a
 * full two-layer controller and reads back indices, sorted events, thresholds and lookups. A table
 * then feeds in one broken text per row and compares the whole error, made of file name, JSON
 * pointer and expectation. The last test gives bind_errors() stand-alone callbacks in place of an
 * object's components. All of them go through parse(), which supplies the same file name and
 * pointer prefix, so the expected texts depend on those two constants.
 */
#include "platform/animation/animator_controller.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace hc {
namespace {

// Only a label: the JSON is passed as text, and this name is put in front of error messages.
constexpr const char* kFile = "scenes/game.json";
// Start of every pointer in the expected errors. Its last part, "player", is also what name() has
// to return, so changing it breaks both kinds of check.
constexpr const char* kPrefix = "/assets/controllers/player";

// Throws AnimatorControllerError when the text is refused, which fails a test that does not catch
// it.
std::shared_ptr<const AnimatorController> parse(const std::string& text) {
    return AnimatorController::parse(text, kFile, kPrefix);
}

TEST(AnimatorController, ParsesLayersStatesAndLookups) {
    // The data is written so that defaults and copied order would be noticed: the default state is
    // not the first one, the late event comes before the early ones, and two events share the time
    // 0.25.
    auto c = parse(R"({
      "parameters": [{"name": "Forward", "type": "float", "default": 0.5},
                     {"name": "Health", "type": "int", "default": 100},
                     {"name": "OnGround", "type": "bool", "default": true},
                     {"name": "Combo", "type": "trigger"}],
      "layers": [
        {"name": "Base", "default_state": "Run", "states": [
          {"name": "Idle", "length": 2},
          {"name": "Run", "length": 0.8, "loop": true, "speed": 1.5, "speed_parameter": "Forward",
           "events": [{"time": 0.75, "message": "late"}, {"time": 0.25, "message": "early", "int": 3},
                      {"time": 0.25, "message": "tie", "asset": {"kind": "clips", "name": "step"}}],
           "transitions": [{"to": "Idle", "exit_time": 0.9, "duration": 0.2, "offset": 0.1,
                            "conditions": [{"parameter": "Health", "mode": "less", "value": 1}]}]}]},
        {"name": "Upper", "weight": 0.25, "states": [{"name": "Aim", "length": 1}]}],
      "bones": {"spine": "Hips/Spine", "head": "Hips/Spine/Head"}
    })");
    EXPECT_EQ(c->name(), "player");
    EXPECT_EQ(std::string(AnimatorController::kKind), "controllers");
    ASSERT_EQ(c->layers().size(), 2u);
    const AnimatorLayer& base = c->layers()[0];
    // Names are resolved to indices while parsing. Run is the second state of Base, so 1; Upper
    // names no default and gets its first state, 0.
    EXPECT_EQ(base.default_state, 1);
    EXPECT_EQ(c->layers()[1].default_state, 0);
    EXPECT_FLOAT_EQ(c->layers()[1].weight, 0.25f);
    EXPECT_EQ(c->find_layer("Upper"), 1);

    const AnimatorState& run = base.states[1];
    EXPECT_TRUE(run.loop);
    EXPECT_FLOAT_EQ(run.speed, 1.5f);
    // Also held as an index into the parameters, so it is compared with the lookup and not with
    // the name.
    EXPECT_EQ(run.speed_parameter, c->find_parameter("Forward"));
    // Events are kept in time order; ties keep their order, and each remembers its place.
    ASSERT_EQ(run.events.size(), 3u);
    EXPECT_EQ(run.events[0].message, "early");
    EXPECT_EQ(run.events[0].arg, AnimationEventArg::int32);
    EXPECT_EQ(run.events[0].int_value, 3);
    // "early" is first after sorting but was written second, so its source index is 1. Error
    // pointers need the written place, since that is what the author of the JSON can find.
    EXPECT_EQ(run.events[0].source_index, 1u);
    // Has the same time as "early" and was written after it, so it must stay behind it; a sort
    // that is not stable could swap the two.
    EXPECT_EQ(run.events[1].message, "tie");
    EXPECT_EQ(run.events[1].asset_kind, "clips");
    // An asset argument uses two fields: the kind in asset_kind and the asset's name in
    // string_value, the field that its name ties to string arguments.
    EXPECT_EQ(run.events[1].string_value, "step");
    EXPECT_EQ(run.events[2].message, "late");

    const AnimatorTransition& t = run.transitions[0];
    // The target is an index within the same layer: Idle is state 0.
    EXPECT_EQ(t.to, 0);
    // A separate flag tells whether an exit time was given, so the number alone does not have to
    // express "none".
    EXPECT_TRUE(t.has_exit_time);
    EXPECT_FLOAT_EQ(t.exit_time, 0.9f);
    EXPECT_FLOAT_EQ(t.duration, 0.2f);
    EXPECT_FLOAT_EQ(t.offset, 0.1f);
    ASSERT_EQ(t.conditions.size(), 1u);
    EXPECT_EQ(t.conditions[0].mode, AnimatorConditionMode::less);
    // Health is an int parameter, so the value to compare with is kept as a whole number and not
    // as a float.
    EXPECT_EQ(t.conditions[0].int_threshold, 1);

    // Lookup works by hash and by name and must give the same index: Combo is the fourth
    // parameter, so 3.
    EXPECT_EQ(c->find_parameter(animator_hash("Combo")), 3);
    EXPECT_EQ(c->find_parameter("Combo"), 3);
    // Names are case-sensitive, and -1 means not found. Callers have to test for it before using
    // the result as an index.
    EXPECT_EQ(c->find_parameter("combo"), -1);
    EXPECT_EQ(base.find_state(animator_hash("Run")), 1);
    EXPECT_EQ(base.find_state("Walk"), -1);
    EXPECT_EQ(c->bone_path(HumanBone::spine), "Hips/Spine");
    // A role that the data leaves out gives an empty path, which is how a caller tells that the
    // bone is not mapped.
    EXPECT_EQ(c->bone_path(HumanBone::left_toes), "");
    // Run's three events are enough for true, although the other states have none. No state lists
    // behaviours, so the next check is false.
    EXPECT_TRUE(c->has_events());
    EXPECT_FALSE(c->has_behaviours());
}

struct BadCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    std::string json;
    std::string expected; // the message after "scenes/game.json: "
    // GoogleTest finds this friend through the argument's type and prints the short name instead
    // of the raw contents of the struct when it lists or reports a case.
    friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
};

// One-layer controller with parameters f (float), b (bool), i (int), t (trigger).
std::string with_states(const std::string& states, const std::string& extra = "") {
    // `states` is the complete value with its own brackets, which lets a row pass an object where
    // a list is expected. `extra` is pasted after it inside the outer object, so a non-empty text
    // needs a leading comma, as in `, "layers": []`. The four parameters are declared each time,
    // so a row can refer to them without adding an error of its own.
    return R"({"parameters": [{"name": "f", "type": "float"}, {"name": "b", "type": "bool"},
               {"name": "i", "type": "int"}, {"name": "t", "type": "trigger"}],
              "states": )" +
           states + extra + "}";
}

class BadController : public testing::TestWithParam<BadCase> {};

TEST_P(BadController, IsRefusedWithFilePointerAndExpectation) {
    const BadCase& c = GetParam();
    // The result is dropped, since only the exception matters. Reaching FAIL() means that broken
    // data was accepted; an exception of another type also fails the test.
    try {
        parse(c.json);
        FAIL() << "accepted";
    } catch (const AnimatorControllerError& e) {
        // The whole text is compared, so a change of wording in the parser has to be made in the
        // table too.
        EXPECT_EQ(std::string(e.what()), std::string(kFile) + ": " + c.expected);
    }
}

// A state that is valid by itself, so a row that uses it is refused only for what the row adds.
// Used twice, it gives the duplicate name.
const std::string kA = R"({"name": "A", "length": 1, "loop": true})";

// Each row has one mistake, so the message cannot depend on which check runs first. Three sizes of
// number take different paths: -1 breaks the range, 1e39 fits a double but not a float (about
// 3.4e38 at most), and 1e999 does not even fit a double, so it is reported for the whole
// controller and not for the length. The cut-off text in NotJson is 12 bytes long, so the error is
// at byte 13, just past its end. ExitTimeAfterEnd needs a state that does not loop.
INSTANTIATE_TEST_SUITE_P(
    Table, BadController,
    testing::Values(
        BadCase{
            "MissingTarget", with_states("[" + kA + R"(, {"name": "B", "length": 1, "transitions": [
                    {"to": "Run", "exit_time": 1}]}])"),
            R"(/assets/controllers/player/states/1/transitions/0/to: state "Run" is not defined)"},
        BadCase{"MissingDefault", with_states("[" + kA + "]", R"(, "default_state": "Idle")"),
                R"(/assets/controllers/player/default_state: state "Idle" is not defined)"},
        BadCase{
            "MissingAnyStateTarget", with_states("[" + kA + "]", R"(, "any_state_transitions": [
                    {"to": "Dead", "conditions": [{"parameter": "b", "mode": "true"}]}])"),
            R"(/assets/controllers/player/any_state_transitions/0/to: state "Dead" is not defined)"},
        BadCase{
            "MissingConditionParameter",
            with_states(R"([{"name": "A", "length": 1, "transitions": [{"to": "A",
                    "conditions": [{"parameter": "Speed", "mode": "greater", "value": 1}]}]}])"),
            R"(/assets/controllers/player/states/0/transitions/0/conditions/0/parameter: parameter "Speed" is not defined)"},
        BadCase{
            "MissingSpeedParameter",
            with_states(R"([{"name": "A", "length": 1, "speed_parameter": "Mul"}])"),
            R"(/assets/controllers/player/states/0/speed_parameter: parameter "Mul" is not defined)"},
        BadCase{
            "MotionScaleNotFloat",
            with_states(R"([{"name": "A", "length": 1, "motion": {"velocity": [0, 0, 1],
                    "velocity_scale": ["f", "b"]}}])"),
            R"(/assets/controllers/player/states/0/motion/velocity_scale/1: parameter "b" is a bool; expected a float parameter)"},
        BadCase{
            "NegativeLength", with_states(R"([{"name": "A", "length": -1}])"),
            "/assets/controllers/player/states/0/length: expected a finite number of seconds >= 0"},
        BadCase{
            "LengthBeyondFloat", with_states(R"([{"name": "A", "length": 1e39}])"),
            "/assets/controllers/player/states/0/length: expected a finite number of seconds >= 0"},
        BadCase{"NumberBeyondDouble", with_states(R"([{"name": "A", "length": 1e999}])"),
                "/assets/controllers/player: expected valid JSON numbers (one is too large)"},
        BadCase{"LengthNotNumber", with_states(R"([{"name": "A", "length": "1"}])"),
                "/assets/controllers/player/states/0/length: expected a number of seconds >= 0"},
        BadCase{"LengthMissing", with_states(R"([{"name": "A"}])"),
                "/assets/controllers/player/states/0/length: expected a finite number of seconds "
                ">= 0 (it is required)"},
        BadCase{"LoopWithoutLength", with_states(R"([{"name": "A", "length": 0, "loop": true}])"),
                "/assets/controllers/player/states/0/length: expected a length above 0 for a "
                "looping state"},
        BadCase{"StatesNotList", with_states(R"({"A": {}})"),
                "/assets/controllers/player/states: expected a list"},
        BadCase{"NoStates", with_states("[]"),
                "/assets/controllers/player/states: expected at least one state"},
        BadCase{"NotJson", "{\"states\": [",
                "/assets/controllers/player: expected valid JSON (error at byte 13)"},
        BadCase{"NotObject", "[1, 2]", "/assets/controllers/player: expected an object"},
        BadCase{
            "UnknownMember", with_states(R"([{"name": "A", "length": 1, "exit_tme": 1}])"),
            "/assets/controllers/player/states/0/exit_tme: unknown member (expected one of: "
            "name, length, loop, speed, speed_parameter, motion, events, behaviours, transitions)"},
        BadCase{
            "StatesAndLayers", with_states("[" + kA + "]", R"(, "layers": [])"),
            R"(/assets/controllers/player: expected either "states" (one layer) or "layers", not both or neither)"},
        BadCase{
            "BoolConditionMode",
            with_states(R"([{"name": "A", "length": 1, "transitions": [{"to": "A",
                    "conditions": [{"parameter": "b", "mode": "greater", "value": 1}]}]}])"),
            R"(/assets/controllers/player/states/0/transitions/0/conditions/0/mode: expected "true" or "false" for bool parameter "b")"},
        BadCase{"IntConditionFraction",
                with_states(R"([{"name": "A", "length": 1, "transitions": [{"to": "A",
                    "conditions": [{"parameter": "i", "mode": "equals", "value": 1.5}]}]}])"),
                "/assets/controllers/player/states/0/transitions/0/conditions/0/value: expected a "
                "whole number"},
        BadCase{"ConditionWithoutValue",
                with_states(R"([{"name": "A", "length": 1, "transitions": [{"to": "A",
                    "conditions": [{"parameter": "f", "mode": "less"}]}]}])"),
                "/assets/controllers/player/states/0/transitions/0/conditions/0/value: expected a "
                "number to compare with (it is required)"},
        BadCase{"TransitionWithoutCondition",
                with_states(R"([{"name": "A", "length": 1, "transitions": [{"to": "A"}]}])"),
                "/assets/controllers/player/states/0/transitions/0: expected at least one "
                "condition or an exit time"},
        BadCase{
            "ExitTimeAfterEnd",
            with_states(
                R"([{"name": "A", "length": 1, "transitions": [{"to": "A", "exit_time": 1.5}]}])"),
            R"(/assets/controllers/player/states/0/transitions/0/exit_time: expected at most 1: state "A" does not loop)"},
        BadCase{"NegativeDuration",
                with_states(R"([{"name": "A", "length": 1, "transitions": [{"to": "A",
                    "exit_time": 1, "duration": -0.1}]}])"),
                "/assets/controllers/player/states/0/transitions/0/duration: expected a finite "
                "number of seconds >= 0"},
        BadCase{"DuplicateState", with_states("[" + kA + ", " + kA + "]"),
                R"(/assets/controllers/player/states/1/name: state "A" is defined twice)"},
        BadCase{"DuplicateParameter",
                R"({"parameters": [{"name": "x", "type": "int"}, {"name": "x", "type": "float"}],
                    "states": [{"name": "A", "length": 1}]})",
                R"(/assets/controllers/player/parameters/1/name: parameter "x" is defined twice)"},
        BadCase{
            "UnknownParameterType",
            R"({"parameters": [{"name": "x", "type": "double"}], "states": [{"name": "A", "length": 1}]})",
            "/assets/controllers/player/parameters/0/type: expected one of bool, int, float, "
            "trigger"},
        BadCase{
            "TriggerDefault",
            R"({"parameters": [{"name": "x", "type": "trigger", "default": true}], "states": [{"name": "A", "length": 1}]})",
            "/assets/controllers/player/parameters/0/default: expected no default: a trigger "
            "starts reset"},
        BadCase{"EventTimeOutOfRange",
                with_states(
                    R"([{"name": "A", "length": 1, "events": [{"time": 1.5, "message": "m"}]}])"),
                "/assets/controllers/player/states/0/events/0/time: expected a finite number from "
                "0 to 1"},
        BadCase{"EventTwoArguments",
                with_states(R"([{"name": "A", "length": 1, "events": [{"time": 0.5, "message": "m",
                    "int": 1, "string": "x"}]}])"),
                "/assets/controllers/player/states/0/events/0: expected at most one argument (int, "
                "float, string or asset)"},
        BadCase{
            "EventWithoutMessage",
            with_states(
                R"([{"name": "A", "length": 1, "events": [{"time": 0.5, "message": ""}]}])"),
            "/assets/controllers/player/states/0/events/0/message: expected a non-empty string"},
        BadCase{
            "LayerWeight",
            R"({"layers": [{"name": "L", "weight": 2, "states": [{"name": "A", "length": 1}]}]})",
            "/assets/controllers/player/layers/0/weight: expected a finite number from 0 to 1"},
        BadCase{"MissingStateInSecondLayer",
                R"({"layers": [{"name": "L", "states": [{"name": "A", "length": 1}]},
                               {"name": "M", "default_state": "A", "states": [{"name": "B", "length": 1}]}]})",
                R"(/assets/controllers/player/layers/1/default_state: state "A" is not defined)"},
        BadCase{"UnknownBoneRole",
                with_states("[" + kA + "]", R"(, "bones": {"tail": "Hips/Tail"})"),
                "/assets/controllers/player/bones/tail: unknown bone role (expected one of: hips, "
                "spine, chest, head, left_hand, right_hand, left_foot, right_foot, left_toes, "
                "right_toes)"}),
    [](const testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

TEST(AnimatorController, BindReportsUnknownNamesInDataOrder) {
    // Two good and three bad names, mixed. "Nope" is written second but plays first, at 0.1, so
    // its pointer shows whether the written or the sorted place is reported.
    auto c = parse(R"({"states": [
        {"name": "A", "length": 1, "behaviours": ["Known", "Missing_Behaviour"],
         "events": [{"time": 0.9, "message": "Shoot_Event"}, {"time": 0.1, "message": "Nope", "int": 2}]}],
      "bones": {"hips": "Hips", "head": "Hips/Head"}})");
    // Each callback answers for one kind of name: an empty string accepts it, and other text is
    // the reason, which is put after the pointer in the message.
    AnimatorBindLookup lookup;
    lookup.message = [](const AnimationEvent& e) -> std::string {
        return e.message == "Shoot_Event" ? "" : "no component has message \"" + e.message + "\"";
    };
    lookup.behaviour = [](std::string_view n) -> std::string {
        return n == "Known" ? "" : "no state behaviour type \"" + std::string(n) + "\"";
    };
    // Gets the role as well as the path; this one accepts hips and refuses the rest, so only the
    // head is reported.
    lookup.bone = [](HumanBone role, std::string_view path) -> std::string {
        return role == HumanBone::hips ? "" : "no child \"" + std::string(path) + "\"";
    };
    // Unlike parse(), which stops by throwing, binding collects every problem. The order is the
    // state's events, then its behaviours, then the bones, although the JSON lists behaviours
    // before events. "Nope" is reported at events/1, its written place.
    const std::vector<std::string> expected = {
        R"(scenes/game.json: /assets/controllers/player/states/0/events/1/message: no component has message "Nope")",
        R"(scenes/game.json: /assets/controllers/player/states/0/behaviours/1: no state behaviour type "Missing_Behaviour")",
        R"(scenes/game.json: /assets/controllers/player/bones/head: no child "Hips/Head")",
    };
    std::vector<std::string> got;
    for (const AnimatorBindError& e : c->bind_errors(lookup))
        got.push_back(e.message());
    EXPECT_EQ(got, expected);
    // With no callbacks set there is nothing to ask, so the same controller gives no errors: a
    // kind of name without a callback is skipped, not refused.
    EXPECT_TRUE(c->bind_errors(AnimatorBindLookup{}).empty());
}

} // namespace
} // namespace hc
