/*
 * Builds navigation meshes from small hand-made geometry and checks what comes back from point
 * queries, path queries and build statistics. A test fills a NavGeometry, passes it to
 * NavMesh::build, then asks the resulting mesh for nearest points or paths with a mask of
 * permitted areas. The mesh is const after the build and no test shares one with another, so the
 * tests can run in any order. The refusal tests stop at the build and look at the exception
 * instead.
 */
#include "platform/core/log.hpp"
#include "platform/navigation/nav_fixtures.hpp"
#include "platform/navigation/nav_mesh.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace hc {
namespace {

using test::footprint_distance;
using test::ground;
using test::ground_with_block;
using test::kBlockHalf;
using test::small_tiles;

// Smallest horizontal distance to the block over points sampled along the path.
float closest_approach(const std::vector<Vec3>& corners) {
    // With fewer than two corners no segment is sampled and the result stays INFINITY, which would
    // pass any lower bound, so callers must check the corner count first. A 16 m segment is
    // sampled every 0.8 m, both ends included. A straight path through the origin gives -2, since
    // footprint_distance is negative inside the block.
    float best = INFINITY;
    for (std::size_t i = 1; i < corners.size(); ++i)
        for (int s = 0; s <= 20; ++s)
            best = std::min(best, footprint_distance(lerp(corners[i - 1], corners[i], s / 20.0f),
                                                     kBlockHalf, kBlockHalf));
    return best;
}

TEST(NavMesh, PathGoesAroundTheBlockAcrossTiles) {
    const NavMesh mesh = NavMesh::build(ground_with_block(), small_tiles());
    // More than one tile each way makes the path below cross tile borders, so it also shows that
    // neighbouring tiles are joined.
    EXPECT_GT(mesh.stats().tiles_x, 1);
    EXPECT_GT(mesh.stats().tiles_y, 1);
    EXPECT_GT(mesh.stats().polygons, 4);
    EXPECT_FALSE(mesh.stats().from_cache);

    std::vector<Vec3> corners;
    ASSERT_EQ(mesh.find_path({-8, 0, 0}, {8, 0, 0}, kNavAllAreas, corners),
              NavPathStatus::complete);
    ASSERT_GE(corners.size(), 3u); // it has to turn
    EXPECT_NEAR(corners.front().x, -8, 0.05f);
    EXPECT_NEAR(corners.back().x, 8, 0.05f);
    // The straight line is 16 m. Touching the bare block's corners at (-2, 2) and (2, 2) gives
    // about 6.32 + 4 + 6.32 = 16.65 m, so a length of 16.5 m or less would mean cutting through
    // it.
    EXPECT_GT(NavMesh::path_length(corners), 16.5f);
    // The block is kept an agent radius away, less what outline simplification takes back at
    // its corners.
    EXPECT_GT(closest_approach(corners), 0.2f);

    // An unobstructed path is one straight segment.
    ASSERT_EQ(mesh.find_path({-8, 0, 6}, {8, 0, 6}, kNavAllAreas, corners),
              NavPathStatus::complete);
    EXPECT_EQ(corners.size(), 2u);
}

TEST(NavMesh, BoxTopsAreWalkedAtTheirSurface) {
    // Tops at whole cell heights are met exactly, others at most a cell (0.2 m) lower, however
    // deep the box and wherever the geometry's bottom is.
    struct Case {
        float top, depth;
        bool exact;
    };
    // A top is exact when it is a whole multiple of 0.2 m: 1 is 5 cells and -3.4 is -17 cells. The
    // others fall between: 0.1 is half a cell, 0.3 is 1.5 and 7.05 is 35.25. The varied depths
    // move the lowest point of the geometry, which must not shift the surface.
    const Case cases[] = {{0, 1, true},        {0, 0.5f, true},     {0, 2, true},
                          {1, 0.5f, true},     {-3.4f, 0.3f, true}, {0.1f, 1, false},
                          {0.3f, 0.5f, false}, {7.05f, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "top " << c.top << ", depth " << c.depth);
        NavGeometry g;
        // The second vector holds half extents, so the centre sits half the depth below the top.
        // For top -3.4 and depth 0.3 the centre is at -3.55 and the box reaches up 0.15 to -3.4.
        g.add_box({{0, c.top - c.depth / 2, 0}, {10, c.depth / 2, 10}, {}, 0});
        const NavMesh mesh = NavMesh::build(g, small_tiles());
        NavPoint p;
        ASSERT_TRUE(mesh.nearest_point({-6, c.top + 0.5f, 4}, 2, kNavAllAreas, p));
        if (c.exact) {
            EXPECT_NEAR(p.position.y, c.top, 1e-3f);
        } else {
            // The surface may be rounded down but never up, apart from float tolerance, and by
            // less than one full cell.
            EXPECT_LE(p.position.y, c.top + 1e-3f);
            EXPECT_GT(p.position.y, c.top - 0.2f);
        }
    }
}

TEST(NavMesh, PathQueriesOffTheMeshFindNothing) {
    const NavMesh mesh = NavMesh::build(ground_with_block(), small_tiles());
    // The vector starts with a stale corner so that the emptiness check proves a failed query
    // clears its output instead of leaving the old path in place.
    std::vector<Vec3> corners{{1, 2, 3}};
    EXPECT_EQ(mesh.find_path({-8, 0, 0}, {40, 0, 0}, kNavAllAreas, corners), NavPathStatus::none);
    EXPECT_TRUE(corners.empty());
    EXPECT_EQ(mesh.find_path({NAN, 0, 0}, {8, 0, 0}, kNavAllAreas, corners), NavPathStatus::none);
    // Both ends are on the mesh here; the zero mask alone rules the path out, because it permits
    // no area.
    EXPECT_EQ(mesh.find_path({-8, 0, 0}, {8, 0, 0}, 0, corners), NavPathStatus::none);
}

TEST(NavMesh, NearestPointWithinDistance) {
    const NavMesh mesh = NavMesh::build(ground_with_block(), small_tiles());
    // The expected distances follow from where the mesh ends. Its outer edge is near x = 9.2, so
    // from x = 14 the gap is 4.8 m, beyond a reach of 3 but within 6, and from x = 100 it is 90.8
    // m. From the block's centre the nearest ground is about 2.4 m away, which a reach of 1
    // misses.
    struct Case {
        const char* name;
        Vec3 at;
        float max_distance;
        std::uint32_t mask;
        bool found;
        float distance; // when found, within 0.15 m
    };
    // Walls are kept two cells (0.6 m) away, less what simplification cuts off the block's
    // corners; the ground's rim loses one cell more (it is a ledge).
    const Case cases[] = {
        {"above the ground", {5, 1, 5}, 2, kNavAllAreas, true, 1},
        {"too high above", {5, 3, 5}, 2, kNavAllAreas, false, 0},
        {"on the ground", {-3, 0, 7}, 0.5f, kNavAllAreas, true, 0},
        {"inside the block, short reach", {0, 0, 0}, 1, kNavAllAreas, false, 0},
        {"inside the block, long reach", {0, 0, 0}, 5, kNavAllAreas, true, 2.4f},
        {"beside the ground, short reach", {14, 0, 0}, 3, kNavAllAreas, false, 0},
        {"beside the ground, long reach", {14, 0, 0}, 6, kNavAllAreas, true, 4.8f},
        {"unlimited reach", {100, 0, 0}, kNavUnlimited, kNavAllAreas, true, 90.8f},
        {"area not in the mask", {5, 0, 5}, 2, 1u << 3, false, 0},
        {"non-finite position", {NAN, 0, 0}, 2, kNavAllAreas, false, 0},
        {"negative distance", {5, 0, 5}, -1, kNavAllAreas, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavPoint hit;
        // A real distance is not negative, so -7 can only survive if a failed query leaves the
        // caller's point alone.
        hit.distance = -7;
        ASSERT_EQ(mesh.nearest_point(c.at, c.max_distance, c.mask, hit), c.found);
        if (!c.found) {
            EXPECT_EQ(hit.distance, -7); // untouched
            continue;
        }
        EXPECT_NEAR(hit.distance, c.distance, 0.15f);
        EXPECT_NEAR(hit.distance, distance(hit.position, c.at), 1e-3f);
        // This also matters for the long reach inside the block: its top at y = 2 is closer than
        // the ground 2.4 m away, so the check would fail if that top were on the mesh.
        EXPECT_NEAR(hit.position.y, 0, 0.01f);
        EXPECT_GT(footprint_distance(hit.position, kBlockHalf, kBlockHalf), 0.3f);
        EXPECT_EQ(hit.area, 0);
        EXPECT_EQ(hit.mask, 1u);
    }
}

TEST(NavMesh, AreasFilterQueriesAndPaths) {
    // Left half area 0, right half area 2.
    NavGeometry g;
    // The two rectangles share the edge x = 0, which must join them into one connected surface for
    // the unrestricted path below to be complete. In a mask, area n is bit n, so area 2 is matched
    // by 1u << 2.
    g.add_ground(-10, -10, 0, 10, 0, 0);
    g.add_ground(0, -10, 10, 10, 0, 2);
    const NavMesh mesh = NavMesh::build(g, small_tiles());

    NavPoint hit;
    // The query point lies in area 0, so the mask has to push the result 3 m across to the seam.
    // With every area permitted, the same query stays where it is.
    ASSERT_TRUE(mesh.nearest_point({-3, 0, 0}, 5, 1u << 2, hit));
    EXPECT_EQ(hit.area, 2);
    EXPECT_EQ(hit.mask, 1u << 2);
    EXPECT_NEAR(hit.position.x, 0, 0.4f);
    ASSERT_TRUE(mesh.nearest_point({-3, 0, 0}, 5, kNavAllAreas, hit));
    EXPECT_EQ(hit.area, 0);
    EXPECT_NEAR(hit.distance, 0, 0.05f);

    std::vector<Vec3> corners;
    EXPECT_EQ(mesh.find_path({-8, 0, 0}, {8, 0, 0}, kNavAllAreas, corners),
              NavPathStatus::complete);
    // The goal at x = 8 is too far from the permitted half to be snapped onto it, unlike the goal
    // at x = 1 further down.
    EXPECT_EQ(mesh.find_path({-8, 0, 0}, {8, 0, 0}, 1u << 0, corners), NavPathStatus::none);
    // The end snaps onto an allowed area when one is within reach: the path stops at the seam.
    EXPECT_EQ(mesh.find_path({-8, 0, 0}, {1, 0, 0}, 1u << 0, corners), NavPathStatus::complete);
    EXPECT_LT(corners.back().x, 0.1f);
}

TEST(NavMesh, StackedSurfacesAreSeparateLayers) {
    // A walkable deck 3 m above the ground: both levels are on the mesh, unconnected.
    NavGeometry g = ground();
    // The deck spans y = 2.5 to 3. The 0.5 m reach of the two queries below is much less than the
    // gap between levels, so each can only find its own surface.
    g.add_box({{0, 2.75f, 0}, {4, 0.25f, 4}, {}, 0});
    const NavMesh mesh = NavMesh::build(g, small_tiles());
    NavPoint hit;
    ASSERT_TRUE(mesh.nearest_point({0, 3.2f, 0}, 0.5f, kNavAllAreas, hit));
    EXPECT_NEAR(hit.position.y, 3, 0.25f);
    ASSERT_TRUE(mesh.nearest_point({0, 0.2f, 0}, 0.5f, kNavAllAreas, hit));
    EXPECT_NEAR(hit.position.y, 0, 0.25f);
    std::vector<Vec3> corners;
    // Both ends are on the mesh, but no ramp joins the levels, so the result is partial rather
    // than none.
    EXPECT_EQ(mesh.find_path({0, 3, 0}, {8, 0, 8}, kNavAllAreas, corners), NavPathStatus::partial);
    // A single layer per tile would make these equal; tiles under the deck need a second one.
    EXPECT_GT(mesh.stats().tile_layers, mesh.stats().tiles_x * mesh.stats().tiles_y);
}

TEST(NavMesh, RefusesGeometryThatCannotMakeAMesh) {
    struct Case {
        const char* name;
        NavGeometry geometry;
        std::string error;
    };
    // The cases damage a plain ground of 4 vertices, 6 indices and 2 triangles, and the messages
    // count from zero. Index 4 belongs to triangle 4 / 3 = 1, and dropping one index leaves 5.
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "nothing is walkable"});
    {
        NavGeometry g;
        g.add_ground(-5, -5, 5, 5, 0, kNavNotWalkable);
        cases.push_back({"no walkable triangle", g, "nothing is walkable"});
    }
    {
        NavGeometry g;
        g.add_triangle({0, 0, 0}, {0, 5, 0}, {5, 0, 0}); // a wall
        cases.push_back({"too steep", g, "nothing is walkable"});
    }
    {
        NavGeometry g = ground();
        g.vertices[1].y = NAN;
        cases.push_back({"non-finite vertex", g, "vertex 1 is not finite"});
    }
    {
        NavGeometry g = ground();
        g.vertices[2].x = INFINITY;
        cases.push_back({"infinite vertex", g, "vertex 2 is not finite"});
    }
    {
        NavGeometry g = ground();
        g.indices[4] = 7;
        cases.push_back({"index out of range", g, "triangle 1 uses vertex 7 of 4"});
    }
    {
        NavGeometry g = ground();
        g.indices.pop_back();
        cases.push_back({"partial triangle", g, "5 indices is not a whole number of triangles"});
    }
    {
        NavGeometry g = ground();
        g.areas[0] = 20;
        cases.push_back({"bad area", g, "triangle 0 has area 20"});
    }
    {
        NavGeometry g = ground();
        g.areas.push_back(0);
        cases.push_back({"areas out of step", g, "3 areas for 2 triangles"});
    }
    {
        NavGeometry g = ground();
        g.add_box({{0, NAN, 0}});
        cases.push_back({"non-finite box", g, "box 0 is not finite"});
    }
    {
        NavGeometry g;
        // The triangle is flat and walkable, so this passes the input checks and fails only once
        // the agent's clearance has used up the surface. That is why its message differs from the
        // empty case.
        g.add_ground(0, 0, 0.4f, 0.4f); // smaller than an agent
        cases.push_back({"too small", g, "no walkable surface is large enough"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            NavMesh::build(c.geometry, small_tiles());
            // Reached only when build returns without throwing. An exception of another type is
            // not caught here and fails the test too.
            ADD_FAILURE() << "built";
        } catch (const NavMeshError& e) {
            const std::string what = e.what();
            EXPECT_TRUE(what.starts_with("navigation geometry: ")) << what;
            EXPECT_NE(what.find(c.error), std::string::npos) << what;
        }
    }
}

TEST(NavMesh, RefusesBadSettings) {
    // Each case changes one field of the default settings, so a refusal can be put down to that
    // field. The geometry is valid throughout.
    const auto with = [](auto change) {
        NavBuildSettings s;
        change(s);
        return s;
    };
    const NavBuildSettings cases[] = {
        with([](NavBuildSettings& s) { s.cell_size = 0; }),
        with([](NavBuildSettings& s) { s.cell_height = NAN; }),
        with([](NavBuildSettings& s) { s.agent_height = 0.3f; }),
        with([](NavBuildSettings& s) { s.agent_radius = -1; }),
        with([](NavBuildSettings& s) { s.agent_max_slope = 90; }),
        with([](NavBuildSettings& s) { s.tile_size = 8; }),
        with([](NavBuildSettings& s) { s.tile_size = 250; }),
        with([](NavBuildSettings& s) { s.max_obstacles = 0; }),
        with([](NavBuildSettings& s) { s.threads = -2; }),
    };
    for (const NavBuildSettings& s : cases)
        EXPECT_THROW(NavMesh::build(ground(), s), std::invalid_argument);
}

TEST(NavMesh, BuildsTheSameMeshOnOneThreadOrMany) {
    NavBuildSettings one = small_tiles(), many = small_tiles();
    one.threads = 1;
    many.threads = 8;
    const NavMesh a = NavMesh::build(ground_with_block(), one);
    const NavMesh b = NavMesh::build(ground_with_block(), many);
    EXPECT_EQ(a.stats().polygons, b.stats().polygons);
    std::vector<Vec3> pa, pb;
    // The two ends mirror each other through the block's centre, so both ways round are equally
    // long, about 16.8 m. Small differences between the meshes could tip the choice, which makes
    // this a sharper comparison than the polygon count.
    a.find_path({-8, 0, -1}, {8, 0, 1}, kNavAllAreas, pa);
    b.find_path({-8, 0, -1}, {8, 0, 1}, kNavAllAreas, pb);
    ASSERT_EQ(pa.size(), pb.size());
    for (std::size_t i = 0; i < pa.size(); ++i)
        EXPECT_EQ(pa[i], pb[i]);
}

} // namespace
} // namespace hc
