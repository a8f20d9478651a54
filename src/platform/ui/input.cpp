#include "platform/ui/input.hpp"

#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"

namespace hc {

Input& Scene::input() const {
    return *service<Input>();
}

// Input fed between frames belongs to the frame that comes next.
std::uint64_t Input::frame_for_input() const {
    return time_.frame_count() + 1;
}

float Input::get_axis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

void Input::set_axis(std::string_view name, float value) {
    auto it = axes_.find(name);
    if (it == axes_.end())
        axes_.emplace(std::string(name), value);
    else
        it->second = value;
}

bool Input::get_button(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.held;
}

bool Input::get_button_down(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.down_frame == time_.frame_count();
}

bool Input::get_button_up(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.up_frame == time_.frame_count();
}

void Input::press(std::string_view name) {
    auto [it, fresh] = buttons_.try_emplace(std::string(name));
    if (it->second.held)
        return;
    it->second.held = true;
    it->second.down_frame = frame_for_input();
}

void Input::release(std::string_view name) {
    auto it = buttons_.find(name);
    if (it == buttons_.end() || !it->second.held)
        return;
    it->second.held = false;
    it->second.up_frame = frame_for_input();
}

bool Input::joystick_touched(std::string_view name) const {
    auto it = sticks_.find(name);
    return it != sticks_.end() && it->second.touched;
}

void Input::set_joystick(std::string_view name, bool touched, float x, float y) {
    auto [it, fresh] = sticks_.try_emplace(std::string(name));
    it->second = Stick{touched, x, y};
}

float Input::joystick_x(std::string_view name) const {
    auto it = sticks_.find(name);
    return it == sticks_.end() ? 0.0f : it->second.x;
}

float Input::joystick_y(std::string_view name) const {
    auto it = sticks_.find(name);
    return it == sticks_.end() ? 0.0f : it->second.y;
}

void Input::clear() {
    axes_.clear();
    buttons_.clear();
    sticks_.clear();
}

} // namespace hc
