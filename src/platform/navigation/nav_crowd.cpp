/*
 * Steers agents over a navigation mesh with Detour's crowd, behind ids that go stale when an agent
 * is removed. An agent lives in a numbered slot for its whole life, but has a place in the Detour
 * crowd and in the `active` list only while enabled; movement, destinations and paths need that
 * place. A destination is snapped to the mesh, handed to the crowd and planned during later calls
 * to update. Each update first refreshes the mesh obstacles, then limits every active agent's
 * speed for braking, advances the crowd and puts back agents that lost their polygon. The crowd
 * and the separate query object work on the same Detour mesh.
 */
#include "platform/navigation/nav_crowd.hpp"

#include "platform/core/log.hpp"
#include "platform/navigation/nav_mesh.hpp"
#include "platform/navigation/nav_mesh_impl.hpp"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace hc {
namespace {

constexpr int kQueryNodes = 2048;
// Counts points, not floats: the buffer filled by path_distance has three floats for each.
constexpr int kMaxStraight = 256;
// A destination that moved less than this extends the current path instead of replanning.
constexpr float kRetargetDistance = 1.0f;

// Memory from dtAllocCrowd comes from Detour's own allocator and has to go back through
// dtFreeCrowd, so plain delete will not do.
struct CrowdFree {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

Vec3 vec(const float* p) {
    return {p[0], p[1], p[2]};
}

// Speed, acceleration and stopping distance may be zero; radius and height may not. Callers run
// this before they store anything, so a throw leaves the crowd as it was.
void check(const NavAgentParams& p) {
    const float values[] = {p.radius, p.height, p.speed, p.acceleration, p.stopping_distance};
    for (float v : values)
        if (!std::isfinite(v) || v < 0)
            throw std::invalid_argument("navigation agent: sizes and speeds must be finite and "
                                        "not negative");
    if (p.radius <= 0 || p.height <= 0)
        throw std::invalid_argument("navigation agent: radius and height must be above zero");
}

// True from the request until the path search has answered. A failed target and no target are both
// not pending.
bool pending(unsigned char state) {
    return state == DT_CROWDAGENT_TARGET_REQUESTING ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// Path length to the end when the end is among the agent's next corners; otherwise a lower
// bound (the length to the last corner known) with `exact` false.
float corner_distance(const dtCrowdAgent& ag, bool& exact) {
    // Adds the legs from the agent through its known corners: 3 to the first and 4 on to the
    // second make 7.
    float sum = 0;
    const float* from = ag.npos;
    for (int i = 0; i < ag.ncorners; ++i) {
        sum += dtVdist(from, &ag.cornerVerts[i * 3]);
        from = &ag.cornerVerts[i * 3];
    }
    // Without the end flag on the last corner there is more path behind it. With no corners at all
    // the straight line to the corridor's target is used and counted as exact.
    exact = ag.ncorners == 0 || (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END);
    if (ag.ncorners == 0)
        sum = dtVdist(ag.npos, ag.corridor.getTarget());
    return sum;
}

} // namespace

// Ties the slots to the Detour crowd. For an enabled agent `crowd` is its Detour index and
// `active` its place in the active list, so active[a.active] is its own slot. Changes to one side
// must be carried to the other, which is the work of place and unplace.
struct NavCrowd::Impl {
    NavMesh* mesh = nullptr;
    NavCrowdDesc desc;
    std::unique_ptr<dtCrowd, CrowdFree> crowd;
    nav_detail::DetourPtr<dtNavMeshQuery> query;

