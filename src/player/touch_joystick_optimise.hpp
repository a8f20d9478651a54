#pragma once
// Whether the on-screen joysticks "Move" and "Rotate" are touched, as two process-wide flags the
// player's control code reads. Kept up to date from the touch-controls kit every frame.

namespace hc {

class Touch_joystick_optimise {
public:
    static inline bool move_joystick_touch = false;
    static inline bool action_joystick_touch = false;
};

} // namespace hc
