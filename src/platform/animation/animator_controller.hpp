#pragma once
// An animator controller: immutable shared data that says which states an animated object has,
// how it moves between them and what it raises while it plays. Parsed once from scene data and
// shared by every animator that names it; the per-object part lives in AnimatorRuntime.
//
// Scene data, one layer written in place:
//   { "parameters": [{"name": "Forward", "type": "float", "default": 0}, ...],
//     "default_state": "Grounded",
//     "states": [{"name": "Grounded", "length": 1.2, "loop": true, "speed": 1,
//                 "speed_parameter": "AnimSpeed",
//                 "motion": {"velocity": [0, 0, 1.5], "velocity_scale": ["Forward"],
//                            "angular_velocity": 120, "angular_scale": ["Turn"]},
//                 "events": [{"time": 0.25, "message": "walksound"}],
//                 "behaviours": ["reloading_Exit_Behaviour"],
//                 "transitions": [{"to": "Airborne", "duration": 0.1,
//                                  "conditions": [{"parameter": "OnGround", "mode": "false"}]}]}],
//     "any_state_transitions": [...],
//     "bones": {"hips": "Armature/Hips", "spine": "Armature/Hips/Spine"} }
// or several layers: "layers": [{"name": "Base", "weight": 1, "default_state": ..., "states":
// [...], "any_state_transitions": [...]}, ...] in place of the one-layer members.

#include "platform/animation/animator_hash.hpp"
#include "platform/animation/human_bone.hpp"
#include "platform/core/asset.hpp"
#include "platform/core/math.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace hc {

// A controller refused at load: what() is "file: json-pointer: what was expected".
class AnimatorControllerError : public std::runtime_error {
public:
    AnimatorControllerError(std::string file, std::string pointer, std::string expected)
        : std::runtime_error(file + ": " + pointer + ": " + expected), file_(std::move(file)),
          pointer_(std::move(pointer)), expected_(std::move(expected)) {}
    const std::string& file() const { return file_; }
    const std::string& pointer() const { return pointer_; }
    const std::string& expected() const { return expected_; }

private:
    std::string file_, pointer_, expected_;
};

enum class AnimatorParameterType : std::uint8_t { boolean, integer, floating, trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorHash hash = 0;
    AnimatorParameterType type = AnimatorParameterType::floating;
    bool default_bool = false;
    std::int32_t default_int = 0;
    float default_float = 0;
};

enum class AnimatorConditionMode : std::uint8_t {
    if_true,     // bool is true
    if_false,    // bool is false
    greater,     // int or float above the threshold
    less,        // int or float below the threshold
    equals,      // int or float equal to the threshold
    not_equals,  // int or float not equal to the threshold
    trigger_set, // trigger is set; taking the transition resets it
};

struct AnimatorCondition {
    std::uint16_t parameter = 0; // index into the controller's parameters
    AnimatorConditionMode mode = AnimatorConditionMode::if_true;
    float threshold = 0;            // float parameters
    std::int32_t int_threshold = 0; // int parameters
};

struct AnimatorTransition {
    std::int32_t to = 0;                       // state index in the same layer
    std::vector<AnimatorCondition> conditions; // all must hold
    bool has_exit_time = false;
    // Normalised time of the source state at which the transition may be taken. Below 1 on a
    // looping state it comes round once per cycle; otherwise it holds from that time on.
    float exit_time = 0;
    float duration = 0;                  // cross-fade, seconds; 0 switches at once
    float offset = 0;                    // normalised time the target starts at, 0..1
    bool can_transition_to_self = false; // any-state transitions only
};

enum class AnimationEventArg : std::uint8_t { none, int32, float32, string, asset };

// A message raised on the object's components when the state's normalised time crosses `time`.
struct AnimationEvent {
    float time = 0; // normalised, 0..1
    std::string message;
    AnimationEventArg arg = AnimationEventArg::none;
    std::int32_t int_value = 0;
    float float_value = 0;
    std::string string_value;       // string argument, or the asset's name
    std::string asset_kind;         // asset argument: section of the scene's assets ("clips")
    std::uint32_t source_index = 0; // position in the state's "events" list in scene data
};