    struct Agent {
        NavAgentParams params;
        std::uint64_t user = 0;
        // Raised on removal and kept when the slot is reused, which is how find tells an old id
        // from the new owner's.
        std::uint32_t generation = 1;
        bool alive = false;
        int crowd = -1;  // index in the crowd while enabled
        int active = -1; // index in `active`
        int filter = 0;
        // Written by add_agent and on leaving the crowd. It is not updated while the agent walks;
        // the crowd's own position counts then.
        Vec3 position{}; // while disabled
        bool has_target = false;
        Vec3 requested{}; // as asked
        Vec3 target{};    // the mesh point nearest it
    };
    std::vector<Agent> agents = std::vector<Agent>(1); // slot 0 is never used
    std::vector<std::uint32_t> free_agents;
    std::vector<std::uint32_t> active; // enabled agents
    std::vector<std::uint32_t> by_crowd;
    // Mirrors the include flags of the crowd's filters, index for index, so a mask seen before can
    // be found again. Entries are not given back when agents leave.
    std::uint16_t filter_flags[DT_CROWD_MAX_QUERY_FILTER_TYPE] = {0xffff};
    int filter_count = 1;
    bool filters_full_reported = false;
    std::size_t live = 0;
    // Scratch space for path_distance. Const calls write to it, so two of them must not run at the
    // same time on one crowd.
    mutable float straight[kMaxStraight * 3];

    // Returns null for slot 0, an index out of range, a removed agent or an old generation. The
    // pointer lasts until add_agent grows the vector.
    Agent* find(NavAgentId id) {
        if (id.index == 0 || id.index >= agents.size())
            return nullptr;
        Agent& a = agents[id.index];
        return a.alive && a.generation == id.generation ? &a : nullptr;
    }
    const Agent* find(NavAgentId id) const { return const_cast<Impl*>(this)->find(id); }
    Agent* enabled(NavAgentId id) {
        Agent* a = find(id);
        return a && a->crowd >= 0 ? a : nullptr;
    }
    const Agent* enabled(NavAgentId id) const { return const_cast<Impl*>(this)->enabled(id); }
    // Needs an enabled agent, since a.crowd is -1 otherwise.
    dtCrowdAgent& agent(const Agent& a) const { return *crowd->getEditableAgent(a.crowd); }
    const dtQueryFilter* filter(const Agent& a) const { return crowd->getFilter(a.filter); }

    // Gives agents with equal flags the same filter and claims a new one for flags not seen yet.
    // Masks that differ but translate to the same flags share one.
    int filter_for(std::uint32_t mask) {
        const std::uint16_t flags = nav_detail::filter_flags(mask);
        for (int i = 0; i < filter_count; ++i)
            if (filter_flags[i] == flags)
                return i;
        if (filter_count == DT_CROWD_MAX_QUERY_FILTER_TYPE) {
            if (!filters_full_reported)
                log::warning("navigation: more than 16 different area masks; extra agents walk "
                             "every area");
            filters_full_reported = true;
            // Filter 0 includes every flag, so the extra agent can still walk, though its mask has
            // no effect.
            return 0;
        }
        filter_flags[filter_count] = flags;
        crowd->getEditableFilter(filter_count)->setIncludeFlags(flags);
        return filter_count++;
    }

    // Translates the agent's settings into Detour's. Ranges grow with the radius: 0.5 gives 6 for
    // neighbours and 15 for path shortening. The filter index must be set before this is called.
    dtCrowdAgentParams detour_params(const Agent& a) const {
        const NavAgentParams& p = a.params;
        dtCrowdAgentParams d{};
        d.radius = p.radius;
        d.height = p.height;
        // A starting value, since update writes a new top speed into the crowd before each step.
        d.maxAcceleration = p.acceleration;
        d.maxSpeed = p.speed;
        // Without avoidance the agent neither looks for neighbours nor is pushed by them.
        d.collisionQueryRange = p.avoidance ? p.radius * 12 : 0;
        d.pathOptimizationRange = p.radius * 30;
        d.separationWeight = 2;
        d.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
        if (p.avoidance)
            d.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        d.obstacleAvoidanceType = 0;
        d.queryFilterType = static_cast<unsigned char>(a.filter);
        return d;
    }

    bool nearest(const Agent& a, Vec3 p, const float* half, dtPolyRef& ref, float* out) const {
        const float at[3] = {p.x, p.y, p.z};
        // Cleared first, so both a failed query and one that finds nothing end as false. `out` may
        // be read only after true.
        ref = 0;
        query->findNearestPoly(at, half, filter(a), &ref, out);
        return ref != 0;
    }

