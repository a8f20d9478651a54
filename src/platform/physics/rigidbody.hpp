#pragma once
// The dynamic (or kinematic) body of an object. Its colliders are the ones on its own object
// and on children without a body of their own. After each physics step a moved body writes its
// pose to the object's transform; moving the transform from game code teleports the body (a
// kinematic body is moved instead, so it pushes what it meets).
//
// Fields written directly take effect at the next physics step; the setters take effect at once.

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/physics/physics_types.hpp"

#include <cstdint>
#include <vector>

namespace hc {

class CharacterJoint;
class Collider;
class Physics;

class Rigidbody : public Component {
public:
    float mass = 1;
    float drag = 0;
    float angular_drag = 0.05f;
    bool use_gravity = true;
    bool is_kinematic = false;
    std::int32_t constraints = freeze_none; // FreezeFlags bits
    std::int32_t interpolate = 0;           // kept for scene data; a headless run ignores it

    Rigidbody() = default;
    ~Rigidbody() override;

    Vec3 velocity() const;
    void set_velocity(Vec3 v);
    Vec3 angular_velocity() const;
    void set_angular_velocity(Vec3 w);
    // Velocity of the body at a world point (a wheel's contact, a bumper).
    Vec3 get_point_velocity(Vec3 world_point) const;

    void add_force(Vec3 force, ForceMode mode = ForceMode::force);
    // Force in the body's own axes.
    void add_relative_force(Vec3 force, ForceMode mode = ForceMode::force);
    void add_force_at_position(Vec3 force, Vec3 point, ForceMode mode = ForceMode::force);
    void add_torque(Vec3 torque, ForceMode mode = ForceMode::force);
    void add_relative_torque(Vec3 torque, ForceMode mode = ForceMode::force);
    // Pushes away from `centre` with force × (1 − distance / radius); see PhysicsWorld.
    void add_explosion_force(float force, Vec3 centre, float radius, float upwards = 0,
                             ForceMode mode = ForceMode::force);

    bool kinematic() const { return is_kinematic; }
    void set_kinematic(bool on);
    bool gravity() const { return use_gravity; }
    void set_gravity(bool on);
    float get_mass() const { return mass; }
    // Ignored (with a log line) unless finite and above zero.
    void set_mass(float kg);
    void set_drag(float d);
    void set_angular_drag(float d);
    std::uint8_t get_constraints() const { return static_cast<std::uint8_t>(constraints); }
    void set_constraints(std::uint8_t flags);

    // Centre of mass in the object's frame; computed from the colliders until set.
    Vec3 center_of_mass() const;
    void set_center_of_mass(Vec3 local);
    void reset_center_of_mass();
    Vec3 world_center_of_mass() const;

    // Kinematic: moves there over the next step, pushing what is in the way. Dynamic: placed
    // there at once.
    void move_position(Vec3 p);
    void move_rotation(Quat r);
    // World pose of the body (the object's pose once the step has been written back).
    Vec3 position() const;
    Quat rotation() const;
    void wake_up();
    bool is_sleeping() const;

    // The world handle while the body is simulated (enabled on an active object).
    BodyId id() const { return live_.id; }
    // Colliders that make up this body's shape, copied (into `out`, replacing what it held), so
    // a loop over them may disable or deactivate them.
    std::size_t colliders(std::vector<Collider*>& out) const {
        out.assign(live_.attached.begin(), live_.attached.end());
        return out.size();
    }
    std::vector<Collider*> colliders() const { return live_.attached; }

    void on_enable() override;
    void on_disable() override;

    static void describe(TypeBuilder<Rigidbody>& b) {
        b.field("mass", &Rigidbody::mass)
            .field("drag", &Rigidbody::drag)
            .field("angular_drag", &Rigidbody::angular_drag)
            .field("use_gravity", &Rigidbody::use_gravity)
            .field("is_kinematic", &Rigidbody::is_kinematic)
            .field("constraints", &Rigidbody::constraints)
            .field("interpolate", &Rigidbody::interpolate)
            .message("wake_up", &Rigidbody::wake_up);
        b.validate(&Rigidbody::validate);
    }
    static std::string validate(const Component& c);

private:
    friend class Physics;
    friend class Collider;

    // Run-time state (copies of objects copy registered fields only, so never this).
    struct Live {
        Physics* physics = nullptr;
        BodyId id;
        std::uint32_t slot = 0;    // in the service's body table
        std::int32_t listed = -1;  // index in the service's list of live bodies
        std::uint32_t written = 0; // the service's step stamp when last written back
        std::vector<Collider*> attached;
        std::vector<CharacterJoint*> joints; // made joints it is part of
        // Field values last handed to the world, to notice direct writes.
        float mass = 1, drag = 0, angular_drag = 0.05f;
        bool use_gravity = true, is_kinematic = false;
        std::int32_t constraints = 0;
    };
    Live live_;
};

} // namespace hc
