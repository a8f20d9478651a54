// Leaving a car: the exit button, the door opening while the player steps out to the spot beside
// it, the door closing behind him, the timed restoration of the walking character, and the
// instant exit from a car that blew up.

#include "game_services/car_seats.hpp"
#include "game_services/game_service.hpp"
#include "game_services/telemetry.hpp"
#include "platform/core/transform.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "player/free_look_cam.hpp"
#include "player/player_helpers.hpp"
#include "player/player_tps_controller.hpp"
#include "player/third_person_character.hpp"
#include "player/third_person_user_control.hpp"

namespace hc {

using namespace player_helpers;

namespace {

using UpdateType = AbstractTargetFollower::UpdateType;

constexpr float kDoorSpeed = 300; // degrees per second, both ways
constexpr float kStepOut = 3;     // metres per second
constexpr float kTurnOut = 250;   // degrees per second
constexpr float kFirstWait = 1;   // before the player leaves the car's hierarchy
constexpr float kRestoreWait = 2; // before walking is given back
constexpr float kSettleWait = 2;

const Quat kDoorOpen = Quat::euler(0, 45, 0);
const Quat kDoorShut{};

void turn_door(Transform& door, Quat to, float degrees) {
    door.set_local_rotation(rotate_towards(door.local_rotation(), to, degrees));
}

// The rotation with its pitch and roll parts dropped, as a unit quaternion.
Quat yaw_only(Quat q) {
    const Quat flat{0, q.y, 0, q.w};
    return flat.y == 0 && flat.w == 0 ? Quat{} : flat.normalized();
}

} // namespace

// Both ways out begin alike: the rig back on the physics step, the car's drive input off, the
// door point and door of the seat walked into, the exit button hidden.
void Player_Tps_Controller::start_leaving_car(GameObject* car) {
    if (FreeLookCam* rig = free_look_cam_script.get())
        rig->m_UpdateType = UpdateType::FixedUpdate;
    CarSeats& seats = game_service<CarSeats>(scene());
    if (car)
        seats.set_drive_input(*car, 0);
    if (GameObject* trigger = vehicle.object_that_hit.get())
        if (const std::optional<CarSeat> seat = seats.seat_of(*trigger)) {
            vehicle.target = seat->door_point;
            vehicle.car_door = seat->door;
        }
    set_active(vehicle.car_exit_btn, false);
}

void Player_Tps_Controller::Exit_car() {
    GameObject* car = vehicle.car_ai_get_components.get();
    // Only a seated driver gets out: the button pressed again, or before the door has closed
    // behind him, would start the way out from the middle of the way in.
    if (!vehicle.Drive || !car || vehicle.go_towards_car_door || vehicle.car_door_open_smoothness ||
        vehicle.get_out_of_car || vehicle.close_door_outing_car)
        return;
    start_leaving_car(car);
    if (Animator* a = m_Animator.get()) {
        a->set_bool("drive_car", false);
        a->set_bool("exit_car", true);
    }
    vehicle.isenter = true;
    start_routine(Reset_Player(), "Reset_Player");
    game_service<Telemetry>(scene()).event("car_left", {{"car", car->name()}},
                                           car->transform().position());
}

void Player_Tps_Controller::out_of_car() {
    play_once(vehicle.car_door_audio_source, vehicle.car_door_open_sound);
    set_active(vehicle.player_control_ui, true);
    set_active(vehicle.drive_car_ui, false);
    vehicle.get_out_of_car = true;
}

void Player_Tps_Controller::get_out_of_car_step(float dt) {
    Transform* door = vehicle.car_door.get();
    const Transform* target = vehicle.target.get();
    if (!door || !target || !car_still_there()) {
        // The car went (wrecked and taken back) while the player was getting out.
        leave_car_at_once();
        return;
    }
    Transform& self = transform();
    if (door->local_rotation() == kDoorOpen) {
        if (self.position() == target->position() && self.rotation() == target->rotation())
            vehicle.get_out_of_car = false;
        if (GameObject* pivot = camera_pivot.get())
            pivot->transform().set_local_position({first_pos_x, first_pos_y, first_pos_z});
        if (FreeLookCam* rig = free_look_cam_script.get())
            rig->SetTarget(self);
        self.set_position(move_towards(self.position(), target->position(), dt * kStepOut));
        self.set_rotation(rotate_towards(self.rotation(), target->rotation(), dt * kTurnOut));
    }
    if (GameObject* car = vehicle.car_ai_get_components.get())
        game_service<CarSeats>(scene()).brake_when_player_gets_out(*car);
    turn_door(*door, kDoorOpen, dt * kDoorSpeed);
}

void Player_Tps_Controller::out_car_door_close() {
    play_once(vehicle.car_door_audio_source, vehicle.car_door_close_sound);
    set_active(vehicle.near_bullet_sound, true);
    vehicle.close_door_outing_car = true;
}

void Player_Tps_Controller::close_door_after_getting_out_step(float dt) {
    Transform* door = vehicle.car_door.get();
    if (!door || !car_still_there()) {
        leave_car_at_once();
        return;
    }
    if (door->local_rotation() == kDoorShut) {
        character_components(true);
        vehicle.close_door_outing_car = false;
        vehicle.get_out_of_car = false;
        vehicle.Drive = false;
        if (Animator* a = m_Animator.get())
            a->set_bool("exit_car", false);
        transform().set_parent(nullptr);
        not_allowed_to_walk = false;
        switch_camera_towards_car = false;
        transform().set_rotation(yaw_only(transform().rotation()));
        if (NavMeshObstacle* o = obstacle_player.get())
            o->set_enabled(true);
    }
    turn_door(*door, kDoorShut, dt * kDoorSpeed);
}

Routine Player_Tps_Controller::Reset_Player() {
    co_await wait(kFirstWait);
    transform().set_parent(nullptr);
    vehicle.object_that_hit = {};
    co_await wait(kRestoreWait);
    if (auto* mover = get_component<ThirdPersonCharacter>())
        mover->set_enabled(true);
    if (auto* control = get_component<ThirdPersonUserControl>())
        control->set_enabled(true);
    if (auto* capsule = get_component<CapsuleCollider>())
        capsule->set_enabled(true);
    if (Rigidbody* body = rb.get())
        body->set_kinematic(false);
    if (Animator* a = m_Animator.get()) {
        a->set_bool("drive_car", false);
        a->set_bool("exit_car", false);
    }
    switch_camera_towards_car = false;
    set_active(vehicle.drive_car_ui, false);
    set_active(vehicle.player_control_ui, true);
    co_await wait(kSettleWait);
}

void Player_Tps_Controller::player_things_recover_after_blast() {
    if (!vehicle.Drive)
        return;
    if (GameObject* car = vehicle.car_ai_get_components.get())
        game_service<Telemetry>(scene()).event("car_left", {{"car", car->name()}},
                                               car->transform().position());
    leave_car_at_once();
}

void Player_Tps_Controller::leave_car_at_once() {
    start_leaving_car(vehicle.car_ai_get_components.get());
    camera_instant_default();
    set_active(vehicle.near_bullet_sound, true);
    character_components(true);
    transform().set_parent(nullptr);
    vehicle.Drive = false;
    vehicle.go_towards_car_door = vehicle.car_door_open_smoothness = false;
    vehicle.car_door_close_smoothness = vehicle.get_out_of_car = false;
    vehicle.close_door_outing_car = false;
    if (Animator* a = m_Animator.get()) {
        a->set_bool("drive_car", false);
        a->set_bool("exit_car", false);
    }
    not_allowed_to_walk = false;
    switch_camera_towards_car = false;
    transform().set_rotation(yaw_only(transform().rotation()));
    if (FreeLookCam* rig = free_look_cam_script.get())
        rig->SetTarget(transform());
    // On foot means the walking controls.
    set_active(vehicle.drive_car_ui, false);
    set_active(vehicle.player_control_ui, true);
    stop_routine("Reset_Player");
}

} // namespace hc
