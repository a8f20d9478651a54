// Taking a car: the Drive button, the walk to the driver's door on the navigation mesh, the turn
// to the door, the door opening while the player slides into the seat and the driver is pulled
// out, and the door closing behind him, after which the car is the player's. The vehicle step
// runs the phases of both car sequences every frame while vehicle.Drive is set.

#include "game_services/car_seats.hpp"
#include "game_services/character_damage.hpp"
#include "game_services/game_service.hpp"
#include "game_services/ragdolls.hpp"
#include "game_services/telemetry.hpp"
#include "game_services/tutorial_guide.hpp"
#include "platform/core/json_text.hpp"
#include "platform/core/log.hpp"
#include "platform/core/transform.hpp"
#include "player/free_look_cam.hpp"
#include "player/player_describe.hpp"
#include "player/player_helpers.hpp"
#include "player/player_tps_controller.hpp"
#include "player/third_person_character.hpp"
#include "player/touch_joystick_optimise.hpp"

namespace hc {

using namespace player_helpers;

namespace {

using UpdateType = AbstractTargetFollower::UpdateType;

// The player stops walking this close to the spot beside the door.
constexpr float kAtTheDoor = 0.5f;
// Degrees and metres per second of the turn to the door, the door and the slide into the seat.
constexpr float kTurnToDoor = 550, kDoorOpening = 300, kDoorClosing = 400, kSlide = 3;
// What a driver pulled out loses.
constexpr std::int32_t kEvictionDamage = 10;

// Both rotations are local to the door's parent, so they hold whichever way the car faces.
const Quat kDoorOpen = Quat::euler(0, 45, 0);
const Quat kDoorShut{};

template <class C> void enable(const Ref<C>& c, bool on) {
    if (C* p = c.get())
        p->set_enabled(on);
}

// Turns by at most the given degrees per call. The door steps compare the result with the goal for
// equality, so they count on the last turn landing exactly on it. Opening 45 degrees at 300 a
// second with a dt of 0.02 goes in steps of 6 and takes 8 calls.
void turn_door(Transform& door, Quat to, float degrees) {
    door.set_local_rotation(rotate_towards(door.local_rotation(), to, degrees));
}

} // namespace

void Player_Tps_Controller::drive_car() {
    // One sequence at a time: a second press, or one while riding, would restart it midway.
    if (vehicle.Drive || vehicle.Biking)
        return;
    // The seat trigger he stands in is the only clue to which car is meant; without one nothing
    // has been changed yet.
    GameObject* trigger = vehicle.object_that_hit.get();
    if (!trigger) {
        log::info("Drive: the player stands in no car's seat trigger");
        return;
    }
    if (isflying)
        fly_off();
    if (FreeLookCam* rig = free_look_cam_script.get())
        rig->m_UpdateType = UpdateType::LateUpdate;
    set_active(vehicle.near_bullet_sound, false);
    set_active(vehicle.car_drive_btn, false);
    // Set before the seat is looked up, because a failed lookup clears it again through
    // open_door_only_when_there_is_Car. Setting it afterwards would leave the sequence running
    // with no car.
    vehicle.Drive = true;
    car_drive_door_functionality(*trigger);
    set_active(vehicle.kick_btn, false);
}

void Player_Tps_Controller::car_drive_door_functionality(GameObject& trigger) {
    const std::optional<CarSeat> seat = game_service<CarSeats>(scene()).seat_of(trigger);
    // The order matters: the seat record must exist before its members are read, and the first gap
    // found is the one named in the warning. A missing driver is no obstacle, since an empty car
    // can be taken too.
    const char* missing = !seat               ? "belongs to no car"
                          : !seat->door_point ? "has no door point (its second child)"
                          : !seat->seat       ? "has no seat"
                          : !seat->door       ? "has no door"
                                              : nullptr;
    if (missing) {
        log::warning("Drive: the seat trigger " + one_line(trigger.name()) + " " + missing +
                     "; the player stays on foot");
        open_door_only_when_there_is_Car();
        return;
    }
    GameObject& car = *seat->car;
    vehicle.car_ai_get_components = car;
    vehicle.object_hit_obstacle_car_ai = car.get_component<NavMeshObstacle>();
    enable(vehicle.object_hit_obstacle_car_ai, true);
    vehicle.sit_place = *seat->seat;
    vehicle.driver = seat->driver;
    vehicle.car_door = *seat->door;
    vehicle.target = *seat->door_point;
    // Cleared for each new car, otherwise the event sent at the end could report an eviction from
    // an earlier one.
    vehicle.driver_evicted = false;
    character_components(false);
    vehicle.go_towards_car_door = true;
    // A traffic car would drive on while the player walks round to its door.
    game_service<CarSeats>(scene()).hold_for_player(car);
}

// The common way back to walking, used when the seat is incomplete, when the car, door or target
// disappears, and when the player moves the joystick on the way. It clears the phase flags of
// getting in, so no later step carries on with a dropped sequence.
void Player_Tps_Controller::open_door_only_when_there_is_Car() {
    vehicle.go_towards_car_door = false;
    vehicle.car_door_open_smoothness = vehicle.car_door_close_smoothness = false;
    enable(agent, false);
    vehicle.target = {};
    character_components(true);
    vehicle.Drive = false;
    // Walking again means walking: the turn to the door may have locked it already.
    not_allowed_to_walk = false;
    // Open_car_door sets this flag, so it has to be taken back in case the sequence ends after
    // that.
    if (Animator* a = m_Animator.get())
        a->set_bool("drive_car", false);
    transform().set_parent(nullptr);
    enable(obstacle_player, true);
    if (FreeLookCam* rig = free_look_cam_script.get())
        rig->m_UpdateType = UpdateType::FixedUpdate;
}

// Judges the car by its door: the door must still exist, have a parent, and that parent must be
// active in the hierarchy. A car that was merely switched off therefore counts as gone as well.
bool Player_Tps_Controller::car_still_there() const {
    const Transform* door = vehicle.car_door.get();
    const Transform* parent = door ? door->parent() : nullptr;
    return parent && parent->game_object().active_in_hierarchy();
}

// Runs on each frame the player spends at the door, so the car's drive input is held at 0 while he
// turns. The caller learns that the car was gone from vehicle.Drive having become false.
void Player_Tps_Controller::car_door_functionality_when_needed() {
    if (GameObject* car = vehicle.car_ai_get_components.get())
        game_service<CarSeats>(scene()).set_drive_input(*car, 0);
    if (!car_still_there()) {
        open_door_only_when_there_is_Car();
        return;
    }
    // As a child of the seat he moves with the car, and his local rotation is now measured against
    // the seat, which the turn to the door relies on.
    transform().set_parent(vehicle.sit_place.get());
}

// Only the animation starts here. The door itself stays shut until the animation calls
// door_open_event.
void Player_Tps_Controller::Open_car_door() {
    if (Animator* a = m_Animator.get())
        a->set_bool("drive_car", true);
}

// Each phase has its own flag, set by an earlier phase or an animation event. The flags are read
// one after another, so a phase that gives up clears those of the later entry phases before they
// are tested in the same frame.
void Player_Tps_Controller::vehicle_step() {
    const float dt = time().delta_time();
    if (Touch_joystick_optimise::move_joystick_touch) {
        TutorialGuide& tutorial = game_service<TutorialGuide>(scene());
        if (tutorial.tutorial_mode() && shown(move_joystick_guide)) {
            set_active(move_joystick_guide, false);
            tutorial.next_tutorial(2);
        }
        // Moving the joystick calls the car off only until not_allowed_to_walk is set at the end
        // of the turn to the door. After that he is committed to getting in.
        if (vehicle.Drive && !not_allowed_to_walk) {
            open_door_only_when_there_is_Car();
            return;
        }
    }
    if (vehicle.go_towards_car_door)
        walk_to_car_door(dt);
    if (vehicle.car_door_open_smoothness)
        open_car_door_step(dt);
    if (vehicle.car_door_close_smoothness)
        close_car_door_step(dt);
    if (vehicle.get_out_of_car)
        get_out_of_car_step(dt);
    if (vehicle.close_door_outing_car)
        close_door_after_getting_out_step(dt);
}

void Player_Tps_Controller::walk_to_car_door(float dt) {
    const Transform* target = vehicle.target.get();
    if (!target) {
        open_door_only_when_there_is_Car();
        return;
    }
    enable(obstacle_player, false);
    NavMeshAgent* walker = agent.get();
    if (walker) {
        walker->set_enabled(true);
        // The destination is renewed every frame, so the walk still leads to the door if the car
        // shifts.
        walker->set_destination(target->position());
    }
    ThirdPersonCharacter* mover = tp_character.get();
    if (distance(transform().position(), target->position()) > kAtTheDoor) {
        if (mover)
            mover->Move(walker ? walker->desired_velocity() : Vec3{}, false, false);
        return;
    }
    car_door_functionality_when_needed();
    // The call above may have ended the sequence, and going on would turn him and start the door
    // animation without a car.
    if (!vehicle.Drive)
        return; // the car was gone
    if (mover)
        mover->Move(Vec3{}, false, false);
    Transform& self = transform();
    const Quat facing = target->local_rotation();
    // The turn is spread over frames by returning until the rotation matches: at a dt of 0.02 he
    // turns up to 11 degrees a call, so a quarter turn takes 9 calls.
    if (!(self.local_rotation() == facing)) {
        self.set_local_rotation(rotate_towards(self.local_rotation(), facing, dt * kTurnToDoor));
        return;
    }
    enable(agent, false);
    vehicle.go_towards_car_door = false;
    not_allowed_to_walk = true;
    Open_car_door();
}

void Player_Tps_Controller::door_open_event() {
    play_once(vehicle.car_door_audio_source, vehicle.car_door_open_sound);
    vehicle.car_door_open_smoothness = true;
}

// The door swings fully open first. Then player and driver slide at the same time, he towards the
// seat and the driver towards the door point, each covering 1.5 metres in half a second.
void Player_Tps_Controller::open_car_door_step(float dt) {
    Transform* door = vehicle.car_door.get();
    const Transform* seat = vehicle.sit_place.get();
    const Transform* target = vehicle.target.get();
    if (!door || !seat || !target) {
        open_door_only_when_there_is_Car();
        return;
    }
    if (!(door->local_rotation() == kDoorOpen)) {
        turn_door(*door, kDoorOpen, dt * kDoorOpening);
        return;
    }
    GameObject* d = vehicle.driver.get();
    const bool driver_inside = d && d->active_self();
    // Seated, and the driver (if any) out: the door phase ends. A driver still short of the
    // door point when the player sits down is pulled the rest of the way first.
    if (transform().position() == seat->position() && !driver_inside) {
        vehicle.car_door_open_smoothness = false;
        // The car may have vanished during the slide, so it is checked once more before he counts
        // as seated.
        if (!car_still_there()) {
            open_door_only_when_there_is_Car();
            return;
        }
    }
    // On the frame that ends the phase this moves him by nothing, as he is already at the seat.
    // The rotation is taken over at once, not turned gradually.
    transform().set_position(move_towards(transform().position(), seat->position(), dt * kSlide));
    transform().set_rotation(seat->rotation());
    if (!driver_inside)
        return;
    // The exact comparison works because the slide is expected to stop on the door point itself
    // rather than near it.
    if (d->transform().position() == target->position()) {
        evict_driver(*d);
    } else {
        d->transform().set_position(
            move_towards(d->transform().position(), target->position(), dt * kSlide));
        game_service<CarSeats>(scene()).driver_leaving(*d);
    }
}

void Player_Tps_Controller::evict_driver(GameObject& d) {
    game_service<Ragdolls>(scene()).set_ragdolled(d, true);
    game_service<CharacterDamage>(scene()).health_system_AI(d, kEvictionDamage);
    game_service<CarSeats>(scene()).driver_evicted(d, game_object());
    // Dropping the reference makes driver_inside false on the next frame, which lets the door
    // phase end and prevents a second eviction.
    vehicle.driver = {};
    vehicle.driver_evicted = true;
}

// Swaps the walking controls for the driving ones as the door starts to close, but the car is
// handed to him only when close_car_door_step finds it shut.
void Player_Tps_Controller::door_roll_event() {
    play_once(vehicle.car_door_audio_source, vehicle.car_door_close_sound);
    set_active(vehicle.player_control_ui, false);
    set_active(vehicle.drive_car_ui, true);
    set_active(vehicle.car_exit_btn, true);
    vehicle.car_door_close_smoothness = true;
}

void Player_Tps_Controller::close_car_door_step(float dt) {
    Transform* door = vehicle.car_door.get();
    if (!door) {
        vehicle.car_door_close_smoothness = false;
        return;
    }
    turn_door(*door, kDoorShut, dt * kDoorClosing);
    if (!(door->local_rotation() == kDoorShut))
        return;
    GameObject* car = vehicle.car_ai_get_components.get();
    if (car)
        game_service<CarSeats>(scene()).set_player_drives(*car);
    if (FreeLookCam* rig = free_look_cam_script.get()) {
        // The rig follows the player himself, who is a child of the seat and so is carried along
        // by the car. The next line undoes the LateUpdate setting made by drive_car.
        rig->SetTarget(transform());
        rig->m_UpdateType = UpdateType::FixedUpdate;
    }
    // Together with vehicle.Drive, which stays set while he drives, this makes vehicle_ridden
    // report the car.
    switch_camera_towards_car = true;
    vehicle.car_door_close_smoothness = false;
    enable(vehicle.object_hit_obstacle_car_ai, false);
    if (car)
        game_service<Telemetry>(scene()).event(
            "car_taken", {{"car", car->name()}, {"driver_evicted", vehicle.driver_evicted}},
            car->transform().position());
}

// The strings are the names that buttons and animation events call, so a method can be renamed
// freely but its string has to keep matching them.
void describe_vehicle_messages(TypeBuilder<Player_Tps_Controller>& b) {
    using P = Player_Tps_Controller;
    // Buttons.
    b.message("drive_car", &P::drive_car);
    b.message("Exit_car", &P::Exit_car);
    b.message("drive_bike", &P::drive_bike);
    b.message("exit_bike", &P::exit_bike);
    // Animation events of the enter and exit animations.
    b.message("door_open_event", &P::door_open_event);
    b.message("door_roll_event", &P::door_roll_event);
    b.message("out_of_car", &P::out_of_car);
    b.message("out_car_door_close", &P::out_car_door_close);
    // The car's explosion.
    b.message("player_things_recover_after_blast", &P::player_things_recover_after_blast);
    b.message("open_door_only_when_there_is_Car", &P::open_door_only_when_there_is_Car);
    b.routine("Reset_Player", &P::Reset_Player);
}

} // namespace hc
