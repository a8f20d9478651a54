#pragma once
// The player character's component: set-up and loadout, the control loop and camera, firearms,
// melee and stamina. One class owns every player behaviour; each feature lives in its own source
// file (player_setup.cpp, player_control.cpp, player_firearms.cpp, ...). Fields are scene data
// unless their comment says they are found or computed at start.

#include "platform/animation/animator.hpp"
#include "platform/core/component.hpp"
#include "platform/core/routine.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/navigation/nav_mesh_obstacle.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/line_renderer.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/renderer.hpp"
#include "platform/ui/audio.hpp"
#include "platform/ui/image.hpp"
#include "player/guns.hpp"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hc {

class FreeLookCam;
class CrossHair;
class ThirdPersonCharacter;
class camera_shake_effect_action;

class Player_Tps_Controller : public Component {
public:
    // ---- process-wide player state, read across the game ----
    static inline Ref<Player_Tps_Controller> tps_controller;
    static inline bool isflying = false;
    static inline bool shoot_pressed = false;
    static inline bool not_allowed_to_walk = false;
    static inline bool switch_camera_towards_car = false;
    static inline bool retrieve_now = false;
    static inline bool run_player = false;
    static inline Ref<Transform> nearest_enemy_target_melee;
    static inline bool flash_mode = false;

    // ---- loadout, pools, HUD (set-up) ----
    std::vector<Guns> guns;
    std::vector<clothes_store_system> clothes_system;
    std::vector<AssetRef<Texture>> clothes_texture;
    Ref<Renderer> Player_render;
    Ref<Renderer> Player_clone_render_market;
    Ref<GameObject> blood_impact; // template
    std::int32_t blood_impact_amount_for_pooling = 0;
    Ref<GameObject> parent_object_in_which_blood_impact_spawned;
    std::vector<Ref<GameObject>> all_blood_impacts_spawned;
    Ref<GameObject> Muzzle_Flashes1; // template
    std::int32_t muzzle_flas_amount_for_pooling = 0;
    Ref<GameObject> parent_defined_for_taking_muzzle_flashes;
    std::vector<Ref<GameObject>> all_muzzle_flash_spawned;
    Ref<GameObject> camera_pivot;
    Ref<Camera> main_cam;
    Ref<Transform> crosshair;
    Ref<Text> total_score_market;
    Ref<Text> total_score_gameplay;
    std::int32_t getting_score = 0;
    std::vector<Ref<Text>> money_informer_text;
    std::int32_t how_much_person_can_pay = 0;
    Ref<AudioSource> audio_source2;
    AssetRef<AudioClip> pickup_sound_effect;
    bool loaded = false;
    std::int32_t zoom = 72;
    std::int32_t zoom_smooth = 5;
    std::int32_t default_zoom_cam = 65;
    bool action_joystick_pressed = true;
    std::string must_have_enemy = "Enemy";

    // Found or computed at start.
    Ref<Camera> cam;
    Ref<GameObject> player_from_tag;
    Ref<Animator> m_Animator;
    Ref<NavMeshAgent> agent;
    Ref<NavMeshObstacle> obstacle_player;
    Ref<FreeLookCam> free_look_cam_script;
    float move_cam_speed_bydefault = 0;
    float wait_ = 1; // seconds of the reusable one-second wait
    float when_camera_zoom_back = 0;
    Ref<Transform> spine;
    float first_pos_x = 0, first_pos_y = 0, first_pos_z = 0;
    float first_rot_player_x = 0, first_rot_player_y = 0, first_rot_player_z = 0;
    Ref<CrossHair> cross_hair_script_ref;
    Ref<ThirdPersonCharacter> tp_character;
    float camera_smooth_follow_when_not_shooting = 0;
    Ref<Rigidbody> rb;
    float player_default_home_pos_x = 0, player_default_home_pos_y = 0,
          player_default_home_pos_z = 0;

    // Health and its upgrade (the health bar and the market's health page), death and the
    // revivals (player_health.cpp).
    struct Health {
        float player_health = 100;
        std::int32_t default_saved_health = 0;
        std::int32_t player_health_increment_storething = 0;
        std::int32_t buy_price_health_storething = 0;
        Ref<Text> total_health_text_show;
        Ref<Text> show_price_btn_health_text;
        Ref<Image> player_health_bar;           // fill = current / maximum
        Ref<GameObject> watch_video_get_health; // the offer to refill health by a video
        Ref<GameObject> lose_panel;             // the death panel with both revivals
        Ref<Text> money_deduction_text;         // the paid revival's price
        Ref<Button> retrieve_money_btn;
        Ref<Button> retrieve_rewarded_btn;
        // Run-time: where the player is between harm and the restart at the start position.
        enum class Life { alive, offered, dead, reviving };
        Life life = Life::alive;
    };
    Health health;

