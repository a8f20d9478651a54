#pragma once
// A capsule collider: `height` end to end (caps included) along `direction` (0 x, 1 y, 2 z),
// `radius` thick, around `center`, in the object's frame.

#include "platform/physics/collider.hpp"

namespace hc {

class CapsuleCollider : public Collider {
public:
    Vec3 center{};
    float radius = 0.5f;
    float height = 2;
    std::int32_t direction = 1;

    // Take effect at once; a negative or non-finite value (or a direction outside 0..2) is
    // ignored with a log line.
    void set_center(Vec3 c);
    void set_radius(float r);
    void set_height(float h);
    void set_direction(std::int32_t axis);

    ShapeDesc shape() const override;

    static void describe(TypeBuilder<CapsuleCollider>& b) {
        b.field("is_trigger", &CapsuleCollider::is_trigger)
            .field("center", &CapsuleCollider::center)
            .field("radius", &CapsuleCollider::radius)
            .field("height", &CapsuleCollider::height)
            .field("direction", &CapsuleCollider::direction);
        b.validate(&CapsuleCollider::validate);
    }
    static std::string validate(const Component& c);
};

} // namespace hc
