/*
 * Ties the joint's lifetime to the physics service and checks its scene data. Enabling hands the
 * joint to the scene's service, if there is one; disabling and destruction go through the pointer
 * in live_, which the service clears when it is destroyed first.
 */
#include "platform/physics/character_joint.hpp"

#include "platform/core/scene.hpp"
#include "platform/physics/physics.hpp"

#include <cmath>

namespace hc {

CharacterJoint::~CharacterJoint() {
    if (Physics* p = live_.physics)
        p->remove_joint(*this);
}

void CharacterJoint::on_enable() {
    if (Physics* p = scene().service<Physics>())
        p->add_joint(*this);
}

void CharacterJoint::on_disable() {
    if (Physics* p = live_.physics)
        p->remove_joint(*this);
}

void CharacterJoint::reset_rest_pose() {
    // A joint already made is left alone; the flag counts when it is next made.
    live_.has_rest = false;
}

std::string CharacterJoint::validate(const Component& c) {
    const auto& j = static_cast<const CharacterJoint&>(c);
    if (!j.anchor.finite())
        return "anchor: finite numbers";
    if (!j.axis.finite() || j.axis.sqr_magnitude() < 1e-12f)
        return "axis: a direction, not zero";
    const Vec3 x = j.axis.normalized();
    // Only the part of swing_axis across the axis counts: with axis (1,0,0), (1,1,0) leaves
    // (0,1,0) and passes, while (2,0,0) leaves nothing and fails.
    if (!j.swing_axis.finite() ||
        (j.swing_axis - x * dot(j.swing_axis, x)).sqr_magnitude() < 1e-10f)
        return "swing_axis: a direction across the axis";
    auto angle = [](float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; };
    if (!angle(j.low_twist_limit, -180, 180))
        return "low_twist_limit: degrees from -180 to 180";
    // The low limit has passed its own check by now, so it is a finite bound; equal limits are
    // accepted.
    if (!angle(j.high_twist_limit, j.low_twist_limit, 180))
        return "high_twist_limit: degrees from low_twist_limit to 180";
    if (!angle(j.swing1_limit, 0, 179))
        return "swing1_limit: degrees from 0 to 179";
    if (!angle(j.swing2_limit, 0, 179))
        return "swing2_limit: degrees from 0 to 179";
    return {};
}

} // namespace hc
