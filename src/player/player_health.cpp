// The player's health: every source of harm lowers it through one operation.

#include "player/player_tps_controller.hpp"

namespace hc {

float Player_Tps_Controller::player_health_functionality(std::int32_t damage) {
    health.player_health -= static_cast<float>(damage);
    return health.player_health;
}

} // namespace hc
