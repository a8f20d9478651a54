/*
 * Turns player input into motion, one physics step at a time. fixed_update first settles the speed
 * from throttle, brake or coasting, then turns the bike by a yaw scaled with that speed, and last
 * moves it. Speed, throttle and steer persist between steps and are cleared on disabling. The
 * controller also joins the switching service on creation and leaves it on destruction.
 */
#include "platform/kits/bike_controller.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/kits/bike_switcher.hpp"
#include "platform/ui/input.hpp"

#include <cmath>

namespace hc {

namespace {
// std::clamp lets NaN through, so axis values pass here first.
float finite_or_zero(float v) {
    return std::isfinite(v) ? v : 0.0f;
}
// An axis from the stick, overridden by the on-screen buttons when one is held.
float buttons_or_axis(const Input& in, std::string_view axis, std::string_view negative,
                      std::string_view positive) {
    const float b =
        (in.get_button(positive) ? 1.0f : 0.0f) - (in.get_button(negative) ? 1.0f : 0.0f);
    // Left and right held together cancel to 0, and the stick then decides.
    if (b != 0)
        return b;
    return std::clamp(finite_or_zero(in.get_axis(axis)), -1.0f, 1.0f);
}
} // namespace

void BikeController::on_create() {
    if (auto* s = scene().service<BikeSwitcher>())
        s->add(*this);
}

void BikeController::on_destroy() {
    if (auto* s = scene().service<BikeSwitcher>())
        s->remove(*this);
}

void BikeController::on_disable() {
    // A bike nobody controls stands still.
    speed_ = throttle_ = steer_ = 0;
}

void BikeController::fixed_update() {
    if (!activeControl) {
        throttle_ = steer_ = 0;
        speed_ = move_towards(speed_, 0, std::max(0.0f, coast_deceleration) * time().delta_time());
        if (speed_ == 0)
            return;
    } else if (const Input* in = scene().service<Input>()) {
        throttle_ = in->get_button("Race")
                        ? 1.0f
                        : std::clamp(finite_or_zero(in->get_axis("Vertical")), -1.0f, 1.0f);
        steer_ = buttons_or_axis(*in, "Horizontal", "Left", "Right");
        const bool braking = in->get_button("Brake");
        const float dt = time().delta_time();
        // The brake wins over the throttle and works towards 0 from either direction, so it does
        // not push the bike into reverse.
        if (braking)
            speed_ = move_towards(speed_, 0, std::max(0.0f, brake_deceleration) * dt);
        else if (throttle_ != 0)
            speed_ = std::clamp(speed_ + throttle_ * acceleration * dt,
                                -std::max(0.0f, max_reverse_speed), std::max(0.0f, max_speed));
        else
            speed_ = move_towards(speed_, 0, std::max(0.0f, coast_deceleration) * dt);
    }
    speed_ = finite_or_zero(speed_);
    const float dt = time().delta_time();
    Transform& t = transform();
    // Steering bites with speed and reverses when rolling backwards, as on a real bike.
    const float grip = max_speed > 0 ? std::clamp(speed_ / max_speed, -1.0f, 1.0f) : 0.0f;
    // At 12.5 of 25 m/s grip is 0.5, so full steer at 90 degrees per second yields 45.
    const float yaw = finite_or_zero(steer_ * turn_speed * grip * dt);
    if (yaw != 0)
        t.set_rotation(Quat::angle_axis(yaw, Vec3::up()) * t.rotation());
    // The new rotation is already set, so the step follows the new heading.
    if (speed_ != 0)
        t.set_position(t.position() + t.forward() * (speed_ * dt));
}

} // namespace hc
