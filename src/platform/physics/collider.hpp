#pragma once
// Base of the box, sphere and capsule colliders. A collider is in the world while it is enabled
// on an active object: static on its own, or a part of the nearest body at or above its
// object. Its layer is its object's layer, followed at run time; its size follows the object's
// scale.

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/physics/physics_types.hpp"

#include <cstdint>
#include <string>

namespace hc {

class Physics;
class Rigidbody;

class Collider : public Component {
public:
    bool is_trigger = false;

    Collider() = default;
    ~Collider() override;

    bool trigger() const { return is_trigger; }
    void set_trigger(bool on);
    // The body this collider is part of: its own object's or the nearest ancestor's, or null.
    Rigidbody* attached_rigidbody() const { return live_.body; }
    // World bounding box; the object's position as a point while out of the world.
    Bounds bounds() const;
    // The point of the collider's shape nearest to `p` (p itself when inside).
    Vec3 closest_point(Vec3 p) const;

    // The world handle while in the world.
    ColliderId id() const { return live_.id; }

    void on_enable() override;
    void on_disable() override;

    // The shape in the collider's own frame, before the object's scale.
    virtual ShapeDesc shape() const = 0;

protected:
    // Setters of the derived types call this after a change of size or centre.
    void shape_changed();
    // Scene-data check shared by the derived types: empty when fine, else what was expected.
    static std::string validate_shape(const ShapeDesc& s);

private:
    friend class Physics;
    friend class Rigidbody;

    struct Live {
        Physics* physics = nullptr;
        ColliderId id;
        std::uint32_t slot = 0; // in the service's collider table
        Rigidbody* body = nullptr;
        Pose pose;           // last pose handed to the world (world or body-relative)
        Vec3 scale{1, 1, 1}; // lossy scale the world shape was made with
        int layer = 0;
    };
    Live live_;
};

} // namespace hc
