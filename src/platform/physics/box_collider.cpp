/*
 * Describes the box to the physics code and guards run-time edits: a setter checks the new value
 * before storing it and calling shape_changed(), so a rejected one leaves field and world shape as
 * they were.
 */
#include "platform/physics/box_collider.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"

namespace hc {

ShapeDesc BoxCollider::shape() const {
    ShapeDesc s;
    s.kind = ShapeKind::box;
    s.size = size;
    s.center = center;
    return s;
}

void BoxCollider::set_center(Vec3 c) {
    if (!c.finite()) {
        log::error(game_object().path() + ": BoxCollider centre must be finite");
        return;
    }
    center = c;
    shape_changed();
}

void BoxCollider::set_size(Vec3 s) {
    // Tried on a copy that keeps the current centre, so a non-finite centre already in the field
    // rejects a good size too.
    ShapeDesc d = shape();
    d.size = s;
    if (const std::string problem = validate_shape(d); !problem.empty()) {
        log::error(game_object().path() + ": BoxCollider " + problem);
        return;
    }
    size = s;
    shape_changed();
}

std::string BoxCollider::validate(const Component& c) {
    return validate_shape(static_cast<const BoxCollider&>(c).shape());
}

} // namespace hc
