#pragma once
// The car component of every city car: traffic, parked, mission, police and the player's car.
// A pooled traffic car waits inactive until the population manager places it on a path node;
// enabled, it seats its driver and drives the path's loop, brakes (and honks) while something
// stands in front of its sensor, and goes back to the pool when it is far from the camera.
// Every mode moves the car through one force model on the root's rigid body; the ray-cast
// wheels report ground contact into it (WheelCar).
//
// Features, one source each: set-up and enabling with the driver (main_car_ai_script.cpp), the
// per-frame dispatch and the force model (car_ai_frame.cpp), traffic driving, braking and the
// horn (car_ai_traffic.cpp), the player's buttons (car_ai_player.cpp), police cars hunting the
// player and their officer getting out (car_ai_police.cpp), crashes (car_ai_collisions.cpp),
// and the explosion with its blast and the wreck's clean-up (car_ai_explosion.cpp).

#include "platform/core/asset.hpp"
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "vehicles/wheel_car.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace hc {

class AudioSource;
class Collider;
class AudioClip;
class Animator;
class Camera;
class CapsuleCollider;
class EnemySubscribe;
class Generic_Health_System;
class NavMeshAgent;
class ParticleSystem;
class Path_maker;
class Rigidbody;
class SphereCollider;

// Eased interpolation from `from` to `to`: t clamped to 0..1 and eased to 3t² − 2t³.
inline float smooth_step(float from, float to, float t) {
    t = clamp01(t);
    return from + (to - from) * (t * t * (3 - 2 * t));
}

class main_car_ai_script : public Component, public WheelCar {
public:
    // Beyond this distance from the camera a traffic car goes back to the pool; the population
    // manager writes its car spawn radius here when it starts.
    static inline std::int32_t radius_to_destroy_vehicle = 90;

    // Configuration.
    bool mission_car = false;
    bool custom_mission_car = false;
    bool environment_car = false;
    float horsepower = 0, steering = 0, tireGrip = 0;
    float player_horse_power = 0, player_steering = 0, player_tire_grip = 0;
    std::vector<Ref<GameObject>> Drivers;
    std::vector<Ref<GameObject>> all_exploding_objects;
    std::string tag_must = "Enemy";
    Ref<AudioSource> car_audio_source, car_collision_audiosource;
    AssetRef<AudioClip> car_horn, car_collide_sound, human_collide_sound;
    Ref<GameObject> main_body_collider;
    Ref<GameObject> Body, Wheel_Meshes, Wheel_Colliders, Exploded_objects_parent;
    Ref<GameObject> Sensor_collider, car_health_down_smoke, collision_particle, car_Trigger;
    Ref<Transform> car_door, car_sit_transform, center_of_mass;
    Ref<Transform> path_ref;
    std::int32_t currentnode = 0;

    // Run-time state.
    bool start_method_has_passed = false;
    float Car_health = 100;
    bool explode_once = true, car_health_smoke_bool = true;
    bool isbrake = false;
    bool check_player = false;
    bool police_car = false;
    bool once = false;
    bool not_more_police = false;
    bool pause_once = false;
    float inputY = 0, inputX = 0;
    float car_speed_axis = 0;
    float xVel = 0, zVel = 0;
    bool touchLB = false, touchLF = false, touchRB = false, touchRF = false;
    std::int32_t tiresOnGround = 0, FtiresOnGround = 0, BtiresOnGround = 0;
    float horsepower_save = 0, steering_save = 0, tiregrip_save = 0;
    float car_trigger_radius = 0;
    Vec3 relative_vector{};
    Ref<Path_maker> path;
    Ref<Camera> cam;
    Ref<Transform> target;
    Ref<Transform> police_idle_pos;
    Ref<GameObject> Driver;
    std::int32_t rand_numb_generator_for_driver = 0;
    Ref<EnemySubscribe> driver_enemy_subscribe_script;
    Ref<Animator> driver_anim;
    Ref<Rigidbody> driver_rigid;
    Ref<CapsuleCollider> driver_capsule;
    Ref<NavMeshAgent> driver_agent;
    Ref<Generic_Health_System> driver_health_system;
    Ref<GameObject> Player_Driver;
    Ref<Rigidbody> car_rigidbody;
    Ref<ParticleSystem> particle_for_collision;
    std::vector<Vec3> def_pos_for_exploded_objects;
    std::vector<Ref<Rigidbody>> rigid_for_exploded_objects;
    // Metres driven in traffic since the car was last placed (reported with its horn).
    float distance_driven = 0;
    // What the last blast found, and the first contact of the last collision.
    std::vector<Collider*> blast_surrounding;
    Vec3 point_hit{}, point_normal{};
    Quat rot{};
    Vec3 pos{};
    // The police driver has begun getting out (the door opens, then he walks to its side).
    bool police_getting_out = false;

    void on_create() override;
    void on_start() override;
    void on_enable() override;
    void late_update() override;
    void on_collision_enter(const Collision& c) override;

    // Obstacle in front (the sensor) and the player stepping out; no effect while the player
    // drives.
    void BrakeApply();
    void No_Brake();
    void BrakeApply_whenplayergetoutofcar();
    // The horn chain while braking: at 1 s, then 5 s and 12 s apart by turns.
    void repeat_horn();
    void repeat_horn2();

    // Driving, per feature; public so tests can drive one step at a time.
    void force_model(float dt);
    void waypoint_following();
    void traffic_steering(float dt);
    void player_entry();
    void player_drive(float dt);
    void face_next_node();

    // Police (car_ai_police.cpp): the hunt, and the officer getting out once the car has
    // stopped at the player.
    void police_mode(float dt);
    void police_get_out();

    // Damage (car_ai_explosion.cpp). Health never drops below 0, so a wreck stays at 0.
    void lose_health(float amount);
    void Explode();
    void time_is_up(); // "time": 0.2 s after the explosion
    void deactive();   // "deactive": 5 s later, back to the pool (police cars are destroyed)
    bool exploded() const { return !explode_once; }

    // WheelCar.
    void set_wheel_contacts(bool touching) override;
    float wheel_steering() const override { return inputX; }
    float wheel_speed() const override { return zVel; }

    static void describe(TypeBuilder<main_car_ai_script>& b);

private:
    void seat_driver();
    void make_driver();
    void count_contacts();
    void damage_step();
    void wreck();
    void blast();
    void hurt_player(GameObject& player);
    void knock_loose(Collider& prop);
    void contact_effect(const Collision& c, bool play);
    void traffic_mode(float dt);
    void honk(std::string_view next, float delay);
    void release_officer(GameObject& officer);
    // Bodies the last blast has already thrown (kept to spare the allocation).
    std::vector<const Rigidbody*> blasted_bodies_;
};

} // namespace hc
