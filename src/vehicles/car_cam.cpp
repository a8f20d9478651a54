/*
 * Turns the camera towards the target's angles, then places it along its own new backward
 * direction, so rotation has to be set before position is computed. A raycast from the pivot
 * shortens the distance when something blocks the view.
 */
#include "vehicles/car_cam.hpp"

#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/core/transform.hpp"
#include "platform/physics/physics.hpp"

namespace hc {

void CarCam::update() {
    const Transform* t = target.get();
    if (Switch || !t)
        return;
    const float dt = time().delta_time();
    const Vec3 current = transform().euler_angles();
    const Vec3 wanted = t->euler_angles();
    const float pitch = smooth_damp_angle(current.x, wanted.x + Angle, xVelocity, smooth, dt);
    const float yaw = smooth_damp_angle(current.y, wanted.y, yVelocity, smooth, dt);
    transform().set_euler_angles({pitch, yaw, 0});

    // The pitch also lifts the camera: 20 degrees down at a distance of 5 puts it about 1.7 above
    // the pivot.
    const Vec3 back = transform().rotation() * Vec3::back();
    const Vec3 pivot = t->position() + Vec3{0, height, 0};
    transform().set_position(pivot + back * clear_distance(pivot, back));
}

float CarCam::clear_distance(Vec3 pivot, Vec3 back) {
    const auto mask = static_cast<std::uint32_t>(lineOfSightMask);
    Physics* physics = scene().service<Physics>();
    if (mask == 0 || !physics)
        return distance;
    const auto hit = physics->raycast(pivot, back, distance, mask);
    return hit ? hit->distance : distance;
}

} // namespace hc
