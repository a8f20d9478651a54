// Feeding the animator's locomotion parameters, the flight moves towards the crosshair, and
// root motion turned into body velocity.

#include "game_services/game_service.hpp"
#include "game_services/tutorial_guide.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/core/transform.hpp"
#include "platform/ui/input.hpp"
#include "player/player_tps_controller.hpp"
#include "player/third_person_character.hpp"

#include <cmath>

namespace hc {

namespace {
// Smoothing times passed to set_float together with dt; the turn gets twice the time of the
// forward amount, so it blends in more slowly.
constexpr float kForwardDamp = 0.1f;
constexpr float kTurnDamp = 0.2f;
// Flight speeds towards the crosshair, per unit of forward amount.
constexpr float kAimFlySpeed = 8;
constexpr float kFlySpeed = 10;
constexpr float kBoostFlySpeed = 12;

const AnimatorHash kForward = animator_hash("Forward");
const AnimatorHash kTurn = animator_hash("Turn");
const AnimatorHash kCrouch = animator_hash("Crouch");
const AnimatorHash kOnGround = animator_hash("OnGround");
const AnimatorHash kJump = animator_hash("Jump");
const AnimatorHash kJumpLeg = animator_hash("JumpLeg");

// Looked up on each call, because the controller is reached through a static reference that may be
// empty. On null the callers leave the body where it is.
Transform* crosshair() {
    const Player_Tps_Controller* player = Player_Tps_Controller::tps_controller.get();
    return player ? player->crosshair.get() : nullptr;
}
} // namespace

void ThirdPersonCharacter::face_crosshair() {
    if (const Transform* target = crosshair())
        transform().look_at(target->position());
}

// Writes the position directly, so this travel does not pass through the rigidbody's velocity. The
// step ends at the crosshair rather than overshooting it.
void ThirdPersonCharacter::move_towards_crosshair(float distance) {
    if (const Transform* target = crosshair())
        transform().set_position(
            hc::move_towards(transform().position(), target->position(), distance));
}

// Relies on update_animator having checked m_Animator, which is dereferenced here without a test.
// Without a crosshair the parameters are still fed, but the body stays in place.
void ThirdPersonCharacter::fly_towards_crosshair(Vec3 move, float dt) {
    Animator& animator = *m_Animator;
    // The body hovers: no falling, and the grounded parameters hold while in the air.
    m_IsGrounded = true;
    if (Rigidbody* body = m_Rigidbody.get())
        body->set_velocity(Vec3{});
    const Player_Tps_Controller* player = Player_Tps_Controller::tps_controller.get();
    GameObject* spikes = player ? player->powers.Fly_Spikes.get() : nullptr;
    const Input* input = scene().service<Input>();
    // Boost replaces the forward amount computed earlier with 2, so the body covers 2 * 12 = 24
    // units per second, or 0.48 in a 0.02 s step. It returns before the levelling below, so the
    // body keeps its pitch towards the crosshair.
    if (input && input->get_button("Run")) {
        face_crosshair();
        if (spikes)
            spikes->set_active(true);
        m_ForwardAmount = 2;
        // The angle of the move from the z axis: (1, 0, 1) gives about 0.785 rad, and a zero move
        // gives 0.
        m_TurnAmount = std::atan2(move.x, move.z);
        animator.set_float(kForward, 2.0f, kForwardDamp, dt);
        move_towards_crosshair(m_ForwardAmount * kBoostFlySpeed * dt);
        animator.set_float(kTurn, m_TurnAmount, kTurnDamp, dt);
        return;
    }
    // look_at can pitch the body up or down; zeroing x and z afterwards leaves only the heading.
    // At rest the body is not turned to the crosshair.
    if (m_ForwardAmount != 0) {
        face_crosshair();
        transform().set_local_euler_angles({0, transform().local_euler_angles().y, 0});
    }
    if (spikes)
        spikes->set_active(false);
    default_player_rot_pos();
    m_TurnAmount = std::atan2(move.x, move.z);
    animator.set_float(kForward, m_ForwardAmount, kForwardDamp, dt);
    move_towards_crosshair(m_ForwardAmount * kFlySpeed * dt);
    animator.set_float(kTurn, m_TurnAmount, kTurnDamp, dt);
}

// Chooses one of four feeds, with shooting taking precedence over flight and flight over flash
// mode, then sets the parameters they share. Grounding and crouching must be settled before the
// call, since both flags are passed on here.
void ThirdPersonCharacter::update_animator(Vec3 move, float dt) {
    Animator* animator = m_Animator.get();
    if (!animator)
        return;
    // These writes are undamped, so the pose follows the input at once. In flight the body also
    // moves, at 8 units per second for a forward amount of 1.
    if (Player_Tps_Controller::shoot_pressed) {
        animator->set_float(kForward, m_ForwardAmount);
        animator->set_float(kTurn, m_TurnAmount);
        if (Player_Tps_Controller::isflying)
            move_towards_crosshair(m_ForwardAmount * kAimFlySpeed * dt);
    } else if (Player_Tps_Controller::isflying) {
        fly_towards_crosshair(move, dt);
    } else if (Player_Tps_Controller::flash_mode) {
        GameObject* guide = jump_joystick_guide.get();
        // Hiding the guide makes this test fail on the next step, so one showing of the guide
        // advances the tutorial once.
        if (guide && guide->active_self() && game_service<TutorialGuide>(scene()).tutorial_mode()) {
            guide->set_active(false);
            game_service<TutorialGuide>(scene()).next_tutorial(2);
        }
        animator->set_float(kForward, m_ForwardAmount * m_MoveSpeedMultiplier, kForwardDamp, dt);
        animator->set_float(kTurn, m_TurnAmount * m_MoveSpeedMultiplier, kTurnDamp, dt);
    } else {
        animator->set_float(kForward, m_ForwardAmount, kForwardDamp, dt);
        animator->set_float(kTurn, m_TurnAmount, kTurnDamp, dt);
    }

    animator->set_bool(kCrouch, m_Crouching);
    animator->set_bool(kOnGround, m_IsGrounded);
    // On the ground the parameter is not written and keeps its last airborne value.
    if (!m_IsGrounded)
        if (const Rigidbody* body = m_Rigidbody.get())
            animator->set_float(kJump, body->velocity().y);
    // The leg ahead in the run cycle leads the jump.
    const float phase = repeat(animator->normalized_time(0) + m_RunCycleLegOffset, 1);
    const float jump_leg = (phase < 0.5f ? 1.0f : -1.0f) * m_ForwardAmount;
    if (m_IsGrounded)
        animator->set_float(kJumpLeg, jump_leg);
    animator->set_speed(m_IsGrounded && move.magnitude() > 0 ? m_AnimSpeedMultiplier : 1.0f);
}

// Divides the root displacement by the frame time to get a velocity: 0.1 units in 0.02 s is 5
// units per second. The vertical part stays the body's own, so gravity is not overwritten. In the
// air the method leaves the velocity alone, and the dt test prevents a division by zero.
void ThirdPersonCharacter::on_animator_move() {
    const Animator* animator = m_Animator.get();
    Rigidbody* body = m_Rigidbody.get();
    const float dt = time().delta_time();
    if (!m_IsGrounded || dt <= 0 || !animator || !body)
        return;
    Vec3 v = animator->delta_position() * m_MoveSpeedMultiplier / dt;
    v.y = body->velocity().y;
    body->set_velocity(v);
}

} // namespace hc
