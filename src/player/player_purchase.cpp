/*
 * Charges a purchase by saving the reduced balance before the money display is refreshed, then
 * reports that same balance as `cash_after`: 500 in hand and a price of 120 give 380.
 */
#include "player/player_purchase.hpp"

#include "game_services/game_service.hpp"
#include "game_services/telemetry.hpp"
#include "platform/core/math.hpp"
#include "state/game_state.hpp"
#include "state/save_playerpref.hpp"

namespace hc {

void pay_for(Player_Tps_Controller& player, std::string_view item, std::int32_t price) {
    const std::int32_t left = sat_sub(Save_Playerpref::Get_Save_int(Enum_save_var::score), price);
    Save_Playerpref::Save_int(Enum_save_var::score, left);
    player.show_score_or_money();
    game_service<Telemetry>(player.scene())
        .event("purchase", {{"item", item}, {"price", price}, {"cash_after", left}});
}

} // namespace hc
