#pragma once
// Input as game code reads it: named axes, buttons and keys, the on-screen joysticks with their
// touched flags, the pointer buttons and the cursor. A port implements the interface over the
// device; the scripted implementation here is fed by scripts and tests. Every query takes a
// name and looks it up without allocating, so game code may ask every frame.

#include "platform/core/service.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace hc {

class Time;

enum class CursorLockMode { none, locked, confined };

// What game code reads. A port of the game implements it over the device; the headless runtime
// installs ScriptedInput, fed by input scripts and tests.
class Input : public Service {
public:
    static constexpr std::string_view kServiceName = "Input";

    // Axes: "Horizontal", "Vertical", "Mouse X", "Mouse Y", ...; 0 when never set.
    virtual float get_axis(std::string_view name) const = 0;

    // Buttons: "Jump", "Run", "Flash", "Race", "Brake", "Left", "Right", ...
    virtual bool get_button(std::string_view name) const = 0;
    virtual bool get_button_down(std::string_view name) const = 0; // pressed this frame
    virtual bool get_button_up(std::string_view name) const = 0;   // released this frame

    // Keys by name ("space", "left shift", "c", ...), compared without regard to case; same
    // semantics as buttons, kept apart from them.
    virtual bool get_key(std::string_view key) const = 0;
    virtual bool get_key_down(std::string_view key) const = 0;
    virtual bool get_key_up(std::string_view key) const = 0;

    // On-screen joysticks ("Move", "Rotate"): touched while a finger is on them.
    virtual bool joystick_touched(std::string_view name) const = 0;
    virtual float joystick_x(std::string_view name) const = 0;
    virtual float joystick_y(std::string_view name) const = 0;
    // Called with the joystick's name whenever its touched flag changes (for code that keeps
    // its own copy of the flags).
    using JoystickListener = std::function<void(std::string_view name, bool touched)>;
    virtual void add_joystick_listener(JoystickListener f) = 0;

    // Pointer buttons 0 (primary), 1 (secondary), 2 (middle); other numbers read as up.
    static constexpr int kPointerButtons = 3;
    virtual bool get_mouse_button(int button) const = 0;
    virtual bool get_mouse_button_down(int button) const = 0;
    virtual bool get_mouse_button_up(int button) const = 0;

    // The cursor wrapper: lock state and visibility (a system without a pointer keeps them as
    // state only, as this base does).
    virtual CursorLockMode cursor_lock_state() const { return lock_state_; }
    virtual void set_cursor_lock_state(CursorLockMode m) { lock_state_ = m; }
    virtual bool cursor_visible() const { return cursor_visible_; }
    virtual void set_cursor_visible(bool on) { cursor_visible_ = on; }
    bool cursor_locked() const { return cursor_lock_state() == CursorLockMode::locked; }
    void set_cursor(bool locked, bool visible) {
        set_cursor_lock_state(locked ? CursorLockMode::locked : CursorLockMode::none);
        set_cursor_visible(visible);
    }

private:
    CursorLockMode lock_state_ = CursorLockMode::none;
    bool cursor_visible_ = true;
};

// The headless input: states set by scripts and tests, read as a device's would be. A press is
// down on the next frame and held until released.
class ScriptedInput final : public Input {
public:
    explicit ScriptedInput(const Time& time) : time_(time) {}

    float get_axis(std::string_view name) const override;
    void set_axis(std::string_view name, float value);

    bool get_button(std::string_view name) const override;
    bool get_button_down(std::string_view name) const override;
    bool get_button_up(std::string_view name) const override;
    void press(std::string_view name);
    void release(std::string_view name);

    bool get_key(std::string_view key) const override;
    bool get_key_down(std::string_view key) const override;
    bool get_key_up(std::string_view key) const override;
    void press_key(std::string_view key);
    void release_key(std::string_view key);

    bool joystick_touched(std::string_view name) const override;
    float joystick_x(std::string_view name) const override;
    float joystick_y(std::string_view name) const override;
    void set_joystick(std::string_view name, bool touched, float x = 0, float y = 0);
    void add_joystick_listener(JoystickListener f) override {
        stick_listeners_.push_back(std::move(f));
    }

    bool get_mouse_button(int button) const override;
    bool get_mouse_button_down(int button) const override;
    bool get_mouse_button_up(int button) const override;
    void press_mouse_button(int button);
    void release_mouse_button(int button);

    // Forgets every axis, button, key, joystick and pointer button (listeners and the cursor
    // stay).
    void clear();

private:
    // Frames count from 1; a state never pressed matches no frame, not even the 0 before the
    // first frame.
    static constexpr std::uint64_t kNever = ~std::uint64_t{0};
    struct ButtonState {
        bool held = false;
        std::uint64_t down_frame = kNever;
        std::uint64_t up_frame = kNever;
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
    // Key names ignore case: "C" and "c" are one key.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const;
    };
    struct KeyEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    template <class Map> bool held(const Map& m, std::string_view name) const;
    template <class Map> bool down(const Map& m, std::string_view name) const;
    template <class Map> bool up(const Map& m, std::string_view name) const;
    void press_state(ButtonState& s) const;
    void release_state(ButtonState& s) const;
    std::uint64_t frame_for_input() const;

    const Time& time_;
    std::unordered_map<std::string, float, Hash, std::equal_to<>> axes_;
    std::unordered_map<std::string, ButtonState, Hash, std::equal_to<>> buttons_;
    std::unordered_map<std::string, ButtonState, KeyHash, KeyEqual> keys_;
    std::unordered_map<std::string, Stick, Hash, std::equal_to<>> sticks_;
    std::array<ButtonState, kPointerButtons> pointer_{};
    std::vector<JoystickListener> stick_listeners_;
};

} // namespace hc
