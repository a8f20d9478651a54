#pragma once

namespace hc {
// Registers the motorbike and minimap kits' component types.
void register_kit_types();
} // namespace hc
