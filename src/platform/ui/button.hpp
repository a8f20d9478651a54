#pragma once
// A button of the user interface. Its click listeners are scene data: a target object and a
// message sent to the target's components (or "SetActive" with the bool argument).

#include "platform/core/component.hpp"

#include <functional>
#include <string>
#include <vector>

namespace hc {

struct ClickListener {
    Ref<GameObject> target;
    std::string message;
    bool bool_arg = false;
    std::int32_t int_arg = 0;
    float float_arg = 0;
    std::string string_arg;
    Ref<GameObject> object_arg;

    static void describe(StructBuilder<ClickListener>& b) {
        b.field("target", &ClickListener::target)
            .field("message", &ClickListener::message)
            .field("bool_arg", &ClickListener::bool_arg)
            .field("int_arg", &ClickListener::int_arg)
            .field("float_arg", &ClickListener::float_arg)
            .field("string_arg", &ClickListener::string_arg)
            .field("object_arg", &ClickListener::object_arg);
    }
};

class Button : public Component {
public:
    bool interactable = true;
    std::vector<ClickListener> on_click;
    // A button held down (the laser's): listeners when the pointer goes down on it and up again.
    std::vector<ClickListener> on_pointer_down;
    std::vector<ClickListener> on_pointer_up;

    // Presses the button: false when it is not clickable (inactive, disabled, not interactable).
    bool click();
    // The pointer goes down on the button, or up again: false when it is not clickable.
    bool pointer_down();
    bool pointer_up();
    // Listeners added by code (not scene data, not copied).
    void add_listener(std::function<void()> f) { code_listeners_.push_back(std::move(f)); }

    static void describe(TypeBuilder<Button>& b) {
        b.field("interactable", &Button::interactable)
            .field("on_click", &Button::on_click)
            .field("on_pointer_down", &Button::on_pointer_down)
            .field("on_pointer_up", &Button::on_pointer_up);
        b.validate(&Button::validate);
    }
    // What a scene file must get right: every listener names a target and a message it has.
    static std::string validate(const Component& c);

private:
    bool send(const std::vector<ClickListener>& list);
    std::vector<std::function<void()>> code_listeners_;
};

} // namespace hc
