/*
 * Checks what happens to queries, contacts and sleeping bodies when colliders are created,
 * resized, moved, switched or destroyed in a running world. Surfaces are probed from outside:
 * top_at casts a ray down and returns the height it meets, often with no step after the change, so
 * the setters must update the query data at once. A simulate call then shows whether bodies still
 * rest where the new shape says. Refused shapes and stale handles must leave the world as it was.
 */
#include "platform/physics/physics_test_context.hpp"

#include <gtest/gtest.h>
#include <stdexcept>

namespace hc::test {
namespace {

// Casts down from y = 50 and uses just x and z of the point, so surfaces higher than 50 are not
// seen. A miss gives -1000, which keeps the result a number and fails any comparison with a real
// height.
float top_at(PhysicsTestContext& ctx, Vec3 xz, const QueryFilter& f = {}) {
    const auto hit = ctx.world.raycast({xz.x, 50, xz.z}, Vec3::down(), kUnlimited, f);
    return hit ? hit->point.y : -1000;
}

TEST(PhysicsColliders, BadSizesAreRefusedWithTheirValues) {
    struct Case {
        ShapeDesc shape;
        const char* text;
    };
    const Case cases[] = {
        {box_shape({1, -2, 1}), "box size (1, -2, 1)"},
        {box_shape({NAN, 1, 1}), "box size (nan, 1, 1)"},
        {sphere_shape(-0.5f), "sphere radius -0.5"},
        {sphere_shape(INFINITY), "sphere radius inf"},
        {capsule_shape(0.5f, -1), "capsule radius 0.5 height -1"},
        {capsule_shape(0.5f, 2, {0, NAN, 0}), "centre not finite"},
    };
    PhysicsTestContext ctx;
    const ColliderId ok = ctx.create_static_box("Ok", {});
    for (const Case& c : cases) {
        ColliderDesc d;
        d.shape = c.shape;
        try {
            ctx.world.create_collider(d);
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
        }
        EXPECT_THROW(ctx.world.set_collider_shape(ok, c.shape), std::invalid_argument);
    }
    // The refused colliders must leave no half-made entries behind, and the refused resizes must
    // leave the old shape in force.
    EXPECT_EQ(ctx.world.collider_count(), 1u);
    EXPECT_EQ(ctx.world.collider_shape(ok).size, (Vec3{1, 1, 1}));

    ColliderDesc bad_layer;
    bad_layer.layer = 32;
    EXPECT_THROW(ctx.world.create_collider(bad_layer), std::invalid_argument);
    // Zero is a valid size: a flat box still stops rays.
    const ColliderId flat = ctx.create_static_box("Flat", {5, 1, 0}, {2, 0, 2});
    EXPECT_NEAR(top_at(ctx, {5, 0, 0}), 1, 1e-3f);
    EXPECT_TRUE(ctx.world.valid(flat));
}

TEST(PhysicsColliders, CapsuleResizedAtRunTimeKeepsItsFoot) {
    // A character capsule standing on the floor, crouching to half height and centre.
    PhysicsTestContext ctx;
    ctx.create_floor(0);
    BodyDesc d;
    d.freeze = freeze_rotation;
    const BodyId hero = ctx.create_body("Hero", {0, 0, 0}, d);
    // The height of 1.8 includes both caps, so a centre at 0.9 puts the foot at the body's origin.
    // Halving height and centre together keeps it there, and a body y of 0 means standing.
    const ColliderId capsule = ctx.add_shape(hero, capsule_shape(0.3f, 1.8f, {0, 0.9f, 0}));
    ctx.simulate(1);
    EXPECT_NEAR(ctx.position(hero).y, 0, 0.03f);
    EXPECT_NEAR(top_at(ctx, {}), 1.8f, 0.03f);

    ctx.world.set_collider_shape(capsule, capsule_shape(0.3f, 0.9f, {0, 0.45f, 0}));
    EXPECT_NEAR(top_at(ctx, {}), 0.9f, 0.03f);
    EXPECT_EQ(ctx.world.center_of_mass(hero), (Vec3{0, 0.45f, 0}));
    ctx.simulate(1);
    EXPECT_NEAR(ctx.position(hero).y, 0, 0.03f); // still standing, not falling or jumping
    EXPECT_NEAR(ctx.world.velocity(hero).magnitude(), 0, 0.05f);

    // A capsule shorter than its two caps is a sphere.
    ctx.world.set_collider_shape(capsule, capsule_shape(0.3f, 0.2f, {0, 0.3f, 0}));
    // The height of 0.2 is less than two radii, so a sphere of radius 0.3 around y = 0.3 remains,
    // with its top at 0.6.
    EXPECT_NEAR(top_at(ctx, {}), 0.6f, 0.03f);
    // Lying along z.
    ctx.world.set_collider_shape(capsule, capsule_shape(0.3f, 2, {0, 0.3f, 0}, Axis::z));
    EXPECT_NEAR(top_at(ctx, {0, 0, 0.7f}), 0.6f, 0.03f);
    // Half the length is 1, so the cap is centred at z = 0.7. At 0.9 the ray is 0.2 off that
    // centre and meets the cap at about 0.3 + 0.224 = 0.524; at 1.1 it passes the end and finds
    // the floor.
    EXPECT_NEAR(top_at(ctx, {0, 0, 0.9f}), 0.3f + std::sqrt(0.3f * 0.3f - 0.2f * 0.2f), 0.03f);
    EXPECT_LT(top_at(ctx, {0, 0, 1.1f}), 0.01f);
}

TEST(PhysicsColliders, SettingTheSameShapeLeavesTheBodyAsleepAndAChangeWakesIt) {
    // Fighters and crouching players set their capsule every frame; a set that changes
    // nothing must not rebuild the body (which would wake it and drop its contacts).
    PhysicsTestContext ctx;
    ctx.create_floor(0);
    BodyDesc d;
    d.freeze = freeze_rotation;
    const BodyId hero = ctx.create_body("Hero", {0, 0, 0}, d);
    const ShapeDesc standing = capsule_shape(0.3f, 1.8f, {0, 0.9f, 0});
    const ColliderId capsule = ctx.add_shape(hero, standing);
    ctx.simulate(4);
    ASSERT_TRUE(ctx.world.sleeping(hero));
    for (int i = 0; i < 10; ++i) {
        ctx.world.set_collider_shape(capsule, standing);
        ctx.step();
    }
    EXPECT_TRUE(ctx.world.sleeping(hero));

    ShapeDesc wider = standing;
    // The height stays 1.8, so the wider capsule still has its foot at the body's origin and the
    // body neither rises nor sinks.
    wider.radius = 0.45f;
    ctx.world.set_collider_shape(capsule, wider);
    EXPECT_FALSE(ctx.world.sleeping(hero));
    EXPECT_EQ(ctx.world.collider_shape(capsule).radius, 0.45f);
    ctx.simulate(0.5f);
    EXPECT_NEAR(ctx.position(hero).y, 0, 0.03f);
}

TEST(PhysicsColliders, ChildCollidersMoveWithTheirBody) {
    PhysicsTestContext ctx;
    ctx.create_floor(0);
    const BodyId cart = ctx.create_body("Cart", {0, 3, 0});
    ctx.add_shape(cart, box_shape({2, 0.5f, 1}), {0, 0, 0}, "Deck");
    const ColliderId post =
        ctx.add_shape(cart, box_shape({0.2f, 1, 0.2f}), {0.9f, 0.75f, 0}, "Post");
    ctx.simulate(3);
    // Rests on its deck; the post stands on it.
    EXPECT_NEAR(ctx.position(cart).y, 0.25f, 0.03f);
    const auto hit = ctx.world.raycast({0.9f, 10, 0}, Vec3::down());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, post);
    EXPECT_EQ(hit->body, cart);
    // The deck is 0.5 thick, so the cart rests at 0.25; the post's centre is 0.75 above that and
    // its top another 0.5, giving 1.5.
    EXPECT_NEAR(hit->point.y, 1.5f, 0.03f);

