#pragma once

namespace hc {
// Registers the vehicles' component types.
void register_vehicle_types();
} // namespace hc
