#pragma once

namespace hc {

// Registers the menus', the in-game panels' and the market previews' component types.
// Idempotent.
void register_menus_types();

} // namespace hc