    // Stamina, its upgrade and its refill offer.
    struct Stamina {
        float player_stamina = 100;
        std::int32_t default_saved_stamina = 0;
        std::int32_t player_stamina_increment_storething = 0;
        std::int32_t buy_price_stamina_storething = 0;
        Ref<Text> total_stamina_text_show;
        Ref<Text> show_price_btn_stamina_text;
        Ref<Image> player_stamina_bar;
        std::int32_t random_show_drained_stamina_reward = 0;
        Ref<GameObject> no_stamina_panel;
        Ref<GameObject> watch_video_get_full_stamina;
    };
    Stamina stamina;

    // Hand-to-hand fighting and the combos owned.
    struct Melee {
        Ref<GameObject> buy_combo2_btn;
        Ref<GameObject> Equipped_combo2_btn;
        Ref<GameObject> buy_combo3_btn;
        Ref<GameObject> Equipped_combo3_btn;
        float distance_near_enemy_melee = std::numeric_limits<float>::infinity();
        Melee_Combos_Selection melee_combo_selected = Melee_Combos_Selection::melee_combo3;
        bool melee_attack = false;
        bool special_combo = false;
        // The striking limbs (bones), the swing and impact sounds, the blood burst.
        Ref<Transform> Left_hand, Right_hand, Left_foot, Right_foot;
        AssetRef<AudioClip> left_punch_idle_audio, right_punch_idle_audio, left_kick_idle_audio,
            right_kick_idle_audio;
        AssetRef<AudioClip> left_punch_hit_audio, right_punch_hit_audio, left_kick_hit_audio,
            right_kick_hit_audio;
        AssetRef<AudioClip> Slowmotion_soundeffect;
        Ref<ParticleSystem> melee_blood;
        // Run-time: a knock-out throw in progress, the body it pushes and until when (game
        // time), so a throw whose routine was cut short stops pushing.
        bool fighting_fantasy = false;
        double fighting_fantasy_until = 0;
        Ref<Rigidbody> cache_rigidbody_enemy;
        Ref<GameObject> cache_ragdoll_helper_check_body_collision;
        // Run-time: the colliders of the last target search and of the last blow (emptied
        // after use; kept for their capacity, so a frame does not allocate).
        std::vector<Collider*> collider_judge_hurt_box;
        std::vector<Collider*> hit_front_hurt_boxes;
    };
    Melee melee;

    // Super powers: flight, the laser eyes and flash running.
    struct Powers {
        bool laserbtn = false;
        std::int32_t lazer_character_spine_rotation_x = 0, lazer_character_spine_rotation_y = 0,
                     lazer_character_spine_rotation_z = 0;
        Ref<GameObject> fly_particle_lefthand, fly_particle_righthand, fly_particle_leftfoot,
            fly_particle_rightfoot;
        Ref<GameObject> Fly_Spikes;
        Ref<AudioSource> flash_run_sound;
        Ref<AudioSource> laser_audio;
        Ref<GameObject> lazer_object;
        Ref<LineRenderer> render_laser_eye1, render_laser_eye2;
        Ref<Transform> eye1_pos, eye2_pos;
        Ref<AudioSource> fly_audio;
        Ref<GameObject> jet_pack, flyon_btn, flyoff_btn;
        AssetRef<AudioClip> right_kick_hit_audio;
        // Run-time: the time scale the run's flash set, restored to 1 when running ends, and only
        // while it still holds (a pause or the quick-action slow motion set since is left alone).
        std::optional<float> time_scale_set_by_run;
        // Run-time: the colliders of the last flash-run sweep (scratch, reused every frame).
        std::vector<Collider*> hit_front_hurt_boxes;
        // Run-time: whether flash running was reported as on, so the report sees it start and end.
        bool flash_reported = false;
    };
    Powers powers;

