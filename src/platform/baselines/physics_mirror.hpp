#pragma once
// A plain Bullet world holding what a PhysicsWorld holds at the moment it is made: the same
// static colliders and triggers (in the broadphase alone, as ours keeps them), the same bodies
// with their shapes (compounds with the same parts), masses, inertia, gravity, factors and
// collision groups, the bodies' triggers as objects that follow them after each step, the
// usual way with the library, and the acting joints (stepped in the same parts as ours). Pairs are
// filtered the way ours are (no static pairs, no pairs within one body, the layer groups), so both
// worlds meet the same pairs. For the benchmarks only: it measures what the library alone costs for
// the same world.

#include "platform/physics/physics_world.hpp"

#include <array>
#include <memory>
#include <span>

namespace hc::physics_reference {

class MirrorWorld {
public:
    explicit MirrorWorld(const PhysicsWorld& ours);
    ~MirrorWorld();
    MirrorWorld(const MirrorWorld&) = delete;
    MirrorWorld& operator=(const MirrorWorld&) = delete;

    // Every mirrored body takes the pose its original has now, and a dynamic one its
    // velocities too, so that both worlds meet the same pairs and contacts.
    void follow(const PhysicsWorld& ours);
    // One step of dt, then the bodies' triggers are put where their bodies went.
    void step(float dt);
    // Closest-hit rays from `points` (in the frame of the object carrying `body`) straight down
    // that object's own axis, as far as ours reach, leaving the body itself out and the layers
    // outside `layer_mask`; returns the number of hits.
    int cast_down(BodyId body, std::span<const Vec3> points, std::uint32_t layer_mask);

    // Puts the copy of the object carrying `body` at `position` (its rotation kept) moving at
    // `velocity`, its triggers with it: a character put where its crowd agent walked.
    void place(BodyId body, Vec3 position, Vec3 velocity);
    // Whether the body was in ours' world when the copy was made.
    bool copied(BodyId body) const;
    // Closest hit of a ray on `layer_mask` that passes through triggers, as the characters'
    // ground probes.
    bool raycast_solid(Vec3 from, Vec3 to, std::uint32_t layer_mask) const;

    std::size_t body_count() const;
    std::size_t static_count() const;   // static colliders and triggers
    std::size_t follower_count() const; // the bodies' triggers
    std::size_t joint_count() const;    // acting joints

    // What a copy holds of ours: the bodies in the world and the acting joints. A copy is
    // stale when these change (a character comes from its pool, a ragdoll falls).
    static std::array<std::size_t, 2> members(const PhysicsWorld& ours);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace hc::physics_reference