    // Moved onto the body's frame elsewhere and back to static.
    ctx.world.set_collider_pose(post, {{-0.9f, 0.75f, 0}, {}});
    // For an attached collider the pose is relative to the body. The post now stands on the other
    // side, and its old place shows the bare deck at 0.5.
    EXPECT_NEAR(top_at(ctx, {-0.9f, 0, 0}), 1.5f, 0.05f);
    EXPECT_NEAR(top_at(ctx, {0.9f, 0, 0}), 0.5f, 0.05f);
    // An empty body id makes the collider static, and the pose is then read in world space: 0.5
    // plus half the height gives a top at 1.
    ctx.world.set_collider_body(post, {}, {{20, 0.5f, 0}, {}});
    EXPECT_FALSE(ctx.world.collider_body(post));
    EXPECT_EQ(ctx.world.body_colliders(cart).size(), 1u);
    EXPECT_NEAR(top_at(ctx, {20, 0, 0}), 1, 1e-3f);
}

TEST(PhysicsColliders, MovingAStaticColliderWakesWhatRestsOnIt) {
    PhysicsTestContext ctx;
    const ColliderId shelf = ctx.create_static_box("Shelf", {0, 1, 0}, {2, 0.2f, 2});
    const BodyId box = ctx.create_box("Box", {0, 1.6f, 0});
    ctx.simulate(4);
    ASSERT_TRUE(ctx.world.sleeping(box));
    ctx.world.set_collider_pose(shelf, {{5, 1, 0}, {}});
    EXPECT_NEAR(top_at(ctx, {5, 0, 0}), 1.1f, 1e-3f);
    // The wake must come from the move itself, as no step has run yet. A box left asleep would
    // hang in the air where the shelf was.
    EXPECT_FALSE(ctx.world.sleeping(box));
    ctx.simulate(0.5f);
    EXPECT_LT(ctx.position(box).y, 0.5f);
}

TEST(PhysicsColliders, DisabledColliderIsOutOfQueriesAndContacts) {
    PhysicsTestContext ctx;
    const ColliderId floor = ctx.create_floor(0);
    const BodyId box = ctx.create_box("Box", {0, 0.5f, 0});
    ctx.world.set_collider_enabled(floor, false);
    EXPECT_FALSE(ctx.world.collider_enabled(floor));
    // The ray at x = 3 misses the box, so the floor alone could answer it; the miss value of -1000
    // passes this limit.
    EXPECT_LT(top_at(ctx, {3, 0, 0}), -100);
    ctx.simulate(0.5f);
    EXPECT_LT(ctx.position(box).y, -0.5f);
    ctx.world.set_collider_enabled(floor, true);
    EXPECT_NEAR(top_at(ctx, {3, 0, 0}), 0, 1e-3f);
}

TEST(PhysicsColliders, TriggerFlagSwitchesAtRunTime) {
    PhysicsTestContext ctx;
    const ColliderId floor = ctx.create_floor(0);
    ctx.world.set_trigger(floor, true);
    const BodyId box = ctx.create_box("Box", {0, 1, 0});
    ctx.simulate(0.5f);
    EXPECT_LT(ctx.position(box).y, 0); // passes through a trigger floor
    // After 0.5 s the box is centred at about -0.27 with its top still above the floor's surface,
    // so it has entered but not yet left.
    EXPECT_EQ(ctx.events(), (std::vector<std::string>{"enter Floor Box"}));
    ctx.world.set_trigger(floor, false);
    ctx.world.set_body_pose(ctx.world.valid(box) ? box : BodyId{}, {{0, 1, 0}, {}});
    ctx.world.set_velocity(box, {});
    ctx.simulate(1);
    EXPECT_NEAR(ctx.position(box).y, 0.5f, 0.03f);
    EXPECT_EQ(ctx.events().back(), "touch Floor Box");
}

TEST(PhysicsColliders, StaleColliderHandlesAreIgnored) {
    PhysicsTestContext ctx;
    const ColliderId c = ctx.create_static_box("Gone", {0, 0, 0});
    ctx.world.destroy_collider(c);
    EXPECT_FALSE(ctx.world.valid(c));
    // None of these calls may revive the collider or throw, and destroying it a second time must
    // not upset the count.
    ctx.world.set_collider_pose(c, {{1, 1, 1}, {}});
    ctx.world.set_collider_enabled(c, true);
    ctx.world.destroy_collider(c);
    EXPECT_EQ(ctx.world.collider_count(), 0u);
    EXPECT_FALSE(ctx.world.raycast({0, 10, 0}, Vec3::down()));
    EXPECT_EQ(ctx.world.collider_user(c), 0u);
}

} // namespace
} // namespace hc::test
