/*
 * Mirrors the touched state of two on-screen joysticks into static flags, and clears both when the
 * statics are reset so that an old touch does not linger.
 */
#include "player/touch_joystick_optimise.hpp"

#include "platform/core/statics.hpp"
#include "platform/ui/input.hpp"

namespace hc {

void Touch_joystick_optimise::refresh(const Input* input) {
    move_joystick_touch = input && input->joystick_touched(kMoveJoystick);
    action_joystick_touch = input && input->joystick_touched(kActionJoystick);
}

namespace {
const bool registered = [] {
    on_reset_statics([] {
        Touch_joystick_optimise::move_joystick_touch = false;
        Touch_joystick_optimise::action_joystick_touch = false;
    });
    return true;
}();
} // namespace

} // namespace hc
