#pragma once
// Internal to the physics module: poses and scaled shapes of scene objects.

#include "platform/core/transform.hpp"
#include "platform/physics/world_state.hpp"

#include <cmath>

namespace hc {

inline Pose object_pose(const Transform& t) {
    return {t.position(), t.rotation()};
}

// Close enough that handing the pose to the world again would change nothing visible.
inline bool same_pose(const Pose& a, const Pose& b) {
    return (a.position - b.position).sqr_magnitude() < 1e-12f &&
           std::abs(dot(a.rotation, b.rotation)) > 1 - 1e-7f;
}

// The shape as the world sees it: sizes and centre scaled by the object's scale.
inline ShapeDesc scaled_shape(ShapeDesc s, Vec3 scale) {
    const Vec3 a{std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)};
    s.center = hc::scale(s.center, scale);
    switch (s.kind) {
    case ShapeKind::box:
        s.size = hc::scale(s.size, a);
        break;
    case ShapeKind::sphere:
        s.radius *= std::max({a.x, a.y, a.z});
        break;
    case ShapeKind::capsule: {
        const float along = s.direction == Axis::x ? a.x : s.direction == Axis::y ? a.y : a.z;
        const float across = s.direction == Axis::x   ? std::max(a.y, a.z)
                             : s.direction == Axis::y ? std::max(a.x, a.z)
                                                      : std::max(a.x, a.y);
        s.radius *= across;
        s.height *= along;
        break;
    }
    }
    return s;
}

} // namespace hc
