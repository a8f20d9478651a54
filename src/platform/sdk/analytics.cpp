/*
 * Queues dependency-check callbacks and answers them from frame_update, noting checks and
 * collection switches in calls_.
 */
#include "platform/sdk/analytics.hpp"

namespace hc {

void ScriptedAnalytics::check_and_fix_dependencies_async(
    std::function<void(DependencyStatus)> done) {
    calls_.emplace_back("check_dependencies");
    pending_.push_back(std::move(done));
}

void ScriptedAnalytics::set_collection_enabled(bool on) {
    enabled_ = on;
    calls_.emplace_back(on ? "collection on" : "collection off");
}

void ScriptedAnalytics::frame_update(Scene&, float) {
    if (pending_.empty())
        return;
    // Moved out first, so a callback that starts another check queues it for a later update.
    auto done = std::move(pending_);
    pending_.clear();
    for (auto& f : done)
        f(scripted_result);
}

} // namespace hc
