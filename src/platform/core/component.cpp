/*
 * Passes a component's requests on to whatever does the work: pose, time and scene are reached
 * through the owning object, while delayed calls and routines go to the scene's scheduler with
 * this component as the key. Names are resolved through the type's registered messages and
 * routines before anything is started. The owner and type are filled in after construction, so
 * most of these methods must not be called from a constructor.
 */
#include "platform/core/component.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/runtime.hpp"
#include "platform/core/scene.hpp"

namespace hc {

Component::~Component() = default;

Transform& Component::transform() const {
    return owner_->transform();
}
Scene& Component::scene() const {
    return owner_->scene();
}
const Time& Component::time() const {
    return owner_->scene().time();
}

void Component::set_enabled(bool on) {
    if (enabled_ == on)
        return;
    enabled_ = on;
    // The flag is stored in any case, but the scene is told only when the component is created,
    // its object active and no destruction pending. Testing created_ first also avoids touching a
    // missing owner.
    if (created_ && owner_->active_in_hierarchy() && !destroy_pending_)
        owner_->scene().set_live(*this, on);
}

bool Component::is_active_and_enabled() const {
    return enabled_ && owner_ && owner_->active_in_hierarchy();
}

void Component::invoke(std::string_view message, float delay) {
    // An interval of 0 marks a call that does not repeat.
    invoke_repeating(message, delay, 0);
}

void Component::invoke_repeating(std::string_view message, float delay, float interval) {
    const MessageInfo* m = type_->find_message(message);
    if (!m) {
        log::error("Trying to invoke " + type_->name + "." + std::string(message) +
                   ": no such message");
        return;
    }
    if (interval < 0) {
        log::error("invoke_repeating " + type_->name + "." + std::string(message) +
                   ": the interval must not be negative");
        return;
    }
    // The scheduler gets an absolute due time: at time 12.5 a delay of 2 gives 14.5.
    owner_->scene().scheduler().invoke(*this, *m, time().time_precise() + delay, interval);
}

void Component::cancel_invoke(std::string_view message) {
    owner_->scene().scheduler().cancel(*this, message);
}
void Component::cancel_invoke() {
    // An empty name stands for all messages.
    owner_->scene().scheduler().cancel(*this, {});
}
bool Component::is_invoking(std::string_view message) const {
    return owner_->scene().scheduler().is_invoking(*this, message);
}
bool Component::is_invoking() const {
    return owner_->scene().scheduler().is_invoking(*this, {});
}

bool Component::start_routine(std::string_view name) {
    const RoutineInfo* r = type_->find_routine(name);
    if (!r) {
        log::error("start_routine " + type_->name + "." + std::string(name) + ": no such routine");
        return false;
    }
    return start_routine(r->start(*this), name);
}

bool Component::start_routine(Routine routine, std::string_view name) {
    // The routine is owned by this call, so a refused one is destroyed on return, including one
    // just made by the overload above.
    if (!owner_->active_in_hierarchy()) {
        log::warning("Routine " + std::string(name) + " could not start: the object " +
                     owner_->name() + " is inactive");
        return false;
    }
    return owner_->scene().scheduler().start(*this, std::move(routine), std::string(name), time());
}

void Component::stop_routine(std::string_view name) {
    owner_->scene().scheduler().stop(*this, name);
}
void Component::stop_all_routines() {
    owner_->scene().scheduler().stop(*this, {});
}
bool Component::is_routine_running(std::string_view name) const {
    return owner_->scene().scheduler().is_running(*this, name);
}

bool Component::call_message(std::string_view name, const MessageArg& arg) {
    const MessageInfo* m = type_->find_message(name);
    // Unlike invoke, an unknown name is not logged; the caller decides whether it matters.
    if (!m)
        return false;
    m->call(*this, arg);
    return true;
}

} // namespace hc
