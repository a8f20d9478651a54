// The blend back from a fallen pose: the root is put under the fallen hips, on the ground and
// turned the way the body lies, then the hips are eased from the fallen pose into the get-up
// animation; when the blend ends the humanoid is animated again.

#include "npc/enemy_subscribe.hpp"
#include "npc/ragdoll_helper.hpp"
#include "platform/animation/animator.hpp"
#include "platform/animation/human_bone.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/core/transform.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/rigidbody.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace hc {

namespace {
constexpr float kUpperBodyBackDelay = 2.1f;

// Flattened onto the ground plane and normalised; false when nothing is left.
bool flat_direction(Vec3 v, Vec3& out) {
    v.y = 0;
    const float len = v.magnitude();
    if (!(len > 1e-4f))
        return false;
    out = v * (1 / len);
    return true;
}

bool part_of(const Transform& t, const Transform& root) {
    for (const Transform* p = &t; p; p = p->parent())
        if (p == &root)
            return true;
    return false;
}
} // namespace

void RagdollHelper::late_update() {
    if (state != RagdollState::blendToAnim)
        return;
    Transform* hips = bone(HumanBone::hips);
    const float now = time().time();
    if (hips && now <= ragdollingEndTime + mecanimToGetUpTransitionTime)
        realign_root(*hips);
    const float blend_time = ragdollToMecanimBlendTime > 0 ? ragdollToMecanimBlendTime : 1e-6f;
    const float b = std::clamp(
        1 - (now - ragdollingEndTime - mecanimToGetUpTransitionTime) / blend_time, 0.0f, 1.0f);
    if (hips)
        if (const RagdollLimbs::Bone* part = limbs.find(*hips)) {
            // The animation's pose of the hips this frame, eased towards the fallen one.
            hips->set_local_position(part->rest_position);
            hips->set_local_rotation(part->rest_rotation);
            limbs.blend_to_stored(*hips, b);
        }
    if (b <= 0)
        finish_blend();
}

void RagdollHelper::realign_root(Transform& hips) {
    Transform& root = transform();
    const Vec3 p = root.position() + (ragdolledHipPosition - hips.position());
    float ground = 0;
    if (Physics* physics = scene().service<Physics>()) {
        physics->raycast_all(p, Vec3{0, -1, 0}, kUnlimited, ground_hits_);
        for (const Physics::Hit& h : ground_hits_)
            if (h.collider && !part_of(h.collider->transform(), root))
                ground = std::max(ground, h.point.y);
    }
    root.set_position({p.x, ground, p.z});

    const Transform* head = bone(HumanBone::head);
    const Transform* left = bone(HumanBone::left_foot);
    const Transform* right = bone(HumanBone::right_foot);
    Vec3 fallen{}, animated{};
    if (head && left && right &&
        flat_direction(ragdolledHeadPosition - ragdolledFeetPosition, fallen) &&
        flat_direction(head->position() - (left->position() + right->position()) * 0.5f, animated))
        root.set_rotation(Quat::from_to(animated, fallen) * root.rotation());
}

void RagdollHelper::finish_blend() {
    state = RagdollState::animated;
    if (is_character()) {
        set_layer("Enemy");
        if (EnemySubscribe* e = enemy_script.get())
            e->set_enabled(true);
        invoke("delay", kUpperBodyBackDelay);
    } else if (is_player()) {
        set_layer("Player");
    }
    if (Rigidbody* body = m_rigidbody.get())
        body->set_kinematic(false);
    get_up_bools_off();
}

} // namespace hc
