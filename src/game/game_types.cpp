/*
 * Registers the component types of the platform layer first, then those of the state, player,
 * characters, vehicles, adverts and menus, by calling each one's own function.
 */
#include "game/game_types.hpp"

#include "ads/ads_types.hpp"
#include "menus/menus_types.hpp"
#include "npc/npc_types.hpp"
#include "platform/headless/headless.hpp"
#include "player/player_types.hpp"
#include "state/state_types.hpp"
#include "vehicles/vehicle_types.hpp"

namespace hc {

void register_game_types() {
    register_platform_types();
    register_state_types();
    register_player_types();
    register_npc_types();
    register_vehicle_types();
    register_ads_types();
    register_menus_types();
}

} // namespace hc
