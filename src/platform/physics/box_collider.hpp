#pragma once
// A box collider: `size` edge lengths around `center`, in the object's frame.

#include "platform/physics/collider.hpp"

namespace hc {

class BoxCollider : public Collider {
public:
    Vec3 center{};
    Vec3 size{1, 1, 1};

    // Take effect at once; a negative or non-finite value is ignored with a log line.
    void set_center(Vec3 c);
    void set_size(Vec3 s);

    ShapeDesc shape() const override;

    static void describe(TypeBuilder<BoxCollider>& b) {
        b.field("is_trigger", &BoxCollider::is_trigger)
            .field("center", &BoxCollider::center)
            .field("size", &BoxCollider::size);
        b.validate(&BoxCollider::validate);
    }
    static std::string validate(const Component& c);
};

} // namespace hc
