#pragma once
// Every component type of the game and of the engine layer, registered in one call: what an
// engine port or a headless tool calls once before loading a scene.

namespace hc {

// Idempotent.
void register_game_types();

} // namespace hc