    // Cars and bikes: the seat walked into, taking and leaving a car, riding a bike.
    struct Vehicle {
        bool Drive = false;   // a car sequence runs or the player drives
        bool Biking = false;  // the player rides a bike
        bool isenter = false; // left a car: no Drive button until the seat trigger is left
        // The phases of the car sequences (player_car_entry.cpp, player_car_exit.cpp).
        bool go_towards_car_door = false;
        bool car_door_open_smoothness = false, car_door_close_smoothness = false;
        bool get_out_of_car = false, close_door_outing_car = false;
        Ref<GameObject> car_drive_btn, car_exit_btn, bike_drive_btn, bike_exit_btn, kick_btn;
        Ref<GameObject> object_that_hit;
        Ref<Transform> trigger_object_hitting_car;
        Ref<Rigidbody> cache_rigidbody_trigger_kick_car_object;
        // The car being entered or driven; on foot, the car whose seat trigger was left last.
        Ref<GameObject> car_ai_get_components;
        Ref<GameObject> near_bullet_sound; // the ambient gunfire, off while in a vehicle
        Ref<GameObject> drive_car_ui, player_control_ui, bike_ui;
        Ref<AudioSource> car_door_audio_source;
        AssetRef<AudioClip> car_door_open_sound, car_door_close_sound;
        std::vector<Ref<Transform>> Bikes; // each with a bike controller and a body
        std::int32_t bike_number = 0;      // the bike whose seat trigger the player entered
        Ref<GameObject> bike_camera;
        Ref<GameObject> MyMesh; // the visible body, hidden while riding
        // Run-time: the taken car's obstacle, seat, driver, door and the spot beside the door.
        Ref<NavMeshObstacle> object_hit_obstacle_car_ai;
        Ref<Transform> sit_place, car_door, target;
        Ref<GameObject> driver;
        bool driver_evicted = false; // this entry pulled a driver out
    };
    Vehicle vehicle;

    // Selected gun: the gun in the hand (scene data under the members' own names).
    struct SelectedGun {
        std::string gun_name_selected;
        Ref<GameObject> Gun_Selected;
        AssetRef<AudioClip> fire_sound_selected;
        AssetRef<AudioClip> reload_sound_selected;
        Ref<GameObject> muzzle_effect_selected;
        Ref<GameObject> muzzle_effect_place_selected;
        std::int32_t total_bullets_selected = 0;
        std::int32_t clip_size_selected = 0;
        std::int32_t damage_selected = 0;
        std::int32_t range_selected = 0;
        std::int32_t gun_prize_selected = 0;
        std::int32_t offset_X_selected = 0, offset_y_selected = 0, offset_Z_selected = 0;
        bool equipped_selected = false;
        std::int32_t bullets_in_clip = 0;
        // Run-time: the rounds left in each gun's clip when it was put away, by index in `guns`
        // (-1: not loaded this run), so a quick selection hands back that gun's own clip.
        std::vector<std::int32_t> clip_put_away;
    };
    SelectedGun selected;

    // ---- control loop and camera ----
    bool gun_active_check = false;
    bool pause_once = false;
    bool camer_zoom_back_optimized = false;
    bool run_test = false;
    float pos_rand_x = 0, pos_rand_y = 0, pos_rand_z = 0;
    float offset_x = 0, offset_y = 0, offset_z = 0;
    Ref<GameObject> move_joystick_guide, overview_joystick_guide, run_joystick_guide, fly_btn_guide;
    Ref<AudioSource> audio_source;
    AssetRef<AudioClip> jump_start_sound, walk_sound, walk_sound2;
    AssetRef<AudioClip> button_sound_1, button_sound_2, button_sound_3;

    // ---- firearms ----
    Ref<Animator> crosshair_ui_anim;
    std::int32_t layer_to_shoot_m_Mask = -1; // layer mask
    Ref<camera_shake_effect_action> shakeit;
    AssetRef<AudioClip> blood_impact_sound;
    AssetRef<AudioClip> car_collide_sound;
    Ref<GameObject> car_collide_particle; // template
    Ref<GameObject> bullets_counter_object;
    Ref<Text> bullets_in_clip_remain;
    Ref<Text> total_bullets;
    std::vector<Ref<GameObject>> instant_selection_icons;
    Ref<GameObject> instant_action_gun_combo_panel;
    std::vector<Ref<Button>> instant_gun_buttons;
    Ref<Button> Combo_2_instant_btn, Combo_3_instant_btn;
    Ref<GameObject> instant_selection_guidence, instant_pistol_selection_guidence;

    // ---- stamina ----

    // ---- lifecycle (player_setup.cpp, player_control.cpp, player_triggers.cpp) ----
    void on_create() override;
    void on_start() override;
    void late_update() override; // the control routine
    void on_trigger_enter(Collider& other) override;
    void on_trigger_exit(Collider& other) override;

