// What the player walks into: car and bike seats, cash, cars that can be kicked, gun pickups.

#include "game_services/car_damage.hpp"
#include "game_services/game_service.hpp"
#include "game_services/telemetry.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/kits/bike_controller.hpp"
#include "platform/kits/bike_switcher.hpp"
#include "platform/physics/collider.hpp"
#include "player/player_helpers.hpp"
#include "player/player_tps_controller.hpp"
#include "state/game_state.hpp"

#include <string>

namespace hc {

using namespace player_helpers;

// Sorts contacts by tag. Seats and kickable cars only show a button and record what was touched,
// for other methods to act on, while cash and guns take effect at once. The car seat test stands
// alone; bike seat and cash share one chain, and the two gun tags another.
void Player_Tps_Controller::on_trigger_enter(Collider& other) {
    static const std::string equip_rifles = "Equip_Rifles";
    static const std::string equip_pistols = "Equip_Pistols";
    GameObject& hit = other.game_object();

    // The offer is withheld while driving, while riding, and after leaving a car until
    // on_trigger_exit clears isenter.
    if (hit.compare_tag("car_sit_trigger") && !vehicle.Drive && !vehicle.Biking &&
        !vehicle.isenter) {
        set_active(vehicle.car_drive_btn, true);
        vehicle.object_that_hit = hit;
    }
    if (hit.compare_tag("bike_sit_trigger") && !vehicle.Drive && !vehicle.Biking) {
        if (const BikeController* bike = hit.get_component_in_parent<BikeController>()) {
            // The switcher and bike_number get the same index, so both refer to the bike whose
            // seat was touched.
            if (BikeSwitcher* bikes = scene().service<BikeSwitcher>())
                bikes->set_current_bike(bike->this_Bike);
            vehicle.bike_number = bike->this_Bike;
        }
        set_active(vehicle.bike_drive_btn, true);
        vehicle.object_that_hit = hit;
    } else if (hit.compare_tag("Money")) {
        if (AudioSource* a = audio_source2.get())
            a->play_one_shot(pickup_sound_effect);
        add_money(how_much_person_can_pay);
        game_service<Telemetry>(scene()).event("cash_pickup", {{"amount", how_much_person_can_pay}},
                                               hit.transform().position());
        start_routine(money_informer_iterator(), "money_informer_iterator");
        show_score_or_money();
        // Destroyed last, because the telemetry event above still reads the pickup's position.
        scene().destroy(hit);
    }
    if (hit.compare_tag("AI_Cars")) {
        set_active(vehicle.kick_btn, true);
        vehicle.trigger_object_hitting_car = other.transform();
        vehicle.cache_rigidbody_trigger_kick_car_object = other.attached_rigidbody();
    }
    if (hit.compare_tag("Pickable_Rifles"))
        gun_pickup(other, equip_rifles);
    else if (hit.compare_tag("Pickable_guns"))
        gun_pickup(other, equip_pistols);
}

// Takes back the seat offers made on entry. object_that_hit is left set, so it still names the
// last seat touched.
void Player_Tps_Controller::on_trigger_exit(Collider& other) {
    GameObject& hit = other.game_object();
    if (hit.compare_tag("car_sit_trigger")) {
        log::info("Exit enter");
        set_active(vehicle.car_drive_btn, false);
        // Driving past another car's seat keeps the car in hand.
        if (!vehicle.Drive) {
            // The seat trigger is a part of the car, so the test runs on the root of its
            // hierarchy. A root that CarDamage does not know as a car clears the reference.
            GameObject& car = hit.transform().root().game_object();
            vehicle.car_ai_get_components =
                game_service<CarDamage>(scene()).is_car(car) ? &car : nullptr;
        }
        // Cleared even while driving, so the next car seat entered on foot can show its button
        // again.
        vehicle.isenter = false;
    }
    if (hit.compare_tag("bike_sit_trigger"))
        set_active(vehicle.bike_drive_btn, false);
}

} // namespace hc
