#pragma once
// Bare Bullet baselines for the physics benchmarks: the same queries straight through Bullet
// on a PhysicsWorld's own collision world, and a plain Bullet world set up the way one would
// for a city of static geometry. They measure what the wrapper costs; the game never uses them.

#include "platform/physics/physics_world.hpp"

#include <memory>

namespace hc::physics_reference {

// Closest hit of a plain Bullet ray test, no filtering; true when something was hit.
bool raycast(const PhysicsWorld& world, Vec3 from, Vec3 to);

// Closest hit of a plain Bullet ray test that skips one body (as a car's wheel rays skip the
// car); true when something was hit.
bool raycast_skipping(const PhysicsWorld& world, Vec3 from, Vec3 to, BodyId skip);

// Objects a plain Bullet contact test finds touching a sphere.
int overlap_sphere(const PhysicsWorld& world, Vec3 centre, float radius);

// Static boxes kept out of the per-step bounds update and out of static-static pairs: as
// sleeping objects of the dynamics world (the usual tuning) or, with `broadphase_statics`, in
// the broadphase alone as PhysicsWorld keeps them. Dynamic boxes never sleep.
class BareWorld {
public:
    explicit BareWorld(bool broadphase_statics = false);
    ~BareWorld();
    BareWorld(const BareWorld&) = delete;
    BareWorld& operator=(const BareWorld&) = delete;

    void add_static_box(Vec3 centre, Vec3 size);
    // Returns the body's index.
    std::size_t add_dynamic_box(Vec3 centre, Vec3 size, float mass);
    // An upright capsule of `height` from end to end (a character's body).
    std::size_t add_dynamic_capsule(Vec3 centre, float radius, float height, float mass);
    // A cone and twist joint hanging `limb` from `parent` at the world point `anchor`, its twist
    // axis along the frame's x.
    void add_joint(std::size_t limb, std::size_t parent, Vec3 anchor, Quat frame, float swing1,
                   float swing2, float twist);
    void step(float dt);
    Vec3 dynamic_position(std::size_t i) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace hc::physics_reference