    // ---- set-up, records, money (player_setup.cpp, player_records.cpp, player_money.cpp) ----
    void Load(const std::string& file_name);
    void Save_ALL(const std::string& file_name, std::int32_t price, std::int32_t total,
                  std::int32_t clip, std::int32_t damage, std::int32_t range, bool owned);
    void bullet_clips_calculation_startup(std::int32_t total, std::int32_t clip);
    void show_score_or_money();
    Routine money_informer_iterator();
    void character_components(bool active);
    void cross_instant_action_panel();

    // ---- control loop and camera (player_control.cpp, player_camera.cpp, player_sounds.cpp) ----
    void lock_rotation();
    void camera_zoom();
    void camera_far();
    void camera_zoom_default();
    void camera_instant_default();
    void default_player_rot_pos();
    void gun_aim_recoil_default();
    void Jump_Start_Sound();
    void walksound();
    void walksound2();
    void walksound_withgun();
    void walksound_withgun2();
    void click_sound_1();
    void click_sound_2();
    void click_sound_3();
    void menu();
    void wait_menu();
    void RateUs();
    // ---- super powers (player_powers.cpp) ----
    void flash_affect(); // every frame of flash running: the slow motion and the sweep
    void Laser_Ray();    // every frame the laser fires: the beams and what they burn
    void fly_click();
    void fly_off();
    void laser_btn_down();
    void laser_btn_up();
    // Flash running ended (the control loop's return to normal movement).
    void flash_ended();

    // ---- cars and bikes (player_car_entry.cpp, player_car_exit.cpp, player_bike.cpp) ----
    void drive_car(); // the Drive button
    void car_drive_door_functionality(GameObject& trigger);
    void car_door_functionality_when_needed();
    void open_door_only_when_there_is_Car(); // cancels the car sequence: walking again
    void Open_car_door();
    // Animation events of the enter and exit animations.
    void door_open_event();
    void door_roll_event();
    void out_of_car();
    void out_car_door_close();
    void Exit_car(); // the car's exit button
    Routine Reset_Player();
    // The car the player sits in blew up: out at once, walking again.
    void player_things_recover_after_blast();
    void drive_bike();   // the Ride button
    void exit_bike();    // the bike's exit button
    void vehicle_step(); // every frame while vehicle.Drive is set: doors, seating, leaving
    // The car or bike the player sits in or on; null on foot.
    const GameObject* vehicle_ridden() const;
    // The vehicle step's phases, in their order.
    void walk_to_car_door(float dt);
    void open_car_door_step(float dt);
    void close_car_door_step(float dt);
    void get_out_of_car_step(float dt);
    void close_door_after_getting_out_step(float dt);
    // Whether the taken car is still there (its door and the door's parent active).
    bool car_still_there() const;
    void evict_driver(GameObject& d);
    // Back on foot beside the car at once (the blast, a car gone while getting out).
    void leave_car_at_once();
    void start_leaving_car(GameObject* car);

    // ---- firearms (player_firearms.cpp, player_pools.cpp, player_quick_action.cpp) ----
    void selected_gun_animation(const std::string& name, bool on);
    void Shoot_Event();
    void Shoot_Now_Ray();
    void Shoot_Muzzle(GameObject* effect, GameObject* place);
    void gun_aim_recoil();
    void Reload(bool on);
    void After_reload_bullets_added();
    void ReloadSound();
    void reload_sound();
    // Animation events carrying the clip to play.
    void Fire_Sound_Method(std::shared_ptr<const Asset> clip);
    void Fire_Sound_Method2(std::shared_ptr<const Asset> clip);
    void Equip_Rifles();
    void Equip_Pistols();
    void Instant_action();
    void Equipped_guns_for_instant_action(const std::string& name);
    void Shoot_Now_Ray_AI();
    // A gun pickup walked over (trigger entry): `draw_bool` is "Equip_Rifles" or "Equip_Pistols".
    void gun_pickup(Collider& pickup, const std::string& draw_bool);
    // Copies a gun entry into the selected-gun state; `with_owned` copies equipped_gun_bool too.
    void copy_gun_to_selected(const Guns& gun, bool with_owned);
    // Takes the gun of this name into the hand, as a pickup and the quick selection both do:
    // the clip of the gun held before remembered, the other guns put away, the previous pose
    // bool cleared, the entry copied into the selected-gun state (with its ownership). Returns
    // the entry, or null when no gun has the name.
    const Guns* take_gun(const std::string& name);
    // Sets the time scale for flash running; the control loop restores it when running ends.
    void set_run_time_scale(float scale);
    // Shows the clip and the reserve on the HUD counter.
    void show_bullets_counter();
    // What a shot or a laser frame does to the collider it struck: a character loses `damage`
    // and bleeds (`extra_blood`: one more blood effect outside the pool), a car loses
    // `car_damage`; a kill or a wreck is a crime.
    void land_hit(const Physics::Hit& hit, std::int32_t damage, float car_damage, bool extra_blood);
    // The gun record this component wrote last. Every gun record write goes through Save_ALL,
    // so an aiming frame of an empty gun can tell that the file already holds its values.
    struct SavedGunRecord {
        std::string name;
        std::int32_t price = 0, total = 0, clip = 0, damage = 0, range = 0;
        bool owned = false;
    };
    SavedGunRecord last_gun_record_saved;

