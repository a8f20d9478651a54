/*
 * Runs small physics scenes and compares the state of bodies with values worked out by hand. A
 * test builds its own context, adds bodies through it, changes them through ctx.world, advances
 * time with step or simulate and reads position and velocity back. Time moves in fixed steps of
 * 0.02 s, so some expected figures are sums over whole steps and not the smooth formula. Impulses
 * show at once while forces wait for the next step, so the place of the step call within a test
 * matters.
 */
#include "platform/physics/physics_test_context.hpp"

#include <gtest/gtest.h>
#include <stdexcept>

namespace hc::test {
namespace {

constexpr float kG = 9.81f;

// With gravity and angular drag off, the velocity from a single push stays constant and can be
// compared with an exact formula. Linear drag keeps its default, which the force tests rely on
// being negligible.
BodyDesc weightless(float mass = 1) {
    BodyDesc d;
    d.mass = mass;
    d.use_gravity = false;
    d.angular_drag = 0;
    return d;
}

TEST(PhysicsBodies, BoxFallsAndRestsOnTheFloor) {
    PhysicsTestContext ctx;
    ctx.create_floor(0);
    const BodyId box = ctx.create_box("Box", {0, 3, 0}, {1, 1, 1});
    ctx.simulate(0.5f);
    // The drop to the resting height of 0.5 is 2.5 m and takes about 0.71 s, so at 0.5 s the box
    // is still falling at about 4.9 m/s.
    EXPECT_LT(ctx.world.velocity(box).y, -3.0f);
    ctx.simulate(3);
    EXPECT_NEAR(ctx.position(box).y, 0.5f, 0.03f);
    EXPECT_NEAR(ctx.world.velocity(box).magnitude(), 0, 0.05f);
}

TEST(PhysicsBodies, FreeFallFollowsGravityAndPerBodySwitch) {
    PhysicsTestContext ctx;
    const BodyId falling = ctx.create_box("Falling", {0, 100, 0});
    BodyDesc floating;
    floating.use_gravity = false;
    const BodyId still = ctx.create_box("Still", {5, 100, 0}, {1, 1, 1}, floating);
    ctx.simulate(1);
    EXPECT_NEAR(ctx.world.velocity(falling).y, -kG, 1e-3f);
    // Semi-implicit Euler at 50 Hz: the drop is g t² / 2 plus half a step of speed.
    EXPECT_NEAR(ctx.position(falling).y, 100 - 0.5f * kG - 0.5f * kG * ctx.dt, 0.01f);
    EXPECT_EQ(ctx.position(still), (Vec3{5, 100, 0}));

    // The body has hung motionless for a second, so both changes must reach it even if it has gone
    // to sleep. Zero y speed shows that the old gravity no longer acts.
    ctx.world.set_use_gravity(still, true);
    ctx.world.set_gravity({0, 0, 2});
    ctx.simulate(1);
    EXPECT_NEAR(ctx.world.velocity(still).z, 2, 1e-3f);
    EXPECT_NEAR(ctx.world.velocity(still).y, 0, 1e-3f);
}

TEST(PhysicsBodies, ForceModesChangeVelocityAsDefined) {
    struct Case {
        ForceMode mode;
        // Force and acceleration are stored and spent over the next step; impulse and velocity
        // change act inside the call.
        bool needs_step;
        float expected_dv; // for a push of 10 along x on 2 kg over one 0.02 s step
    };
    // Mass 2 tells the modes apart: 10 / 2 * 0.02 = 0.1 m/s for force, 0.2 for acceleration, 5 for
    // impulse, 10 for velocity change.
    const Case cases[] = {
        {ForceMode::force, true, 10.0f / 2 * 0.02f},
        {ForceMode::acceleration, true, 10.0f * 0.02f},
        {ForceMode::impulse, false, 10.0f / 2},
        {ForceMode::velocity_change, false, 10.0f},
    };
    for (const Case& c : cases) {
        PhysicsTestContext ctx;
        const BodyId b = ctx.create_sphere("Ball", {0, 10, 0}, 0.5f, weightless(2));
        ctx.world.add_force(b, {10, 0, 0}, c.mode);
        if (c.needs_step) {
            EXPECT_EQ(ctx.world.velocity(b).x, 0);
            ctx.step();
        }
        EXPECT_NEAR(ctx.world.velocity(b).x, c.expected_dv, 1e-4f) << int(c.mode);
        ctx.step(); // a force lasts one step only
        EXPECT_NEAR(ctx.world.velocity(b).x, c.expected_dv, 1e-4f) << int(c.mode);
    }
}

TEST(PhysicsBodies, TorqueModesUseTheInertiaOnlyWhereDefined) {
    // Solid sphere, r = 0.5, m = 2: I = 0.4 m r² = 0.2.
    struct Case {
        ForceMode mode;
        bool needs_step;
        float expected_dw;
    };
    // A torque of 1 gives 0.1, 0.02, 5 and 1 rad/s in this order, all below the cap of 7 that
    // AngularSpeedIsCapped expects and that would distort larger results.
    const Case cases[] = {
        {ForceMode::force, true, 1.0f / 0.2f * 0.02f},
        {ForceMode::acceleration, true, 1.0f * 0.02f},
        {ForceMode::impulse, false, 1.0f / 0.2f},
        {ForceMode::velocity_change, false, 1.0f},
    };
    for (const Case& c : cases) {
        PhysicsTestContext ctx;
        const BodyId b = ctx.create_sphere("Ball", {0, 10, 0}, 0.5f, weightless(2));
        ctx.world.add_torque(b, {0, 1, 0}, c.mode);
        if (c.needs_step)
            ctx.step();
        EXPECT_NEAR(ctx.world.angular_velocity(b).y, c.expected_dw, 1e-3f) << int(c.mode);
    }
}

// The push is 200 / 2 = 100 m/s times 1 - distance / 5: 80 at distance 1, 20 at distance 4.
// Distance runs to the body's centre, not its surface: the ball at (3, 4, 0) reaches 0.5 inside
// the radius and still gets nothing.
TEST(PhysicsBodies, ExplosionFallsOffLinearlyAndEndsAtTheRadius) {
    struct Case {
        Vec3 body;
        // How far the explosion centre is lowered when the direction is found. With 1 the
        // direction runs from (0, -1, 0) to (1, 0, 0), while the strength keeps the real distance
        // of 1, so 80 splits into about 56.6 along x and along y.
        float upwards;
        Vec3 expected_dv; // impulse 200 from the origin, radius 5, on 2 kg
    };
    const Case cases[] = {
        {{1, 0, 0}, 0, {100 * 0.8f, 0, 0}},
        {{0, 0, -4}, 0, {0, 0, -100 * 0.2f}},
        {{3, 4, 0}, 0, {0, 0, 0}}, // exactly at the radius
        {{0, 0, 6}, 0, {0, 0, 0}},
        {{0, 0, 0}, 0, {0, 100, 0}}, // at the centre: straight up
        // The modifier lowers the centre for the direction only: (1, 1, 0) at full falloff.
        {{1, 0, 0}, 1, Vec3{1, 1, 0}.normalized() * 80},
    };
    for (const Case& c : cases) {
        PhysicsTestContext ctx;
        const BodyId b = ctx.create_sphere("Ball", c.body, 0.5f, weightless(2));
        ctx.world.add_explosion_force(b, 200, {0, 0, 0}, 5, c.upwards, ForceMode::impulse);
        const Vec3 v = ctx.world.velocity(b);
        EXPECT_NEAR(v.x, c.expected_dv.x, 1e-3f);
        EXPECT_NEAR(v.y, c.expected_dv.y, 1e-3f);
        EXPECT_NEAR(v.z, c.expected_dv.z, 1e-3f);
    }
}

TEST(PhysicsBodies, ExplosionAsForceActsOverOneStep) {
    PhysicsTestContext ctx;
    const BodyId b = ctx.create_sphere("Ball", {2, 0, 0}, 0.5f, weightless(1));
    // With the mode left out this acts as a force: 200 * (1 - 2 / 5) = 120 on 1 kg for 0.02 s
    // gives 2.4 m/s.
    ctx.world.add_explosion_force(b, 200, {0, 0, 0}, 5);
    ctx.step();
    EXPECT_NEAR(ctx.world.velocity(b).x, 200 * 0.6f * ctx.dt, 1e-3f);
}

TEST(PhysicsBodies, KinematicBodiesIgnoreForcesAndCarryOthers) {
    PhysicsTestContext ctx;
    BodyDesc kin;
    kin.kinematic = true;
    const BodyId platform = ctx.create_box("Platform", {0, 1, 0}, {4, 0.5f, 4}, kin);
    const BodyId box = ctx.create_box("Box", {0, 2, 0});
    ctx.world.add_force(platform, {0, 1000, 0}, ForceMode::impulse);
    ctx.world.set_velocity(platform, {5, 0, 0});
    ctx.simulate(2);
    EXPECT_EQ(ctx.position(platform), (Vec3{0, 1, 0}));
    EXPECT_NEAR(ctx.position(box).y, 1.75f, 0.03f);

    // Moving the kinematic platform up lifts the box resting on it.
    for (int i = 1; i <= 25; ++i) {
        // The target is set anew before each step. 25 steps of 0.02 m, or 1 m/s, raise the
        // platform from 1 to 1.5, which puts the box at 1.5 + 0.25 + 0.5 = 2.25.
        ctx.world.move_kinematic(platform, {{0, 1 + 0.02f * i, 0}, {}});
        ctx.step();
    }
    EXPECT_NEAR(ctx.position(box).y, 2.25f, 0.05f);

    ctx.world.set_kinematic(platform, false);
    EXPECT_FALSE(ctx.world.kinematic(platform));
    ctx.simulate(1);
    EXPECT_LT(ctx.position(platform).y, 0.5f); // falls, no floor
    ctx.world.set_kinematic(box, true);
    const Vec3 held = ctx.position(box);
    ctx.simulate(0.5f);
    EXPECT_EQ(ctx.position(box), held);
}

TEST(PhysicsBodies, FrozenAxesStayPut) {
    struct Case {
        std::uint8_t freeze;
        bool spins;
        bool falls;
    };
    const Case cases[] = {
        {freeze_none, true, true},
        {freeze_rotation, false, true},
        {freeze_position_y, true, false},
        {freeze_rotation | freeze_position, false, false},
    };
    for (const Case& c : cases) {
        PhysicsTestContext ctx;
        BodyDesc d;
        d.freeze = c.freeze;
        const BodyId b = ctx.create_box("Box", {0, 10, 0}, {1, 1, 1}, d);
        // Off-centre push: spins about z unless rotation is frozen.
        ctx.world.add_force_at(b, {5, 0, 0}, {0, 10.5f, 0}, ForceMode::impulse);
        // The push above turns the box about z; this adds a turn about all three axes, so a freeze
        // that misses one shows up.
        ctx.world.add_torque(b, {1, 1, 1}, ForceMode::velocity_change);
        ctx.simulate(0.5f);
        const Vec3 w = ctx.world.angular_velocity(b);
        EXPECT_EQ(w.sqr_magnitude() > 0.1f, c.spins) << int(c.freeze);
        EXPECT_EQ(ctx.position(b).y < 9.5f, c.falls) << int(c.freeze);
        if (!c.spins) {
            EXPECT_EQ(ctx.world.body_pose(b).rotation, Quat{});
        }
    }
}

TEST(PhysicsBodies, CentreOfMassFollowsVolumeUntilSet) {
    PhysicsTestContext ctx;
    const BodyId b = ctx.create_body("Car", {10, 0, 0}, weightless(4));
    ctx.add_shape(b, box_shape({2, 1, 1}), {0, 0, 0}, "Big");   // volume 2
    ctx.add_shape(b, box_shape({1, 1, 1}), {3, 0, 0}, "Small"); // volume 1
    // Mass is spread evenly over the volume: (2 * 0 + 1 * 3) / 3 = 1 along x in the body's frame.
    EXPECT_EQ(ctx.world.center_of_mass(b), (Vec3{1, 0, 0}));
    EXPECT_EQ(ctx.world.world_center_of_mass(b), (Vec3{11, 0, 0}));

    ctx.world.set_center_of_mass(b, {0, -0.75f, 0.35f});
    EXPECT_EQ(ctx.world.world_center_of_mass(b), (Vec3{10, -0.75f, 0.35f}));
    EXPECT_EQ(ctx.position(b), (Vec3{10, 0, 0})); // the object does not move
    // A push through the centre of mass does not turn the body.
    ctx.world.add_force_at(b, {0, 0, 8}, {10, -0.75f, 0}, ForceMode::impulse);
    // The point lies 0.35 from the centre of mass in z, but the push runs along z, so its line
    // passes through the centre and has no arm. 8 on 4 kg gives 2 m/s.
    EXPECT_NEAR(ctx.world.angular_velocity(b).magnitude(), 0, 1e-4f);
    EXPECT_NEAR(ctx.world.velocity(b).z, 2, 1e-4f);

    ctx.world.reset_center_of_mass(b);
    EXPECT_EQ(ctx.world.center_of_mass(b), (Vec3{1, 0, 0}));
}

TEST(PhysicsBodies, DragSlowsByItsRateEachStep) {
    PhysicsTestContext ctx;
    BodyDesc d = weightless();
    d.drag = 2;
    d.velocity = {10, 0, 0};
    const BodyId b = ctx.create_box("Box", {0, 0, 0}, {1, 1, 1}, d);
    ctx.step(10);
    // A step multiplies the speed by 1 - 2 * 0.02 = 0.96, leaving about 6.65 after ten. A smooth
    // exponential would leave about 6.70 and fail here.
    EXPECT_NEAR(ctx.world.velocity(b).x, 10 * std::pow(1 - 2 * ctx.dt, 10.0f), 1e-3f);
    EXPECT_EQ(ctx.world.drag(b), 2);
}

TEST(PhysicsBodies, AngularSpeedIsCapped) {
    PhysicsTestContext ctx;
    const BodyId b = ctx.create_sphere("Ball", {0, 0, 0}, 0.5f, weightless());
    ctx.world.set_angular_velocity(b, {0, 50, 0});
    ctx.step();
    EXPECT_NEAR(ctx.world.angular_velocity(b).y, 7, 1e-3f);
}

TEST(PhysicsBodies, DisabledBodyLeavesTheWorldAndComesBackAtRest) {
    PhysicsTestContext ctx;
    const BodyId b = ctx.create_box("Box", {0, 5, 0});
    ctx.simulate(0.5f);
    const Vec3 at = ctx.position(b);
    ctx.world.set_body_enabled(b, false);
    ctx.simulate(0.5f);
    EXPECT_EQ(ctx.position(b), at);
    EXPECT_FALSE(ctx.world.raycast({0, 20, 0}, Vec3::down()));
    ctx.world.set_body_enabled(b, true);
    EXPECT_EQ(ctx.world.velocity(b), Vec3{});
    ASSERT_TRUE(ctx.world.raycast({0, 20, 0}, Vec3::down()));
    ctx.step();
    EXPECT_LT(ctx.position(b).y, at.y);
}

TEST(PhysicsBodies, BodyLeavingTheWorldBoundsIsTakenOut) {
    WorldDesc w;
    w.bounds_min = {-100, -50, -100};
    w.bounds_max = {100, 100, 100};
    PhysicsTestContext ctx(w);
    const BodyId b = ctx.create_box("Box", {0, -40, 0});
    bool reported = false;
    // The lower bound is 10 m down, about 1.4 s or 72 steps of fall; 200 merely ends the loop if
    // no report comes.
    for (int i = 0; i < 200 && !reported; ++i) {
        ctx.step();
        for (BodyId out : ctx.world.left_bounds())
            reported = reported || out == b;
    }
    EXPECT_TRUE(reported);
    EXPECT_FALSE(ctx.world.body_enabled(b));
    const Vec3 at = ctx.position(b);
    ctx.step();
    EXPECT_EQ(ctx.position(b), at);
}

TEST(PhysicsBodies, MovedBodiesListsOnlyAwakeDynamicBodies) {
    PhysicsTestContext ctx;
    ctx.create_floor();
    const BodyId falling = ctx.create_box("Falling", {0, 5, 0});
    BodyDesc kin;
    kin.kinematic = true;
    ctx.create_box("Kinematic", {5, 5, 0}, {1, 1, 1}, kin);
    ctx.step();
    ASSERT_EQ(ctx.world.moved_bodies().size(), 1u);
    EXPECT_EQ(ctx.world.moved_bodies()[0], falling);
    ctx.simulate(6); // lands and falls asleep
    EXPECT_TRUE(ctx.world.sleeping(falling));
    EXPECT_TRUE(ctx.world.moved_bodies().empty());
    ctx.world.add_force(falling, {0, 3, 0}, ForceMode::velocity_change);
    // The push wakes the body inside the call; the list of moved bodies catches up with the next
    // step.
    EXPECT_FALSE(ctx.world.sleeping(falling));
    ctx.step();
    EXPECT_EQ(ctx.world.moved_bodies().size(), 1u);
}

TEST(PhysicsBodies, StaleHandlesAreIgnored) {
    PhysicsTestContext ctx;
    const BodyId old = ctx.create_box("Old", {0, 0, 0});
    ctx.world.destroy_body(old);
    EXPECT_FALSE(ctx.world.valid(old));
    const BodyId fresh = ctx.create_box("Fresh", {0, 0, 0}, {1, 1, 1}, weightless());
    EXPECT_EQ(fresh.index, old.index); // the slot is reused ...
    EXPECT_NE(fresh, old);             // ... under a new generation
    // These calls name the slot that now holds the new body. They must neither throw nor change
    // it, although the index matches.
    ctx.world.set_velocity(old, {9, 9, 9});
    ctx.world.set_kinematic(old, true);
    ctx.world.destroy_body(old);
    EXPECT_EQ(ctx.world.velocity(fresh), Vec3{});
    EXPECT_TRUE(ctx.world.valid(fresh));
    EXPECT_EQ(ctx.world.mass(old), 0);
    EXPECT_EQ(ctx.world.velocity(BodyId{}), Vec3{});
}

TEST(PhysicsBodies, DestroyedBodyLeavesItsCollidersStaticInPlace) {
    PhysicsTestContext ctx;
    const BodyId b = ctx.create_body("Crate", {4, 1, 0});
    const ColliderId c = ctx.add_shape(b, box_shape({1, 1, 1}), {0, 1, 0}, "Lid");
    ctx.world.destroy_body(b);
    EXPECT_TRUE(ctx.world.valid(c));
    EXPECT_FALSE(ctx.world.collider_body(c));
    // Time passes to show that the collider no longer falls. It stays centred at (4, 2, 0), where
    // the body held it, so its top is at 2.5.
    ctx.simulate(1);
    const auto hit = ctx.world.raycast({4, 10, 0}, Vec3::down());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, c);
    EXPECT_NEAR(hit->point.y, 2.5f, 1e-3f);
}

TEST(PhysicsBodies, InvalidMassIsRefused) {
    PhysicsTestContext ctx;
    // NaN compares false with every number, so a plain check for mass <= 0 would let it through,
    // as it would infinity.
    for (float m : {0.0f, -1.0f, INFINITY, NAN}) {
        BodyDesc d;
        d.mass = m;
        EXPECT_THROW(ctx.world.create_body(d), std::invalid_argument) << m;
    }
    const BodyId b = ctx.create_box("Box", {});
    EXPECT_THROW(ctx.world.set_mass(b, -2), std::invalid_argument);
    ctx.world.set_mass(b, 3);
    EXPECT_EQ(ctx.world.mass(b), 3);
}

TEST(PhysicsBodies, NonFiniteInputsLeaveTheBodyAlone) {
    PhysicsTestContext ctx;
    const BodyId b = ctx.create_box("Box", {1, 2, 3}, {1, 1, 1}, weightless());
    // Unlike a bad mass, non-finite motion input is dropped without an exception. The step
    // matters, because a stored NaN would spread to the position there.
    ctx.world.set_velocity(b, {NAN, 0, 0});
    ctx.world.add_force(b, {INFINITY, 0, 0}, ForceMode::impulse);
    ctx.world.set_body_pose(b, {{NAN, 0, 0}, {}});
    ctx.world.add_explosion_force(b, NAN, {}, 5);
    ctx.step();
    EXPECT_EQ(ctx.position(b), (Vec3{1, 2, 3}));
    EXPECT_EQ(ctx.world.velocity(b), Vec3{});
}

} // namespace
} // namespace hc::test
