#pragma once
// The analytics service, as a scripted fake: the dependency check completes on the next frame
// with the result the script chose, and collection can be switched on.

#include "platform/core/service.hpp"

#include <functional>
#include <string>
#include <vector>

namespace hc {

enum class DependencyStatus { available, unavailable };

class Analytics : public Service {
public:
    // Starts the check; `done` runs on the main thread when the check finishes.
    void check_and_fix_dependencies_async(std::function<void(DependencyStatus)> done);
    void set_collection_enabled(bool on);
    bool collection_enabled() const { return enabled_; }

    // What the fake reports for the dependency check.
    DependencyStatus scripted_result = DependencyStatus::available;
    // Every call made, in order ("check_dependencies", "collection on", ...).
    const std::vector<std::string>& calls() const { return calls_; }

    void frame_update(Scene&, float) override;

private:
    std::vector<std::function<void(DependencyStatus)>> pending_;
    std::vector<std::string> calls_;
    bool enabled_ = false;
};

} // namespace hc
