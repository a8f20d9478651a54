// Locomotion: one wish per frame (a world-space desired velocity) turned into heading, ground
// contact, extra gravity while airborne, crouch sizing, the animator's locomotion parameters
// and, on the ground, body velocity from the animation's root motion. Footsteps are
// animation events of the walk cycle.

#include "npc/enemy_subscribe.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/core/transform.hpp"
#include "platform/physics/physics.hpp"

#include <cmath>

namespace hc {

namespace {
constexpr float kDamp = 0.1f;
constexpr float kProbeLift = 0.1f;
constexpr float kMinGroundCheck = 0.1f;
constexpr float kRisingGroundCheck = 0.01f;

const AnimatorHash kForward = animator_hash("Forward");
const AnimatorHash kTurn = animator_hash("Turn");
const AnimatorHash kOnGround = animator_hash("OnGround");
const AnimatorHash kJump = animator_hash("Jump");
const AnimatorHash kJumpLeg = animator_hash("JumpLeg");
} // namespace

void EnemySubscribe::Move(Vec3 move, bool crouch, bool jump) {
    // A broken desired velocity must not poison the heading.
    if (!move.finite())
        move = Vec3{};
    if (move.magnitude() > 2)
        move = move.normalized();
    move = transform().inverse_transform_direction(move);
    check_ground_status();
    move = project_on_plane(move, m_GroundNormal);
    m_TurnAmount = std::atan2(move.x, move.z);
    m_ForwardAmount = move.z;

    const float dt = time().delta_time();
    const float rate = lerpf(TP_character_ai.m_StationaryTurnSpeed,
                             TP_character_ai.m_MovingTurnSpeed, m_ForwardAmount);
    const float degrees = m_TurnAmount * rate * dt;
    if (degrees != 0)
        transform().set_rotation(Quat::angle_axis(degrees, Vec3::up()) * transform().rotation());

    if (m_IsGrounded)
        handle_grounded_movement(crouch, jump);
    else
        handle_airborne_movement();
    // A character standing at full height that is not asked to crouch keeps its capsule
    // whatever is overhead, so the headroom is probed only from a crouch.
    if (crouch || m_Crouching) {
        std::optional<bool> blocked;
        scale_capsule_for_crouching(crouch, blocked);
        // Headroom: standing up under a low ceiling waits until the head is clear.
        if (!m_Crouching) {
            if (!blocked)
                blocked = headroom_blocked();
            if (*blocked)
                m_Crouching = true;
        }
    }
    update_animator(move, dt);
}

void EnemySubscribe::check_ground_status() {
    if (TP_character_ai.m_GroundCheckDistance < kMinGroundCheck)
        TP_character_ai.m_GroundCheckDistance = kMinGroundCheck;
    Physics* physics = scene().service<Physics>();
    const Vec3 origin = transform().position() + Vec3::up() * kProbeLift;
    // Triggers (path nodes, pickups) are not ground.
    const auto hit =
        physics ? physics->raycast(origin, Vec3::down(), TP_character_ai.m_GroundCheckDistance,
                                   kDefaultRaycastLayers, QueryTriggers::ignore)
                : std::nullopt;
    if (hit) {
        m_GroundNormal = hit->normal;
        m_IsGrounded = true;
    } else {
        m_IsGrounded = false;
        m_GroundNormal = Vec3::up();
    }
    if (Animator* animator = m_Animator.get())
        animator->apply_root_motion = m_IsGrounded;
}

void EnemySubscribe::handle_grounded_movement(bool crouch, bool jump) {
    Animator* animator = m_Animator.get();
    if (!jump || crouch || !animator || !animator->is_name("Grounded", 0))
        return;
    if (Rigidbody* body = m_Rigidbody.get()) {
        const Vec3 v = body->velocity();
        body->set_velocity({v.x, TP_character_ai.m_JumpPower, v.z});
    }
    m_IsGrounded = false;
    animator->apply_root_motion = false;
    TP_character_ai.m_GroundCheckDistance = kMinGroundCheck;
}

void EnemySubscribe::handle_airborne_movement() {
    Rigidbody* body = m_Rigidbody.get();
    Physics* physics = scene().service<Physics>();
    if (!body || !physics)
        return;
    const Vec3 g = physics->gravity();
    body->add_force(g * TP_character_ai.m_GravityMultiplier - g);
    // Falling probes the full length so the landing is caught; rising keeps it short so the
    // body does not snap back while leaving the ground.
    TP_character_ai.m_GroundCheckDistance =
        body->velocity().y < 0 ? m_OrigGroundCheckDistance : kRisingGroundCheck;
}

bool EnemySubscribe::headroom_blocked() {
    const CapsuleCollider* capsule = m_Capsule.get();
    const Rigidbody* body = m_Rigidbody.get();
    Physics* physics = scene().service<Physics>();
    if (!capsule || !body || !physics)
        return false;
    const float r = capsule->radius * k_Half;
    const Vec3 origin = body->position() + Vec3::up() * r;
    return physics
        ->sphere_cast(origin, r, Vec3::up(), m_CapsuleHeight - r, kAllLayers, QueryTriggers::ignore)
        .has_value();
}

void EnemySubscribe::scale_capsule_for_crouching(bool crouch, std::optional<bool>& blocked) {
    CapsuleCollider* capsule = m_Capsule.get();
    if (!capsule)
        return;
    if (m_IsGrounded && crouch) {
        if (m_Crouching)
            return;
        capsule->set_height(capsule->height * k_Half);
        capsule->set_center(capsule->center * k_Half);
        m_Crouching = true;
        return;
    }
    blocked = headroom_blocked();
    if (*blocked) {
        m_Crouching = true;
        return;
    }
    if (m_Crouching) {
        capsule->set_height(m_CapsuleHeight);
        capsule->set_center(m_CapsuleCenter);
    }
    m_Crouching = false;
}

void EnemySubscribe::update_animator(Vec3 move, float dt) {
    Animator* animator = m_Animator.get();
    if (!animator)
        return;
    animator->set_float(kForward, m_ForwardAmount, kDamp, dt);
    animator->set_float(kTurn, m_TurnAmount, kDamp, dt);
    animator->set_bool(kOnGround, m_IsGrounded);
    if (!m_IsGrounded) {
        if (const Rigidbody* body = m_Rigidbody.get())
            animator->set_float(kJump, body->velocity().y);
    } else {
        const float phase =
            repeat(animator->normalized_time(0) + TP_character_ai.m_RunCycleLegOffset, 1);
        animator->set_float(kJumpLeg, (phase < 0.5f ? 1.0f : -1.0f) * m_ForwardAmount);
    }
    animator->set_speed(
        m_IsGrounded && move.sqr_magnitude() > 0 ? TP_character_ai.m_AnimSpeedMultiplier : 1.0f);
}

void EnemySubscribe::on_animator_move() {
    const Animator* animator = m_Animator.get();
    Rigidbody* body = m_Rigidbody.get();
    const float dt = time().delta_time();
    if (!m_IsGrounded || dt <= 0 || !animator || !body)
        return;
    Vec3 v = animator->delta_position() * TP_character_ai.m_MoveSpeedMultiplier / dt;
    v.y = body->velocity().y;
    body->set_velocity(v);
}

void EnemySubscribe::target_rotation_axis() {
    if (const Transform* t = target.get())
        transform().look_at(t->position());
}

void EnemySubscribe::walksound() {
    play_once(walksound_1);
}

void EnemySubscribe::walksound2() {
    play_once(walksound_2);
}

} // namespace hc
