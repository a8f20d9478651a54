/*
 * Adds, moves, switches and removes obstacles on a flat mesh and checks which ground is cut out.
 * Changes are only requests until update_obstacles applies them, so the tests change, update and
 * then probe, in that order. Probing goes through two helpers: one asks whether a spot is off the
 * mesh, the other counts the corners of a path across it. Each test builds its own mesh because
 * obstacles alter it.
 */
#include "platform/core/log.hpp"
#include "platform/navigation/nav_fixtures.hpp"
#include "platform/navigation/nav_mesh.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace hc {
namespace {

using test::ground;
using test::small_tiles;

// Whether a point is off the mesh: nothing within 0.3 m of it.
bool carved(const NavMesh& mesh, Vec3 p) {
    // The reach works in height as well, so probes must be given at ground level. A spot less than
    // 0.3 m inside the rim of a hole still finds the mesh and counts as not carved.
    NavPoint hit;
    return !mesh.nearest_point(p, 0.3f, kNavAllAreas, hit);
}

std::size_t corners_between(const NavMesh& mesh, Vec3 a, Vec3 b) {
    std::vector<Vec3> corners;
    // Two corners mean a straight, unobstructed line and more mean a detour. An incomplete path is
    // recorded as a failure, but the count is still returned.
    EXPECT_EQ(mesh.find_path(a, b, kNavAllAreas, corners), NavPathStatus::complete);
    return corners.size();
}

NavObstacleDesc box(Vec3 centre, Vec3 size, float yaw = 0) {
    NavObstacleDesc d;
    d.shape = NavObstacleShape::box;
    d.center = centre;
    // The size is the full extent, not half: a 3 m wide box centred on 0 reaches 1.5 m to each
    // side before the agent radius is added.
    d.size = size;
    d.yaw = yaw;
    return d;
}

NavObstacleDesc cylinder(Vec3 centre, float radius) {
    // The shape is left at its default. With the height fixed at 2, a centre at y = 1 stands the
    // cylinder on the ground.
    NavObstacleDesc d;
    d.center = centre;
    d.radius = radius;
    d.height = 2;
    return d;
}

TEST(NavObstacles, CarveOnUpdateAndHealOnRemoval) {
    const NavObstacleDesc shapes[] = {box({0, 1, 0}, {3, 2, 3}), cylinder({0, 1, 0}, 1.5f)};
    for (const NavObstacleDesc& shape : shapes) {
        SCOPED_TRACE(shape.shape == NavObstacleShape::box ? "box" : "cylinder");
        // Built afresh for each shape, so that a hole left by the first could not hide a failure
        // of the second.
        NavMesh mesh = NavMesh::build(ground(), small_tiles());
        const NavObstacleId id = mesh.add_obstacle(shape);
        EXPECT_TRUE(mesh.valid(id));
        EXPECT_EQ(mesh.obstacle_count(), 1u);
        // Nothing changes until the update.
        EXPECT_FALSE(carved(mesh, {0, 0, 0}));
        EXPECT_EQ(corners_between(mesh, {-8, 0, 0}, {8, 0, 0}), 2u);

        EXPECT_TRUE(mesh.update_obstacles());
        EXPECT_TRUE(carved(mesh, {0, 0, 0}));
        // Grown by the agent radius: 1.5 + 0.5 from the centre is still off the mesh.
        EXPECT_TRUE(carved(mesh, {1.7f, 0, 0}));
        EXPECT_FALSE(carved(mesh, {3, 0, 0}));
        EXPECT_GT(corners_between(mesh, {-8, 0, 0}, {8, 0, 0}), 2u);

        mesh.remove_obstacle(id);
        // The handle dies and the count drops at once, while the hole stays in the mesh until the
        // next update.
        EXPECT_FALSE(mesh.valid(id));
        EXPECT_EQ(mesh.obstacle_count(), 0u);
        EXPECT_TRUE(mesh.update_obstacles());
        EXPECT_FALSE(carved(mesh, {0, 0, 0}));
        EXPECT_EQ(corners_between(mesh, {-8, 0, 0}, {8, 0, 0}), 2u);
    }
}

TEST(NavObstacles, BoxTurnsAboutTheVerticalAxis) {
    // A long thin box along x; turned 90 degrees it lies along z.
    struct Case {
        float yaw;
        Vec3 blocked, free;
    };
    // The box is symmetric, so 0 and 90 degrees look the same whichever way it turns. Only 45
    // degrees fixes the direction: positive yaw takes +x towards -z, so (2.2, -2.2), about 3.1 m
    // along the 4 m half length, is blocked and its mirror image is free.
    const Case cases[] = {
        {0, {3, 0, 0}, {0, 0, 3}},
        {90, {0, 0, 3}, {3, 0, 0}},
        {45, {2.2f, 0, -2.2f}, {2.2f, 0, 2.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        NavMesh mesh = NavMesh::build(ground(), small_tiles());
        mesh.add_obstacle(box({0, 1, 0}, {8, 2, 0.5f}, c.yaw));
        ASSERT_TRUE(mesh.update_obstacles());
        EXPECT_TRUE(carved(mesh, c.blocked));
        EXPECT_FALSE(carved(mesh, c.free));
        // Check the turn agrees with the engine's rotations: the box's long axis is local x.
        const Vec3 along = Quat::euler(0, c.yaw, 0) * Vec3{3, 0, 0};
        EXPECT_TRUE(carved(mesh, along));
    }
}

TEST(NavObstacles, SmallMovesDoNotRecarve) {
    NavMesh mesh = NavMesh::build(ground(), small_tiles());
    NavObstacleDesc d = cylinder({-4, 1, 0}, 1);
    d.move_threshold = 2;
    const NavObstacleId id = mesh.add_obstacle(d);
    ASSERT_TRUE(mesh.update_obstacles());

    mesh.set_obstacle_pose(id, {-2.5f, 1, 0}, 0); // 1.5 m: under the threshold
    ASSERT_TRUE(mesh.update_obstacles());
    // Had the hole moved to x = -2.5, this spot would lie 1.5 m from its centre, at the grown rim
    // of 1 + 0.5, and would be open again.
    EXPECT_TRUE(carved(mesh, {-4, 0, 0}));
    EXPECT_FALSE(carved(mesh, {-1.2f, 0, 0}));
    EXPECT_EQ(mesh.obstacle(id).center.x, -2.5f); // the description follows regardless

    mesh.set_obstacle_pose(id, {1, 1, 0}, 0); // 5 m from where it was carved
    ASSERT_TRUE(mesh.update_obstacles());
    EXPECT_FALSE(carved(mesh, {-4, 0, 0}));
    EXPECT_TRUE(carved(mesh, {1, 0, 0}));
}

TEST(NavObstacles, DisabledObstaclesDoNotCarve) {
    NavMesh mesh = NavMesh::build(ground(), small_tiles());
    NavObstacleDesc d = cylinder({0, 1, 0}, 1);
    // A disabled obstacle still gets a handle, which is what lets it be enabled later without
    // being added again. Each switch needs its own update to show in the mesh.
    d.enabled = false;
    const NavObstacleId id = mesh.add_obstacle(d);
    ASSERT_TRUE(mesh.update_obstacles());
    EXPECT_FALSE(carved(mesh, {0, 0, 0}));
    mesh.set_obstacle_enabled(id, true);
    ASSERT_TRUE(mesh.update_obstacles());
    EXPECT_TRUE(carved(mesh, {0, 0, 0}));
    mesh.set_obstacle_enabled(id, false);
    ASSERT_TRUE(mesh.update_obstacles());
    EXPECT_FALSE(carved(mesh, {0, 0, 0}));
}

TEST(NavObstacles, ObstacleFarAboveTheGroundDoesNotCarve) {
    NavMesh mesh = NavMesh::build(ground(), small_tiles());
    // The cylinder's underside is about 5 m up, leaving room to walk beneath it.
    mesh.add_obstacle(cylinder({0, 6, 0}, 1));
    ASSERT_TRUE(mesh.update_obstacles());
    EXPECT_FALSE(carved(mesh, {0, 0, 0}));
}

TEST(NavObstacles, ManyChangesAtOnceAreAllCarvedInTime) {
    // More requests than the tile cache queues at once, spread over several updates.
    NavBuildSettings s = small_tiles();
    // Well above the 100 obstacles added, so that the capacity limit plays no part here.
    s.max_obstacles = 512;
    NavMesh mesh = NavMesh::build(ground(), s);
    std::vector<NavObstacleId> ids;
    for (int i = 0; i < 100; ++i)
        ids.push_back(
            mesh.add_obstacle(cylinder({-9 + (i % 10) * 2.0f, 1, -9 + (i / 10) * 2.0f}, 0.1f)));
    bool done = false;
    // The update returns true once nothing is left to apply. The limit of 50 calls keeps a queue
    // that never drains from hanging the test.
    for (int frame = 0; frame < 50 && !done; ++frame)
        done = mesh.update_obstacles(8);
    EXPECT_TRUE(done);
    // This is obstacle 73: 73 % 10 = 3 and 73 / 10 = 7 give (-3, 5). Coming late in the list, it
    // shows that requests beyond the first batch are not lost.
    EXPECT_TRUE(carved(mesh, {-9 + 2 * 3, 0, -9 + 2 * 7}));
}

TEST(NavObstacles, BeyondCapacityIsReportedNotCarved) {
    NavBuildSettings s = small_tiles();
    s.max_obstacles = 2;
    NavMesh mesh = NavMesh::build(ground(), s);
    // Must exist before the obstacles are added so that it catches the message whenever it is
    // logged.
    LogCapture log;
    mesh.add_obstacle(cylinder({-5, 1, 0}, 1));
    mesh.add_obstacle(cylinder({0, 1, 0}, 1));
    const NavObstacleId third = mesh.add_obstacle(cylinder({5, 1, 0}, 1));
    // The obstacle that does not fit is not counted as pending work, otherwise the update could
    // never report that it is finished.
    ASSERT_TRUE(mesh.update_obstacles());
    EXPECT_TRUE(log.contains("more than 2 obstacles"));
    EXPECT_TRUE(mesh.valid(third));
    EXPECT_TRUE(carved(mesh, {0, 0, 0}));
    EXPECT_FALSE(carved(mesh, {5, 0, 0}));
}

TEST(NavObstacles, StaleHandlesAreIgnored) {
    NavMesh mesh = NavMesh::build(ground(), small_tiles());
    const NavObstacleId old = mesh.add_obstacle(cylinder({0, 1, 0}, 1));
    mesh.remove_obstacle(old);
    ASSERT_TRUE(mesh.update_obstacles());
    const NavObstacleId reused = mesh.add_obstacle(cylinder({5, 1, 5}, 1));
    // The freed slot is used again, so the index alone cannot tell the two obstacles apart; the
    // handles must differ in another part for the old one to be recognised as stale.
    EXPECT_EQ(reused.index, old.index);
    EXPECT_NE(reused, old);
    // If the stale handle reached the new obstacle, its hole would move from (5, 5) to (-5, -5) or
    // vanish. The default handle must be ignored in the same way.
    mesh.set_obstacle_pose(old, {-5, 1, -5}, 0);
    mesh.remove_obstacle(old);
    mesh.remove_obstacle(NavObstacleId{});
    ASSERT_TRUE(mesh.update_obstacles());
    EXPECT_TRUE(mesh.valid(reused));
    EXPECT_TRUE(carved(mesh, {5, 0, 5}));
    EXPECT_FALSE(carved(mesh, {-5, 0, -5}));
    // Reading through a stale handle is allowed and does not return the new obstacle's data by
    // index.
    EXPECT_EQ(mesh.obstacle(old).user, 0u);
}

TEST(NavObstacles, RefusesBadDescriptions) {
    NavMesh mesh = NavMesh::build(ground(), small_tiles());
    EXPECT_THROW(mesh.add_obstacle(cylinder({NAN, 0, 0}, 1)), std::invalid_argument);
    EXPECT_THROW(mesh.add_obstacle(cylinder({0, 0, 0}, -1)), std::invalid_argument);
    EXPECT_THROW(mesh.add_obstacle(box({0, 0, 0}, {1, INFINITY, 1})), std::invalid_argument);
    // A refused description must leave nothing behind, so the check has to come before the
    // obstacle is stored or the storing has to be undone.
    EXPECT_EQ(mesh.obstacle_count(), 0u);
}

} // namespace
} // namespace hc