    // Puts the agent into the crowd at the mesh point nearest `p`.
    bool place(std::uint32_t index, Vec3 p) {
        Agent& a = agents[index];
        // The box reaches up and down by at least the agent's height: a snap distance of 0.5 and a
        // height of 2 search 0.5 sideways but 2 vertically.
        const float half[3] = {desc.snap_distance, std::max(desc.snap_distance, a.params.height),
                               desc.snap_distance};
        dtPolyRef ref;
        float at[3];
        if (!p.finite() || !nearest(a, p, half, ref, at))
            return false;
        const dtCrowdAgentParams dp = detour_params(a);
        const int ci = crowd->addAgent(at, &dp);
        if (ci < 0) {
            log::warning("navigation: the crowd is full (" + std::to_string(desc.max_agents) +
                         " agents)");
            return false;
        }
        a.crowd = ci;
        by_crowd[static_cast<std::size_t>(ci)] = index;
        // An agent moved by move_to still has its entry, and adding another would make update
        // handle it twice.
        if (a.active < 0) {
            a.active = static_cast<int>(active.size());
            active.push_back(index);
        }
        return true;
    }

    // Takes the agent out of the crowd, keeping its place in `active` when `keep_active`.
    void unplace(Agent& a, bool keep_active) {
        // Must come before removeAgent, after which the crowd's record no longer belongs to this
        // agent.
        a.position = vec(agent(a).npos);
        crowd->removeAgent(a.crowd);
        a.crowd = -1;
        // Fills the gap with the last entry: removing slot 3 from {3, 5, 8} gives {8, 5}, and slot
        // 8 is told its new place. If the agent is itself the last entry, `moved` is its own slot,
        // so its index has to be cleared last.
        if (!keep_active && a.active >= 0) {
            const std::uint32_t moved = active.back();
            active[static_cast<std::size_t>(a.active)] = moved;
            agents[moved].active = a.active;
            active.pop_back();
            a.active = -1;
        }
    }

    // Sets a destination by the cheapest way that works: nothing for a repeat, a shifted path end
    // for a small move, otherwise a new plan. `force` skips the first two and serves agents just
    // put back into the crowd, whose old path is gone. On false the stored destination is
    // unchanged.
    bool request(Agent& a, Vec3 target, bool force) {
        dtCrowdAgent& ag = agent(a);
        // A repeat within a millimetre costs no mesh query, so callers may set the same
        // destination every frame. It does not count as a repeat when the crowd has no target for
        // the agent.
        if (!force && a.has_target && (target - a.requested).sqr_magnitude() < 1e-6f &&
            ag.targetState != DT_CROWDAGENT_TARGET_NONE &&
            ag.targetState != DT_CROWDAGENT_TARGET_VELOCITY)
            return true;
        dtPolyRef ref;
        float at[3];
        const float half[3] = {desc.destination_search.x, desc.destination_search.y,
                               desc.destination_search.z};
        if (!target.finite() || !nearest(a, target, half, ref, at))
            return false;
        const Vec3 dest = vec(at);
        const unsigned char state = ag.targetState;
        bool done = false;
        // Measured from the last accepted point, not from where the path was first planned. A
        // target that drifts 0.8 per call can therefore be followed step by step without a new
        // plan.
        if (!force && a.has_target && distance(dest, a.target) <= kRetargetDistance) {
            if (state == DT_CROWDAGENT_TARGET_VALID) {
                // The corridor's end slides along the mesh surface and may get stuck on an edge.
                // Unless it comes within 0.05 of the wanted point, the code goes on to a full
                // request.
                if (ag.corridor.moveTargetPosition(at, query.get(), filter(a)) &&
                    dtVdist(ag.corridor.getTarget(), at) < 0.05f) {
                    // Has to follow the corridor's new end, because path_partial compares the two.
                    ag.targetRef = ag.corridor.getLastPoly();
                    dtVcopy(ag.targetPos, at);
                    done = true;
                }
            } else if (pending(state)) {
                // The answer on its way is for a point close by; the crowd replans near the end.
                ag.targetRef = ref;
                dtVcopy(ag.targetPos, at);
                done = true;
            }
        }
        // The search itself takes place during later crowd updates, so true means accepted, not
        // reached or reachable.
        if (!done && !crowd->requestMoveTarget(a.crowd, ref, at))
            return false;
        a.has_target = true;
        a.requested = target;
        a.target = dest;
        return true;
    }

