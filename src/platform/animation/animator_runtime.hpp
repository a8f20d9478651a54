#pragma once
// The per-object half of an animator: parameter values, each layer's playing state and
// cross-fade, and advance(dt), which moves state time, takes transitions and reports what
// happened (animation events, state enter/update/exit hooks, root motion) for the component
// layer to deliver. Nothing here calls game code.
//
// Rules of one advance, per layer in order:
//  1. A state requested by play() since the last advance starts (exit hooks of what played,
//     then the enter hook of the new state).
//  2. The current state's time moves by dt x animator speed x state speed (x its speed
//     parameter), and during a cross-fade the target's time too. Events whose time the
//     normalised time crossed are raised once per cycle crossed, in time order; a state just
//     entered includes its start time. A looping state's normalised time keeps counting
//     cycles (2.25 = a quarter into the third cycle); a state that does not loop stops at 1.
//  3. Update hooks of the states playing.
//  4. A cross-fade in progress finishes when its duration has elapsed (exit hook of the source).
//     Otherwise the first transition that holds (any-state ones first, then the state's own, in
//     data order) is taken and the triggers it tested are reset. A transition with a duration
//     raises the target's enter hook now and the source's exit hook when the fade ends; one
//     without switches at once, exit before enter. A cross-fade is not interrupted by other
//     transitions, only by play().
// Layers of weight 0 keep their state machine and hooks running but raise no events and add no
// motion. Root motion is the sum over layers of weight x the playing states' motion (blended
// across a fade), integrated as a constant turn over the step.

#include "platform/animation/animator_controller.hpp"
#include "platform/core/math.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace hc {

struct AnimatorStateInfo {
    std::int32_t state = -1; // index in the layer; -1 when there is none
    std::string_view name;
    AnimatorHash name_hash = 0;
    // Loops count cycles (1.5 = half-way through the second); other states stop at 1.
    float normalized_time = 0;
    float length = 0; // seconds at speed 1
    bool loop = false;

    bool valid() const { return state >= 0; }
    bool is_name(std::string_view n) const { return state >= 0 && name == n; }
    bool is_name(AnimatorHash h) const { return state >= 0 && name_hash == h; }
};

enum class AnimatorEventKind : std::uint8_t { message, state_enter, state_update, state_exit };

struct AnimatorEvent {
    AnimatorEventKind kind = AnimatorEventKind::message;
    std::uint16_t layer = 0;
    std::int32_t state = 0;    // index in the layer
    std::uint32_t event = 0;   // messages: index into the state's events
    float normalized_time = 0; // the state's normalised time when raised
};

struct AnimatorStep {
    std::span<const AnimatorEvent> events; // in the order raised; valid until the next advance
    Vec3 delta_position{}; // in the object's local frame at the start of the step, metres
    Quat delta_rotation{}; // about local y
};

class AnimatorRuntime {
    using Type = AnimatorParameterType;

public:
    // At most this many loop cycles' events are raised in one advance (the latest ones), so a
    // huge step over a very short loop cannot flood the game with calls.
    static constexpr int kMaxCyclesPerAdvance = 64;

    explicit AnimatorRuntime(std::shared_ptr<const AnimatorController> controller);

    const AnimatorController& controller() const { return *controller_; }
    const std::shared_ptr<const AnimatorController>& shared_controller() const {
        return controller_;
    }

    // Parameters, by name or by animator_hash(name). A setter returns false and changes
    // nothing for an unknown name, a parameter of another type or a non-finite value; a getter
    // then reads false or 0.
    template <class Key> bool set_bool(Key k, bool v) { return put(find(k), Type::boolean, v); }
    template <class Key> bool get_bool(Key k) const { return read(find(k), Type::boolean); }
    template <class Key> bool set_integer(Key k, std::int32_t v) { return put_integer(find(k), v); }
    template <class Key> std::int32_t get_integer(Key k) const { return read_integer(find(k)); }
    template <class Key> bool set_float(Key k, float v) { return put_float(find(k), v); }
    // Moves the value towards `target`, critically damped over `damp_time` seconds, for a
    // frame of `dt` seconds. A damp time of 0 or less sets it outright.
    template <class Key> bool set_float(Key k, float target, float damp_time, float dt) {
        return damp_float(find(k), target, damp_time, dt);
    }
    template <class Key> float get_float(Key k) const { return read_float(find(k)); }
    // A set trigger stays set until a transition that tests it is taken, or until reset.
    template <class Key> bool set_trigger(Key k) { return put(find(k), Type::trigger, true); }
    template <class Key> bool reset_trigger(Key k) { return put(find(k), Type::trigger, false); }
    template <class Key> bool get_trigger(Key k) const { return read(find(k), Type::trigger); }

