#pragma once
// The analytics service as game code reaches it: a dependency check that completes later, and
// collection switched on or off. A port reaches the real SDK; the headless runtime installs
// ScriptedAnalytics, whose check completes on the next frame with the result the script chose.

#include "platform/core/service.hpp"

#include <functional>
#include <string>
#include <vector>

namespace hc {

enum class DependencyStatus { available, unavailable };

class Analytics : public Service {
public:
    static constexpr std::string_view kServiceName = "Analytics";

    // Starts the check; `done` runs on the main thread when the check finishes.
    virtual void check_and_fix_dependencies_async(std::function<void(DependencyStatus)> done) = 0;
    virtual void set_collection_enabled(bool on) = 0;
    virtual bool collection_enabled() const = 0;
};

class ScriptedAnalytics final : public Analytics {
public:
    void check_and_fix_dependencies_async(std::function<void(DependencyStatus)> done) override;
    void set_collection_enabled(bool on) override;
    bool collection_enabled() const override { return enabled_; }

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
