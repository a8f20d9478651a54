/*
 * Walks a transform hierarchy once into flat lists of bodies, colliders and bones, which the other
 * methods then loop over through handles that may have gone empty. collect() has to come first,
 * and store_pose() before a blend that should start from the current pose; until then the stored
 * pose is the world pose at collection.
 */
#include "platform/physics/ragdoll_limbs.hpp"

#include "platform/core/game_object.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"

namespace hc {

void RagdollLimbs::collect(Transform& skeleton_root) {
    bodies_.clear();
    colliders_.clear();
    bones_.clear();
    add(skeleton_root);
}

void RagdollLimbs::add(Transform& t) {
    bones_.push_back(
        {Ref<Transform>(t), t.local_position(), t.local_rotation(), t.position(), t.rotation()});
    for (const auto& comp : t.game_object().components()) {
        // A component goes into one list at most, and inactive or disabled ones are not filtered
        // out.
        if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()))
            bodies_.emplace_back(rb);
        else if (auto* c = dynamic_cast<Collider*>(comp.get()))
            colliders_.emplace_back(c);
    }
    for (Transform* child : t.children())
        add(*child);
}

void RagdollLimbs::set_kinematic(bool on) {
    for (const Ref<Rigidbody>& rb : bodies_)
        if (Rigidbody* b = rb.get())
            b->set_kinematic(on);
    // Overwrites the enabled state, so a collider switched off separately comes back on with `on`
    // false.
    for (const Ref<Collider>& c : colliders_)
        if (Collider* collider = c.get())
            collider->set_enabled(!on);
}

void RagdollLimbs::restore_rest_pose(float amount) {
    const float t = clamp01(amount);
    for (const Bone& b : bones_)
        if (Transform* bone = b.transform.get()) {
            // Works from the current pose, so calls add up: two calls with 0.5 leave a quarter of
            // the way.
            bone->set_local_position(lerp(bone->local_position(), b.rest_position, t));
            bone->set_local_rotation(slerp(bone->local_rotation(), b.rest_rotation, t));
        }
}

void RagdollLimbs::store_pose() {
    for (Bone& b : bones_)
        if (const Transform* bone = b.transform.get()) {
            b.stored_position = bone->position();
            b.stored_rotation = bone->rotation();
        }
}

const RagdollLimbs::Bone* RagdollLimbs::find(const Transform& bone) const {
    for (const Bone& b : bones_)
        if (b.transform.get() == &bone)
            return &b;
    return nullptr;
}

bool RagdollLimbs::blend_to_stored(Transform& bone, float amount) {
    const Bone* b = find(bone);
    if (!b)
        return false;
    const float t = clamp01(amount);
    // Sets a world pose, which carries the children along; blend parents before their children.
    bone.set_position_and_rotation(lerp(bone.position(), b->stored_position, t),
                                   slerp(bone.rotation(), b->stored_rotation, t));
    return true;
}

} // namespace hc
