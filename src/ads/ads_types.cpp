/*
 * Adds the two advertising component types to the global registry, each under its name as text.
 */
#include "ads/ads_types.hpp"

#include "ads/ads_ai.hpp"
#include "ads/ads_manager.hpp"
#include "platform/core/type_registry.hpp"

namespace hc {

void register_ads_types() {
    auto& r = TypeRegistry::global();
    r.add<AdsManager>("AdsManager");
    r.add<Ads_ai>("Ads_ai");
}

} // namespace hc
