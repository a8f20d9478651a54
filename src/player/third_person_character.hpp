#pragma once
// The player's character mover: turns a world-space desired motion into heading, grounding,
// jumps, crouching and the animator's locomotion parameters; in flight it moves the body
// straight towards the crosshair. Walking speed itself comes from the animator's root motion.
// Sources: third_person_character.cpp (registration, start, Move), tpc_ground.cpp (ground
// probe, grounded and airborne movement), tpc_crouch.cpp (capsule and headroom),
// tpc_animator.cpp (animator feed, flight moves, root motion).

#include "platform/animation/animator.hpp"
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/rigidbody.hpp"

#include <cstdint>
#include <optional>

namespace hc {

class ThirdPersonCharacter : public Component {
public:
    static inline Ref<ThirdPersonCharacter> tp_character;

    // Scene data.
    Ref<GameObject> jump_joystick_guide;
    Ref<Animator> falcon_fly;          // the second character's flight animator; not driven here
    float m_MovingTurnSpeed = 360;     // degrees/s at full forward motion
    float m_StationaryTurnSpeed = 180; // degrees/s standing
    float m_JumpPower = 12;
    float m_GravityMultiplier = 2;
    float m_RunCycleLegOffset = 0.2f;
    float m_MoveSpeedMultiplier = 1;
    float m_AnimSpeedMultiplier = 1;
    float m_GroundCheckDistance = 0.3f;
    std::int32_t ground_layer = 0; // layer mask of what blocks standing up

    // Found or computed at start, then the state of the last step.
    Ref<Rigidbody> m_Rigidbody;
    Ref<Animator> m_Animator;
    Ref<CapsuleCollider> m_Capsule;
    bool m_IsGrounded = false;
    float m_OrigGroundCheckDistance = 0;
    float m_TurnAmount = 0; // radians
    float m_ForwardAmount = 0;
    Vec3 m_GroundNormal{};
    float m_CapsuleHeight = 0;
    Vec3 m_CapsuleCenter{};
    bool m_Crouching = false;
    Vec3 first_rot_player{};
    Ref<Transform> spine;

    void on_create() override;
    void on_start() override;
    void on_animator_move() override;

    void Move(Vec3 move, bool crouch, bool jump);
    void default_player_rot_pos();

    static void describe(TypeBuilder<ThirdPersonCharacter>& b);

private:
    // The probe's origin sits this far above the feet; take-off and rising use it as length.
    static constexpr float kProbeLift = 0.3f;
    // A body resting on the ground sits exactly kProbeLift below the probe's origin, which a ray
    // of that length only grazes; the probe reaches this much further so standing counts.
    static constexpr float kProbeSlack = 0.01f;

    void check_ground_status();
    void apply_extra_turn_rotation(float dt);
    void handle_grounded_movement(bool crouch, bool jump);
    void handle_airborne_movement();
    // Both ask whether something on ground_layer is over the head within the standing height;
    // `blocked` carries the answer from one to the other so a step casts at most once.
    void scale_capsule_for_crouching(bool crouch, std::optional<bool>& blocked);
    void prevent_standing_in_low_headroom(std::optional<bool>& blocked);
    bool headroom_blocked();
    void update_animator(Vec3 move, float dt);
    void fly_towards_crosshair(Vec3 move, float dt);
    void face_crosshair();
    void move_towards_crosshair(float distance);
};

} // namespace hc
