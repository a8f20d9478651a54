#pragma once
// A crowd driven straight through the library, with none of NavCrowd's bookkeeping: the
// yardstick the benchmarks hold NavCrowd's update against.

#include "platform/navigation/nav_types.hpp"

#include <memory>

namespace hc {

class NavMesh;

class NavCrowdBaseline {
public:
    NavCrowdBaseline(NavMesh& mesh, int max_agents, float max_agent_radius);
    ~NavCrowdBaseline();
    NavCrowdBaseline(const NavCrowdBaseline&) = delete;
    NavCrowdBaseline& operator=(const NavCrowdBaseline&) = delete;

    // Index of the agent in the crowd, or -1. Without `avoidance` it neither looks for
    // neighbours nor is pushed by them, as in NavCrowd.
    int add_agent(Vec3 position, const NavAgentParams& params);
    bool set_destination(int agent, Vec3 target);
    Vec3 position(int agent) const;
    Vec3 velocity(int agent) const;
    void update(float dt);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace hc
