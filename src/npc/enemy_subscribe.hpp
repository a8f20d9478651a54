#pragma once
// A person of the city other than the player: pedestrian, police officer, soldier, gangster,
// thug, driver or mission enemy. The component draws the character's temperament and gun at
// start, runs its behaviour (walk a path, fight or shoot, flee) every frame after all per-frame
// work, answers attacks for itself and its neighbours, moves the body the way a humanoid
// animation controller expects, and lands its shots and blows.
// Sources: enemy_setup.cpp (registration, start, enabling, gun loading), enemy_behaviour.cpp
// (the per-frame behaviour and the path step), enemy_reaction.cpp (attacks, targets, sounds),
// enemy_locomotion.cpp (Move, ground, crouch, animator feed, root motion, footsteps),
// enemy_shooting.cpp (aiming, shots, reloads, muzzle), enemy_melee.cpp (blow tests).

#include "npc/ai_types.hpp"
#include "platform/animation/animator.hpp"
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/ui/audio.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hc {

class Generic_Health_System;
class Path_maker;

// An index below `n` drawn from the shared generator reseeded with the clock's millisecond;
// the shared sequence resumes afterwards.
std::int32_t clock_seeded_index(std::int32_t n);

class EnemySubscribe : public Component {
public:
    // ---- shared values ----
    // Far limit of characters around the camera; the population manager writes its radius.
    static inline std::int32_t radius_to_destroy_human = 80;
    // The spread of the last shot and the target of the last gunman with a clear shot.
    static inline Vec3 rotation_random_shoot{};
    static inline Ref<Transform> get_target_for_bullets_to_go_towards;

    // ---- live state ----
    // How this character came to hunt the player for the wanted level: placed by the police
    // chain (a member of the police pool) or let out of a police car. Once the level is back
    // at zero stars the hunt is over: the character stands, and leaves once out of sight.
    enum class WantedHunt : std::uint8_t { none, from_pool, from_car };
    WantedHunt wanted_hunt = WantedHunt::none;

    // ---- scene data ----
    ThirdPersonChAI TP_character_ai;
    std::vector<ShootingAI> ai_shooting;
    bool mission_enemy = false;
    AI_Types types_of_ai = AI_Types::Civilian_AI;
    std::int32_t how_much_it_can_pay = 0;
    Ref<Transform> path_ref;
    std::int32_t currentnode = 0;
    float distance_to_shoot = 12;
    std::int32_t GroundLayer = -1; // navigation areas of flight points
    std::int32_t Enemy_Layer = -1; // layers of the neighbour search
    std::int32_t shoot_layer = -1; // layers of the shooting rays
    std::string must_have_enemy = "Enemy";
    float min_time_to_melee_attack = 1;
    float max_time_to_melee_attack = 4;
    AssetRef<AudioClip> fight_sound_1, fight_sound_2, fight_sound_3;
    AssetRef<AudioClip> run_sound_1, run_sound_2, run_sound_3;
    AssetRef<AudioClip> nearby_soundeffect, blood_impact_sound;
    Ref<GameObject> blood_impact;     // template that grows the player's blood pool
    Ref<GameObject> car_blood_impact; // template copied where a shot hits a car
    Ref<ParticleSystem> melee_blood;
    Ref<Transform> Left_hand, Right_hand, Left_foot, Right_foot;
    AssetRef<AudioClip> left_punch_idle_audio, right_punch_idle_audio, left_kick_idle_audio,
        right_kick_idle_audio;
    AssetRef<AudioClip> left_punch_hit_audio, right_punch_hit_audio, left_kick_hit_audio,
        right_kick_hit_audio;
    AssetRef<AudioClip> walksound_1, walksound_2;

    // ---- run-time state ----
    AI_Behaviour_Actions ai_behaviour_action = AI_Behaviour_Actions::Wander;
    AI_Behaviour_Wander ai_behaviour_wandering = AI_Behaviour_Wander::Wandering_forward;
    bool run_away = false, can_fight = false, can_shoot_short_guns = false,
         can_shoot_big_guns = false;
    bool start_method_has_passed = false;
    bool just_one_time = false;
    bool once_active = false;
    bool pause_once = false;
    bool go_near_to_target = false;
    Ref<Transform> target;
    Ref<Transform> target_player;
    Vec3 target_pos{};
    Ref<NavMeshAgent> agent;
    Ref<Animator> m_Animator;
    Ref<Rigidbody> m_Rigidbody;
    Ref<CapsuleCollider> m_Capsule;
    Ref<AudioSource> audio_source;
    Ref<Generic_Health_System> health_script;
    Ref<Camera> cam;
    Ref<Path_maker> path;
    Ref<Transform> enemy_spine;
    float m_CapsuleHeight = 0;
    Vec3 m_CapsuleCenter{};
    float collider_of_enemy_when_fight_radius = 0;
    float default_stoppingdistance = 4;
    std::vector<ShootingAI> small_guns_for_random_selection, Big_guns_for_random_selection;
    std::int32_t decide_gun_ai = 0;
    std::string which_gun_animation_will_run;
    std::int32_t selected_local_bullets = 0, selected_local_bullets_remain_default = 0,
                 selected_max_reload = 0, selected_gun_damage = 0;
    AssetRef<AudioClip> selected_gun_shoot_sound, selected_reload_sound;
    Ref<GameObject> selected_gun_muzzleeffect, selected_gun_muzzle_effect_place;
    Ref<GameObject> Gun_to_be_active_while_shooting_AI;
    bool reload_once = false, ai_shoot_eventcall_once = false;
    std::string first_melee_combo_name, second_melee_combo_name, third_melee_combo_name,
        fourth_melee_combo_name;
    std::string melee_combos_name = "Melee_Combo1";
    float time_to_melee_attack = 0;
    std::int32_t rand = 0;
    std::vector<Ref<Collider>> surrounding_ai, hit_front_hurt_boxes;
    Vec3 lookPos{};
    Quat rotation{};

    // ---- locomotion state ----
    bool m_IsGrounded = false;
    float m_OrigGroundCheckDistance = 0;
    float m_TurnAmount = 0; // radians
    float m_ForwardAmount = 0;
    Vec3 m_GroundNormal = Vec3::up();
    bool m_Crouching = false;
    static constexpr float k_Half = 0.5f;

    // ---- lifecycle (enemy_setup.cpp, enemy_behaviour.cpp, enemy_locomotion.cpp) ----
    void on_create() override;
    void on_start() override;
    void on_enable() override;
    void late_update() override;
    void on_animator_move() override;

    // ---- operations other components call (enemy_reaction.cpp) ----
    void which_action_behaviour_should_perform_next(GameObject* fighter,
                                                    std::int32_t surrounding_radius);
    void define_statically_target(Ref<GameObject> Target);
    void FindClosestTarget(const std::string& tag);
    void pickable_disbale_message_call();
    void Scaling_Stopping_distance(std::int32_t stop_dis);
    void driver_sit_in_car_functionality();
    void Change_behaviour_AI_from_shooting_Imediate();
    // A random point within `distance` of `origin` moved to the nearest navigation-mesh point
    // on the areas of `layermask`; the zero vector when the mesh has none that near.
    static Vec3 RandomNavSphere(const Scene& scene, Vec3 origin, float distance,
                                std::int32_t layermask);
    void Random_sound_picker_run();
    void Random_sound_picker_action();
    void GetUp_Event();
    void out_of_car() {}

    // ---- locomotion (enemy_locomotion.cpp) ----
    void Move(Vec3 move, bool crouch, bool jump);
    void target_rotation_axis();
    void walksound();
    void walksound2();
    void walksound_withgun() {}
    void walksound_withgun2() {}

    // ---- combat (enemy_shooting.cpp, enemy_melee.cpp) ----
    void Shooting_AI_overall();
    void Shoot_Event();
    static void Shoot(Scene& scene, GameObject* muzzleEffect, GameObject* muzzleEffectPlace);
    void Refill_Bullets();
    void ReloadSound();
    void Sound_Method(std::shared_ptr<const Asset> fire);
    void bullets_spawn_again_when_finished_and_respawn_enemy();
    void LeftPunchHitAnim();
    void RightPunchHitAnim();
    void MidKickLeftHitAnim();
    void LeftPunchHitRoundAnim();
    void RightKickMidHitAnim();
    void Left_Punch_Sound_Effect();
    void Right_Punch_Sound_Effect();
    void Left_Kick_Sound_Effect();
    void Right_Kick_Sound_Effect();

    static void describe(TypeBuilder<EnemySubscribe>& b);

private:
    // Behaviours (enemy_behaviour.cpp).
    void wander();
    void fight();
    void flee();
    void Check_Waypoint_Distance_AI_character();
    bool pause_step();
    float camera_distance() const;
    void draw_melee_combo();
    void go_to_pool();
    // The end of a wanted-level hunt (enemy_wanted_hunt.cpp): whether it is over, and the
    // frame of a character whose hunt is over.
    bool hunt_is_over() const;
    void leave_after_the_hunt();
    // Set-up (enemy_setup.cpp).
    void choose_gun(const std::vector<ShootingAI>& list, bool hand_guns_only);
    void load_gun(const std::vector<ShootingAI>& list, std::int32_t index);
    void draw_temperament();
    // Locomotion (enemy_locomotion.cpp).
    void check_ground_status();
    void handle_grounded_movement(bool crouch, bool jump);
    void handle_airborne_movement();
    void scale_capsule_for_crouching(bool crouch, std::optional<bool>& blocked);
    bool headroom_blocked();
    void update_animator(Vec3 move, float dt);
    // Combat (enemy_melee.cpp, enemy_shooting.cpp).
    struct Blow;
    static const Blow kBlows[5];
    void blow_test(const Blow& blow);
    void play_once(const AssetRef<AudioClip>& clip);
    Transform* target_spine() const;
    bool target_in_car() const;
    void hurt_player(GameObject& struck, std::int32_t damage, const char* how);
};

} // namespace hc
