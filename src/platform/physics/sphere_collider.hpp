#pragma once
// A sphere collider of `radius` around `center`, in the object's frame.

#include "platform/physics/collider.hpp"

namespace hc {

class SphereCollider : public Collider {
public:
    Vec3 center{};
    float radius = 0.5f;

    // Take effect at once; a negative or non-finite value is ignored with a log line.
    void set_center(Vec3 c);
    void set_radius(float r);

    ShapeDesc shape() const override;

    static void describe(TypeBuilder<SphereCollider>& b) {
        b.field("is_trigger", &SphereCollider::is_trigger)
            .field("center", &SphereCollider::center)
            .field("radius", &SphereCollider::radius);
        b.validate(&SphereCollider::validate);
    }
    static std::string validate(const Component& c);
};

} // namespace hc
