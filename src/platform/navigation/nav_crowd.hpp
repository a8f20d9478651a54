#pragma once
// Agents walking a NavMesh together: each follows a path to its destination, steers around the
// others and stops `stopping_distance` short of the end. update(dt) first carves in pending
// obstacle changes of the mesh, then moves every enabled agent.
//
// An agent is enabled (in the crowd, on the mesh) or disabled (kept with its settings, not
// simulated). Enabling places it at the mesh point nearest the position given, within the
// crowd's snap distance; disabling forgets its destination. Path requests are answered during
// update(): until then the path is pending and remaining_distance() is the straight-line
// distance to the destination, a lower bound of the path's length.
//
// The mesh must outlive the crowd. Operations on a stale or empty handle do nothing; getters
// then return zero values. Not thread-safe.

#include "platform/navigation/nav_types.hpp"

#include <memory>
#include <vector>

namespace hc {

class NavMesh;

class NavCrowd {
public:
    explicit NavCrowd(NavMesh& mesh, const NavCrowdDesc& desc = {});
    ~NavCrowd();
    NavCrowd(NavCrowd&&) noexcept;
    NavCrowd& operator=(NavCrowd&&) noexcept;
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    NavMesh& mesh() const;

    // Always returns a handle; the agent is enabled only if it was asked to be and found a
    // mesh point (and the crowd had room). Throws std::invalid_argument for bad params.
    NavAgentId add_agent(const NavAgentDesc& desc);
    void remove_agent(NavAgentId id);
    bool valid(NavAgentId id) const;
    std::uint64_t user(NavAgentId id) const;

    bool enabled(NavAgentId id) const;
    // Puts a disabled agent at the mesh point nearest `position`; false when there is none.
    bool enable(NavAgentId id, Vec3 position);
    void disable(NavAgentId id);
    // Moves an enabled agent to the mesh point nearest `position` at once, standing still; its
    // destination (if any) is planned again from there.
    bool warp(NavAgentId id, Vec3 position);
    // Follows an owner that moves itself: the agent slides along the mesh towards `position`
    // (or warps there when that falls more than max(1 m, 2 radii) short) and keeps its path.
    void set_position(NavAgentId id, Vec3 position);

    const NavAgentParams& params(NavAgentId id) const;
    void set_params(NavAgentId id, const NavAgentParams& params); // throws like add_agent

    // Plans a path to the mesh point nearest `target`; false when the agent is disabled or no
    // mesh point is near the target. Asking again for the same target does nothing; a target
    // that moved a little extends the current path instead of planning anew.
    bool set_destination(NavAgentId id, Vec3 target);
    // Stops following the path; the agent slows to a halt.
    void reset_path(NavAgentId id);
    bool has_destination(NavAgentId id) const;
    // The mesh point the agent is heading for (the requested one, or the reachable end of a
    // partial path once planned).
    Vec3 destination(NavAgentId id) const;
    bool path_pending(NavAgentId id) const;
    // A path (complete or partial) has been planned and is being followed.
    bool has_path(NavAgentId id) const;
    bool path_partial(NavAgentId id) const;
    // Along the path to its end; 0 without destination, infinite when no path was found.
    float remaining_distance(NavAgentId id) const;

    Vec3 position(NavAgentId id) const;
    // Actual velocity, and the velocity the agent wants this step (path and avoidance).
    Vec3 velocity(NavAgentId id) const;
    Vec3 desired_velocity(NavAgentId id) const;

    void update(float dt);

    std::size_t agent_count() const;   // live handles
    std::size_t enabled_count() const; // in the crowd
    // The enabled agents into `out` (cleared first), in no order; returns the count.
    std::size_t enabled_agents(std::vector<NavAgentId>& out) const;
    const NavCrowdDesc& desc() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace hc
