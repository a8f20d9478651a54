#pragma once
// Paying in the market: the money read, the price taken off (saturating), the money written
// back and shown at once, and the purchase reported.

#include "player/player_tps_controller.hpp"

#include <cstdint>
#include <string_view>

namespace hc {

// Takes `price` off the money under the money key, refreshes the player's money texts and
// reports the purchase of `item`. The caller has checked the money is enough.
void pay_for(Player_Tps_Controller& player, std::string_view item, std::int32_t price);

} // namespace hc
