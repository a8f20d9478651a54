// The ground probe, grounded movement (the jump) and airborne movement.

#include "platform/core/scene.hpp"
#include "platform/core/transform.hpp"
#include "platform/physics/physics.hpp"
#include "player/third_person_character.hpp"

#include <array>
#include <string_view>

namespace hc {

namespace {
// Base-layer states a jump may start from.
constexpr std::array<std::string_view, 3> kJumpStates{"Grounded", "GroundedWithBigGuns",
                                                      "GroundedWithShortGuns"};
} // namespace

void ThirdPersonCharacter::check_ground_status() {
    Physics* physics = scene().service<Physics>();
    const Vec3 origin = transform().position() + Vec3::up() * kProbeLift;
    const auto hit =
        physics ? physics->raycast(origin, Vec3::down(), m_GroundCheckDistance + kProbeSlack)
                : std::nullopt;
    Animator* animator = m_Animator.get();
    if (hit) {
        m_GroundNormal = hit->normal;
        m_IsGrounded = true;
    } else {
        m_IsGrounded = false;
        m_GroundNormal = Vec3::up();
    }
    if (animator)
        animator->apply_root_motion = m_IsGrounded;
}

void ThirdPersonCharacter::handle_grounded_movement(bool crouch, bool jump) {
    if (!jump || crouch)
        return;
    const Animator* animator = m_Animator.get();
    if (!animator)
        return;
    // A press during another base-layer state is dropped here, not kept for later.
    const AnimatorStateInfo state = animator->current_state(0);
    bool may_jump = false;
    for (std::string_view name : kJumpStates)
        may_jump = may_jump || state.is_name(name);
    if (!may_jump)
        return;
    if (Rigidbody* body = m_Rigidbody.get()) {
        const Vec3 v = body->velocity();
        body->set_velocity({v.x, m_JumpPower, v.z});
    }
    // Leaving the ground takes effect at once, so on_animator_move does not replace the horizontal
    // speed carried into the jump. The short probe helps avoid finding the ground just left.
    m_IsGrounded = false;
    m_Animator->apply_root_motion = false;
    m_GroundCheckDistance = kProbeLift;
}

void ThirdPersonCharacter::handle_airborne_movement() {
    Rigidbody* body = m_Rigidbody.get();
    Physics* physics = scene().service<Physics>();
    if (!body || !physics)
        return;
    // Adds only the part beyond ordinary gravity: a multiplier of 2 adds g once more, and 1 adds
    // nothing.
    const Vec3 g = physics->gravity();
    body->add_force(g * m_GravityMultiplier - g);
    // Falling probes the full length so the landing is caught; rising keeps it short.
    m_GroundCheckDistance = body->velocity().y < 0 ? m_OrigGroundCheckDistance : kProbeLift;
}

} // namespace hc
