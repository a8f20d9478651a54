// Registration, the start-up (components, temperament, gun) and the enabling of a character.

#include "npc/ai_manager.hpp"
#include "npc/enemy_subscribe.hpp"
#include "npc/generic_health_system.hpp"
#include "npc/path_maker.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/random.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/statics.hpp"
#include "platform/core/transform.hpp"

namespace hc {

namespace {
// Prepares a character for play, from type registration to each later enabling. on_start looks up
// the components, sorts the guns into small and big lists and ends in draw_temperament, which sets
// the fight, flight and shooting flags and loads a gun into the selected_ fields. Characters that
// are neither seated nor on a mission are then switched off until something activates them.
// on_enable does nothing until start_method_has_passed is set; after that it readies the character
// again for another use. AI_Manager::count is shared by all characters and settles their wandering
// direction.
const bool registered = [] {
    // These statics belong to the class and outlive any one character, so a reset must restore
    // them by hand; otherwise a target or spread from the earlier run would carry over.
    on_reset_statics([] {
        EnemySubscribe::radius_to_destroy_human = 80;
        EnemySubscribe::rotation_random_shoot = Vec3{};
        EnemySubscribe::get_target_for_bullets_to_go_towards = {};
    });
    return true;
}();
} // namespace

// Binds names to members. The strings are the keys by which fields and messages are found, so they
// have to stay in step with the text used elsewhere.
void EnemySubscribe::describe(TypeBuilder<EnemySubscribe>& b) {
    using T = EnemySubscribe;
    b.field("TP_character_ai", &T::TP_character_ai)
        .field("ai_shooting", &T::ai_shooting)
        .field("mission_enemy", &T::mission_enemy)
        .field("types_of_ai", &T::types_of_ai)
        .field("how_much_it_can_pay", &T::how_much_it_can_pay)
        .field("path_ref", &T::path_ref)
        .field("currentnode", &T::currentnode)
        .field("distance_to_shoot", &T::distance_to_shoot)
        .field("GroundLayer", &T::GroundLayer)
        .field("Enemy_Layer", &T::Enemy_Layer)
        .field("shoot_layer", &T::shoot_layer)
        .field("must_have_enemy", &T::must_have_enemy)
        .field("min_time_to_melee_attack", &T::min_time_to_melee_attack)
        .field("max_time_to_melee_attack", &T::max_time_to_melee_attack)
        .field("fight_sound_1", &T::fight_sound_1)
        .field("fight_sound_2", &T::fight_sound_2)
        .field("fight_sound_3", &T::fight_sound_3)
        .field("run_sound_1", &T::run_sound_1)
        .field("run_sound_2", &T::run_sound_2)
        .field("run_sound_3", &T::run_sound_3)
        .field("nearby_soundeffect", &T::nearby_soundeffect)
        .field("blood_impact_sound", &T::blood_impact_sound)
        .field("blood_impact", &T::blood_impact)
        .field("car_blood_impact", &T::car_blood_impact)
        .field("melee_blood", &T::melee_blood)
        .field("Left_hand", &T::Left_hand)
        .field("Right_hand", &T::Right_hand)
        .field("Left_foot", &T::Left_foot)
        .field("Right_foot", &T::Right_foot)
        .field("left_punch_idle_audio", &T::left_punch_idle_audio)
        .field("right_punch_idle_audio", &T::right_punch_idle_audio)
        .field("left_kick_idle_audio", &T::left_kick_idle_audio)
        .field("right_kick_idle_audio", &T::right_kick_idle_audio)
        .field("left_punch_hit_audio", &T::left_punch_hit_audio)
        .field("right_punch_hit_audio", &T::right_punch_hit_audio)
        .field("left_kick_hit_audio", &T::left_kick_hit_audio)
        .field("right_kick_hit_audio", &T::right_kick_hit_audio)
        .field("walksound_1", &T::walksound_1)
        .field("walksound_2", &T::walksound_2)
        .field("ai_behaviour_action", &T::ai_behaviour_action)
        .field("ai_behaviour_wandering", &T::ai_behaviour_wandering)
        .field("can_fight", &T::can_fight)
        .field("run_away", &T::run_away)
        .field("can_shoot_short_guns", &T::can_shoot_short_guns)
        .field("can_shoot_big_guns", &T::can_shoot_big_guns);
    // Messages are reached by name: Shooting_AI_overall invokes "Refill_Bullets" as a string, so
    // renaming the entry would not be caught by the compiler.
    b.message("define_statically_target", &T::define_statically_target)
        .message("FindClosestTarget", &T::FindClosestTarget)
        .message("pickable_disbale_message_call", &T::pickable_disbale_message_call)
        .message("Scaling_Stopping_distance", &T::Scaling_Stopping_distance)
        .message("driver_sit_in_car_functionality", &T::driver_sit_in_car_functionality)
        .message("Change_behaviour_AI_from_shooting_Imediate",
                 &T::Change_behaviour_AI_from_shooting_Imediate)
        .message("Random_sound_picker_run", &T::Random_sound_picker_run)
        .message("Random_sound_picker_action", &T::Random_sound_picker_action)
        .message("GetUp_Event", &T::GetUp_Event)
        .message("out_of_car", &T::out_of_car)
        .message("target_rotation_axis", &T::target_rotation_axis)
        .message("walksound", &T::walksound)
        .message("walksound2", &T::walksound2)
        .message("walksound_withgun", &T::walksound_withgun)
        .message("walksound_withgun2", &T::walksound_withgun2)
        .message("Shoot_Event", &T::Shoot_Event)
        .message("Refill_Bullets", &T::Refill_Bullets)
        .message("ReloadSound", &T::ReloadSound)
        .message("Sound_Method", &T::Sound_Method)
        .message("bullets_spawn_again_when_finished_and_respawn_enemy",
                 &T::bullets_spawn_again_when_finished_and_respawn_enemy)
        .message("LeftPunchHitAnim", &T::LeftPunchHitAnim)
        .message("RightPunchHitAnim", &T::RightPunchHitAnim)
        .message("MidKickLeftHitAnim", &T::MidKickLeftHitAnim)
        .message("LeftPunchHitRoundAnim", &T::LeftPunchHitRoundAnim)
        .message("RightKickMidHitAnim", &T::RightKickMidHitAnim)
        .message("Left_Punch_Sound_Effect", &T::Left_Punch_Sound_Effect)
        .message("Right_Punch_Sound_Effect", &T::Right_Punch_Sound_Effect)
        .message("Left_Kick_Sound_Effect", &T::Left_Kick_Sound_Effect)
        .message("Right_Kick_Sound_Effect", &T::Right_Kick_Sound_Effect);
}

void EnemySubscribe::on_create() {
    cam = Camera::main(scene());
}

// The order matters: draw_temperament comes last because it picks from the gun lists and, for
// seated characters, switches off the body, capsule and agent found here.
void EnemySubscribe::on_start() {
    agent = get_component<NavMeshAgent>();
    // The agent is given both position and rotation, so it moves and turns the character along its
    // path.
    if (NavMeshAgent* a = agent.get()) {
        a->update_position = true;
        a->update_rotation = true;
    }
    // Soldiers wait hidden until the wanted level or a mission calls them; set-up goes on.
    if (game_object().compare_tag("Enemy_Army"))
        game_object().set_active(false);

    // Kept apart from target: police fall back on it when an attack names no fighter.
    if (GameObject* player = scene().find_with_tag("Player"))
        target_player = player->transform();
    m_Animator = get_component<Animator>();
    m_Rigidbody = get_component<Rigidbody>();
    m_Capsule = get_component<CapsuleCollider>();
    health_script = get_component<Generic_Health_System>();
    // The capsule's original measures are saved while still untouched; on_enable puts the radius
    // back from here.
    if (const CapsuleCollider* capsule = m_Capsule.get()) {
        m_CapsuleHeight = capsule->height;
        m_CapsuleCenter = capsule->center;
        collider_of_enemy_when_fight_radius = capsule->radius;
    }

    first_melee_combo_name = "Melee_Combo1";
    second_melee_combo_name = "Melee_Combo2";
    third_melee_combo_name = "Melee_Combo3";
    fourth_melee_combo_name = "Melee_Combo4";
    melee_combos_name = first_melee_combo_name;

    // Turning is the behaviour's and the agent's job: contacts must not tip the body over.
    if (Rigidbody* body = m_Rigidbody.get())
        body->set_constraints(body->get_constraints() | freeze_rotation);
    m_OrigGroundCheckDistance = TP_character_ai.m_GroundCheckDistance;
    // The spine bone is the starting point of both the aiming look and the shot, so a character
    // without an Animator never fires a ray.
    if (const Animator* animator = m_Animator.get())
        enemy_spine = animator->get_bone_transform(HumanBone::spine);
    audio_source = get_component<AudioSource>();

    // Gives a whole number from 4 to 9, drawn once per character, so gunmen do not all halt at the
    // same distance. Shooting_AI_overall returns to it after closing in.
    default_stoppingdistance = static_cast<float>(Random::range(4, 10));

    // Emptied first, so running the set-up again would not list guns twice. A gun marked both
    // small and big goes into both lists.
    small_guns_for_random_selection.clear();
    Big_guns_for_random_selection.clear();
    for (const ShootingAI& gun : ai_shooting)
        if (gun.small_gun)
            small_guns_for_random_selection.push_back(gun);
    for (const ShootingAI& gun : ai_shooting)
        if (gun.big_gun)
            Big_guns_for_random_selection.push_back(gun);

    draw_temperament();
}

// Sets the flags by type, loads a gun where the type has one, and leaves the character wandering
// or seated. Random draws decide the temperament of civilians, gangsters and thugs; police and
// army are fixed.
void EnemySubscribe::draw_temperament() {
    // Writes all four flags together, so values loaded from the described fields do not survive
    // for the types that use it. Sit_in_car sets its flags singly and keeps the rest.
    const auto set = [this](bool fight, bool flee, bool short_guns, bool big_guns) {
        can_fight = fight;
        run_away = flee;
        can_shoot_short_guns = short_guns;
        can_shoot_big_guns = big_guns;
    };
    bool pooled = true;
    switch (types_of_ai) {
    case AI_Types::Civilian_AI: {
        // The draw is 0 or 1, so a civilian fights or flees with even odds and never has both
        // flags.
        const bool fights = Random::range(0, 2) == 1;
        set(fights, !fights, false, false);
        break;
    }
    case AI_Types::Police_AI:
        set(false, false, true, false);
        choose_gun(small_guns_for_random_selection, false);
        break;
    case AI_Types::Army_AI:
        set(false, false, false, true);
        choose_gun(Big_guns_for_random_selection, false);
        break;
    case AI_Types::Gangster_AI: {
        const bool shoots = Random::range(0, 2) == 1;
        set(!shoots, false, shoots, false);
        // A gun is loaded even when the draw made this gangster a fist fighter;
        // can_shoot_short_guns alone tells whether it may be used.
        choose_gun(small_guns_for_random_selection, true);
        break;
    }
    case AI_Types::Thugs_AI: {
        // Three equal chances: 0 gives fists, 1 short guns, 2 big guns, so exactly one flag is
        // set.
        const std::int32_t draw = Random::range(0, 3);
        set(draw == 0, false, draw == 1, draw == 2);
        choose_gun(Big_guns_for_random_selection, false);
        break;
    }
    case AI_Types::Sit_in_car: {
        // Sit_in_car says nothing of the faction, so the tag decides the gun. With any other tag
        // the character is seated unarmed.
        const GameObject& me = game_object();
        if (me.compare_tag("Enemy_Police") || me.compare_tag("Enemy_Gangster")) {
            can_shoot_short_guns = true;
            choose_gun(small_guns_for_random_selection, true);
        } else if (me.compare_tag("Enemy_Army")) {
            can_shoot_big_guns = true;
            choose_gun(Big_guns_for_random_selection, false);
        }
        driver_sit_in_car_functionality();
        pooled = false;
        break;
    }
    default:
        // Leaves before start_method_has_passed is set, so on_enable stays without effect for
        // types not handled above.
        return;
    }
    // From here on on_enable may act. An enable before this point would have found the component
    // references and saved capsule radius not yet filled in.
    start_method_has_passed = true;
    // Mission characters get the Wander action too but stay active; a seated one skips this block
    // and keeps Sit_Car.
    if (pooled) {
        ai_behaviour_action = AI_Behaviour_Actions::Wander;
        // Pooled characters wait inactive until the population manager places them.
        if (!mission_enemy)
            game_object().set_active(false);
    }
}

// Returns an index from 0 to n - 1. n must be above zero, which both callers ensure by returning
// on an empty list.
std::int32_t clock_seeded_index(std::int32_t n) {
    // The draw is seeded from the clock's millisecond, so characters choosing in the same
    // millisecond choose alike; the shared sequence then goes on from where it was, or every
    // character started in that millisecond would also draw the same temperament after it.
    const std::uint32_t resume = Random::next_bits();
    Random::reseed_from_clock();
    const std::int32_t d = Random::range(0, n);
    // resume is a value drawn from the shared sequence, not a copy of its state: the sequence
    // restarts from a seed that the earlier draws determined, free of the clock.
    Random::seed(resume);
    return d;
}

// An empty list, or a walk that finds no hand gun, leaves the selected_ fields as they were.
void EnemySubscribe::choose_gun(const std::vector<ShootingAI>& list, bool hand_guns_only) {
    if (list.empty())
        return;
    const auto n = static_cast<std::int32_t>(list.size());
    std::int32_t d = clock_seeded_index(n);
    // The hand-gun list holds hand guns only, so the first draw lands; the walk keeps a list
    // built another way from picking a long gun.
    for (std::int32_t i = 0; hand_guns_only && !list[static_cast<std::size_t>(d)].small_gun; ++i) {
        // Bounds the walk at n redraws. With three entries and no small gun, the redraws come from
        // 0 to 2, then 1 to 2, then 2 alone; at i = 3 it gives up.
        if (i >= n)
            return;
        d = Random::range(i, n);
    }
    load_gun(list, d);
}

// Copies the gun's data into the character's own fields, so spending bullets never alters the list
// entry. The index is not checked and must lie within the list.
void EnemySubscribe::load_gun(const std::vector<ShootingAI>& list, std::int32_t index) {
    const ShootingAI& gun = list[static_cast<std::size_t>(index)];
    // The index counts within the list passed in, not within ai_shooting.
    decide_gun_ai = index;
    const GameObject* gun_object = gun.Gun_object.get();
    // The gun object's name doubles as the name of its animator flag, so renaming the object
    // breaks the aiming animation. Without an object the name is empty, which the users test for.
    which_gun_animation_will_run = gun_object ? gun_object->name() : std::string{};
    // Two copies of the clip size: the first is counted down by Shoot_Event, the second stays
    // fixed so that Refill_Bullets can restore it. A clip of 12 runs to 0 and returns to 12.
    selected_local_bullets = gun.gun_bullets;
    selected_local_bullets_remain_default = gun.gun_bullets;
    selected_max_reload = gun.max_reload;
    selected_gun_damage = gun.gun_damage;
    selected_reload_sound = gun.gun_reload_sound;
    selected_gun_shoot_sound = gun.gun_shoot_sound;
    selected_gun_muzzleeffect = gun.muzzleeffect;
    selected_gun_muzzle_effect_place = gun.muzzle_effect_place;
    Gun_to_be_active_while_shooting_AI = gun.Gun_object;
}

// Readies a reused character. The first enabling comes before set-up has finished and is passed
// over.
void EnemySubscribe::on_enable() {
    if (!start_method_has_passed)
        return;
    // Lets the next attack alert the neighbours again.
    just_one_time = false;
    once_active = false;
    // Seated characters are left out, or the physics and navigation that
    // driver_sit_in_car_functionality switched off would come back on inside the car.
    if (types_of_ai != AI_Types::Sit_in_car) {
        if (Rigidbody* body = m_Rigidbody.get())
            body->set_kinematic(false);
        if (NavMeshAgent* a = agent.get())
            a->set_enabled(true);
        if (CapsuleCollider* capsule = m_Capsule.get())
            capsule->set_enabled(true);
        // Looked up at each enabling, so a path_ref changed while the character was inactive takes
        // effect now.
        if (path_ref)
            path = path_ref->game_object().get_component<Path_maker>();
        // The health component comes first on the object, so its refill has run.
        const Generic_Health_System* health = health_script.get();
        // Wandering restarts at full health or above; a character enabled while wounded, or
        // without a health component, keeps its earlier action.
        if (health && health->health >= Generic_Health_System::this_object_default_health_save) {
            ai_behaviour_action = AI_Behaviour_Actions::Wander;
            // A count of 0 sends this character forward and becomes 1, so the next ones go
            // backward until the count is 0 again.
            ai_behaviour_wandering = AI_Manager::count == 0
                                         ? AI_Behaviour_Wander::Wandering_forward
                                         : AI_Behaviour_Wander::Wandering_backward;
            // Returns to 0 at the maximum, because adding one more would overflow a signed
            // integer, which is undefined.
            AI_Manager::count = AI_Manager::count < INT32_MAX ? AI_Manager::count + 1 : 0;
        }
    }
    // Outside the branch above, so seated characters get their original radius back as well.
    if (CapsuleCollider* capsule = m_Capsule.get())
        capsule->set_radius(collider_of_enemy_when_fight_radius);
}

} // namespace hc
