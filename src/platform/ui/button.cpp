/*
 * Delivers button events to scene listeners and, for clicks, to code listeners as well. click,
 * pointer_down and pointer_up go through send, which first checks that the button is clickable and
 * then resolves each listener's message by name on its target. validate looks up the same names
 * ahead of time, so a listener that send would silently skip is reported there as text.
 */
#include "platform/ui/button.hpp"

#include "platform/core/game_object.hpp"

namespace hc {

namespace {
// The kind the receiving message declares picks the field: for int32 it is int_arg, whatever the
// other fields hold.
MessageArg listener_arg(const ClickListener& l, ArgKind kind) {
    switch (kind) {
    case ArgKind::boolean:
        return l.bool_arg;
    case ArgKind::int32:
        return l.int_arg;
    case ArgKind::float32:
        return l.float_arg;
    case ArgKind::string:
        return l.string_arg;
    case ArgKind::object:
        return l.object_arg;
    default:
        return {};
    }
}

const MessageInfo* find_on(const GameObject& o, std::string_view message) {
    for (const auto& c : o.components())
        if (const MessageInfo* m = c->type().find_message(message))
            return m;
    return nullptr;
}
} // namespace

bool Button::click() {
    if (!send(on_click))
        return false;
    // Listeners added by the scene handlers above run in this click; those added by a code
    // listener wait for the next, since the loop walks a copy.
    auto code = code_listeners_;
    for (auto& f : code)
        f();
    return true;
}

bool Button::pointer_down() {
    return send(on_pointer_down);
}

bool Button::pointer_up() {
    return send(on_pointer_up);
}

bool Button::send(const std::vector<ClickListener>& list) {
    if (!interactable || !is_active_and_enabled())
        return false;
    // Copy: a handler may change the listeners (or destroy this button's object).
    const std::vector<ClickListener> listeners = list;
    for (const ClickListener& l : listeners) {
        GameObject* target = l.target.get();
        if (!target)
            continue;
        // Acts on the object itself, so no component needs to have this message.
        if (l.message == "SetActive") {
            target->set_active(l.bool_arg);
            continue;
        }
        if (const MessageInfo* m = find_on(*target, l.message))
            target->send_message(l.message, listener_arg(l, m->arg));
    }
    return true;
}

// Returns the first problem, or empty text: a second on_click listener without a target gives
// "on_click/1: a target object for the listener".
std::string Button::validate(const Component& c) {
    const auto& b = static_cast<const Button&>(c);
    const std::pair<const char*, const std::vector<ClickListener>*> lists[] = {
        {"on_click", &b.on_click},
        {"on_pointer_down", &b.on_pointer_down},
        {"on_pointer_up", &b.on_pointer_up}};
    for (const auto& [list_name, list] : lists)
        for (std::size_t i = 0; i < list->size(); ++i) {
            const ClickListener& l = (*list)[i];
            const std::string where = std::string(list_name) + "/" + std::to_string(i) + ": ";
            if (!l.target)
                return where + "a target object for the listener";
            if (l.message == "SetActive")
                continue;
            if (!find_on(*l.target, l.message))
                return where + "a message that a component of " + l.target->path() + " has (\"" +
                       l.message + "\" is none)";
        }
    return {};
}

} // namespace hc
