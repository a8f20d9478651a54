#pragma once
// Input as game code reads it: named axes, buttons and keys, the on-screen joysticks with their
// touched flags, and the cursor. Scripts and tests feed it; nothing here reads a device.

#include "platform/core/service.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace hc {

class Time;

class Input : public Service {
public:
    explicit Input(const Time& time) : time_(time) {}

    // Axes: "Horizontal", "Vertical", "Mouse X", "Mouse Y", ...; 0 when never set.
    float get_axis(std::string_view name) const;
    void set_axis(std::string_view name, float value);

    // Buttons: "Jump", "Run", "Flash", "Race", "Brake", "Left", "Right", ...
    bool get_button(std::string_view name) const;
    bool get_button_down(std::string_view name) const; // pressed this frame
    bool get_button_up(std::string_view name) const;   // released this frame
    void press(std::string_view name);
    void release(std::string_view name);

    // Keys by name ("space", "left shift", "c", ...); same semantics as buttons.
    bool get_key(std::string_view key) const { return get_button(key_name(key)); }
    bool get_key_down(std::string_view key) const { return get_button_down(key_name(key)); }
    void press_key(std::string_view key) { press(key_name(key)); }
    void release_key(std::string_view key) { release(key_name(key)); }

    // On-screen joysticks ("Move", "Rotate"): touched while a finger is on them.
    bool joystick_touched(std::string_view name) const;
    void set_joystick(std::string_view name, bool touched, float x = 0, float y = 0);
    float joystick_x(std::string_view name) const;
    float joystick_y(std::string_view name) const;

    // The cursor wrapper.
    bool cursor_locked() const { return cursor_locked_; }
    bool cursor_visible() const { return cursor_visible_; }
    void set_cursor(bool locked, bool visible) {
        cursor_locked_ = locked;
        cursor_visible_ = visible;
    }

    void clear();

private:
    struct ButtonState {
        bool held = false;
        std::uint64_t down_frame = 0;
        std::uint64_t up_frame = 0;
    };
    struct Stick {
        bool touched = false;
        float x = 0, y = 0;
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    static std::string key_name(std::string_view key) { return "key:" + std::string(key); }
    std::uint64_t frame_for_input() const;

    const Time& time_;
    std::unordered_map<std::string, float, Hash, std::equal_to<>> axes_;
    std::unordered_map<std::string, ButtonState, Hash, std::equal_to<>> buttons_;
    std::unordered_map<std::string, Stick, Hash, std::equal_to<>> sticks_;
    bool cursor_locked_ = false;
    bool cursor_visible_ = true;
};

} // namespace hc
