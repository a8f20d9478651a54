#pragma once

namespace hc {
// Registers the saved-state and start-up component types.
void register_state_types();
} // namespace hc