    // ---- melee (player_melee.cpp, player_melee_blows.cpp) ----
    void melee_engagement();     // target search, turn, the selected combo's bool
    void combo_things();         // the "Combo" request: camera_far, target search, turn
    void apply_fighting_force(); // every frame: the push of a thrown enemy
    void melee_target_search();
    void turn_towards_melee_target();
    void combo();
    void Left_Punch_Sound_Effect();
    void Right_Punch_Sound_Effect();
    void Left_Kick_Sound_Effect();
    void Right_Kick_Sound_Effect();
    void Heavy_melee_punch_kick();
    Routine fighting_force(Ref<Transform> struck);
    Routine slow_mo_effect();
    void super_kick();
    void Super_Kick_Event();
    // One landing blow, by its handler's name ("LeftPunchHitAnim", ...); false for a name that
    // is no blow. Every blow handler of the animation events runs this.
    bool melee_blow(std::string_view handler);

    // ---- stamina (player_stamina.cpp) ----
    float player_stamina_functionality(float energy);
    float player_stamina_getback(float energy);
    void get_full_stamina_reward();
    void no_stamina_off();
    void continue_watch_reward_fillup_stamina();
    void continue_watch_reward_fillup_stamina_50();
    void cross_reward_panel();

    static void describe(TypeBuilder<Player_Tps_Controller>& b); // player_describe.cpp

    // ---- health, death and revival (player_health.cpp) ----
    // Lowers the health by `damage` (never below 0) and returns the new value; above 0 the
    // player survived. At 0 the game freezes behind the offer to refill health by a video.
    float player_health_functionality(std::int32_t damage);
    // ---- market: guns (player_market.cpp); combos, clothes, health and stamina
    // (player_store.cpp). Every purchase writes the money key and its record at once. ----
    std::int32_t price_combo_2 = 0;
    std::int32_t price_combo_3 = 0;
    Ref<GameObject> buy_gun_guidence_btn; // tutorial pointers
    Ref<GameObject> exit_market_guidence;
    // Gun operations; the argument is the gun object's name.
    void Buy(const std::string& name);
    void Equipped(const std::string& name);
    void bullets_increment_store(const std::string& name);
    void damage_increment_store(const std::string& name);
    void clipsize_increment_store(const std::string& name);
    void gunrange_increment_store(const std::string& name);
    // Combos: the argument is the HUD icon to show for the combo.
    void fight_combo1_Equipped(Ref<GameObject> icon);
    void fight_combo2_Equipped(Ref<GameObject> icon);
    void fight_combo3_Equipped(Ref<GameObject> icon);
    void fight_combo2_Buy();
    void fight_combo3_Buy();
    // Clothes: the argument is the dress's texture name.
    void change_material_texture(const std::string& name);
    void just_show_reel_on_player(const std::string& name);
    void health_increment_functionality();
    void stamina_increment_functionality();
    // Puts every gun away and fights with `combo` (the market numbers combos differently).
    void switch_to_melee(Melee_Combos_Selection combo);
    void show_rewarded_health_panel();
    void continue_get_health_reward(); // the offer's watch button
    void cross_health_reward();        // the offer's close button: the player dies
    void player_died();
    void Retrieve_with_money();          // the lose panel's pay button
    void Retrieve_With_Rewarded_video(); // the lose panel's advert button
    void test_reward();
    void retrieve_ragdoll();
    void Restart();
};

} // namespace hc
