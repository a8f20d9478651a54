#pragma once
// Message registration of the player's features, one function per feature file.

#include "platform/core/type_registry.hpp"
#include "player/player_tps_controller.hpp"

namespace hc {

void describe_setup_messages(TypeBuilder<Player_Tps_Controller>& b);      // player_setup.cpp
void describe_firearms_messages(TypeBuilder<Player_Tps_Controller>& b);   // player_firearms.cpp
void describe_control_messages(TypeBuilder<Player_Tps_Controller>& b);    // player_control.cpp
void describe_stamina_messages(TypeBuilder<Player_Tps_Controller>& b);    // player_stamina.cpp
void describe_powers_messages(TypeBuilder<Player_Tps_Controller>& b);     // player_powers.cpp
void describe_melee_messages(TypeBuilder<Player_Tps_Controller>& b);      // player_melee.cpp
void describe_melee_blow_messages(TypeBuilder<Player_Tps_Controller>& b); // player_melee_blows.cpp
void describe_market_messages(TypeBuilder<Player_Tps_Controller>& b);     // player_market.cpp
void describe_store_messages(TypeBuilder<Player_Tps_Controller>& b);      // player_store.cpp
void describe_health_messages(TypeBuilder<Player_Tps_Controller>& b);     // player_health.cpp
void describe_vehicle_messages(TypeBuilder<Player_Tps_Controller>& b);    // player_car_entry.cpp

} // namespace hc