    // Moves an agent by taking it out of the crowd and adding it again, since its old corridor
    // does not fit the new place. Its `active` entry is kept, so the list that update walks
    // through keeps its order.
    void move_to(std::uint32_t index, Vec3 p) {
        Agent& a = agents[index];
        // Read before unplace, while the agent still has a crowd record, to have somewhere to
        // return to.
        const Vec3 from = vec(agent(a).npos);
        const bool had_target = a.has_target;
        const Vec3 requested = a.requested;
        unplace(a, true);
        // Tries the new point first and then the old one. Either can fail when no mesh lies near
        // enough or the crowd takes no more agents.
        if (!place(index, p) && !place(index, from)) {
            unplace_failed(a);
            return;
        }
        // Plans again from the point as originally asked, so the snapping is redone on the mesh as
        // it is now.
        if (had_target)
            request(a, requested, true);
    }

    // The agent could not go back into the crowd (it was full): it stays disabled.
    void unplace_failed(Agent& a) {
        // The same swap with the last entry as in unplace, needed here because move_to had kept
        // the entry.
        if (a.active >= 0) {
            const std::uint32_t moved = active.back();
            active[static_cast<std::size_t>(a.active)] = moved;
            agents[moved].active = a.active;
            active.pop_back();
            a.active = -1;
        }
        a.has_target = false;
    }

