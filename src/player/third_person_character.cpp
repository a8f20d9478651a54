/*
 * Turns a desired world-space velocity into turning, movement and animation. Move is the entry
 * point: it converts the request into local turn and forward amounts, rotates the body, then runs
 * ground or air handling, the crouch steps and the animator. on_start has to run first, since it
 * looks up the components and records the capsule's size. Static flags on Player_Tps_Controller
 * switch the flying, aiming and flash-running behaviour.
 */
#include "player/third_person_character.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/statics.hpp"
#include "platform/core/time.hpp"
#include "platform/core/transform.hpp"
#include "player/player_tps_controller.hpp"

#include <cmath>

namespace hc {

namespace {
// The constant exists for its initialiser, which registers the reset at program start. Clearing
// the reference lets on_create claim it again.
const bool registered = [] {
    on_reset_statics([] { ThirdPersonCharacter::tp_character = {}; });
    return true;
}();
} // namespace

void ThirdPersonCharacter::describe(TypeBuilder<ThirdPersonCharacter>& b) {
    using T = ThirdPersonCharacter;
    b.field("jump_joystick_guide", &T::jump_joystick_guide)
        .field("falcon_fly", &T::falcon_fly)
        .field("m_MovingTurnSpeed", &T::m_MovingTurnSpeed)
        .field("m_StationaryTurnSpeed", &T::m_StationaryTurnSpeed)
        .field("m_JumpPower", &T::m_JumpPower)
        .field("m_GravityMultiplier", &T::m_GravityMultiplier)
        .field("m_RunCycleLegOffset", &T::m_RunCycleLegOffset)
        .field("m_MoveSpeedMultiplier", &T::m_MoveSpeedMultiplier)
        .field("m_AnimSpeedMultiplier", &T::m_AnimSpeedMultiplier)
        .field("m_GroundCheckDistance", &T::m_GroundCheckDistance)
        .field("ground_layer", &T::ground_layer);
}

void ThirdPersonCharacter::on_create() {
    // The first instance keeps the shared reference; later ones do not replace it.
    if (!tp_character)
        tp_character = this;
}

void ThirdPersonCharacter::on_start() {
    m_Animator = get_component<Animator>();
    first_rot_player = transform().euler_angles();
    m_Rigidbody = get_component<Rigidbody>();
    m_Capsule = get_component<CapsuleCollider>();
    if (CapsuleCollider* capsule = m_Capsule.get()) {
        // Records the capsule's size at start, before Move can scale it for crouching.
        m_CapsuleHeight = capsule->height;
        m_CapsuleCenter = capsule->center;
    }
    if (Animator* animator = m_Animator.get())
        spine = animator->get_bone_transform(HumanBone::chest);
    // Turning is the mover's job alone: contacts must not tip the character over.
    if (Rigidbody* body = m_Rigidbody.get())
        body->set_constraints(body->get_constraints() | freeze_rotation);
    m_OrigGroundCheckDistance = m_GroundCheckDistance;
}

// Limits an oversized request to unit length: a length of 2 stays 2, but 3 becomes 1. The order
// matters, since each later step uses the amounts computed before it.
void ThirdPersonCharacter::Move(Vec3 move, bool crouch, bool jump) {
    // A broken desired velocity (say from a path query) must not poison the heading.
    if (!move.finite())
        move = Vec3{};
    // Up to twice the unit length passes as it is: running asks for 2.
    if (move.magnitude() > 2)
        move = move.normalized();
    move = transform().inverse_transform_direction(move);
    if (Player_Tps_Controller::isflying) {
        // This branch does no ground check or projection and leaves m_TurnAmount as it was.
        m_ForwardAmount = move.z;
    } else {
        check_ground_status();
        move = project_on_plane(move, m_GroundNormal);
        // The angle is in radians from straight ahead: local (0, 0, 1) gives 0, and (1, 0, 1)
        // gives about 0.785 to the right.
        m_TurnAmount = std::atan2(move.x, move.z);
        m_ForwardAmount = move.z;
    }
    const float dt = time().delta_time();
    apply_extra_turn_rotation(dt);
    if (m_IsGrounded)
        handle_grounded_movement(crouch, jump);
    else
        handle_airborne_movement();
    // Starts empty on each call, so no headroom result carries over from an earlier frame.
    std::optional<bool> blocked;
    scale_capsule_for_crouching(crouch, blocked);
    prevent_standing_in_low_headroom(blocked);
    update_animator(move, dt);
}

void ThirdPersonCharacter::apply_extra_turn_rotation(float dt) {
    // A forward amount of 0 gives the stationary turn speed and 1 gives the moving one.
    const float turn_speed = lerpf(m_StationaryTurnSpeed, m_MovingTurnSpeed, m_ForwardAmount);
    if (Player_Tps_Controller::shoot_pressed && m_ForwardAmount != 0) {
        // Aiming: the body faces where the crosshair points.
        const Player_Tps_Controller* player = Player_Tps_Controller::tps_controller.get();
        if (const Transform* crosshair = player ? player->crosshair.get() : nullptr) {
            const Vec3 e = crosshair->euler_angles();
            transform().set_rotation(Quat::euler(0, e.y, e.z));
        }
        // Returns even when no crosshair was found, so steering does not turn the body while it
        // aims on the move. Aiming at a standstill takes the ordinary turn below.
        return;
    }
    // With a turn amount of 0.5, a turn speed of 360 and a 0.02 s frame, this gives 3.6 degrees.
    float degrees = m_TurnAmount * turn_speed * dt;
    if (Player_Tps_Controller::flash_mode)
        degrees *= m_MoveSpeedMultiplier;
    if (degrees != 0)
        transform().set_rotation(Quat::angle_axis(degrees, Vec3::up()) * transform().rotation());
}

void ThirdPersonCharacter::default_player_rot_pos() {
    // Resets pitch and roll but keeps the yaw, which is read as a world angle and written as a
    // local one.
    transform().set_local_euler_angles({0, transform().euler_angles().y, 0});
}

} // namespace hc
