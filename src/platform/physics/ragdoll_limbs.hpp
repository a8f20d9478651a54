#pragma once
// The limbs of a ragdoll: every body and collider in the hierarchy under a skeleton root (the
// root included), switched together between following their bones (kinematic with colliders
// off, while the animation moves the skeleton) and falling under physics (dynamic with
// colliders on, held together by their joints). Also the pose of every bone: the rest pose,
// recorded when the limbs are collected and put back when the body gets up (nothing else
// straightens a skeleton once it has fallen), and a stored pose to blend from.
//
// A plain value kept by the component that owns the ragdoll; it holds handles, so limbs that
// are destroyed are skipped. Only collect() allocates.

#include "platform/core/handle.hpp"
#include "platform/core/math.hpp"

#include <vector>

namespace hc {

class Collider;
class Rigidbody;
class Transform;

class RagdollLimbs {
public:
    struct Bone {
        Ref<Transform> transform;
        Vec3 rest_position{}; // local
        Quat rest_rotation{};
        Vec3 stored_position{}; // world
        Quat stored_rotation{};
    };

    // Takes the bodies, colliders and bones under `skeleton_root`, depth first, the root first,
    // and each bone's local pose as its rest pose. Replaces what was collected before.
    void collect(Transform& skeleton_root);

    // Kinematic with colliders off (true), or dynamic with colliders on.
    void set_kinematic(bool on);

    // Each bone's local pose moves towards its rest pose by `amount` (clamped to 0..1; 1 puts
    // it there).
    void restore_rest_pose(float amount = 1);
    // Records each bone's world pose as the stored pose.
    void store_pose();
    // Moves `bone` towards its stored world pose by `amount` (0..1): its position along a
    // straight line, its rotation by spherical interpolation. False when `bone` is not one of
    // the collected bones.
    bool blend_to_stored(Transform& bone, float amount);

    const std::vector<Ref<Rigidbody>>& bodies() const { return bodies_; }
    const std::vector<Ref<Collider>>& colliders() const { return colliders_; }
    const std::vector<Bone>& bones() const { return bones_; }
    const Bone* find(const Transform& bone) const;

private:
    void add(Transform& t);

    std::vector<Ref<Rigidbody>> bodies_;
    std::vector<Ref<Collider>> colliders_;
    std::vector<Bone> bones_;
};

} // namespace hc
