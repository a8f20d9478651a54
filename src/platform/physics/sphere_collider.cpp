/*
 * Describes a sphere collider's shape from its radius and centre and guards changes to them: a
 * setter tests the new value first, logs and keeps the old one if it is bad, and otherwise stores
 * it before calling shape_changed.
 */
#include "platform/physics/sphere_collider.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"

namespace hc {

ShapeDesc SphereCollider::shape() const {
    ShapeDesc s;
    s.kind = ShapeKind::sphere;
    s.radius = radius;
    s.center = center;
    return s;
}

void SphereCollider::set_center(Vec3 c) {
    if (!c.finite()) {
        log::error(game_object().path() + ": SphereCollider centre must be finite");
        return;
    }
    center = c;
    shape_changed();
}

void SphereCollider::set_radius(float r) {
    // Tested on a copy, so a rejected radius leaves the field untouched.
    ShapeDesc d = shape();
    d.radius = r;
    if (const std::string problem = validate_shape(d); !problem.empty()) {
        log::error(game_object().path() + ": SphereCollider " + problem);
        return;
    }
    radius = r;
    shape_changed();
}

std::string SphereCollider::validate(const Component& c) {
    return validate_shape(static_cast<const SphereCollider&>(c).shape());
}

} // namespace hc
