/*
 * Checks ray casts, sphere casts and sphere overlaps made straight on the physics world. Most
 * tests share a fixture that lays walls, a trigger and a ball along +x, so a hit can be checked by
 * the name it carries or by a distance worked out from the layout. The fixture tests do not step
 * the world, so their queries answer from colliders just as they were created. Two tests at the
 * end build their own worlds, one for a body with several colliders and one for a body that has
 * moved by a step.
 */
#include "platform/physics/physics_test_context.hpp"

#include <gtest/gtest.h>
#include <optional>

namespace hc::test {
namespace {

// A row of things along +x at y = 1: a wall at x = 5 (layer 0), a wall at x = 10 (layer 8),
// a trigger at x = 3 (layer 0), a ball body at x = 15 (layer 9); a floor (layer 0).
class QueryWorld : public ::testing::Test {
protected:
    // With half sizes taken off, the faces a ray along y = 1 meets are at x = 2.5 for the trigger,
    // 4.5 for the near wall, 9.5 for the far wall and 14.5 for the ball. The distances in the
    // tests follow from these, so moving anything here changes them.
    void SetUp() override {
        floor = ctx.create_floor(0);
        near_wall = ctx.create_static_box("NearWall", {5, 1, 0}, {1, 2, 4});
        far_wall = ctx.create_static_box("FarWall", {10, 1, 0}, {1, 2, 4}, 8);
        zone = ctx.create_trigger("Zone", {3, 1, 0}, {1, 2, 4});
        BodyDesc d;
        d.use_gravity = false;
        ball = ctx.create_body("Ball", {15, 1, 0}, d);
        // The layer belongs to the collider, not to the body, so the mask tests for the ball
        // depend on the 9 passed here.
        ball_shape = ctx.add_shape(ball, sphere_shape(0.5f), {}, "BallShape", false, 9);
    }

    // Turns the hit's user value back into the name it was created under. A miss reads "none",
    // which must stay unlike the name of any collider.
    std::string first_hit(Vec3 origin, Vec3 dir, float max, const QueryFilter& f) {
        const auto hit = ctx.world.raycast(origin, dir, max, f);
        return hit ? ctx.name(hit->collider_user) : "none";
    }

