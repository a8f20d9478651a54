#pragma once
// What on_collision_enter receives: the other side of a new contact, seen from the receiver.

#include "platform/physics/physics_types.hpp"

#include <span>

namespace hc {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct Collision {
    Collider* collider = nullptr;   // the other collider
    Rigidbody* rigidbody = nullptr; // the other's body, null when it is static
    // The other's velocity minus the receiver's before the step, m/s.
    Vec3 relative_velocity{};
    // Points midway between the surfaces; normals point from the other towards the receiver.
    std::span<const ContactPoint> contacts;

    GameObject& game_object() const; // the other collider's object
    // The other body's transform, or the other collider's when it has no body.
    Transform& transform() const;
};

} // namespace hc
