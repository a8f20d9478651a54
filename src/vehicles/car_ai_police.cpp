// A police car hunts the player: it drives straight at him, brakes (and honks) when he stands
// in front of its sensor, and once it has stopped near him its officer opens the door, steps
// out beside it and fights. The empty car is removed once the camera has left it far behind.
// The hunt ends with the wanted level: at zero stars a car with its officer still inside stops
// and is removed once out of sight; when the player is revived the police hunting him are gone.

#include "game_services/game_service.hpp"
#include "game_services/wanted_level.hpp"
#include "npc/ai_types.hpp"
#include "npc/enemy_subscribe.hpp"
#include "platform/animation/animator.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/render/camera.hpp"
#include "player/player_tps_controller.hpp"
#include "vehicles/main_car_ai_script.hpp"

#include <cmath>

namespace hc {

namespace {
// Police cars drive on this power, whatever their tuning.
constexpr float kPolicePower = 90;
// Within this distance of the player the car stops and lets its officer out; farther away it
// does so only where something in front has already stopped it.
constexpr float kStopNear = 10, kStopFar = 60;
constexpr float kStoppedSpeed = 1;
// The door swings open to 45 degrees at 300 degrees a second; the officer walks at 3 m/s.
constexpr float kDoorOpen = 45, kDoorSpeed = 300, kOfficerSpeed = 3;
// Whether the camera's view holds the car's place (a box of a car's size around it).
bool seen_from(const Camera* c, Vec3 at) {
    if (!c)
        return false;
    const Vec3 half{2, 1, 2};
    return Camera::test_planes_aabb(c->frustum_planes(), Bounds{at - half, at + half});
}
} // namespace

void main_car_ai_script::police_mode(float dt) {
    const bool five_star = game_object().compare_tag("Five_Star");
    if (five_star && Player_Tps_Controller::retrieve_now) {
        // The player is being revived: the police who hunted him have gone.
        scene().destroy(game_object());
        return;
    }
    const Camera* c = cam.get();
    const bool far = c && distance(c->transform().position(), transform().position()) >
                              static_cast<float>(radius_to_destroy_vehicle);
    if (not_more_police) {
        if (five_star && far)
            scene().destroy(game_object());
        return;
    }
    if (five_star && game_service<WantedLevel>(scene()).stars() == 0) {
        // Nobody is wanted any more: the car stops hunting and leaves once nobody sees it go.
        isbrake = true;
        if (far || !seen_from(c, transform().position()))
            scene().destroy(game_object());
        else
            force_model(dt);
        return;
    }
    const Transform* player = target.get();
    if (player) {
        const float away = distance(transform().position(), player->position());
        if (police_getting_out || away <= kStopNear || (isbrake && away <= kStopFar))
            police_get_out();
        if (not_more_police)
            return;
    }
    inputY = isbrake ? 0.0f : 1.0f;
    horsepower = kPolicePower;
    if (player) {
        relative_vector = transform().inverse_transform_point(player->position());
        const float length = relative_vector.magnitude();
        const float goal = length > 0 ? relative_vector.x / length : 0.0f;
        inputX = smooth_step(inputX, goal, steering * 0.2f * dt);
    }
    force_model(dt);
    distance_driven += std::abs(zVel) * dt;
    once = false;
    return;
}

void main_car_ai_script::police_get_out() {
    const Transform* player = target.get();
    const Rigidbody* rb = car_rigidbody.get();
    if (!player)
        return;
    const float away = distance(transform().position(), player->position());
    const float speed = rb ? rb->velocity().magnitude() : 0.0f;
    isbrake = true;
    // Near him it always stops; either way the officer gets out once the car stands.
    if (!police_getting_out && !(speed <= kStoppedSpeed && away <= kStopFar))
        return;
    police_getting_out = true;

    const float dt = time().delta_time();
    const Quat open = Quat::euler(0, kDoorOpen, 0);
    bool door_open = true;
    if (Transform* door = car_door.get()) {
        door->set_local_rotation(rotate_towards(door->local_rotation(), open, kDoorSpeed * dt));
        door_open = door->local_rotation() == open;
    }
    if (Animator* a = driver_anim.get())
        a->set_bool("out_car", true);
    if (!door_open)
        return;

    GameObject* officer = Driver.get();
    if (!officer || !officer->transform().is_child_of(transform())) {
        not_more_police = true; // nobody inside to let out
        check_player = false;
        return;
    }
    Transform& t = officer->transform();
    const Vec3 spot = police_idle_pos ? police_idle_pos->position() : t.position();
    t.set_position(move_towards(t.position(), spot, kOfficerSpeed * dt));
    if (t.position() == spot)
        release_officer(*officer);
}

void main_car_ai_script::release_officer(GameObject& officer) {
    if (EnemySubscribe* e = driver_enemy_subscribe_script.get()) {
        e->types_of_ai = AI_Types::Police_AI;
        e->ai_behaviour_action = AI_Behaviour_Actions::Melee_Fight_and_shooting;
        e->wanted_hunt = EnemySubscribe::WantedHunt::from_car;
        if (GameObject* player = target ? &target->game_object() : nullptr)
            e->define_statically_target(Ref<GameObject>(*player));
    }
    if (CapsuleCollider* c = driver_capsule.get())
        c->set_enabled(true);
    if (NavMeshAgent* a = driver_agent.get())
        a->set_enabled(true);
    if (Animator* a = driver_anim.get())
        a->set_bool("Sit_Idle_In_Car", false);
    officer.transform().set_parent(nullptr);
    if (Rigidbody* r = driver_rigid.get())
        r->set_kinematic(false);
    not_more_police = true;
    check_player = false;
}

} // namespace hc
