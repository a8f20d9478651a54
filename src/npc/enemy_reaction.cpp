// Answers to an attack (flight or fight for the character and its neighbours), the target
// operations other components call, flight points and shouts.

#include "npc/enemy_subscribe.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/random.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/transform.hpp"
#include "platform/navigation/navigation.hpp"
#include "platform/physics/physics.hpp"

#include <vector>

namespace hc {

namespace {
// Decides how a character answers an attack and carries out the orders other components give it.
// The answer depends on the character's type and on the temperament flags drawn at start-up; it
// ends as a value in ai_behaviour_action and, for fighters, a target. The first attack after an
// enable also passes the alarm to neighbours found by a physics query. The remaining methods
// change the target, the agent's stopping distance or the enabled components, and shouts go
// through play_once.
const AnimatorHash kSitIdleInCar = animator_hash("Sit_Idle_In_Car");
const AnimatorHash kReloading = animator_hash("Reloading");
const AnimatorHash kHaveBullets = animator_hash("Have_Bullets");

// One static buffer serves all characters here, so its contents hold only until the next query and
// must be copied out before other code runs.
std::vector<Collider*>& scratch() {
    static std::vector<Collider*> colliders;
    return colliders;
}
} // namespace

// Alerts the neighbours first, then settles this character's own answer by type. A null fighter is
// accepted: neighbours then keep the target they had.
void EnemySubscribe::which_action_behaviour_should_perform_next(GameObject* fighter,
                                                                std::int32_t surrounding_radius) {
    Transform* fighter_transform = fighter ? &fighter->transform() : nullptr;
    // Neighbours are alerted once per activation; on_enable clears the flag. Without it, each
    // further hit would repeat the query and the shouts.
    if (!just_one_time) {
        std::vector<Collider*>& found = scratch();
        surrounding_ai.clear();
        if (Physics* physics = scene().service<Physics>())
            physics->overlap_sphere(transform().position(), static_cast<float>(surrounding_radius),
                                    found, static_cast<std::uint32_t>(Enemy_Layer));
        else
            found.clear();
        // With no physics service the shared buffer was emptied above, so results of an earlier
        // query cannot end up in surrounding_ai.
        for (Collider* c : found)
            surrounding_ai.emplace_back(c);
        for (const Ref<Collider>& ref : surrounding_ai) {
            const Collider* c = ref.get();
            // This is a substring test: a must_have_enemy of "Enemy" would accept both
            // "Enemy_Police" and "Enemy_Army".
            if (!c || c->game_object().tag().find(must_have_enemy) == std::string::npos)
                continue;
            EnemySubscribe* other = c->game_object().get_component<EnemySubscribe>();
            if (!other)
                continue;
            // Flight is tested first, so a neighbour with run_away set flees even if it also has a
            // fighting flag.
            if (other->run_away) {
                other->ai_behaviour_action = AI_Behaviour_Actions::Fear_and_run;
                Random_sound_picker_run();
            } else if (other->can_fight || other->can_shoot_short_guns ||
                       other->can_shoot_big_guns) {
                other->ai_behaviour_action = AI_Behaviour_Actions::Melee_Fight_and_shooting;
                if (fighter_transform)
                    other->target = fighter_transform;
                Random_sound_picker_action();
            }
        }
        just_one_time = true;
    }
    // Types without a case, such as Army_AI and Thugs_AI, keep their present action and target.
    switch (types_of_ai) {
    case AI_Types::Gangster_AI:
        if (can_fight || can_shoot_short_guns) {
            ai_behaviour_action = AI_Behaviour_Actions::Melee_Fight_and_shooting;
            target = fighter_transform;
        }
        break;
    case AI_Types::Police_AI:
        if (can_shoot_short_guns) {
            ai_behaviour_action = AI_Behaviour_Actions::Melee_Fight_and_shooting;
            // Police fall back on the player when no fighter is given; the other two cases would
            // store a null target.
            target = fighter_transform ? Ref<Transform>(fighter_transform) : target_player;
        }
        break;
    case AI_Types::Civilian_AI:
        if (run_away) {
            ai_behaviour_action = AI_Behaviour_Actions::Fear_and_run;
        } else if (can_fight) {
            ai_behaviour_action = AI_Behaviour_Actions::Melee_Fight_and_shooting;
            target = fighter_transform;
        }
        break;
    default:
        break;
    }
}

void EnemySubscribe::define_statically_target(Ref<GameObject> Target) {
    if (GameObject* t = Target.get())
        target = t->transform();
}

// Picks the nearest active object with the tag, leaving itself out. If none qualifies, the target
// becomes the character's own transform, not null.
void EnemySubscribe::FindClosestTarget(const std::string& tag) {
    Transform* best = &transform();
    float best_sqr = 0;
    bool found = false;
    const Vec3 here = transform().position();
    for (GameObject* o : scene().find_all_with_tag(tag)) {
        if (!o || o == &game_object() || !o->active_in_hierarchy())
            continue;
        const float d = (o->transform().position() - here).sqr_magnitude();
        // Squared distances give the same order without a root: 3 and 4 units compare as 9 and 16.
        // On a tie the first one found stays.
        if (!found || d < best_sqr) {
            best = &o->transform();
            best_sqr = d;
            found = true;
        }
    }
    // Zero lets the agent walk right up to a pickable; other targets are approached to 5 units.
    if (NavMeshAgent* a = agent.get())
        a->set_stopping_distance(tag == "Pickable" ? 0.0f : 5.0f);
    target = best;
}

// Looks for another pickable once the targeted one has gone inactive; an active one, or a target
// with another tag, is kept.
void EnemySubscribe::pickable_disbale_message_call() {
    const Transform* t = target.get();
    if (t && t->game_object().compare_tag("Pickable") && !t->game_object().active_in_hierarchy())
        FindClosestTarget("Pickable");
}

void EnemySubscribe::Scaling_Stopping_distance(std::int32_t stop_dis) {
    if (NavMeshAgent* a = agent.get())
        a->set_stopping_distance(static_cast<float>(stop_dis));
}

// Body, capsule and agent are all switched off so that neither physics nor navigation moves the
// seated character. on_enable leaves them so for Sit_in_car.
void EnemySubscribe::driver_sit_in_car_functionality() {
    ai_behaviour_action = AI_Behaviour_Actions::Sit_Car;
    if (Animator* a = m_Animator.get())
        a->set_bool(kSitIdleInCar, true);
    if (Rigidbody* body = m_Rigidbody.get())
        body->set_kinematic(true);
    if (CapsuleCollider* capsule = m_Capsule.get())
        capsule->set_enabled(false);
    if (NavMeshAgent* a = agent.get())
        a->set_enabled(false);
}

// Puts the gun away and returns to melee. The can_shoot flags are not touched here;
// Shooting_AI_overall clears them itself after the call.
void EnemySubscribe::Change_behaviour_AI_from_shooting_Imediate() {
    once_active = false;
    Animator* anim = m_Animator.get();
    // The name is empty when the chosen gun has no object, and then there is no animator flag to
    // lower.
    if (anim && !which_gun_animation_will_run.empty())
        anim->set_bool(which_gun_animation_will_run, false);
    if (GameObject* gun = Gun_to_be_active_while_shooting_AI.get())
        gun->set_active(false);
    if (anim) {
        anim->set_bool(kReloading, false);
        anim->set_bool(kHaveBullets, false);
    }
    ai_behaviour_action = AI_Behaviour_Actions::Melee_Fight_and_shooting;
}

Vec3 EnemySubscribe::RandomNavSphere(const Scene& scene, Vec3 origin, float distance,
                                     std::int32_t layermask) {
    // A uniform point in the unit ball, by rejection (a few draws on average).
    Vec3 dir{};
    // Corners of the cube lie outside the ball and are redrawn: (0.9, 0.9, 0) has a squared length
    // of 1.62.
    do {
        dir = {Random::range(-1.0f, 1.0f), Random::range(-1.0f, 1.0f), Random::range(-1.0f, 1.0f)};
    } while (dir.sqr_magnitude() > 1);
    const Navigation* nav = scene.service<Navigation>();
    if (!nav)
        return Vec3{};
    // A failed sample gives the zero vector, just as a missing navigation service does, so a
    // caller cannot tell the two apart.
    return nav->sample_position(origin + dir * distance, distance, layermask).value_or(Vec3{});
}

void EnemySubscribe::play_once(const AssetRef<AudioClip>& clip) {
    if (AudioSource* a = audio_source.get())
        a->play_one_shot(clip);
}

void EnemySubscribe::Random_sound_picker_run() {
    const AssetRef<AudioClip>* clips[] = {&run_sound_1, &run_sound_2, &run_sound_3};
    // The integer range leaves out its upper bound, so the draw is 0, 1 or 2 and must match the
    // array's length.
    play_once(*clips[Random::range(0, 3)]);
}

void EnemySubscribe::Random_sound_picker_action() {
    const AssetRef<AudioClip>* clips[] = {&fight_sound_1, &fight_sound_2, &fight_sound_3};
    play_once(*clips[Random::range(0, 3)]);
}

void EnemySubscribe::GetUp_Event() {
    if (CapsuleCollider* capsule = m_Capsule.get())
        capsule->set_enabled(true);
}

} // namespace hc
