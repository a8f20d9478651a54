// Riding a bike: the Ride button puts the player on the bike whose seat trigger he stands in, at
// once; the bike's controller and the bike camera take over until the bike's exit button.

#include "game_services/game_service.hpp"
#include "game_services/telemetry.hpp"
#include "platform/core/log.hpp"
#include "platform/kits/bike_camera.hpp"
#include "platform/kits/bike_controller.hpp"
#include "platform/render/camera.hpp"
#include "player/player_helpers.hpp"
#include "player/player_tps_controller.hpp"

namespace hc {

using namespace player_helpers;

namespace {

void set_body_kinematic(GameObject& o, bool on) {
    if (Rigidbody* body = o.get_component<Rigidbody>())
        body->set_kinematic(on);
}

// The figure belongs to the bike: it appears while the player's own mesh is hidden and goes again
// when he gets off.
void show_rider(const BikeController& bike, bool on) {
    if (GameObject* rider = bike.driver.get())
        rider->set_active(on);
}

} // namespace

// Everything that can refuse the ride is checked before anything changes, so a refusal leaves
// flight, bikes and buttons as they were.
void Player_Tps_Controller::drive_bike() {
    if (vehicle.Biking || vehicle.Drive)
        return; // on a bike already, or in a car sequence
    // A negative bike_number becomes a huge index in this cast, so the sign is tested on the
    // original value. With three bikes, 2 picks the last one, while -1 and 3 both give null and
    // end in the warning below.
    const auto chosen = static_cast<std::size_t>(vehicle.bike_number);
    Transform* ridden = vehicle.bike_number >= 0 && chosen < vehicle.Bikes.size()
                            ? vehicle.Bikes[chosen].get()
                            : nullptr;
    BikeController* controller =
        ridden ? ridden->game_object().get_component<BikeController>() : nullptr;
    if (!controller) {
        log::warning("Ride: no bike with a bike controller is number " +
                     std::to_string(vehicle.bike_number) + " of the player's bikes");
        return;
    }
    if (isflying)
        fly_off();
    // The whole list is visited, not just the chosen bike, so that no other listed bike keeps an
    // active controller. Entries that are empty or lack a controller are skipped.
    for (std::size_t i = 0; i < vehicle.Bikes.size(); ++i) {
        Transform* bike = vehicle.Bikes[i].get();
        BikeController* c = bike ? bike->game_object().get_component<BikeController>() : nullptr;
        if (!c)
            continue;
        if (i == chosen) {
            if (GameObject* view = vehicle.bike_camera.get())
                if (BikeCamera* follow = view->get_component<BikeCamera>()) {
                    // Filled in before bike_camera is switched on further down, so the view starts
                    // out with this bike's target, views and rider.
                    follow->target = *bike;
                    follow->switch_view = false;
                    follow->camera_views = c->settings.camera_views;
                    follow->rider = c->settings.rider;
                }
            c->set_enabled(true);
            c->activeControl = true;
            show_rider(*c, true);
            set_body_kinematic(bike->game_object(), false);
            // Placed at the bike first and then made its child, so that he travels with it from
            // here on.
            transform().set_position_and_rotation(bike->position(), bike->rotation());
            transform().set_parent(bike);
        } else {
            show_rider(*c, false);
            c->activeControl = false;
            c->set_enabled(false);
            // A kinematic body does not answer to forces, so the bikes not being ridden stay put
            // when something bumps them.
            set_body_kinematic(bike->game_object(), true);
        }
    }
    set_active(vehicle.MyMesh, false);
    character_components(false);
    set_active(vehicle.bike_drive_btn, false);
    set_active(vehicle.near_bullet_sound, false);
    set_active(vehicle.car_drive_btn, false);
    set_active(vehicle.kick_btn, false);
    // From here on drive_bike and drive_car both refuse, and exit_bike starts to accept.
    vehicle.Biking = true;
    set_active(vehicle.bike_camera, true);
    set_active(vehicle.bike_ui, true);
    set_active(vehicle.player_control_ui, false);
    if (Camera* c = main_cam.get())
        c->set_enabled(false);
    if (Rigidbody* body = rb.get())
        body->set_kinematic(true);
    game_service<Telemetry>(scene()).event("bike_taken", {{"bike", ridden->game_object().name()}},
                                           ridden->position());
}

void Player_Tps_Controller::exit_bike() {
    if (!vehicle.Biking)
        return;
    // The bike is looked up afresh, so bike_number has to stay the same from drive_bike until
    // here. If the bike is gone, he is still detached and gets his controls back, only without
    // being moved.
    const auto chosen = static_cast<std::size_t>(vehicle.bike_number);
    Transform* bike = vehicle.bike_number >= 0 && chosen < vehicle.Bikes.size()
                          ? vehicle.Bikes[chosen].get()
                          : nullptr;
    transform().set_parent(nullptr);
    if (bike) {
        // The offset runs along the world axes, not the bike's: from a bike at (10, 0, 5) he steps
        // to (11, 0, 6), whichever way it faces.
        transform().set_position(bike->position() + Vec3{1, 0, 1});
        if (BikeController* c = bike->game_object().get_component<BikeController>()) {
            c->activeControl = false;
            show_rider(*c, false);
            c->set_enabled(false);
        }
        set_body_kinematic(bike->game_object(), false);
    }
    set_active(vehicle.MyMesh, true);
    if (Camera* c = main_cam.get())
        c->set_enabled(true);
    character_components(true);
    set_active(vehicle.bike_camera, false);
    set_active(vehicle.kick_btn, false);
    set_active(vehicle.bike_ui, false);
    vehicle.Biking = false;
    set_active(vehicle.player_control_ui, true);
    if (Rigidbody* body = rb.get())
        body->set_kinematic(false);
    if (bike)
        game_service<Telemetry>(scene()).event("bike_left", {{"bike", bike->game_object().name()}},
                                               bike->position());
}

// Biking settles the answer first, so a ride whose bike has vanished gives null instead of falling
// through to the car.
const GameObject* Player_Tps_Controller::vehicle_ridden() const {
    if (vehicle.Biking) {
        const auto chosen = static_cast<std::size_t>(vehicle.bike_number);
        const Transform* bike = vehicle.bike_number >= 0 && chosen < vehicle.Bikes.size()
                                    ? vehicle.Bikes[chosen].get()
                                    : nullptr;
        return bike ? &bike->game_object() : nullptr;
    }
    // In a car from the moment the door closes behind him until he has stepped out of it.
    if (vehicle.Drive && switch_camera_towards_car)
        return vehicle.car_ai_get_components.get();
    return nullptr;
}

} // namespace hc
