// Steps of the control routine that belong to features of their own; each stays empty until its
// feature fills it in.

#include "player/player_tps_controller.hpp"

namespace hc {

// Vehicles fill this in: doors, seating and leaving while vehicle.Drive is set.
void Player_Tps_Controller::vehicle_step() {}

// Vehicles fill this in: the instant exit from a car that exploded.
void Player_Tps_Controller::player_things_recover_after_blast() {}

} // namespace hc
