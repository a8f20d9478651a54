/*
 * Builds the capsule's ShapeDesc from its fields and applies changes one at a time. Each setter
 * tests its value first, then stores it and calls shape_changed(); the radius and height setters
 * test a full description holding the other current fields.
 */
#include "platform/physics/capsule_collider.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"

namespace hc {

ShapeDesc CapsuleCollider::shape() const {
    ShapeDesc s;
    s.kind = ShapeKind::capsule;
    s.radius = radius;
    s.height = height;
    // Any value but 0 and 2 becomes y, so a field holding 7 still gives a usable shape.
    s.direction = direction == 0 ? Axis::x : direction == 2 ? Axis::z : Axis::y;
    s.center = center;
    return s;
}

void CapsuleCollider::set_center(Vec3 c) {
    if (!c.finite()) {
        log::error(game_object().path() + ": CapsuleCollider centre must be finite");
        return;
    }
    center = c;
    shape_changed();
}

void CapsuleCollider::set_radius(float r) {
    ShapeDesc d = shape();
    d.radius = r;
    if (const std::string problem = validate_shape(d); !problem.empty()) {
        log::error(game_object().path() + ": CapsuleCollider " + problem);
        return;
    }
    radius = r;
    shape_changed();
}

void CapsuleCollider::set_height(float h) {
    ShapeDesc d = shape();
    d.height = h;
    if (const std::string problem = validate_shape(d); !problem.empty()) {
        log::error(game_object().path() + ": CapsuleCollider " + problem);
        return;
    }
    height = h;
    shape_changed();
}

void CapsuleCollider::set_direction(std::int32_t axis) {
    if (axis < 0 || axis > 2) {
        log::error(game_object().path() + ": CapsuleCollider direction must be 0, 1 or 2");
        return;
    }
    direction = axis;
    shape_changed();
}

std::string CapsuleCollider::validate(const Component& c) {
    const auto& cap = static_cast<const CapsuleCollider&>(c);
    // Must look at the raw field: shape() would already have turned 7 into Axis::y, and
    // validate_shape() could not tell.
    if (cap.direction < 0 || cap.direction > 2)
        return "direction: 0 (x), 1 (y) or 2 (z)";
    return validate_shape(cap.shape());
}

} // namespace hc
