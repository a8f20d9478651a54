#include "state/initialize.hpp"

#include "platform/core/scene.hpp"
#include "platform/sdk/analytics.hpp"

namespace hc {

void initialize::on_start() {
    Analytics* analytics = scene().service<Analytics>();
    if (!analytics)
        return;
    // The continuation only switches collection on; it touches no game state.
    analytics->check_and_fix_dependencies_async(
        [analytics](DependencyStatus) { analytics->set_collection_enabled(true); });
}

} // namespace hc