    // Remaining path length with the full path when the corners do not reach the end.
    float path_distance(const Agent& a) const {
        const dtCrowdAgent& ag = agent(a);
        bool exact = false;
        // The cheap answer from the known corners is enough when they reach the end; the full
        // corridor is walked only otherwise.
        const float near = corner_distance(ag, exact);
        if (exact)
            return near;
        int n = 0;
        query->findStraightPath(ag.npos, ag.corridor.getTarget(), ag.corridor.getPath(),
                                ag.corridor.getPathCount(), straight, nullptr, nullptr, &n,
                                kMaxStraight);
        // With no points returned, the lower bound is the best figure there is.
        if (n == 0)
            return near;
        float sum = 0;
        const float* from = ag.npos;
        for (int i = 0; i < n; ++i) {
            sum += dtVdist(from, &straight[i * 3]);
            from = &straight[i * 3];
        }
        // Adds nothing when the points reach the target. If the buffer filled up first, the rest
        // counts as a straight line.
        return sum + dtVdist(from, ag.corridor.getTarget());
    }
};

NavCrowd::NavCrowd(NavMesh& mesh, const NavCrowdDesc& desc) : impl_(std::make_unique<Impl>()) {
    // Written as negated comparisons so that NaN fails them too.
    if (desc.max_agents < 1 || !(desc.max_agent_radius > 0) || !(desc.snap_distance >= 0) ||
        !desc.destination_search.finite())
        throw std::invalid_argument("navigation crowd: bad capacity, radius or search sizes");
    Impl& m = *impl_;
    // Kept as a plain pointer, and the Detour mesh is used by both crowd and query, so the NavMesh
    // must outlive this object.
    m.mesh = &mesh;
    m.desc = desc;
    m.crowd.reset(dtAllocCrowd());
    m.query.reset(dtAllocNavMeshQuery());
    dtNavMesh* nav = mesh.impl().mesh.get();
    if (!m.crowd || !m.query || !m.crowd->init(desc.max_agents, desc.max_agent_radius, nav) ||
        dtStatusFailed(m.query->init(nav, kQueryNodes)))
        throw std::runtime_error("navigation crowd: out of memory");
    // Must agree with the first entry of filter_flags, which agents fall back on when no filter is
    // free.
    m.crowd->getEditableFilter(0)->setIncludeFlags(0xffff);
    m.by_crowd.assign(static_cast<std::size_t>(desc.max_agents), 0);
    m.active.reserve(static_cast<std::size_t>(desc.max_agents));
}

NavCrowd::~NavCrowd() = default;
// A moved-from crowd has lost its impl_ and may only be destroyed or assigned to.
NavCrowd::NavCrowd(NavCrowd&&) noexcept = default;
NavCrowd& NavCrowd::operator=(NavCrowd&&) noexcept = default;

NavMesh& NavCrowd::mesh() const {
    return *impl_->mesh;
}

// Hands out a valid id even when the agent could not be placed, be it for lack of mesh nearby or a
// full crowd. It is then disabled and can be enabled later, so callers that need it walking should
// ask enabled.
NavAgentId NavCrowd::add_agent(const NavAgentDesc& desc) {
    check(desc.params);
    Impl& m = *impl_;
    std::uint32_t index;
    if (!m.free_agents.empty()) {
        index = m.free_agents.back();
        m.free_agents.pop_back();
    } else {
        index = static_cast<std::uint32_t>(m.agents.size());
        m.agents.emplace_back();
    }
    Impl::Agent& a = m.agents[index];
    // Saved across the reset of the slot; starting again at 1 could make an old id valid once
    // more.
    const std::uint32_t generation = a.generation;
    a = Impl::Agent{};
    a.generation = generation;
    a.alive = true;
    a.params = desc.params;
    a.user = desc.user;
    a.position = desc.position;
    a.filter = m.filter_for(desc.params.area_mask);
    ++m.live;
    if (desc.enabled)
        m.place(index, desc.position);
    return {index, generation};
}

void NavCrowd::remove_agent(NavAgentId id) {
    Impl::Agent* a = impl_->find(id);
    if (!a)
        return;
    if (a->crowd >= 0)
        impl_->unplace(*a, false);
    a->alive = false;
    // Makes all ids handed out for this slot stale: after {4, 1} is removed, the next owner of
    // slot 4 gets {4, 2}.
    ++a->generation;
    impl_->free_agents.push_back(id.index);
    --impl_->live;
}

bool NavCrowd::valid(NavAgentId id) const {
    return impl_->find(id) != nullptr;
}

std::uint64_t NavCrowd::user(NavAgentId id) const {
    const Impl::Agent* a = impl_->find(id);
    return a ? a->user : 0;
}

bool NavCrowd::enabled(NavAgentId id) const {
    return impl_->enabled(id) != nullptr;
}

// For an agent already enabled this returns true and ignores the position; warp is the call that
// moves it.
bool NavCrowd::enable(NavAgentId id, Vec3 position) {
    Impl::Agent* a = impl_->find(id);
    if (!a)
        return false;
    if (a->crowd >= 0)
        return true;
    return impl_->place(id.index, position);
}

void NavCrowd::disable(NavAgentId id) {
    if (Impl::Agent* a = impl_->enabled(id)) {
        impl_->unplace(*a, false);
        // A destination does not survive disabling, so it has to be set again after enable.
        a->has_target = false;
    }
}

bool NavCrowd::warp(NavAgentId id, Vec3 position) {
    Impl::Agent* a = impl_->enabled(id);
    if (!a || !position.finite())
        return false;
    const float half[3] = {impl_->desc.snap_distance,
                           std::max(impl_->desc.snap_distance, a->params.height),
                           impl_->desc.snap_distance};
    dtPolyRef ref;
    float at[3];
    // Tested before anything is changed, so a point away from the mesh leaves the agent and its
    // path as they were.
    if (!impl_->nearest(*a, position, half, ref, at))
        return false;
    impl_->move_to(id.index, vec(at));
    return impl_->enabled(id) != nullptr;
}

// Meant for small corrections from outside: it first slides the agent along its corridor, which
// keeps the path, and warps only if that ends too far off.
void NavCrowd::set_position(NavAgentId id, Vec3 position) {
    Impl::Agent* a = impl_->enabled(id);
    if (!a || !position.finite())
        return;
    dtCrowdAgent& ag = impl_->agent(*a);
    const float at[3] = {position.x, position.y, position.z};
    if (ag.state == DT_CROWDAGENT_STATE_WALKING &&
        ag.corridor.movePosition(at, impl_->query.get(), impl_->filter(*a))) {
        // The corridor may stop at a wall, so the position it reached is used and not the one
        // asked for.
        dtVcopy(ag.npos, ag.corridor.getPos());
        // Height is left out, since the mesh surface decides it. The tolerance is at least 1 and
        // grows with the agent: a radius of 0.4 allows 1, a radius of 0.8 allows 1.6.
        const float dx = ag.npos[0] - at[0], dz = ag.npos[2] - at[2];
        const float limit = std::max(1.0f, 2 * a->params.radius);
        if (dx * dx + dz * dz <= limit * limit)
            return;
    }
    warp(id, position);
}

// A stale id yields shared default values. A reference to a live agent's values points into the
// slot vector, so it must not be held across add_agent.
const NavAgentParams& NavCrowd::params(NavAgentId id) const {
    static const NavAgentParams none{};
    const Impl::Agent* a = impl_->find(id);
    return a ? a->params : none;
}

void NavCrowd::set_params(NavAgentId id, const NavAgentParams& params) {
    Impl::Agent* a = impl_->find(id);
    if (!a || a->params == params)
        return;
    check(params);
    a->params = params;
    // Comes before detour_params, which copies the filter index. A disabled agent picks up the new
    // values when it is next placed.
    a->filter = impl_->filter_for(params.area_mask);
    if (a->crowd >= 0) {
        const dtCrowdAgentParams dp = impl_->detour_params(*a);
        impl_->crowd->updateAgentParameters(a->crowd, &dp);
    }
}

// False for a disabled agent, for a point that is not finite or has no mesh within the search box,
// and when the crowd refuses the request.
bool NavCrowd::set_destination(NavAgentId id, Vec3 target) {
    Impl::Agent* a = impl_->enabled(id);
    return a && impl_->request(*a, target, false);
}

void NavCrowd::reset_path(NavAgentId id) {
    if (Impl::Agent* a = impl_->enabled(id)) {
        impl_->crowd->resetMoveTarget(a->crowd);
        a->has_target = false;
    }
}

bool NavCrowd::has_destination(NavAgentId id) const {
    const Impl::Agent* a = impl_->enabled(id);
    return a && a->has_target;
}

// Once a path exists this is its actual end, which for a partial path lies short of the point
// asked for. Until then it is the snapped point.
Vec3 NavCrowd::destination(NavAgentId id) const {
    const Impl::Agent* a = impl_->enabled(id);
    if (!a || !a->has_target)
        return {};
    const dtCrowdAgent& ag = impl_->agent(*a);
    return ag.targetState == DT_CROWDAGENT_TARGET_VALID ? vec(ag.corridor.getTarget()) : a->target;
}

bool NavCrowd::path_pending(NavAgentId id) const {
    const Impl::Agent* a = impl_->enabled(id);
    return a && a->has_target && pending(impl_->agent(*a).targetState);
}

bool NavCrowd::has_path(NavAgentId id) const {
    const Impl::Agent* a = impl_->enabled(id);
    return a && a->has_target && impl_->agent(*a).targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool NavCrowd::path_partial(NavAgentId id) const {
    const Impl::Agent* a = impl_->enabled(id);
    if (!a || !a->has_target)
        return false;
    const dtCrowdAgent& ag = impl_->agent(*a);
    // The search ends at the nearest polygon it can reach, so a last polygon other than the
    // target's means the goal itself was not reached.
    return ag.targetState == DT_CROWDAGENT_TARGET_VALID &&
           ag.corridor.getLastPoly() != ag.targetRef;
}

// Zero also comes back for a disabled agent or one without a destination, so check has_destination
// before reading it as arrival.
float NavCrowd::remaining_distance(NavAgentId id) const {
    const Impl::Agent* a = impl_->enabled(id);
    if (!a || !a->has_target)
        return 0;
    const dtCrowdAgent& ag = impl_->agent(*a);
    switch (ag.targetState) {
    case DT_CROWDAGENT_TARGET_VALID:
        return impl_->path_distance(*a);
    case DT_CROWDAGENT_TARGET_FAILED:
        // Keeps a failed search from looking like arrival in tests such as remaining below the
        // stopping distance.
        return INFINITY;
    case DT_CROWDAGENT_TARGET_REQUESTING:
    case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
    case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH:
        // No path is known yet, so this straight line is an estimate that the real path can
        // exceed.
        return distance(vec(ag.npos), a->target);
    default:
        return 0;
    }
}

Vec3 NavCrowd::position(NavAgentId id) const {
    const Impl::Agent* a = impl_->find(id);
    if (!a)
        return {};
    return a->crowd >= 0 ? vec(impl_->agent(*a).npos) : a->position;
}

Vec3 NavCrowd::velocity(NavAgentId id) const {
    const Impl::Agent* a = impl_->enabled(id);
    return a ? vec(impl_->agent(*a).vel) : Vec3{};
}

Vec3 NavCrowd::desired_velocity(NavAgentId id) const {
    const Impl::Agent* a = impl_->enabled(id);
    // Detour's nvel is the velocity wanted after avoidance; acceleration limits are applied on the
    // way from it to vel.
    return a ? vec(impl_->agent(*a).nvel) : Vec3{};
}

void NavCrowd::update(float dt) {
    Impl& m = *impl_;
    // Stands before the time check, so obstacle changes go through even on a step of zero length.
    m.mesh->update_obstacles();
    if (!(dt > 0) || !std::isfinite(dt))
        return;
    // Brake so as to come to rest at the stopping distance: the top speed this step is the
    // one from which the agent's deceleration still stops it in time. Without auto braking the
    // agent runs at full speed until it is within the stopping distance.
    for (std::uint32_t index : m.active) {
        const Impl::Agent& a = m.agents[index];
        dtCrowdAgent& ag = m.agent(a);
        float speed = a.params.speed;
        if (a.has_target && ag.targetState == DT_CROWDAGENT_TARGET_VALID) {
            bool exact = false;
            // Without the end in sight this is a lower bound. If even that leaves room for full
            // speed, the longer true path does too, and the full length is not needed.
            float left = corner_distance(ag, exact) - a.params.stopping_distance;
            const float accel = a.params.acceleration;
            const bool brakes = a.params.auto_braking;
            // Only an agent that might have to brake (or stop) pays for the full path length.
            if (!exact && (brakes ? accel <= 0 || 2 * accel * left < speed * speed : left <= 0))
                left = m.path_distance(a) - a.params.stopping_distance;
            if (left <= 0)
                speed = 0;
            else if (brakes && accel > 0)
                speed = std::min(speed, std::sqrt(2 * accel * left));
        }
        // Changes the crowd's copy and leaves a.params alone, so the next step starts from the
        // full speed again.
        ag.params.maxSpeed = speed;
    }
    m.crowd->update(dt, nullptr);
    // An agent whose polygon vanished under a carve is put back at the nearest mesh point.
    for (std::size_t i = 0; i < m.active.size(); ++i) {
        const std::uint32_t index = m.active[i];
        Impl::Agent& a = m.agents[index];
        if (a.crowd >= 0 && m.agent(a).state == DT_CROWDAGENT_STATE_INVALID)
            m.move_to(index, vec(m.agent(a).npos));
    }
}

// Counts enabled and disabled agents alike.
std::size_t NavCrowd::agent_count() const {
    return impl_->live;
}

std::size_t NavCrowd::enabled_count() const {
    return impl_->active.size();
}

// Replaces what `out` held. The order is that of the active list and changes when agents leave, so
// it should not be relied on.
std::size_t NavCrowd::enabled_agents(std::vector<NavAgentId>& out) const {
    out.clear();
    for (std::uint32_t index : impl_->active)
        if (impl_->agents[index].crowd >= 0)
            out.push_back({index, impl_->agents[index].generation});
    return out.size();
}

const NavCrowdDesc& NavCrowd::desc() const {
    return impl_->desc;
}

} // namespace hc
