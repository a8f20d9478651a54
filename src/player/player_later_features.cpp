// Steps of the control routine that belong to features of their own; each stays empty until its
// feature fills it in.

#include "player/player_tps_controller.hpp"

namespace hc {

// Melee fighting fills this in: camera_far, target search and turn for a "Combo" request.
void Player_Tps_Controller::combo_things() {}

// Melee fighting fills this in: target search, turn and the selected combo's bool.
void Player_Tps_Controller::melee_engagement() {}

// Melee fighting fills this in: the push on an enemy thrown by a knock-out blow.
void Player_Tps_Controller::apply_fighting_force() {}

// Vehicles fill this in: doors, seating and leaving while vehicle.Drive is set.
void Player_Tps_Controller::vehicle_step() {}

} // namespace hc
