/*
 * Plays a controller on one game object: steps its runtime, turns the root motion into world
 * space, hands events to components and state behaviours, then moves the object or lets its
 * components do so. Access goes through run(), which builds the runtime and its flat lookup tables
 * on demand and again when the controller changes. The animation service calls advance() while the
 * animator is enabled; events go out before the root moves, and a handler that disables the
 * animator or causes a rebind ends the step.
 */
#include "platform/animation/animator.hpp"

#include "platform/animation/animation.hpp"
#include "platform/animation/state_machine_behaviour.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/scene_loader.hpp"

#include <cmath>

namespace hc {

namespace {

// Asset arguments are looked up by kind and name here, during binding, so delivering an event
// costs no search. An event without an argument yields an empty one.
MessageArg argument_of(const AnimationEvent& e, const Scene& scene) {
    switch (e.arg) {
    case AnimationEventArg::int32:
        return e.int_value;
    case AnimationEventArg::float32:
        return e.float_value;
    case AnimationEventArg::string:
        return e.string_value;
    case AnimationEventArg::asset:
        return scene.find_asset(e.asset_kind, e.string_value);
    case AnimationEventArg::none:
        break;
    }
    return {};
}

std::string_view event_arg_name(AnimationEventArg a) {
    switch (a) {
    case AnimationEventArg::none:
        return "no argument";
    case AnimationEventArg::int32:
        return "an int";
    case AnimationEventArg::float32:
        return "a float";
    case AnimationEventArg::string:
        return "a string";
    case AnimationEventArg::asset:
        return "an asset";
    }
    return "?";
}

// A message without a parameter ignores the event's argument; otherwise the kinds must match.
bool accepts(ArgKind message, AnimationEventArg event) {
    switch (message) {
    case ArgKind::none:
        return true;
    case ArgKind::int32:
        return event == AnimationEventArg::int32;
    case ArgKind::float32:
        return event == AnimationEventArg::float32;
    case ArgKind::string:
        return event == AnimationEventArg::string;
    case ArgKind::asset:
        return event == AnimationEventArg::asset;
    // Message parameters of other kinds have no counterpart among event arguments, so no event can
    // satisfy them.
    default:
        return false;
    }
}

// Appended piecewise: the one-expression form trips a false -Wrestrict in GCC 12 at -O2.
std::string in_quotes(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    out.append(s);
    out += '"';
    return out;
}

} // namespace

Animator::~Animator() {
    // An animator destroyed while still listed must leave the service, which holds plain pointers.
    // After on_disable() has run, service_ is already null and nothing is removed twice.
    if (service_)
        service_->remove(*this);
}

void Animator::describe(TypeBuilder<Animator>& b) {
    b.field("controller", &Animator::controller)
        .field("apply_root_motion", &Animator::apply_root_motion)
        .field("speed", &Animator::speed);
    b.validate(&Animator::validate).needs<Animation>();
}

// The result says what was expected; an empty string means the component passed. An animator
// without a controller is accepted.
std::string Animator::validate(const Component& c) {
    const auto& a = static_cast<const Animator&>(c);
    // The finite test also catches NaN, for which the comparison with zero would be false.
    if (!std::isfinite(a.speed) || a.speed < 0)
        return "an animator speed >= 0";
    if (!a.controller)
        return {};
    const GameObject& object = a.game_object();
    AnimatorBindLookup lookup;
    lookup.message = [&](const AnimationEvent& e) -> std::string {
        if (e.arg == AnimationEventArg::asset &&
            !object.scene().find_asset(e.asset_kind, e.string_value))
            return "an event asset defined in /assets/" + e.asset_kind + " (" +
                   in_quotes(e.string_value) + " is none)";
        // One component that takes the argument is enough. A component that has the message with
        // another parameter is only remembered, so the error can tell a wrong argument from an
        // unknown name.
        const MessageInfo* named = nullptr;
        for (const auto& comp : object.components())
            if (const MessageInfo* m = comp->type().find_message(e.message)) {
                if (accepts(m->arg, e.arg))
                    return {};
                named = m;
            }
        if (!named)
            return "a message that a component of " + object.path() + " has (" +
                   in_quotes(e.message) + " is none)";
        return "an event argument that message " + in_quotes(e.message) + " takes (it takes " +
               std::string(arg_kind_name(named->arg)) + ", the event gives " +
               std::string(event_arg_name(e.arg)) + ")";
    };
    lookup.behaviour = [](std::string_view name) -> std::string {
        if (StateBehaviourRegistry::global().contains(name))
            return {};
        return "a registered state behaviour type (" + in_quotes(name) + " is none)";
    };
    lookup.bone = [&](HumanBone, std::string_view path) -> std::string {
        if (a.transform().find(path))
            return {};
        return "a child path below " + object.path() + " (" + in_quotes(path) + " finds none)";
    };
    const std::vector<AnimatorBindError> errors = a.controller->bind_errors(lookup);
    if (errors.empty())
        return {};
    std::string out = "a controller whose names bind on this object (" + errors[0].pointer + ": " +
                      errors[0].expected + ")";
    // Only the first error is spelled out: three errors give its text followed by "and 2 more".
    if (errors.size() > 1)
        out += " and " + std::to_string(errors.size() - 1) + " more";
    return out;
}

AnimatorRuntime* Animator::run() const {
    if (!controller)
        return nullptr;
    // Comparing the shared controllers notices a swap at the next access. Rebinding replaces the
    // runtime, so a pointer obtained earlier must not be used after a call that may rebind.
    if (!runtime_ || runtime_->shared_controller() != controller.shared())
        bind();
    return runtime_.get();
}

// States of all layers are numbered in one run, as are their events. With layers of 2 and 3 states
// holding 1, 0 and 2, 1, 0 events, state_base_ is {0, 2} and event_base_ is {0, 1, 1, 3, 4}. Event
// 0 of the second layer's state 1 is then found at flat state 2 + 1 = 3, argument 3.
void Animator::bind() const {
    const AnimatorController& c = *controller.get();
    runtime_ = std::make_unique<AnimatorRuntime>(controller.shared());
    state_base_.clear();
    event_base_.clear();
    event_args_.clear();
    behaviours_.clear();
    const StateBehaviourRegistry& registry = StateBehaviourRegistry::global();
    for (const AnimatorLayer& layer : c.layers()) {
        state_base_.push_back(static_cast<std::uint32_t>(event_base_.size()));
        for (const AnimatorState& state : layer.states) {
            event_base_.push_back(static_cast<std::uint32_t>(event_args_.size()));
            for (const AnimationEvent& e : state.events)
                event_args_.push_back(argument_of(e, scene()));
            // A list is added even for a state without behaviours, which keeps the index equal to
            // the flat state number. Names the registry cannot create are skipped.
            auto& list = behaviours_.emplace_back();
            for (const std::string& name : state.behaviours)
                if (auto b = registry.create(name))
                    list.push_back(std::move(b));
        }
    }
    // Cached bones were found through the former controller's paths, so they are dropped and
    // looked up again on request.
    bones_.fill(Ref<Transform>{});
}

bool Animator::play(std::string_view state, int layer, std::optional<float> normalized_time) {
    AnimatorRuntime* r = run();
    return r && r->play(state, layer, normalized_time);
}

AnimatorStateInfo Animator::current_state(int layer) const {
    const AnimatorRuntime* r = run();
    // A negative layer is turned away before the cast, which would make it a huge unsigned index;
    // the other layer accessors do the same.
    return r && layer >= 0 ? r->current_state(static_cast<std::size_t>(layer))
                           : AnimatorStateInfo{};
}

AnimatorStateInfo Animator::next_state(int layer) const {
    const AnimatorRuntime* r = run();
    return r && layer >= 0 ? r->next_state(static_cast<std::size_t>(layer)) : AnimatorStateInfo{};
}

bool Animator::in_transition(int layer) const {
    const AnimatorRuntime* r = run();
    return r && layer >= 0 && r->in_transition(static_cast<std::size_t>(layer));
}

int Animator::layer_count() const {
    const AnimatorRuntime* r = run();
    return r ? static_cast<int>(r->layer_count()) : 0;
}

float Animator::layer_weight(int layer) const {
    const AnimatorRuntime* r = run();
    return r && layer >= 0 ? r->layer_weight(static_cast<std::size_t>(layer)) : 0.0f;
}

void Animator::set_layer_weight(int layer, float weight) {
    if (AnimatorRuntime* r = run(); r && layer >= 0)
        r->set_layer_weight(static_cast<std::size_t>(layer), weight);
}

Ref<Transform> Animator::get_bone_transform(HumanBone role) const {
    // Besides binding, this proves that a controller exists, which the path lookup below relies
    // on.
    if (!run())
        return {};
    const auto i = static_cast<std::size_t>(role);
    if (i >= kHumanBoneCount)
        return {};
    const std::string_view path = controller->bone_path(role);
    if (path.empty())
        return {};
    if (!bones_[i]) // found again if the bone was destroyed and the hierarchy rebuilt
        bones_[i] = Ref<Transform>(transform().find(path));
    return bones_[i];
}

void Animator::on_enable() {
    // Binding here spares the first step that work. It happens even in a scene without the
    // animation service, where the animator can be queried but is never stepped by it.
    run();
    // An animator already listed must not take a second slot, or it would be advanced twice a
    // frame.
    if (!service_)
        if (Animation* s = scene().service<Animation>())
            s->add(*this);
}

void Animator::on_disable() {
    if (service_)
        service_->remove(*this);
    // The last step's motion is cleared so that it cannot be read or applied as current while the
    // animator is off.
    delta_position_ = Vec3{};
    delta_rotation_ = Quat{};
}

void Animator::advance(float dt) {
    AnimatorRuntime* r = run();
    if (!r)
        return;
    // Copied on every step, so a changed speed field takes effect at the next advance.
    r->set_speed(speed);
    const AnimatorStep step = r->advance(dt);
    // The step's motion is relative to the object. Multiplying by its rotation turns the offset
    // into world space, so an object turned a quarter about y walks along world x instead of z;
    // the rotation is converted by conjugation. Both deltas are stored before the events go out,
    // so handlers can read them.
    const Quat rotation = transform().rotation();
    delta_position_ = rotation * step.delta_position;
    delta_rotation_ = (rotation * step.delta_rotation * rotation.inverse()).normalized();
    for (const AnimatorEvent& e : step.events) {
        // A handler may disable this animator, deactivate its object or swap its controller;
        // what is left of the step is then dropped.
        if (!is_active_and_enabled() || runtime_.get() != r)
            return;
        deliver(e);
    }
    if (is_active_and_enabled() && runtime_.get() == r)
        move_root(step.delta_rotation.y != 0);
}

void Animator::deliver(const AnimatorEvent& e) {
    const AnimatorRuntime* r = runtime_.get();
    const AnimatorLayer& layer = controller->layers()[e.layer];
    const AnimatorState& state = layer.states[static_cast<std::size_t>(e.state)];
    const std::size_t flat_state = state_base_[e.layer] + static_cast<std::size_t>(e.state);
    // service_ is used unchecked because advance() confirms before each event that the animator is
    // still enabled, and leaving the service is what clears it.
    ++service_->delivered_;
    if (e.kind == AnimatorEventKind::message) {
        game_object().send_message(state.events[e.event].message,
                                   event_args_[event_base_[flat_state] + e.event]);
        return;
    }
    // The description is filled from the event rather than from the runtime's present state, so an
    // exit reports the state being left.
    AnimatorStateInfo info;
    info.state = e.state;
    info.name = state.name;
    info.name_hash = state.hash;
    info.normalized_time = e.normalized_time;
    info.length = state.length;
    info.loop = state.loop;
    const int layer_index = e.layer;
    auto& list = behaviours_[flat_state];
    for (std::size_t i = 0; i < list.size(); ++i) {
        StateMachineBehaviour& b = *list[i];
        switch (e.kind) {
        case AnimatorEventKind::state_enter:
            b.on_state_enter(*this, info, layer_index);
            break;
        case AnimatorEventKind::state_update:
            b.on_state_update(*this, info, layer_index);
            break;
        case AnimatorEventKind::state_exit:
            b.on_state_exit(*this, info, layer_index);
            break;
        case AnimatorEventKind::message:
            break;
        }
        // Only a rebind stops the loop; a behaviour that merely disables the animator does not
        // keep the rest of this list from hearing the event.
        if (runtime_.get() != r)
            return; // rebound by the behaviour: `list` is gone
    }
}

void Animator::move_root(bool turned) {
    bool handled = false;
    const auto& components = game_object().components();
    // Index loop: a handler may add components.
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component& c = *components[i];
        // An active component with the move hook takes over the root motion, and the built-in move
        // below is skipped. The hooks run even when apply_root_motion is off.
        if (!c.type().has(hook_animator_move) || !c.is_active_and_enabled())
            continue;
        handled = true;
        c.on_animator_move();
        if (!is_active_and_enabled())
            return;
    }
    if (handled || !apply_root_motion)
        return;
    Transform& t = transform();
    if (!(delta_position_ == Vec3{}))
        t.set_position(t.position() + delta_position_);
    // The delta is in world space, so it multiplies from the left. Without a turn the rotation is
    // not rewritten, which avoids needless rounding.
    if (turned)
        t.set_rotation((delta_rotation_ * t.rotation()).normalized());
}

void register_animation_types() {
    TypeRegistry::global().add<Animator>("Animator");
    register_asset_loader(AnimatorController::kKind,
                          [](const std::string&, std::string_view json, const std::string& file,
                             const std::string& pointer) -> std::shared_ptr<const Asset> {
                              try {
                                  return AnimatorController::parse(json, file, pointer);
                              } catch (const AnimatorControllerError& e) {
                                  // Parse failures are rethrown as the scene loader's own error
                                  // type, keeping the file, the position and the expectation.
                                  throw SceneLoadError(e.file(), e.pointer(), e.expected());
                              }
                          });
}

} // namespace hc
