// The behaviour run every frame after all per-frame work: the pause freeze, walking a path,
// fighting (chase, shoot, close in, trade blows) and fleeing.

#include "npc/enemy_subscribe.hpp"
#include "npc/path_maker.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/random.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/core/transform.hpp"
#include "player/player_tps_controller.hpp"
#include "state/game_state.hpp"

namespace hc {

namespace {
const AnimatorHash kMeleeAttack = animator_hash("Melee_attack");
const AnimatorHash kHasShortGuns = animator_hash("has_short_guns");
const AnimatorHash kHasBigGuns = animator_hash("has_big_guns");

constexpr float kWalkSpeed = 0.5f;
constexpr float kChaseSpeed = 0.9f;
constexpr float kFleeSpeed = 1.5f;
constexpr float kFleeAnimSpeed = 1.2f;
constexpr float kFleeRadius = 80;
constexpr float kMeleeStoppingDistance = 2;
constexpr float kCloseInDistance = 1.1f;
constexpr float kCloseInSpeed = 2;
constexpr float kFightRadiusWidening = 0.3f;
constexpr float kFaceTargetRate = 250;
constexpr float kNodeReached = 3;
} // namespace

// Without a camera the distance is zero, so the range checks that send characters away don't fire.
float EnemySubscribe::camera_distance() const {
    const Camera* c = cam.get();
    return c ? distance(c->transform().position(), transform().position()) : 0.0f;
}

// The target and the hunt state are cleared first, so a character activated again doesn't resume
// its old pursuit. Callers must stop working on the character afterwards.
void EnemySubscribe::go_to_pool() {
    target = {};
    wanted_hunt = WantedHunt::none;
    game_object().set_active(false);
}

// Returns true while the game is paused, and late_update then skips the behaviour. Seated
// characters skip it too, but their components are left as they are.
bool EnemySubscribe::pause_step() {
    const bool seated = types_of_ai == AI_Types::Sit_in_car;
    if (Pause_functionality::pause) {
        if (!seated) {
            if (Animator* a = m_Animator.get())
                a->set_enabled(false);
            if (NavMeshAgent* a = agent.get())
                a->set_enabled(false);
            if (Rigidbody* body = m_Rigidbody.get())
                body->set_kinematic(true);
            pause_once = true;
        }
        return true;
    }
    // pause_once limits the restore to the first frame after a freeze. Without it the components
    // would be switched back on every frame, overriding any other code that turned them off.
    if (pause_once) {
        if (Animator* a = m_Animator.get())
            a->set_enabled(true);
        if (NavMeshAgent* a = agent.get())
            a->set_enabled(true);
        if (Rigidbody* body = m_Rigidbody.get())
            body->set_kinematic(false);
        pause_once = false;
    }
    return false;
}

// Sitting in a car and death have no per-frame step here, so they fall to the default.
void EnemySubscribe::late_update() {
    if (pause_step())
        return;
    switch (ai_behaviour_action) {
    case AI_Behaviour_Actions::Wander:
        wander();
        break;
    case AI_Behaviour_Actions::Melee_Fight_and_shooting:
        fight();
        break;
    case AI_Behaviour_Actions::Fear_and_run:
        flee();
        break;
    default:
        break;
    }
}

void EnemySubscribe::wander() {
    NavMeshAgent* a = agent.get();
    if (!a || !start_method_has_passed || mission_enemy)
        return;
    Check_Waypoint_Distance_AI_character();
    // The waypoint check may just have sent the character to the pool, which deactivates it.
    if (!game_object().active_self())
        return;
    const Transform* t = target.get();
    if (!t)
        return;
    a->set_destination(t->position());
    if (a->remaining_distance() > a->stopping_distance) {
        // Set on every walking frame because flee leaves the shared multiplier at 1.2.
        TP_character_ai.m_AnimSpeedMultiplier = 1;
        a->set_speed(kWalkSpeed);
        // The agent supplies only the direction; Move turns it into heading and animation.
        Move(a->desired_velocity(), false, false);
    } else {
        Move(Vec3{}, false, false);
    }
}

void EnemySubscribe::Check_Waypoint_Distance_AI_character() {
    Path_maker* p = path.get();
    const bool forward = ai_behaviour_wandering == AI_Behaviour_Wander::Wandering_forward;
    if (p && p->node_count() > 0) {
        // The stored index is brought into this path's range before it is used to fetch a node.
        currentnode = p->checked_index(currentnode);
        const Transform* node = p->node(currentnode);
        if (node && distance(transform().position(), node->position()) < kNodeReached) {
            currentnode = forward ? p->next_index(currentnode) : p->previous_index(currentnode);
            target = p->node(currentnode);
        }
    }
    // Forward walkers are kept 30 units longer: with a radius of 50 they leave beyond 80 units
    // from the camera, backward walkers beyond 50.
    const float far_limit = static_cast<float>(radius_to_destroy_human) + (forward ? 30.0f : 0.0f);
    if (camera_distance() > far_limit)
        go_to_pool();
}

void EnemySubscribe::fight() {
    if (camera_distance() > static_cast<float>(radius_to_destroy_human) + 20 ||
        Player_Tps_Controller::retrieve_now) {
        target = {};
        // A mission enemy loses its target but stays active in the scene.
        if (!mission_enemy)
            game_object().set_active(false);
        return;
    }
    if (hunt_is_over()) {
        leave_after_the_hunt();
        return;
    }
    const Transform* t = target.get();
    NavMeshAgent* a = agent.get();
    if (!t || !a)
        return;
    a->set_destination(t->position());
    // Must precede the comparison below, which decides between chasing and melee by this distance.
    a->set_stopping_distance(kMeleeStoppingDistance);
    Animator* anim = m_Animator.get();
    CapsuleCollider* capsule = m_Capsule.get();
    if (a->remaining_distance() > a->stopping_distance) {
        TP_character_ai.m_AnimSpeedMultiplier = 1;
        a->set_speed(kChaseSpeed);
        Move(a->desired_velocity(), false, false);
        if (capsule)
            capsule->set_radius(collider_of_enemy_when_fight_radius);
        if (anim)
            anim->set_bool(kMeleeAttack, false);
        // Resuming the chase re-arms the closing-in step for the next time the target is reached.
        go_near_to_target = false;
        const bool hand_gun =
            (types_of_ai == AI_Types::Police_AI || types_of_ai == AI_Types::Gangster_AI) &&
            can_shoot_short_guns;
        const bool long_gun = types_of_ai == AI_Types::Army_AI && can_shoot_big_guns;
        // The two flags depend on different character types, so they can't both be true; inside
        // this branch a missing hand gun means a long gun.
        if (hand_gun || long_gun) {
            // The latch raises the gun and sets its pose once instead of on every chase frame.
            if (!once_active) {
                if (GameObject* gun = Gun_to_be_active_while_shooting_AI.get())
                    gun->set_active(true);
                if (anim) {
                    anim->set_bool(kHasShortGuns, hand_gun);
                    anim->set_bool(kHasBigGuns, !hand_gun);
                }
                once_active = true;
            }
            Shooting_AI_overall();
        }
        return;
    }

    // Within stopping distance the agent is halted and the transform is moved directly. Going from
    // 2 units to 1.1 at 2 units per second takes about 0.45 seconds against a target that stands
    // still.
    a->set_speed(0);
    Move(Vec3{}, false, false);
    if (anim)
        anim->set_bool(kMeleeAttack, true);
    const float dt = time().delta_time();
    if (!go_near_to_target) {
        const Vec3 here = transform().position();
        if (distance(here, t->position()) > kCloseInDistance) {
            transform().set_position(hc::move_towards(here, t->position(), kCloseInSpeed * dt));
            if (anim) {
                anim->set_bool(kHasShortGuns, false);
                anim->set_bool(kHasBigGuns, false);
            }
        } else {
            // Runs once per approach. Afterwards go_near_to_target keeps the character from
            // stepping in again until a new chase clears it.
            Change_behaviour_AI_from_shooting_Imediate();
            go_near_to_target = true;
            draw_melee_combo();
        }
    }
    // The timer runs on below zero to time the attack. After a draw of 1.5 the combo's bool turns
    // on 1.5 seconds later and stays on for about one more second, until -1 brings a new draw.
    time_to_melee_attack -= dt;
    if (time_to_melee_attack <= 0 && anim)
        anim->set_bool(melee_combos_name, true);
    if (time_to_melee_attack <= -1)
        draw_melee_combo();
    // The capsule is wider by 0.3 while trading blows; the chase branch sets it back.
    if (capsule)
        capsule->set_radius(collider_of_enemy_when_fight_radius + kFightRadiusWidening);
    lookPos = t->position() - transform().position();
    // Dropping the height keeps the body upright when the target stands higher or lower. A zero
    // vector gives no direction to look along, hence the length check.
    lookPos.y = 0;
    if (lookPos.sqr_magnitude() > 0) {
        rotation = Quat::look_rotation(lookPos);
        // The factor reaches its cap of 1 from a frame time of 0.004 seconds, so at 60 frames per
        // second (about 4.2 before clamping) the character faces the target at once.
        transform().set_rotation(
            slerp(transform().rotation(), rotation, clamp01(dt * kFaceTargetRate)));
    }
}

void EnemySubscribe::draw_melee_combo() {
    time_to_melee_attack = Random::range(min_time_to_melee_attack, max_time_to_melee_attack);
    rand = Random::range(0, 4);
    // The old combo's bool must be cleared before the name is replaced, or it would stay set with
    // nothing left to clear it.
    if (Animator* anim = m_Animator.get())
        anim->set_bool(melee_combos_name, false);
    const std::string* names[] = {&first_melee_combo_name, &second_melee_combo_name,
                                  &third_melee_combo_name, &fourth_melee_combo_name};
    melee_combos_name = *names[rand];
}

void EnemySubscribe::flee() {
    NavMeshAgent* a = agent.get();
    if (!a)
        return;
    if (camera_distance() > static_cast<float>(radius_to_destroy_human)) {
        go_to_pool();
        return;
    }
    const Animator* anim = m_Animator.get();
    const bool grounded_state = anim && anim->is_name("Grounded", 0);
    // A zero target_pos stands for no destination. One is drawn only in the Grounded state and is
    // followed from a later frame on; without an animator the character never gets one.
    if (target_pos == Vec3{}) {
        if (grounded_state)
            target_pos = RandomNavSphere(scene(), transform().position(), kFleeRadius, GroundLayer);
        return;
    }
    if (!game_object().active_in_hierarchy() || !grounded_state)
        return;
    a->set_destination(target_pos);
    if (a->remaining_distance() > a->stopping_distance) {
        a->set_speed(kFleeSpeed);
        TP_character_ai.m_AnimSpeedMultiplier = kFleeAnimSpeed;
        Move(a->desired_velocity(), false, false);
    } else {
        Move(Vec3{}, false, false);
        // Arrival clears the destination, so the next grounded frame draws another and the flight
        // goes on until the camera is far enough away.
        target_pos = Vec3{};
    }
}

} // namespace hc
