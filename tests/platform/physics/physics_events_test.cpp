/*
 * Checks which contact and trigger events the world sends, in what order and at which step. The
 * context gathers them as text lines: enter and exit for triggers, touch for solid contacts.
 * ctx.timeline keeps the step number in front of a line, while ctx.events() gives the lines
 * without it, so tests compare whole lists and a surplus or doubled event fails as well. Events
 * arise while stepping, so a change made through ctx.world shows its effect in the lists after the
 * next step.
 */
#include "platform/physics/physics_test_context.hpp"

#include <gtest/gtest.h>

namespace hc::test {
namespace {

using Lines = std::vector<std::string>;

TEST(PhysicsEvents, BoxFallsThroughAZoneOntoTheFloor) {
    PhysicsTestContext ctx;
    ctx.create_floor(0);
    ctx.create_trigger("Zone", {0, 3, 0}, {4, 1, 4});
    ctx.create_box("Box", {0, 6, 0});
    ctx.simulate(3);
    EXPECT_EQ(ctx.events(), (Lines{"enter Zone Box", "exit Zone Box", "touch Floor Box"}));
    // Entered when the box's bottom crossed the zone's top at y = 3.5: (6 - 0.5 - 3.5) m of fall.
    const int enter_step = std::stoi(ctx.timeline[0]);
    // A timeline line starts with its step number, and stoi stops reading at the space. Falling 2
    // m takes about 0.64 s, or 32 steps; the tolerance allows two and a half steps.
    EXPECT_NEAR(enter_step * ctx.dt, std::sqrt(2 * 2.0f / 9.81f), 0.05f);
}

TEST(PhysicsEvents, ContactReportsPointsNormalAndImpactSpeed) {
    PhysicsTestContext ctx;
    ctx.create_floor(0);
    const BodyId box = ctx.create_box("Box", {0, 5.5f, 0});
    std::optional<ContactEvent> first;
    Vec3 speed_before{};
    for (int i = 0; i < 200 && !first; ++i) {
        // Read before the step, because by its end the contact may already have stopped the box.
        // After a 5 m drop the speed is about 9.9 m/s.
        speed_before = ctx.world.velocity(box);
        ctx.step();
        for (const ContactEvent& e : ctx.world.contact_events())
            if (e.phase == EventPhase::begin)
                first = e;
    }
    ASSERT_TRUE(first);
    EXPECT_EQ(ctx.name(first->a_user), "Floor");
    EXPECT_EQ(first->body_b, box);
    EXPECT_FALSE(first->body_a);
    // b (the box) fell onto a (the floor): the box's velocity relative to the floor.
    EXPECT_NEAR(first->relative_velocity.y, speed_before.y, 0.5f);
    EXPECT_LT(first->relative_velocity.y, -9.0f);
    // The loop ended in the step that sent the event, so no later step has run before its points
    // are read.
    const auto points = ctx.world.contact_points(*first);
    ASSERT_FALSE(points.empty());
    for (const ContactPoint& p : points) {
        EXPECT_NEAR(p.normal.y, -1, 1e-3f); // from the box (b) towards the floor (a)
        EXPECT_NEAR(p.point.y, 0, 0.2f);
        EXPECT_LE(std::abs(p.point.x), 0.51f);
    }
}

TEST(PhysicsEvents, RemovedOrDisabledCollidersSendNoExitAndEnterAgain) {
    struct Case {
        const char* what;
        void (*leave)(PhysicsTestContext&, ColliderId zone, BodyId box);
        void (*back)(PhysicsTestContext&, ColliderId zone, BodyId box);
    };
    const Case cases[] = {
        {"trigger disabled",
         [](PhysicsTestContext& c, ColliderId z, BodyId) {
             c.world.set_collider_enabled(z, false);
         },
         [](PhysicsTestContext& c, ColliderId z, BodyId) {
             c.world.set_collider_enabled(z, true);
         }},
        {"body disabled",
         [](PhysicsTestContext& c, ColliderId, BodyId b) { c.world.set_body_enabled(b, false); },
         [](PhysicsTestContext& c, ColliderId, BodyId b) { c.world.set_body_enabled(b, true); }},
        {"body's collider disabled",
         [](PhysicsTestContext& c, ColliderId, BodyId b) {
             c.world.set_collider_enabled(c.world.body_colliders(b)[0], false);
         },
         [](PhysicsTestContext& c, ColliderId, BodyId b) {
             // The collider is found by the same index as before, so the body's list must keep a
             // collider that is disabled.
             c.world.set_collider_enabled(c.world.body_colliders(b)[0], true);
         }},
    };
    for (const Case& c : cases) {
        PhysicsTestContext ctx;
        BodyDesc d;
        d.use_gravity = false;
        const ColliderId zone = ctx.create_trigger("Zone", {0, 0, 0}, {4, 4, 4});
        const BodyId box = ctx.create_box("Box", {0, 0, 0}, {1, 1, 1}, d);
        ctx.step(3);
        c.leave(ctx, zone, box);
        ctx.step(3);
        c.back(ctx, zone, box);
        ctx.step(3);
        // The pair overlaps in steps 1 to 3 and is gone in 4 to 6. Step 7 is the first after the
        // return and brings a new enter, with no exit in between.
        EXPECT_EQ(ctx.timeline, (Lines{"1 enter Zone Box", "7 enter Zone Box"})) << c.what;
    }
}

TEST(PhysicsEvents, DestroyedTriggerSendsNoExit) {
    PhysicsTestContext ctx;
    const ColliderId zone = ctx.create_trigger("Zone", {0, 0, 0}, {4, 4, 4});
    BodyDesc d;
    d.use_gravity = false;
    ctx.create_box("Box", {0, 0, 0}, {1, 1, 1}, d);
    ctx.step();
    ctx.world.destroy_collider(zone);
    // If the old overlap were remembered by slot alone, this trigger would inherit it and report
    // an exit for a box it never met. It stands far off, so it has no events of its own.
    ctx.create_trigger("Other", {50, 0, 0}, {1, 1, 1}); // takes the freed slot
    ctx.step(3);
    EXPECT_EQ(ctx.events(), (Lines{"enter Zone Box"}));
}

TEST(PhysicsEvents, SwitchingKinematicOrLayerInPlaceKeepsTheOverlap) {
    PhysicsTestContext ctx;
    ctx.create_trigger("Zone", {0, 0, 0}, {4, 4, 4});
    BodyDesc d;
    d.use_gravity = false;
    const BodyId box = ctx.create_box("Box", {0, 0, 0}, {1, 1, 1}, d);
    ctx.step(2);
    // The box stays inside the zone throughout, so changing its kind or layer must not end the
    // overlap and begin it anew.
    ctx.world.set_kinematic(box, true);
    ctx.step(2);
    ctx.world.set_kinematic(box, false);
    ctx.step(2);
    ctx.world.set_collider_layer(ctx.world.body_colliders(box)[0], 4);
    ctx.step(2);
    EXPECT_EQ(ctx.events(), (Lines{"enter Zone Box"}));

    // The box is on layer 4 now. Barring the layer pair ends the overlap with an exit, whereas
    // disabling a collider ends it silently.
    ctx.world.set_layers_collide(0, 4, false);
    ctx.step();
    EXPECT_EQ(ctx.events(), (Lines{"enter Zone Box", "exit Zone Box"}));
}

TEST(PhysicsEvents, TriggerOnAMovingBodyMeetsStaticColliders) {
    PhysicsTestContext ctx;
    ctx.create_static_box("Wall", {0, 0, 5}, {4, 4, 1});
    BodyDesc d;
    d.use_gravity = false;
    d.velocity = {0, 0, 5};
    const BodyId car = ctx.create_body("Car", {0, 0, 0}, d);
    ctx.add_shape(car, box_shape({1, 1, 1}), {}, "CarBody");
    const ColliderId sensor =
        ctx.add_shape(car, box_shape({1, 1, 1}), {0, 0, 1.5f}, "Sensor", true);
    ctx.add_shape(car, box_shape({0.5f, 0.5f, 0.5f}), {0, 0, -1.5f}, "Rear", true);
    ctx.step(2);
    EXPECT_TRUE(ctx.timeline.empty()); // a body's own triggers do not report its parts
    EXPECT_EQ(ctx.world.collider_body(sensor), car);
    ctx.simulate(1.5f);
    // The sensor reaches the wall 2.5 m out, the car's front 4 m out.
    const Lines events = ctx.events();
    ASSERT_GE(events.size(), 2u);
    // Just the first two lines are compared, which leaves open what follows once the car has hit
    // the wall.
    EXPECT_EQ(Lines(events.begin(), events.begin() + 2),
              (Lines{"enter Sensor Wall", "touch Wall CarBody"}));
    EXPECT_NEAR(std::stoi(ctx.timeline[0]) * ctx.dt, 0.5f, 0.05f);
    EXPECT_NEAR(std::stoi(ctx.timeline[1]) * ctx.dt, 0.8f, 0.05f);
}

// Spheres and boxes where one is a trigger take a closed-form test: a sphere wholly inside a
// box trigger, a box inside a sphere trigger and a sphere grazing a box all count, and leaving
// ends them.
TEST(PhysicsEvents, SpheresAndBoxesMeetTriggersInsideAndAtTheEdge) {
    PhysicsTestContext ctx;
    ctx.create_trigger("Zone", {0, 0, 0}, {4, 4, 4});
    BodyDesc d;
    d.use_gravity = false;
    const BodyId ball = ctx.create_sphere("Ball", {0, 0, 0}, 0.5f, d);
    // The ball's near side is at 2.45 - 0.5 = 1.95, just 0.05 inside the zone's face at 2.
    const BodyId edge = ctx.create_sphere("Edge", {0, 0, 2.45f}, 0.5f, d);
    const BodyId block = ctx.create_body("Block", {10, 0, 0}, d);
    ctx.add_shape(block, box_shape({0.5f, 0.5f, 0.5f}), {}, "Block");
    ctx.add_shape(block, sphere_shape(2), {0, 0, 0}, "Bubble", true);
    const BodyId crate = ctx.create_body("Crate", {10, 0, 1}, d);
    ctx.add_shape(crate, box_shape({0.5f, 0.5f, 0.5f}), {}, "Crate");
    ctx.step(2);
    EXPECT_EQ(ctx.events(), (Lines{"enter Zone Ball", "enter Zone Edge", "enter Bubble Crate"}));
    ctx.timeline.clear();
    ctx.world.set_velocity(ball, {0, 0, -20});
    ctx.world.set_velocity(crate, {0, 0, 20});
    ctx.simulate(0.5f);
    // The crate clears the bubble after moving 1.25 m, at about 0.06 s, and the ball clears the
    // zone after 2.5 m, at about 0.13 s, which fixes the order. The edge ball does not move and
    // sends no exit.
    EXPECT_EQ(ctx.events(), (Lines{"exit Bubble Crate", "exit Zone Ball"}));
    (void)edge;
}

TEST(PhysicsEvents, KinematicAgainstStaticMakesNoContactButMeetsTriggers) {
    PhysicsTestContext ctx;
    ctx.create_floor(0);
    ctx.create_trigger("Zone", {0, 1, 0}, {2, 2, 2});
    BodyDesc kin;
    kin.kinematic = true;
    // The bottom is at 0.4 - 0.5 = -0.1, so the lift really is sunk into the floor and the missing
    // touch is no accident of distance.
    const BodyId lift = ctx.create_box("Lift", {0, 0.4f, 0}, {1, 1, 1}, kin);
    ctx.step(3);
    EXPECT_EQ(ctx.events(), (Lines{"enter Zone Lift"}));
    ctx.world.set_body_pose(lift, {{10, 0.4f, 0}, {}});
    ctx.step(2);
    EXPECT_EQ(ctx.events(), (Lines{"enter Zone Lift", "exit Zone Lift"}));
}

TEST(PhysicsEvents, LayerMatrixDecidesWhatCollides) {
    PhysicsTestContext ctx;
    // Set as (0, 7) and read back as (7, 0): the order of the layers must not matter.
    ctx.world.set_layers_collide(0, 7, false);
    EXPECT_FALSE(ctx.world.layers_collide(7, 0));
    EXPECT_TRUE(ctx.world.layers_collide(7, 7));
    ctx.create_floor(0);
    const BodyId ghost = ctx.create_body("Ghost", {0, 2, 0});
    ctx.add_shape(ghost, box_shape({1, 1, 1}), {}, "Ghost", false, 7);
    const BodyId box = ctx.create_box("Box", {3, 2, 0});
    ctx.simulate(1);
    EXPECT_LT(ctx.position(ghost).y, -0.5f); // fell through the floor
    EXPECT_NEAR(ctx.position(box).y, 0.5f, 0.03f);
    EXPECT_EQ(ctx.events(), (Lines{"touch Floor Box"}));

    // Moving the ghost's collider to layer 0 at run time makes it collide again.
    ctx.world.set_body_pose(ghost, {{0, 2, 0}, {}});
    ctx.world.set_velocity(ghost, {});
    // The ghost is put back above the floor before its layer changes, so it lands from a fall and
    // does not start out below the floor.
    ctx.world.set_collider_layer(ctx.world.body_colliders(ghost)[0], 0);
    ctx.simulate(1);
    EXPECT_NEAR(ctx.position(ghost).y, 0.5f, 0.03f);
}

TEST(PhysicsEvents, PartsOfOneBodyOnDifferentLayersAreFilteredOneByOne) {
    PhysicsTestContext ctx;
    ctx.world.set_layers_collide(0, 3, false);
    ctx.create_floor(0);
    const BodyId b = ctx.create_body("Thing", {0, 2, 0});
    ctx.add_shape(b, box_shape({1, 1, 1}), {0, 0, 0}, "Core", false, 0);
    // A leg reaching below the core on a layer the floor ignores.
    ctx.add_shape(b, box_shape({0.2f, 1, 0.2f}), {0, -1, 0}, "Leg", false, 3);
    // The leg reaches 1.5 below the body's origin and the core 0.5, so a leg that collided would
    // hold the body at 1.5 and add an event of its own.
    ctx.simulate(2);
    EXPECT_NEAR(ctx.position(b).y, 0.5f, 0.05f); // rests on the core, the leg sinks in
    EXPECT_EQ(ctx.events(), (Lines{"touch Floor Core"}));
}

} // namespace
} // namespace hc::test