    PhysicsTestContext ctx;
    ColliderId floor, near_wall, far_wall, zone, ball_shape;
    BodyId ball;
};

TEST_F(QueryWorld, RaycastFindsTheNearestColliderThroughMasksAndTriggers) {
    const std::uint32_t all = kAllLayers;
    struct Case {
        const char* what;
        float max;
        QueryFilter filter;
        const char* expected;
    };
    // The rays start at x = 0 and the trigger's face is at 2.5, so a limit of 2 misses and 2.6
    // hits. The masks drop the nearer things one layer at a time, which shows that a filtered
    // collider does not block what stands behind it.
    const Case cases[] = {
        {"triggers count by default", kUnlimited, {all}, "Zone"},
        {"triggers ignored", kUnlimited, {all, QueryTriggers::ignore}, "NearWall"},
        {"distance stops short", 2, {all}, "none"},
        {"distance just reaches", 2.6f, {all}, "Zone"},
        {"mask without layer 0", kUnlimited, {1u << 8 | 1u << 9}, "FarWall"},
        {"mask with the ball's layer only", kUnlimited, {1u << 9}, "BallShape"},
        {"empty mask", kUnlimited, {0}, "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(first_hit({0, 1, 0}, {1, 0, 0}, c.max, c.filter), c.expected) << c.what;

    // The mask already leaves just the ball, so ignoring its body must leave nothing at all.
    QueryFilter skip_ball{1u << 9};
    skip_ball.ignore_body = ball;
    EXPECT_EQ(first_hit({0, 1, 0}, {1, 0, 0}, kUnlimited, skip_ball), "none");
}

TEST_F(QueryWorld, HitReportsPointNormalDistanceAndUserValues) {
    // The direction has length 2, yet the expected distance is in world units: 20 - 15.5 = 4.5,
    // not the 2.25 that counting in direction lengths would give.
    const auto hit = ctx.world.raycast({20, 1, 0}, {-2, 0, 0}, kUnlimited); // any direction length
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, ball_shape);
    EXPECT_EQ(hit->body, ball);
    EXPECT_EQ(ctx.name(hit->collider_user), "BallShape");
    EXPECT_EQ(ctx.name(hit->body_user), "Ball");
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_EQ(hit->point, (Vec3{15.5f, 1, 0}));
    EXPECT_NEAR(hit->normal.x, 1, 1e-4f);

    // x = 7 lies in the gap between the walls (5.5 to 9.5), so the ray reaches the floor. The
    // floor has no body: the body id tests false and the body's user value is 0, which the name
    // table does not hand out.
    const auto down = ctx.world.raycast({7, 10, 0}, Vec3::down(), 20);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->collider, floor);
    EXPECT_FALSE(down->body);
    EXPECT_EQ(down->body_user, 0u);
    EXPECT_NEAR(down->normal.y, 1, 1e-4f);
    EXPECT_NEAR(down->distance, 10, 1e-3f);
}

TEST_F(QueryWorld, BadQueriesFindNothing) {
    // Each ray has one fault: a NaN or infinite origin, a NaN or infinite direction, or a
    // direction of zero length. The other values are good, so a miss can be put down to that
    // fault.
    const std::vector<std::pair<Vec3, Vec3>> rays = {
        {{NAN, 1, 0}, {1, 0, 0}},      {{0, INFINITY, 0}, {1, 0, 0}}, {{0, 1, 0}, {NAN, 0, 0}},
        {{0, 1, 0}, {INFINITY, 0, 0}}, {{0, 1, 0}, {0, 0, 0}},
    };
    std::vector<RaycastHit> hits;
    std::vector<OverlapHit> overlaps;
    for (const auto& [o, d] : rays) {
        EXPECT_FALSE(ctx.world.raycast(o, d));
        EXPECT_EQ(ctx.world.raycast_all(o, d, kUnlimited, hits), 0u);
        EXPECT_FALSE(ctx.world.sphere_cast(o, 0.2f, d));
    }
    EXPECT_FALSE(ctx.world.raycast({0, 1, 0}, {1, 0, 0}, -1));
    EXPECT_FALSE(ctx.world.raycast({0, 1, 0}, {1, 0, 0}, NAN));
    EXPECT_FALSE(ctx.world.sphere_cast({0, 1, 0}, -1, {1, 0, 0}));
    EXPECT_FALSE(ctx.world.sphere_cast({0, 1, 0}, NAN, {1, 0, 0}));
    // A radius of 100 would cover the whole row, so a count of 0 here comes from the NaN centre
    // and not from a lack of things to find.
    EXPECT_EQ(ctx.world.overlap_sphere({NAN, 1, 0}, 100, overlaps), 0u);
    EXPECT_EQ(ctx.world.overlap_sphere({0, 1, 0}, -1, overlaps), 0u);
}

TEST_F(QueryWorld, RaysDoNotSeeCollidersTheyStartIn) {
    // From inside the near wall: the wall is skipped, the far wall is hit.
    EXPECT_EQ(first_hit({5, 1, 0}, {1, 0, 0}, kUnlimited, {kAllLayers}), "FarWall");
    // A ground probe from inside the ball's own sphere finds the floor.
    const auto probe = ctx.world.raycast({15, 1.3f, 0}, Vec3::down(), 2, {kAllLayers});
    // The probe starts 0.3 above the ball's centre, inside its 0.5 radius, and the floor is 1.3
    // below, within the limit of 2.
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->collider, floor);
}

TEST_F(QueryWorld, RaycastAllReturnsEveryHitNearestFirst) {
    std::vector<RaycastHit> hits;
    // Four and not five: the ray runs level at y = 1, above the floor's top at 0.
    ASSERT_EQ(ctx.world.raycast_all({0, 1, 0}, {1, 0, 0}, kUnlimited, hits, {kAllLayers}), 4u);
    std::vector<std::string> names;
    for (const RaycastHit& h : hits)
        names.push_back(ctx.name(h.collider_user));
    EXPECT_EQ(names, (std::vector<std::string>{"Zone", "NearWall", "FarWall", "BallShape"}));
    EXPECT_NEAR(hits[1].distance, 4.5f, 1e-3f);

    // The limit of 9 ends before the far wall's face at 9.5, and the trigger is filtered out,
    // which leaves the near wall. The vector still holds the four earlier hits, so the call has to
    // replace them.
    EXPECT_EQ(
        ctx.world.raycast_all({0, 1, 0}, {1, 0, 0}, 9, hits, {kAllLayers, QueryTriggers::ignore}),
        1u);
    // Downward through everything at x = 5: the wall's top, then the floor.
    ASSERT_EQ(ctx.world.raycast_all({5, 10, 0}, Vec3::down(), kUnlimited, hits), 2u);
    // The wall's top is at y = 2 and the floor's at 0, so from y = 10 they are 8 and 10 away. The
    // trigger ends at x = 3.5 and is not under this ray.
    EXPECT_EQ(hits[0].collider, near_wall);
    EXPECT_EQ(hits[1].collider, floor);
}

TEST_F(QueryWorld, SphereCastTravelsUntilTheSphereTouches) {
    const auto hit = ctx.world.sphere_cast({0, 1, 0}, 0.5f, {1, 0, 0}, kUnlimited,
                                           {kAllLayers, QueryTriggers::ignore});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, near_wall);
    // The distance is how far the centre travels, one radius less than the way to the wall's face,
    // while the point lies on the face itself.
    EXPECT_NEAR(hit->distance, 4.5f - 0.5f, 0.02f);
    EXPECT_NEAR(hit->point.x, 4.5f, 0.02f);
    EXPECT_NEAR(hit->normal.x, -1, 1e-3f);

