#pragma once
// A chase camera: each frame it swings behind `target` (its pitch `Angle` degrees below the
// target's, the same yaw, no roll) by critically damped smoothing over `smooth` seconds, and
// stands `distance` behind a point `height` above the target, nearer when something on
// `lineOfSightMask` is in the way. Does nothing while `Switch` is set.

#include "platform/core/component.hpp"

#include <cstdint>

namespace hc {

class CarCam : public Component {
public:
    Ref<Transform> target;
    float smooth = 0.3f;
    float distance = 5;
    float height = 1;
    float Angle = 20;
    std::int32_t lineOfSightMask = 0; // layer bits; none: the view is never shortened
    bool Switch = false;
    float xVelocity = 0, yVelocity = 0; // angular rates kept by the smoothing

    void update() override;

    static void describe(TypeBuilder<CarCam>& b) {
        b.field("target", &CarCam::target)
            .field("smooth", &CarCam::smooth)
            .field("distance", &CarCam::distance)
            .field("height", &CarCam::height)
            .field("Angle", &CarCam::Angle)
            .field("lineOfSightMask", &CarCam::lineOfSightMask)
            .field("Switch", &CarCam::Switch);
    }

private:
    // From `pivot` along `back`: the distance to the first thing on the mask, or `distance`.
    float clear_distance(Vec3 pivot, Vec3 back);
};

} // namespace hc
