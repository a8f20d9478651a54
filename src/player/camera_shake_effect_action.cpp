#include "player/camera_shake_effect_action.hpp"

#include "platform/core/random.hpp"
#include "platform/core/statics.hpp"
#include "platform/core/time.hpp"
#include "platform/core/transform.hpp"

namespace hc {

namespace {
const bool statics_registered = [] {
    on_reset_statics([] { camera_shake_effect_action::shakeitcam = nullptr; });
    return true;
}();
} // namespace

void camera_shake_effect_action::on_create() {
    if (!shakeitcam)
        shakeitcam = this;
}

void camera_shake_effect_action::shake(float duration) {
    start(duration, kGunShake);
}

void camera_shake_effect_action::shake_melee(float duration) {
    start(duration, kMeleeShake);
}

void camera_shake_effect_action::start(float duration, const Ranges& r) {
    // Each shot starts a shake while the last may still run; remembering the shaken position
    // as the resting one would walk the camera away, so a running shake hands its rest over.
    if (!shaking_)
        rest_ = transform().local_position();
    stop_routine(kRoutine);
    shaking_ = true; // before the start: a shake of no duration ends inside it
    if (!start_routine(run(duration, r), kRoutine))
        shaking_ = false;
}

Routine camera_shake_effect_action::run(float duration, Ranges r) {
    float elapsed = 0;
    while (elapsed < duration) {
        const float x = Random::range(r.x_min, r.x_max);
        const float y = Random::range(r.y_min, r.y_max);
        transform().set_local_position(rest_ + Vec3{x, y, 0});
        elapsed += time().delta_time();
        co_await next_frame();
    }
    transform().set_local_position(rest_);
    shaking_ = false;
}

void camera_shake_effect_action::on_disable() {
    // Deactivating the object ends its routines mid-shake; put the camera back at rest.
    if (shaking_ && !is_routine_running(kRoutine)) {
        transform().set_local_position(rest_);
        shaking_ = false;
    }
}

} // namespace hc
