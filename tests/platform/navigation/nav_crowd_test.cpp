/*
 * Walks agents over small navigation meshes and checks how the crowd plans, steers, stops and
 * keeps its handles. An agent is added at a position and given a destination, which is snapped to
 * the mesh and stays pending until updates have planned the path. Each update then moves the
 * agents by one fixed time step. The crowd keeps working on the mesh it was given, so the mesh is
 * declared first and outlives it, and obstacles added later still affect the agents.
 */
#include "platform/navigation/nav_crowd.hpp"
#include "platform/navigation/nav_fixtures.hpp"
#include "platform/navigation/nav_mesh.hpp"

#include <gtest/gtest.h>

namespace hc {
namespace {

using test::footprint_distance;
using test::ground;
using test::ground_with_block;
using test::kBlockHalf;
using test::small_tiles;

// A fixed step makes the runs independent of real time: 60 updates are one simulated second.
constexpr float kDt = 1.0f / 60;

// The other parameters keep their defaults. A stopping distance of 0 sends the agent right up to
// its destination.
NavAgentDesc agent_at(Vec3 p, float stopping = 0) {
    NavAgentDesc d;
    d.position = p;
    d.params.stopping_distance = stopping;
    return d;
}

// Runs the crowd until the agent stands still near its destination (or time runs out),
// reporting how close it came to the block on the way.
struct Walk {
    // Starts at infinity, so the first measured distance replaces it.
    float closest_to_block = INFINITY;
    float seconds = 0;
};
// An agent that has not planned yet also stands still, so low speed alone is not enough: the path
// must be settled and the remaining distance within the stopping distance plus 5 cm. If time runs
// out, the returned seconds are no less than max_seconds, which is how a caller tells the two
// endings apart.
Walk walk(NavCrowd& crowd, NavAgentId id, float max_seconds) {
    Walk w;
    for (; w.seconds < max_seconds; w.seconds += kDt) {
        crowd.update(kDt);
        w.closest_to_block = std::min(
            w.closest_to_block, footprint_distance(crowd.position(id), kBlockHalf, kBlockHalf));
        if (crowd.velocity(id).magnitude() < 0.01f && !crowd.path_pending(id) &&
            crowd.remaining_distance(id) <= crowd.params(id).stopping_distance + 0.05f)
            break;
    }
    return w;
}

TEST(NavCrowd, AgentWalksAroundTheBlockAndStopsAtItsStoppingDistance) {
    struct Case {
        const char* name;
        bool block_is_obstacle; // else static geometry
        float stopping;
    };
    const Case cases[] = {
        {"static block", false, 0},
        {"static block, stopping short", false, 2},
        {"carved block", true, 0},
        {"carved block, stopping short", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavMesh mesh =
            NavMesh::build(c.block_is_obstacle ? ground() : ground_with_block(), small_tiles());
        if (c.block_is_obstacle) {
            NavObstacleDesc d;
            d.shape = NavObstacleShape::box;
            // A height of 2 around y = 1 makes the box stand on the ground, from 0 to 2.
            d.center = {0, 1, 0};
            d.size = {kBlockHalf * 2, 2, kBlockHalf * 2};
            mesh.add_obstacle(d);
        }
        NavCrowd crowd(mesh);
        // The straight line from here to the goal passes through the origin, the middle of the
        // block, so the agent has to find a way round.
        const NavAgentId id = crowd.add_agent(agent_at({-8, 0, 0.3f}, c.stopping));
        ASSERT_TRUE(crowd.enabled(id));
        const Vec3 goal{8, 0, -0.3f};
        ASSERT_TRUE(crowd.set_destination(id, goal));

        const Walk w = walk(crowd, id, 20);
        EXPECT_LT(w.seconds, 20) << "never settled";
        // Its centre never enters the block; its body keeps (most of) a radius away.
        EXPECT_GT(w.closest_to_block, 0.3f);
        const float left = distance(crowd.position(id), goal);
        // With a stopping distance of 2, the agent has to end between 1.7 and 2.1 m from the goal.
        EXPECT_LE(left, c.stopping + 0.1f);
        EXPECT_GE(left, c.stopping - 0.3f); // it brakes in time instead of overshooting
        EXPECT_NEAR(crowd.remaining_distance(id), left, 0.1f);
        EXPECT_LT(crowd.desired_velocity(id).magnitude(), 0.05f);
    }
}

TEST(NavCrowd, PathIsPendingUntilTheNextUpdate) {
    NavMesh mesh = NavMesh::build(ground_with_block(), small_tiles());
    NavCrowd crowd(mesh);
    const NavAgentId id = crowd.add_agent(agent_at({-8, 0, 0}));
    // Without a destination the remaining distance is 0 as well, so 0 alone does not mean that an
    // agent has arrived.
    EXPECT_EQ(crowd.remaining_distance(id), 0);
    EXPECT_FALSE(crowd.has_destination(id));

    ASSERT_TRUE(crowd.set_destination(id, {8, 1, 0})); // above the mesh: snapped down
    EXPECT_TRUE(crowd.has_destination(id));
    EXPECT_TRUE(crowd.path_pending(id));
    EXPECT_NEAR(crowd.destination(id).y, 0, 0.01f);
    // Before planning, the straight line is all that is known.
    EXPECT_NEAR(crowd.remaining_distance(id), 16, 0.05f);
    EXPECT_EQ(crowd.desired_velocity(id), Vec3{});

    for (int i = 0; i < 3; ++i)
        crowd.update(kDt);
    EXPECT_FALSE(crowd.path_pending(id));
    EXPECT_FALSE(crowd.path_partial(id));
    // The distance is now measured along the planned path, which is longer than the 16 m straight
    // line.
    EXPECT_GT(crowd.remaining_distance(id), 16.5f); // around the block
    EXPECT_GT(crowd.desired_velocity(id).magnitude(), 0.5f);

    // Dropping the path also forgets the destination, and the remaining distance falls back to 0.
    crowd.reset_path(id);
    EXPECT_FALSE(crowd.has_destination(id));
    EXPECT_EQ(crowd.remaining_distance(id), 0);
}

TEST(NavCrowd, DestinationsOffTheMesh) {
    NavMesh mesh = NavMesh::build(ground_with_block(), small_tiles());
    NavCrowd crowd(mesh);
    const NavAgentId id = crowd.add_agent(agent_at({-8, 0, 0}));
    // A refused destination leaves the agent without one, as the next line shows.
    EXPECT_FALSE(crowd.set_destination(id, {60, 0, 0})); // nothing near it
    EXPECT_FALSE(crowd.has_destination(id));
    // A coordinate that is not a number is refused like a point off the mesh.
    EXPECT_FALSE(crowd.set_destination(id, {NAN, 0, 0}));
    // Inside the block: the nearest reachable point is its edge.
    ASSERT_TRUE(crowd.set_destination(id, {0, 1, 0}));
    walk(crowd, id, 15);
    EXPECT_LT(footprint_distance(crowd.position(id), kBlockHalf, kBlockHalf), 1.0f);
    // The remaining distance counts to the point the destination was moved to, not to the middle
    // of the block that was asked for.
    EXPECT_LT(crowd.remaining_distance(id), 0.1f);
}

TEST(NavCrowd, UnreachableDestinationEndsAtTheNearestReachablePoint) {
    // Two islands of ground with a gap between them.
    NavGeometry g;
    // The islands end at x = -1 and x = 1, which leaves a gap 2 m wide.
    g.add_ground(-10, -5, -1, 5);
    g.add_ground(1, -5, 10, 5);
    NavMesh mesh = NavMesh::build(g, small_tiles());
    NavCrowd crowd(mesh);
    const NavAgentId id = crowd.add_agent(agent_at({-8, 0, 0}));
    // The call succeeds because the point lies on the mesh. That it cannot be reached shows only
    // after planning, as a partial path.
    ASSERT_TRUE(crowd.set_destination(id, {8, 0, 0}));
    walk(crowd, id, 15);
    EXPECT_TRUE(crowd.path_partial(id));
    // The island ends at -1, but the agent's centre keeps clear of the rim, here between -2.1 and
    // -1.5.
    EXPECT_NEAR(crowd.position(id).x, -1.8f, 0.3f); // at the rim of its own island
}

TEST(NavCrowd, FollowsAMovingDestination) {
    NavMesh mesh = NavMesh::build(ground(), small_tiles());
    NavCrowd crowd(mesh);
    const NavAgentId id = crowd.add_agent(agent_at({-8, 0, -8}, 1.5f));
    Vec3 target{0, 0, 5};
    for (int frame = 0; frame < 60 * 12; ++frame) {
        // In the last frame, 719, x is -6 + 12 * 719 / 720, just short of 6.
        target.x = -6 + 12 * (frame / (60.0f * 12)); // 1 m/s along x
        // The destination is set anew in every frame, so doing this must not stop the agent or
        // throw away its progress.
        ASSERT_TRUE(crowd.set_destination(id, target));
        crowd.update(kDt);
    }
    // The agent trails the target at about its stopping distance, even though the target never
    // rests.
    EXPECT_NEAR(distance(crowd.position(id), target), 1.5f, 0.4f);
}

TEST(NavCrowd, DisableAndEnable) {
    NavMesh mesh = NavMesh::build(ground_with_block(), small_tiles());
    NavCrowd crowd(mesh);
    const NavAgentId id = crowd.add_agent(agent_at({-8, 0, 0}));
    ASSERT_TRUE(crowd.set_destination(id, {8, 0, 0}));
    for (int i = 0; i < 60; ++i)
        crowd.update(kDt);
    const Vec3 stopped_at = crowd.position(id);
    // The agent has covered at least half a metre, so the position kept below cannot be confused
    // with its starting point.
    EXPECT_GT(stopped_at.x, -7.5f);

    crowd.disable(id);
    EXPECT_FALSE(crowd.enabled(id));
    EXPECT_EQ(crowd.enabled_count(), 0u);
    EXPECT_EQ(crowd.position(id), stopped_at); // kept
    EXPECT_EQ(crowd.velocity(id), Vec3{});
    EXPECT_FALSE(crowd.has_destination(id)); // forgotten
    // A disabled agent takes no destination, and the updates that follow leave it where it is.
    EXPECT_FALSE(crowd.set_destination(id, {8, 0, 0}));
    for (int i = 0; i < 30; ++i)
        crowd.update(kDt);
    EXPECT_EQ(crowd.position(id), stopped_at);

    EXPECT_FALSE(crowd.enable(id, {40, 0, 40})); // nowhere near the mesh
    // A failed attempt to enable leaves the agent disabled.
    EXPECT_FALSE(crowd.enabled(id));
    ASSERT_TRUE(crowd.enable(id, {5, 1.5f, 5}));
    EXPECT_TRUE(crowd.enabled(id));
    // The height of 1.5 is dropped: the agent is put on the mesh below the given point.
    EXPECT_NEAR(distance(crowd.position(id), {5, 0, 5}), 0, 0.05f);
    // The point lies inside the block, yet the call succeeds, because the position is not used for
    // an agent that is already enabled.
    EXPECT_TRUE(crowd.enable(id, {0, 0, 0})); // already enabled: stays where it is
    EXPECT_NEAR(crowd.position(id).x, 5, 0.05f);
}

TEST(NavCrowd, WarpKeepsTheDestination) {
    NavMesh mesh = NavMesh::build(ground_with_block(), small_tiles());
    NavCrowd crowd(mesh);
    const NavAgentId id = crowd.add_agent(agent_at({-8, 0, 0}));
    ASSERT_TRUE(crowd.set_destination(id, {8, 0, 8}));
    // The agent walks for a second first, so that the zero velocity after the warp is a real
    // change.
    for (int i = 0; i < 60; ++i)
        crowd.update(kDt);
    ASSERT_TRUE(crowd.warp(id, {6, 0.5f, -6}));
    EXPECT_NEAR(distance(crowd.position(id), {6, 0, -6}), 0, 0.05f);
    EXPECT_EQ(crowd.velocity(id), Vec3{});
    EXPECT_TRUE(crowd.has_destination(id));
    // A refused warp leaves the agent where it was, with its destination, so the walk below still
    // ends at the goal.
    EXPECT_FALSE(crowd.warp(id, {0, 0, 0})); // inside the block: too far from the mesh
    walk(crowd, id, 10);
    EXPECT_NEAR(distance(crowd.position(id), {8, 0, 8}), 0, 0.1f);
}

TEST(NavCrowd, OwnerThatMovesItselfKeepsTheAgentWithIt) {
    NavMesh mesh = NavMesh::build(ground_with_block(), small_tiles());
    NavCrowd crowd(mesh);
    const NavAgentId id = crowd.add_agent(agent_at({-8, 0, 0}));
    ASSERT_TRUE(crowd.set_destination(id, {8, 0, 0}));
    // The owner walks by the desired velocity at 80 % of it, as root motion would.
    Vec3 owner{-8, 0, 0};
    for (int frame = 0; frame < 60 * 15; ++frame) {
        // The position goes in before the update, so that steering starts from where the owner
        // really is and not from where the crowd would have moved the agent.
        crowd.set_position(id, owner);
        EXPECT_LT(distance(crowd.position(id), owner), 0.05f);
        crowd.update(kDt);
        // The owner covers only four fifths of the desired step. Without the correction at the top
        // of the loop, the agent would run ahead of it.
        owner += crowd.desired_velocity(id) * (0.8f * kDt);
        // The owner is not held by the mesh itself; following the desired velocity has to be
        // enough to bring it round the block.
        EXPECT_GT(footprint_distance(owner, kBlockHalf, kBlockHalf), 0.2f);
    }
    EXPECT_LT(distance(owner, {8, 0, 0}), 0.2f);

    // A jump of the owner beyond sliding distance warps the agent.
    crowd.set_position(id, {-8, 0, 8});
    // The owner was near (8, 0, 0), so this is a jump of about 18 m. The agent follows at once,
    // without an update, and keeps its destination.
    EXPECT_LT(distance(crowd.position(id), {-8, 0, 8}), 0.05f);
    EXPECT_TRUE(crowd.has_destination(id));
}

TEST(NavCrowd, AgentsAvoidEachOther) {
    NavMesh mesh = NavMesh::build(ground(), small_tiles());
    NavCrowd crowd(mesh);
    const NavAgentId a = crowd.add_agent(agent_at({-7, 0, 0}));
    // The small offset in z makes the two meet slightly off centre instead of on exactly the same
    // line.
    const NavAgentId b = crowd.add_agent(agent_at({7, 0, 0.05f}));
    ASSERT_TRUE(crowd.set_destination(a, {7, 0, 0}));
    ASSERT_TRUE(crowd.set_destination(b, {-7, 0, 0}));
    float closest = INFINITY;
    for (int i = 0; i < 60 * 8; ++i) {
        crowd.update(kDt);
        // Tracks the smallest gap over the whole run, since the final positions alone would not
        // show that they had walked through each other.
        closest = std::min(closest, distance(crowd.position(a), crowd.position(b)));
    }
    EXPECT_GT(closest, 0.8f); // two radii of 0.5, give or take the last push apart
    EXPECT_LT(distance(crowd.position(a), {7, 0, 0}), 0.3f);
    EXPECT_LT(distance(crowd.position(b), {-7, 0, 0}), 0.3f);
}

TEST(NavCrowd, ParamsChangeTheWalk) {
    NavMesh mesh = NavMesh::build(ground(), small_tiles());
    NavCrowd crowd(mesh);
    const NavAgentId id = crowd.add_agent(agent_at({-8, 0, 0}));
    // This is a copy: a change reaches the agent only through set_params.
    NavAgentParams p = crowd.params(id);
    p.speed = 1;
    crowd.set_params(id, p);
    ASSERT_TRUE(crowd.set_destination(id, {8, 0, 0}));
    // In two seconds at 1 m/s the agent covers at most 2 of its 16 m, so it is measured in
    // mid-walk and not while braking.
    for (int i = 0; i < 120; ++i)
        crowd.update(kDt);
    EXPECT_NEAR(crowd.velocity(id).magnitude(), 1, 0.05f);
    p.speed = 0; // standing: still has its path
    crowd.set_params(id, p);
    for (int i = 0; i < 60; ++i)
        crowd.update(kDt);
    EXPECT_LT(crowd.velocity(id).magnitude(), 0.01f);
    EXPECT_TRUE(crowd.has_destination(id));
    // A speed of 0 was accepted above, so it is the negative radius that makes both calls throw.
    p.radius = -1;
    EXPECT_THROW(crowd.set_params(id, p), std::invalid_argument);
    EXPECT_THROW(crowd.add_agent({{0, 0, 0}, p}), std::invalid_argument);
}

TEST(NavCrowd, AreaMaskKeepsAgentsOffOtherAreas) {
    // Ground of area 0 with a band of area 1 across the middle, and a way round through it
    // only for those allowed on area 1.
    NavGeometry g;
    // The three strips share their edges at z = -1 and z = 1. The ground has no gap, so only the
    // area, given as the last argument, can stop an agent.
    g.add_ground(-10, -10, 10, -1, 0, 0);
    g.add_ground(-10, -1, 10, 1, 0, 1);
    g.add_ground(-10, 1, 10, 10, 0, 0);
    NavMesh mesh = NavMesh::build(g, small_tiles());
    NavCrowd crowd(mesh);
    NavAgentDesc d = agent_at({0, 0, -8});
    // Bit n of the mask allows area n, so this agent may walk on area 0 alone.
    d.params.area_mask = 1u << 0;
    const NavAgentId id = crowd.add_agent(d);
    ASSERT_TRUE(crowd.set_destination(id, {0, 0, 8}));
    walk(crowd, id, 10);
    // The band begins at z = -1, and the agent must not get on to its middle.
    EXPECT_LT(crowd.position(id).z, -0.5f); // stopped at the band
    EXPECT_TRUE(crowd.path_partial(id));

    // The same description with the wider mask: the second agent starts from the same place and
    // crosses the band, while the first one still stands before it.
    d.params.area_mask = kNavAllAreas;
    const NavAgentId free = crowd.add_agent(d);
    ASSERT_TRUE(crowd.set_destination(free, {0, 0, 8}));
    walk(crowd, free, 10);
    EXPECT_NEAR(crowd.position(free).z, 8, 0.1f);
}

TEST(NavCrowd, StaleHandlesAreIgnored) {
    NavMesh mesh = NavMesh::build(ground(), small_tiles());
    NavCrowd crowd(mesh);
    NavAgentDesc d = agent_at({1, 0, 1});
    d.user = 42;
    const NavAgentId old = crowd.add_agent(d);
    EXPECT_EQ(crowd.user(old), 42u);
    crowd.remove_agent(old);
    EXPECT_FALSE(crowd.valid(old));
    EXPECT_EQ(crowd.agent_count(), 0u);
    const NavAgentId fresh = crowd.add_agent(agent_at({2, 0, 2}));
    // The slot is used again, yet the old handle stays invalid, so an id has to carry more than
    // its index.
    EXPECT_EQ(fresh.index, old.index);
    EXPECT_FALSE(crowd.valid(old));
    EXPECT_FALSE(crowd.set_destination(old, {5, 0, 5}));
    EXPECT_FALSE(crowd.warp(old, {5, 0, 5}));
    // Neither call may touch the new agent that now has this slot; the checks on fresh and the
    // count below would show it.
    crowd.disable(old);
    crowd.remove_agent(old);
    // Queries with a stale handle answer with zeros instead of failing. A user value of 0
    // therefore does not tell a live agent from a missing one.
    EXPECT_EQ(crowd.user(old), 0u);
    EXPECT_EQ(crowd.position(old), Vec3{});
    EXPECT_TRUE(crowd.enabled(fresh));
    EXPECT_EQ(crowd.agent_count(), 1u);
    // A default id refers to no agent, even while the first slot is taken.
    EXPECT_FALSE(crowd.valid(NavAgentId{}));
}

TEST(NavCrowd, AgentUnderANewObstacleIsPutBesideIt) {
    NavMesh mesh = NavMesh::build(ground(), small_tiles());
    NavCrowd crowd(mesh);
    // 0.2 m from the origin lies well within the obstacle of radius 1 that is added below.
    const NavAgentId id = crowd.add_agent(agent_at({0.2f, 0, 0}));
    NavObstacleDesc d;
    d.center = {0, 1, 0};
    d.radius = 1;
    mesh.add_obstacle(d);
    // The agent is not moved by adding the obstacle itself; the updates let the crowd notice that
    // the ground under it is gone.
    for (int i = 0; i < 10; ++i)
        crowd.update(kDt);
    EXPECT_TRUE(crowd.enabled(id));
    // Only the distance on the ground counts. The obstacle's radius of 1 plus the agent's 0.5
    // would give 1.5, and the bound leaves 0.2 of slack.
    EXPECT_GT(Vec3(crowd.position(id).x, 0, crowd.position(id).z).magnitude(), 1.3f);
}

} // namespace
} // namespace hc