// Root motion of a state at speed 1: velocity in the object's local frame (m/s), angular
// velocity about local y (degrees/s, positive turns right), each multiplied by the product of
// the named float parameters.
struct AnimatorMotion {
    Vec3 velocity{};
    std::vector<std::uint16_t> velocity_scale;
    float angular_velocity = 0;
    std::vector<std::uint16_t> angular_scale;
    bool moves() const { return !(velocity == Vec3{}) || angular_velocity != 0; }
};

struct AnimatorState {
    std::string name;
    AnimatorHash hash = 0;
    float length = 1; // seconds at speed 1; 0 only for states that do not loop
    bool loop = false;
    float speed = 1;                   // playback speed, >= 0
    std::int32_t speed_parameter = -1; // float parameter multiplying `speed`, or -1
    AnimatorMotion motion;
    std::vector<AnimationEvent> events;          // sorted by time (ties keep scene-data order)
    std::vector<std::string> behaviours;         // state-machine behaviour type names
    std::vector<AnimatorTransition> transitions; // in priority order
};

struct AnimatorLayer {
    std::string name;
    float weight = 1; // initial weight, 0..1
    std::int32_t default_state = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> any_state_transitions; // checked before the state's own
    std::string pointer; // JSON pointer of the layer's members in scene data

    // State index by name id, or -1.
    std::int32_t find_state(AnimatorHash hash) const;
    std::int32_t find_state(std::string_view name) const;

private:
    friend class AnimatorControllerParser;
    std::vector<std::pair<AnimatorHash, std::int32_t>> by_hash_; // sorted
};

// What an object offers to the names a controller leaves open. Each callback returns an empty
// string when the name is fine, else what was expected (it becomes the end of the message).
// An unset callback accepts everything.
struct AnimatorBindLookup {
    std::function<std::string(const AnimationEvent&)> message;
    std::function<std::string(std::string_view type_name)> behaviour;
    std::function<std::string(HumanBone role, std::string_view path)> bone;
};

struct AnimatorBindError {
    std::string file;
    std::string pointer; // JSON pointer of the name in scene data
    std::string expected;
    std::string message() const { return file + ": " + pointer + ": " + expected; }
};

class AnimatorController : public Asset {
    struct Private {};

public:
    static constexpr const char* kKind = "controllers";

    // Parses and checks a controller. `file` and `pointer_prefix` locate it in scene data for
    // messages; the asset's name is the last token of the prefix. Throws
    // AnimatorControllerError on bad input.
    static std::shared_ptr<const AnimatorController>
    parse(std::string_view json_text, std::string_view file, std::string_view pointer_prefix);

    AnimatorController(Private, std::string name);

    std::span<const AnimatorParameter> parameters() const { return parameters_; }
    std::span<const AnimatorLayer> layers() const { return layers_; }
    // Index by name id or name, or -1.
    std::int32_t find_parameter(AnimatorHash hash) const;
    std::int32_t find_parameter(std::string_view name) const;
    std::int32_t find_layer(std::string_view name) const;
    // Child path of a bone role, empty when the controller does not map it.
    std::string_view bone_path(HumanBone role) const {
        return bones_[static_cast<std::size_t>(role)];
    }
    // Whether any state has message events, behaviours or motion: animators of a controller
    // with none skip that work.
    bool has_events() const { return has_events_; }
    bool has_behaviours() const { return has_behaviours_; }

    const std::string& file() const { return file_; }
    const std::string& pointer() const { return pointer_; }

    // Checks every event message, behaviour type and bone path against an object; one entry
    // per name that does not bind, in scene-data order, empty when all bind.
    std::vector<AnimatorBindError> bind_errors(const AnimatorBindLookup& lookup) const;

private:
    friend class AnimatorControllerParser;
    std::vector<AnimatorParameter> parameters_;
    std::vector<std::pair<AnimatorHash, std::int32_t>> parameter_by_hash_; // sorted
    std::vector<AnimatorLayer> layers_;
    std::array<std::string, kHumanBoneCount> bones_;
    bool has_events_ = false;
    bool has_behaviours_ = false;
    std::string file_;
    std::string pointer_;
};

} // namespace hc