    const auto trig = ctx.world.sphere_cast({0, 1, 0}, 0.5f, {1, 0, 0}, kUnlimited, {kAllLayers});
    ASSERT_TRUE(trig);
    EXPECT_EQ(trig->collider, zone);
    // The sphere touches the trigger after 2.5 - 0.5 = 2, so a sweep of 1.9 ends just short.
    EXPECT_FALSE(ctx.world.sphere_cast({0, 1, 0}, 0.5f, {1, 0, 0}, 1.9f, {kAllLayers}));
}

TEST_F(QueryWorld, SphereCastIgnoresWhatItStartsTouching) {
    // The headroom probe: a sphere resting on the floor, inside a wall, swept up.
    EXPECT_FALSE(ctx.world.sphere_cast({5, 0.25f, 0}, 0.25f, Vec3::up(), 5, {kAllLayers}));
    // Placed after the first sweep so that the same probe gives both answers. Its underside is at
    // 4 - 0.25 = 3.75; the sphere's centre starts at 0.25 and stops one radius below that, a
    // travel of 3.25.
    ctx.create_static_box("Ceiling", {5, 4, 0}, {2, 0.5f, 2});
    const auto hit = ctx.world.sphere_cast({5, 0.25f, 0}, 0.25f, Vec3::up(), 5, {kAllLayers});
    ASSERT_TRUE(hit);
    EXPECT_EQ(ctx.name(hit->collider_user), "Ceiling");
    EXPECT_NEAR(hit->distance, 3.75f - 0.5f, 0.02f);
}