    // Layers. Out-of-range layers read as weight 0 and no state.
    std::size_t layer_count() const { return layers_.size(); }
    float layer_weight(std::size_t layer) const;
    void set_layer_weight(std::size_t layer, float weight); // clamped to 0..1

    AnimatorStateInfo current_state(std::size_t layer) const;
    // The cross-fade's target while one is in progress, else an invalid info.
    AnimatorStateInfo next_state(std::size_t layer) const;
    bool in_transition(std::size_t layer) const;

    // Asks for `state` to play from the next advance on. layer -1: the first layer that has the
    // state. Without a time, the current state (with no cross-fade in progress) keeps its time and
    // another starts at 0; with one, it (re)starts at that normalised time. False (nothing
    // changes) when no such state exists. The last request per layer wins.
    bool play(std::string_view state, int layer = -1,
              std::optional<float> normalized_time = std::nullopt);
    bool play(AnimatorHash state, int layer = -1,
              std::optional<float> normalized_time = std::nullopt);

    // Playback speed multiplying every state's (>= 0; negative or NaN reads as 0).
    float speed() const { return speed_; }
    void set_speed(float speed);

    // Default parameters and default states, no transitions or pending plays; no hooks raised.
    void reset();

    // Advances by `dt` seconds (scaled game time). Allocates nothing once its event buffer has
    // grown to the largest step seen.
    AnimatorStep advance(float dt);
    AnimatorStep last_step() const { return {events_, delta_position_, delta_rotation_}; }

private:
    struct Value {
        float f = 0;
        float velocity = 0; // damping
        std::int32_t i = 0;
        bool b = false;
    };
    struct Playhead {
        std::int32_t state = -1;
        double time = 0;       // normalised
        double prev = 0;       // normalised time before this advance
        bool fresh = true;     // entered and not yet moved
        bool inclusive = true; // the last move's window included its start (it was fresh)
    };
    struct Layer {
        Playhead current;
        Playhead next;
        bool fading = false;
        float elapsed = 0;
        float duration = 0;
        float weight = 1;
        bool pending = false;
        std::int32_t pending_state = -1;
        std::optional<float> pending_time;
    };

    std::int32_t find(AnimatorHash id) const;
    std::int32_t find(std::string_view name) const;
    std::int32_t find(const char* name) const { return find(std::string_view(name)); }
    Value* slot(std::int32_t index, Type type);
    const Value* slot(std::int32_t index, Type type) const;
    bool put(std::int32_t index, Type type, bool v);
    bool put_integer(std::int32_t index, std::int32_t v);
    bool put_float(std::int32_t index, float v);
    bool damp_float(std::int32_t index, float target, float damp_time, float dt);
    bool read(std::int32_t index, Type type) const;
    std::int32_t read_integer(std::int32_t index) const;
    float read_float(std::int32_t index) const;
    AnimatorStateInfo info(std::size_t layer, const Playhead& p) const;
    float state_rate(const AnimatorState& s) const;
    void start(Playhead& p, std::int32_t state, float normalized_time);
    void move(std::uint16_t layer, Playhead& p, double delta, bool raise_events);
    void raise_events(std::uint16_t layer, const Playhead& p);
    void hook(AnimatorEventKind kind, std::uint16_t layer, const Playhead& p);
    bool holds(const AnimatorTransition& t, const AnimatorState& from, const Playhead& p) const;
    void take(std::uint16_t layer, Layer& l, const AnimatorTransition& t);
    void apply_play(std::uint16_t layer, Layer& l);
    void add_motion(const AnimatorState& s, const Playhead& p, double delta, float weight,
                    Vec3& velocity, float& turn) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<Value> values_;
    std::vector<Layer> layers_;
    std::vector<AnimatorEvent> events_;
    Vec3 delta_position_{};
    Quat delta_rotation_{};
    float speed_ = 1;
};

} // namespace hc
