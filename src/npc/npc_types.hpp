#pragma once
// Registers the city population's component types.

namespace hc {

void register_npc_types();

} // namespace hc
