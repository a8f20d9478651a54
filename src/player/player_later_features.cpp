// Steps of the control routine that belong to features of their own; each stays empty until its
// feature fills it in.

#include "player/player_helpers.hpp"
#include "player/player_tps_controller.hpp"

namespace hc {

// Super powers fill this in: slow motion and the sweep that knocks cars and props aside.
void Player_Tps_Controller::flash_affect() {}

void Player_Tps_Controller::set_run_time_scale(float scale) {
    player_helpers::set_time_scale_and_step(scene(), scale);
    powers.time_scale_set_by_run = scale;
}

// Super powers fill this in: the beams and what they burn.
void Player_Tps_Controller::Laser_Ray() {}

// Vehicles fill this in: doors, seating and leaving while vehicle.Drive is set.
void Player_Tps_Controller::vehicle_step() {}

} // namespace hc
