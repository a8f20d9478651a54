#pragma once
// Whether the on-screen joysticks "Move" and "Rotate" are touched, as two process-wide flags the
// player's control code reads. The player's control routine refreshes them from the Input
// service at its start, so they always describe the current frame when it reads them.

namespace hc {

class Input;

class Touch_joystick_optimise {
public:
    static inline bool move_joystick_touch = false;
    static inline bool action_joystick_touch = false;

    static constexpr const char* kMoveJoystick = "Move";
    static constexpr const char* kActionJoystick = "Rotate";

    // Copies the touched state of "Move" and "Rotate"; without an Input service both read false.
    static void refresh(const Input* input);
};

} // namespace hc
