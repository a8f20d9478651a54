#pragma once

namespace hc {

// Registers the advertising component types. Idempotent.
void register_ads_types();

} // namespace hc
