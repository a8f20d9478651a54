// Crouching: the capsule halves while crouch is held on the ground and stands back up only
// when nothing on ground_layer is over the head.

#include "platform/core/scene.hpp"
#include "platform/physics/physics.hpp"
#include "player/third_person_character.hpp"

namespace hc {

// Sweeps a sphere of half the capsule's radius upwards. With radius 0.3 and standing height 1.6 it
// starts 0.15 above the body's position and travels 1.45, so its centre ends at 1.6. The length
// uses the saved height, because the current one may be halved. A missing capsule, body or physics
// service counts as free headroom.
bool ThirdPersonCharacter::headroom_blocked() {
    const CapsuleCollider* capsule = m_Capsule.get();
    const Rigidbody* body = m_Rigidbody.get();
    Physics* physics = scene().service<Physics>();
    if (!capsule || !body || !physics)
        return false;
    const float half_radius = capsule->radius * 0.5f;
    const Vec3 origin = body->position() + Vec3::up() * half_radius;
    const float length = m_CapsuleHeight - half_radius;
    return physics
        ->sphere_cast(origin, half_radius, Vec3::up(), length,
                      static_cast<std::uint32_t>(ground_layer), QueryTriggers::ignore)
        .has_value();
}

void ThirdPersonCharacter::scale_capsule_for_crouching(bool crouch, std::optional<bool>& blocked) {
    CapsuleCollider* capsule = m_Capsule.get();
    if (!capsule)
        return;
    if (m_IsGrounded && crouch) {
        // Without this return every step with the key held would halve the capsule again: 1.6,
        // 0.8, 0.4.
        if (m_Crouching)
            return;
        capsule->set_height(capsule->height * 0.5f);
        capsule->set_center(capsule->center * 0.5f);
        m_Crouching = true;
        return;
    }
    // Also reached in the air with crouch held. The answer is kept in `blocked` for
    // prevent_standing_in_low_headroom.
    blocked = headroom_blocked();
    if (*blocked) {
        m_Crouching = true;
        return;
    }
    capsule->set_height(m_CapsuleHeight);
    capsule->set_center(m_CapsuleCenter);
    m_Crouching = false;
}

void ThirdPersonCharacter::prevent_standing_in_low_headroom(std::optional<bool>& blocked) {
    if (m_Crouching)
        return;
    if (!blocked)
        blocked = headroom_blocked();
    if (*blocked)
        m_Crouching = true;
}

} // namespace hc
