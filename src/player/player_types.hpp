#pragma once

namespace hc {
// Registers the player's component types and animator state hooks.
void register_player_types();
} // namespace hc
