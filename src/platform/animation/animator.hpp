#pragma once
// The animator component: a controller asset played on one scene object. Game code sets its
// parameters and reads its states; the Animation service advances it once per frame, after
// routines, and delivers what happened: animation events as messages to the object's
// components, state hooks to the behaviours named by the controller, and root motion either to
// the object's on_animator_move handlers or, with apply_root_motion and no handler, straight to
// its transform. A disabled animator (or one on an inactive object) stands still and keeps its
// state and parameters.

#include "platform/animation/animator_controller.hpp"
#include "platform/animation/animator_runtime.hpp"
#include "platform/animation/human_bone.hpp"
#include "platform/animation/state_machine_behaviour.hpp"
#include "platform/core/component.hpp"
#include "platform/core/transform.hpp"

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace hc {

class Animation;

class Animator : public Component {
public:
    // Scene data.
    AssetRef<AnimatorController> controller;
    bool apply_root_motion = true;
    float speed = 1; // playback speed, >= 0

    Animator() = default;
    ~Animator() override;

    static void describe(TypeBuilder<Animator>& b);
    // Scene-load check: every event message, behaviour and bone of the controller binds here.
    static std::string validate(const Component& c);

    bool has_controller() const { return static_cast<bool>(controller); }

    // Parameters by name or animator_hash(name); setters return false for an unknown name or
    // another type (and without a controller), getters read false or 0 then.
    template <class Key> bool set_bool(Key k, bool v) {
        AnimatorRuntime* r = run();
        return r && r->set_bool(k, v);
    }
    template <class Key> bool get_bool(Key k) const {
        const AnimatorRuntime* r = run();
        return r && r->get_bool(k);
    }
    template <class Key> bool set_integer(Key k, std::int32_t v) {
        AnimatorRuntime* r = run();
        return r && r->set_integer(k, v);
    }
    template <class Key> std::int32_t get_integer(Key k) const {
        const AnimatorRuntime* r = run();
        return r ? r->get_integer(k) : 0;
    }
    template <class Key> bool set_float(Key k, float v) {
        AnimatorRuntime* r = run();
        return r && r->set_float(k, v);
    }
    // Critically damped towards `target` over `damp_time` seconds, for a frame of `dt`.
    template <class Key> bool set_float(Key k, float target, float damp_time, float dt) {
        AnimatorRuntime* r = run();
        return r && r->set_float(k, target, damp_time, dt);
    }
    template <class Key> float get_float(Key k) const {
        const AnimatorRuntime* r = run();
        return r ? r->get_float(k) : 0.0f;
    }
    template <class Key> bool set_trigger(Key k) {
        AnimatorRuntime* r = run();
        return r && r->set_trigger(k);
    }
    template <class Key> bool reset_trigger(Key k) {
        AnimatorRuntime* r = run();
        return r && r->reset_trigger(k);
    }

    // Plays a state from the next advance on (see AnimatorRuntime::play).
    bool play(std::string_view state, int layer = -1,
              std::optional<float> normalized_time = std::nullopt);

    // States per layer.
    AnimatorStateInfo current_state(int layer = 0) const;
    AnimatorStateInfo next_state(int layer = 0) const;
    std::string_view current_state_name(int layer = 0) const { return current_state(layer).name; }
    float normalized_time(int layer = 0) const { return current_state(layer).normalized_time; }
    bool is_name(std::string_view state, int layer = 0) const {
        return current_state(layer).is_name(state);
    }
    bool in_transition(int layer = 0) const;
    int layer_count() const;
    float layer_weight(int layer) const;
    void set_layer_weight(int layer, float weight);

    float get_speed() const { return speed; }
    void set_speed(float s) { speed = s; }

    // The last advance's root motion in world space: displacement in metres and rotation
    // (applied as rotation = delta_rotation * rotation).
    Vec3 delta_position() const { return delta_position_; }
    Quat delta_rotation() const { return delta_rotation_; }

    // The child transform the controller maps to a humanoid role, or empty.
    Ref<Transform> get_bone_transform(HumanBone role) const;

    // The per-object state machine (null without a controller).
    AnimatorRuntime* runtime() { return run(); }
    const AnimatorRuntime* runtime() const { return run(); }

    void on_enable() override;
    void on_disable() override;

private:
    friend class Animation;

    AnimatorRuntime* run() const;
    void bind() const;
    // One advance and the delivery of what it raised; called by the Animation service.
    void advance(float dt);
    void deliver(const AnimatorEvent& e);
    void move_root(bool turned);

    // Bound lazily to the controller in `controller`; rebuilt when that changes.
    mutable std::unique_ptr<AnimatorRuntime> runtime_;
    mutable std::vector<std::uint32_t> state_base_; // flat state index of each layer's state 0
    mutable std::vector<std::uint32_t> event_base_; // per flat state: flat index of event 0
    mutable std::vector<MessageArg> event_args_;    // per flat event
    mutable std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> behaviours_;
    mutable std::array<Ref<Transform>, kHumanBoneCount> bones_{};
    Animation* service_ = nullptr;
    std::int32_t service_slot_ = -1;
    Vec3 delta_position_{};
    Quat delta_rotation_{};
};

// Registers the Animator component, its scene-file check and the "controllers" asset section.
void register_animation_types();

} // namespace hc
