#pragma once
// The rigid-body world: bodies, colliders, triggers, contacts, queries and layers.
//
// A body is the dynamic (or kinematic) part of an object; its solid colliders, on the object
// itself or on children without a body of their own, form one compound shape. Colliders
// without a body are static: they never move by themselves, are never part of the per-step
// bounds update, and can be moved cheaply with set_collider_pose.
//
// Events are buffered during step() and read after it; they stay valid until the next step.
// Disabling or destroying a collider (or its body) drops its overlaps without an end event.
// Operations on a stale or empty handle do nothing; getters then return zero values.
// Not thread-safe: queries share scratch buffers.

#include "platform/physics/physics_types.hpp"

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace hc {

class PhysicsWorld {
public:
    explicit PhysicsWorld(const WorldDesc& desc = {});
    ~PhysicsWorld();
    PhysicsWorld(PhysicsWorld&&) noexcept;
    PhysicsWorld& operator=(PhysicsWorld&&) noexcept;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Advances the simulation by dt seconds in one step (cut into WorldDesc::joint_substeps
    // parts while joints act on awake bodies); dt ≤ 0 or non-finite does nothing but clear
    // the events.
    void step(float dt);

    Vec3 gravity() const;
    void set_gravity(Vec3 g);

    // Layers: whether solids and triggers on layer a meet those on layer b (symmetric;
    // everything meets everything at first). Queries use their own masks.
    void set_layers_collide(int a, int b, bool collide);
    bool layers_collide(int a, int b) const;
    // The whole table at once: entry l is the mask of layers that layer l meets.
    void set_layer_masks(const std::array<std::uint32_t, kLayerCount>& masks);

    // Bodies.
    BodyId create_body(const BodyDesc& desc);
    // The body's colliders stay where they are as static colliders.
    void destroy_body(BodyId id);
    bool valid(BodyId id) const;
    // A disabled body and all its colliders are out of the world. Re-enabling puts them back
    // at rest (velocities zero) where the body was.
    void set_body_enabled(BodyId id, bool on);
    bool body_enabled(BodyId id) const;

    // World pose of the object carrying the body (not of its centre of mass). Setting it
    // teleports the body; move_kinematic moves a kinematic body so that it pushes what it
    // meets on the way (its velocity follows from the move over the next step).
    Pose body_pose(BodyId id) const;
    void set_body_pose(BodyId id, const Pose& pose);
    void move_kinematic(BodyId id, const Pose& pose);

    Vec3 velocity(BodyId id) const;
    void set_velocity(BodyId id, Vec3 v);
    Vec3 angular_velocity(BodyId id) const;
    // Velocity of the body's material at a world point: its linear velocity plus the turn of
    // the point about the centre of mass.
    Vec3 point_velocity(BodyId id, Vec3 point) const;
    void set_angular_velocity(BodyId id, Vec3 w);
    void add_force(BodyId id, Vec3 force, ForceMode mode = ForceMode::force);
    // Force at a world point: adds the torque of its lever about the centre of mass.
    void add_force_at(BodyId id, Vec3 force, Vec3 point, ForceMode mode = ForceMode::force);
    void add_torque(BodyId id, Vec3 torque, ForceMode mode = ForceMode::force);
    // Pushes the body away from `centre` along centre → centre of mass with
    // force × (1 − distance / radius); nothing at or beyond the radius. The centre is lowered
    // by `upwards_modifier` for the direction only, which lifts what it pushes. A body at the
    // centre is pushed straight up.
    void add_explosion_force(BodyId id, float force, Vec3 centre, float radius,
                             float upwards_modifier = 0, ForceMode mode = ForceMode::force);

    float mass(BodyId id) const;
    void set_mass(BodyId id, float kg); // throws std::invalid_argument unless finite and > 0
    bool kinematic(BodyId id) const;
    void set_kinematic(BodyId id, bool on);
    bool use_gravity(BodyId id) const;
    void set_use_gravity(BodyId id, bool on);
    std::uint8_t freeze(BodyId id) const;
    void set_freeze(BodyId id, std::uint8_t flags);
    void set_drag(BodyId id, float drag, float angular_drag);
    float drag(BodyId id) const;
    float angular_drag(BodyId id) const;
    // Centre of mass in the object's frame. Computed from the solid colliders (by volume)
    // until set; reset_center_of_mass goes back to the computed one.
    Vec3 center_of_mass(BodyId id) const;
    Vec3 world_center_of_mass(BodyId id) const;
    void set_center_of_mass(BodyId id, Vec3 local);
    void reset_center_of_mass(BodyId id);
    bool sleeping(BodyId id) const;
    void wake_up(BodyId id);
    std::uint64_t body_user(BodyId id) const;
    // The body's colliders, in creation order.
    std::span<const ColliderId> body_colliders(BodyId id) const;

    // Colliders. Throws std::invalid_argument for a negative or non-finite size, radius,
    // height or centre, or a layer outside 0..31.
    ColliderId create_collider(const ColliderDesc& desc);
    void destroy_collider(ColliderId id);
    bool valid(ColliderId id) const;
    void set_collider_enabled(ColliderId id, bool on);
    bool collider_enabled(ColliderId id) const;
    void set_collider_shape(ColliderId id, const ShapeDesc& shape); // throws as create
    const ShapeDesc& collider_shape(ColliderId id) const;
    // World pose for a static collider, pose relative to the body's object otherwise.
    void set_collider_pose(ColliderId id, const Pose& pose);
    Pose collider_pose(ColliderId id) const;
    // Moves the collider onto a body (pose relative to the body's object) or, with an empty
    // body, makes it static at the world pose given.
    void set_collider_body(ColliderId id, BodyId body, const Pose& pose);
    BodyId collider_body(ColliderId id) const;
    void set_trigger(ColliderId id, bool on);
    bool is_trigger(ColliderId id) const;
    void set_collider_layer(ColliderId id, int layer);
    int collider_layer(ColliderId id) const;
    std::uint64_t collider_user(ColliderId id) const;

    // Joints. Throws std::invalid_argument for a missing or repeated body, limits out of range
    // or axes that are zero or parallel. Destroying either body destroys the joint. A joint
    // acts while both bodies are in the world and at least one of them is dynamic.
    JointId create_joint(const JointDesc& desc);
    void destroy_joint(JointId id);
    bool valid(JointId id) const;
    // The joint frame at rest in the connected body's object frame (the world's without one):
    // what JointDesc::rest takes to make the joint again with the same rest pose.
    Pose joint_rest(JointId id) const;
    // Whether the joint acts in the next step.
    bool joint_active(JointId id) const;
    std::uint64_t joint_user(JointId id) const;
    std::span<const JointId> body_joints(BodyId id) const;

    // Queries. A non-finite origin or direction, a zero direction, a negative distance or a
    // negative radius finds nothing. Rays and casts do not see colliders they start inside.
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float max_distance = kUnlimited,
                                      const QueryFilter& filter = {}) const;
    // Every hit along the ray, nearest first, in `out` (cleared first); returns the count.
    std::size_t raycast_all(Vec3 origin, Vec3 direction, float max_distance,
                            std::vector<RaycastHit>& out, const QueryFilter& filter = {}) const;
    std::optional<RaycastHit> sphere_cast(Vec3 origin, float radius, Vec3 direction,
                                          float max_distance = kUnlimited,
                                          const QueryFilter& filter = {}) const;
    // Colliders touching the sphere, nearest surface first (ties by handle index).
    std::size_t overlap_sphere(Vec3 centre, float radius, std::vector<OverlapHit>& out,
                               const QueryFilter& filter = {kAllLayers}) const;

    // Results of the last step.
    std::span<const TriggerEvent> trigger_events() const;
    std::span<const ContactEvent> contact_events() const;
    std::span<const ContactPoint> contact_points(const ContactEvent& e) const;
    // Dynamic bodies that moved in the last step (awake): the ones to write back.
    std::span<const BodyId> moved_bodies() const;
    // Bodies taken out of the simulation in the last step for leaving the world bounds.
    std::span<const BodyId> left_bounds() const;

    // Counts, for tests and diagnostics.
    std::size_t body_count() const;
    std::size_t collider_count() const;
    std::size_t joint_count() const;

    struct Impl;
    const Impl& impl() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace hc
