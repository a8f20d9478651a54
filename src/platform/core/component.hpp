#pragma once
// Base class of every behaviour. The runtime calls a hook only for types that override it
// (see TypeInfo::hooks); the order of the hooks within a frame is written down in runtime.cpp.

#include "platform/core/handle.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/type_registry.hpp"

#include <array>
#include <string>
#include <string_view>

namespace hc {

class GameObject;
class Transform;
class Scene;
class Time;
class Collider;
struct Collision;

class Component : public Object {
public:
    Component() = default;
    // Copies of objects copy registered fields only (see Scene::instantiate).
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    ~Component() override;

    GameObject& game_object() const { return *owner_; }
    Transform& transform() const;
    Scene& scene() const;
    const Time& time() const;
    const TypeInfo& type() const { return *type_; }

    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    bool is_active_and_enabled() const;

    template <class T> T* get_component() const;

    // Delayed calls of this component's own messages (scaled time).
    void invoke(std::string_view message, float delay);
    void invoke_repeating(std::string_view message, float delay, float interval);
    void cancel_invoke(std::string_view message);
    void cancel_invoke();
    bool is_invoking(std::string_view message) const;
    bool is_invoking() const;

    // Timed routines. By name: one of the type's registered routines.
    bool start_routine(std::string_view name);
    bool start_routine(Routine routine, std::string_view name = {});
    void stop_routine(std::string_view name);
    void stop_all_routines();
    bool is_routine_running(std::string_view name) const;

    // Calls a message of this component by name; false when the type has no such message.
    bool call_message(std::string_view name, const MessageArg& arg = {});

    // Lifecycle hooks.
    virtual void on_create() {}
    virtual void on_enable() {}
    virtual void on_disable() {}
    virtual void on_start() {}
    virtual void update() {}
    virtual void late_update() {}
    virtual void fixed_update() {}
    virtual void on_trigger_enter(Collider&) {}
    virtual void on_trigger_exit(Collider&) {}
    virtual void on_collision_enter(const Collision&) {}
    virtual void on_animator_move() {}
    virtual void on_destroy() {}

private:
    friend class GameObject;
    friend class Scene;
    friend class DispatchList;

    GameObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool start_queued_ = false;
    bool live_ = false; // enabled and its object active: in the dispatch lists
    bool destroy_pending_ = false;
    // Position in the dispatch list of each per-frame hook; -1 when absent.
    std::array<std::int32_t, 3> list_slot_{-1, -1, -1};
};

namespace detail {
template <class T> std::uint32_t hook_mask() {
    std::uint32_t m = 0;
    using C = Component;
    if constexpr (!std::is_same_v<decltype(&T::on_create), void (C::*)()>)
        m |= hook_create;
    if constexpr (!std::is_same_v<decltype(&T::on_enable), void (C::*)()>)
        m |= hook_enable;
    if constexpr (!std::is_same_v<decltype(&T::on_disable), void (C::*)()>)
        m |= hook_disable;
    if constexpr (!std::is_same_v<decltype(&T::on_start), void (C::*)()>)
        m |= hook_start;
    if constexpr (!std::is_same_v<decltype(&T::update), void (C::*)()>)
        m |= hook_update;
    if constexpr (!std::is_same_v<decltype(&T::late_update), void (C::*)()>)
        m |= hook_late_update;
    if constexpr (!std::is_same_v<decltype(&T::fixed_update), void (C::*)()>)
        m |= hook_fixed_update;
    if constexpr (!std::is_same_v<decltype(&T::on_trigger_enter), void (C::*)(Collider&)>)
        m |= hook_trigger_enter;
    if constexpr (!std::is_same_v<decltype(&T::on_trigger_exit), void (C::*)(Collider&)>)
        m |= hook_trigger_exit;
    if constexpr (!std::is_same_v<decltype(&T::on_collision_enter), void (C::*)(const Collision&)>)
        m |= hook_collision;
    if constexpr (!std::is_same_v<decltype(&T::on_animator_move), void (C::*)()>)
        m |= hook_animator_move;
    if constexpr (!std::is_same_v<decltype(&T::on_destroy), void (C::*)()>)
        m |= hook_destroy;
    return m;
}
} // namespace detail

} // namespace hc