TEST_F(QueryWorld, OverlapSphereFindsTouchingCollidersNearestFirst) {
    std::vector<OverlapHit> hits;
    auto names = [&] {
        std::vector<std::string> n;
        for (const OverlapHit& h : hits)
            n.push_back(ctx.name(h.collider_user));
        return n;
    };
    ctx.world.overlap_sphere({4, 1, 0}, 0.6f, hits);
    // A tie: the wall's face at 4.5 and the trigger's at 3.5 are both 0.5 from the centre. The
    // wall is expected first, and it is also the one created first in SetUp.
    EXPECT_EQ(names(), (std::vector<std::string>{"NearWall", "Zone"}));
    ctx.world.overlap_sphere({4, 1, 0}, 0.6f, hits, {kAllLayers, QueryTriggers::ignore});
    EXPECT_EQ(names(), (std::vector<std::string>{"NearWall"}));
    // The sphere reaches the floor's top only when its radius passes 1.
    ctx.world.overlap_sphere({7.5f, 1, 0}, 0.99f, hits);
    EXPECT_TRUE(hits.empty());
    ctx.world.overlap_sphere({7.5f, 1, 0}, 1.01f, hits);
    EXPECT_EQ(names(), (std::vector<std::string>{"Floor"}));
    // Corners count by true distance, not by bounding box.
    ctx.world.overlap_sphere({6, 2.5f, 2.5f}, 0.8f, hits);
    // The wall's nearest corner is (5.5, 2, 2), off by 0.5 on each axis, so its distance is about
    // 0.87, beyond the radius of 0.8.
    EXPECT_TRUE(hits.empty());
    ctx.world.overlap_sphere({14, 1, 0}, 0.6f, hits, {1u << 9});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].body, ball);
    // Measured from the query's centre to the collider's surface: 1 to the ball's centre less its
    // radius of 0.5.
    EXPECT_NEAR(hits[0].distance, 0.5f, 1e-3f);
    ctx.world.overlap_sphere({14, 1, 0}, 0.6f, hits, {1u << 8});
    EXPECT_TRUE(hits.empty());
}

TEST(PhysicsQueries, CompoundPartsAnswerWithTheirOwnColliderAndLayer) {
    PhysicsTestContext ctx;
    BodyDesc d;
    d.use_gravity = false;
    const BodyId car = ctx.create_body("Car", {0, 1, 0}, d);
    const ColliderId body = ctx.add_shape(car, box_shape({2, 1, 4}), {}, "CarBody", false, 0);
    // The offset is local to the body, which puts the wheel's centre at (2, 0.5, 1) and its top at
    // 0.9. The box ends at x = 1, so a ray down at x = 2 can meet the wheel alone. There is no
    // floor in this world, so a filtered wheel means no hit.
    const ColliderId wheel =
        ctx.add_shape(car, sphere_shape(0.4f), {2, -0.5f, 1}, "Wheel", false, 5);
    auto hit = ctx.world.raycast({2, 10, 1}, Vec3::down());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, wheel);
    EXPECT_EQ(hit->body, car);
    EXPECT_NEAR(hit->point.y, 0.9f, 1e-3f);
    hit = ctx.world.raycast({2, 10, 1}, Vec3::down(), kUnlimited, {~(1u << 5)});
    EXPECT_FALSE(hit);
    hit = ctx.world.raycast({0, 10, 0}, Vec3::down(), kUnlimited, {1u << 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, body);

    std::vector<OverlapHit> hits;
    // This sphere lies wholly inside the wheel and still finds it, whereas a ray started there
    // would not.
    ctx.world.overlap_sphere({2, 0.5f, 1}, 0.1f, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider, wheel);
    ctx.world.overlap_sphere({2, 0.5f, 1}, 0.1f, hits, {1u << 0});
    EXPECT_TRUE(hits.empty());

    const auto cast = ctx.world.sphere_cast({2, 10, 1}, 0.2f, Vec3::down());
    ASSERT_TRUE(cast);
    EXPECT_EQ(cast->collider, wheel);
}

TEST(PhysicsQueries, QueriesSeeBodiesWhereTheLastStepLeftThem) {
    PhysicsTestContext ctx;
    BodyDesc d;
    d.use_gravity = false;
    d.velocity = {30, 0, 0}; // far beyond its bounds margin in one step
    // One step of 0.02 s at 30 m/s moves the box about 0.6, from x = -0.5..0.5 to about 0.1..1.1.
    // The ray at 0.6 would miss the old place and the ray at 0 misses the new one, so together
    // they show that queries do not use stale bounds.
    const BodyId car = ctx.create_box("Car", {0, 1, 0}, {1, 1, 1}, d);
    ctx.step();
    const auto hit = ctx.world.raycast({0.6f, 10, 0}, Vec3::down());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, car);
    EXPECT_FALSE(ctx.world.raycast({0, 10, 0}, Vec3::down()));
}

} // namespace
} // namespace hc::test
