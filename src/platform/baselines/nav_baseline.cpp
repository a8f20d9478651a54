/*
 * Wraps a Detour crowd on an existing navigation mesh and passes calls almost straight to it. The
 * constructor allocates and initialises the crowd, add_agent returns the index the other methods
 * take, and update moves the agents, so a position or velocity read afterwards is that of the
 * latest step. The mesh is borrowed and must outlive the crowd.
 */
#include "platform/baselines/nav_baseline.hpp"

#include "platform/navigation/nav_mesh.hpp"
#include "platform/navigation/nav_mesh_impl.hpp"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <stdexcept>

namespace hc {

struct NavCrowdBaseline::Impl {
    struct Free {
        void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
    };
    std::unique_ptr<dtCrowd, Free> crowd;
};

NavCrowdBaseline::NavCrowdBaseline(NavMesh& mesh, int max_agents, float max_agent_radius)
    : impl_(std::make_unique<Impl>()) {
    impl_->crowd.reset(dtAllocCrowd());
    if (!impl_->crowd || !impl_->crowd->init(max_agents, max_agent_radius, mesh.impl().mesh.get()))
        throw std::runtime_error("navigation baseline crowd: out of memory");
    impl_->crowd->getEditableFilter(0)->setIncludeFlags(0xffff);
}

NavCrowdBaseline::~NavCrowdBaseline() = default;

int NavCrowdBaseline::add_agent(Vec3 position, const NavAgentParams& p) {
    dtCrowdAgentParams d{};
    d.radius = p.radius;
    d.height = p.height;
    d.maxAcceleration = p.acceleration;
    d.maxSpeed = p.speed;
    // With a radius of 0.5, neighbours are sought within 6 units and paths are shortened within
    // 15.
    d.collisionQueryRange = p.avoidance ? p.radius * 12 : 0;
    d.pathOptimizationRange = p.radius * 30;
    d.separationWeight = 2;
    d.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (p.avoidance)
        d.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    const float at[3] = {position.x, position.y, position.z};
    return impl_->crowd->addAgent(at, &d);
}

bool NavCrowdBaseline::set_destination(int agent, Vec3 target) {
    const float at[3] = {target.x, target.y, target.z};
    // Half extents: the box reaches 5 units sideways but 50 up and down, so a target far above the
    // floor still finds a polygon. With none in the box ref stays 0 and the result is false.
    const float half[3] = {5, 50, 5};
    dtPolyRef ref = 0;
    float nearest[3];
    impl_->crowd->getNavMeshQuery()->findNearestPoly(at, half, impl_->crowd->getFilter(0), &ref,
                                                     nearest);
    return ref && impl_->crowd->requestMoveTarget(agent, ref, nearest);
}

// Needs an index add_agent returned, not its -1.
Vec3 NavCrowdBaseline::position(int agent) const {
    const dtCrowdAgent* a = impl_->crowd->getAgent(agent);
    return {a->npos[0], a->npos[1], a->npos[2]};
}

Vec3 NavCrowdBaseline::velocity(int agent) const {
    const dtCrowdAgent* a = impl_->crowd->getAgent(agent);
    return {a->vel[0], a->vel[1], a->vel[2]};
}

void NavCrowdBaseline::update(float dt) {
    impl_->crowd->update(dt, nullptr);
}

} // namespace hc
