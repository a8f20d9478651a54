// Rigidbody components on scene objects: falling and resting, the transform written back and
// teleporting, kinematic bodies following their transform, forces and the per-body settings.

#include "component_world.hpp"

#include <gtest/gtest.h>

namespace hc::test {
namespace {

// The ground's top is at y 0. The box has the default edge of 1 m, so it starts with its underside
// 2.5 m up and rests with its centre at y 0.5.
constexpr const char* kGroundAndBox = R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "fields": {"size": [100, 1, 100]}}]},
    {"name": "Box", "position": [0, 3, 0],
     "components": [{"type": "Rigidbody", "fields": {"mass": 2}}, {"type": "BoxCollider"}]}
]})";

TEST(BodyComponent, FallsOntoTheGroundAndComesToRestWithItsTransformWrittenBack) {
    PhysicsWorldTest t;
    t.load(kGroundAndBox);
    Transform& box = t.object("/Box").transform();
    // Short enough to catch the box in mid-air, where both its height and its speed must show the
    // fall.
    t.seconds(0.3);
    EXPECT_LT(box.position().y, 3.0f) << "the body's pose reaches the transform";
    EXPECT_LT(t.get<Rigidbody>("/Box").velocity().y, -1.0f);
    t.seconds(3);
    EXPECT_NEAR(box.position().y, 0.5f, 0.03f);
    EXPECT_NEAR(t.get<Rigidbody>("/Box").velocity().magnitude(), 0, 0.05f);
    // A collider without a Rigidbody does not count as a body, so the ground appears only among
    // the colliders.
    EXPECT_EQ(t.physics->body_count(), 1u);
    EXPECT_EQ(t.physics->collider_count(), 2u);
}

TEST(BodyComponent, MovingTheTransformTeleportsTheBodyWhichKeepsItsVelocity) {
    PhysicsWorldTest t;
    t.load(kGroundAndBox);
    auto& rb = t.get<Rigidbody>("/Box");
    // Without gravity the set velocity is the only thing that moves the box, which keeps the
    // expected position simple.
    rb.set_gravity(false);
    rb.set_velocity({1, 0, 0});
    t.object("/Box").transform().set_position({20, 10, 0});
    // The box's top is half a metre above its new centre at y 10. No frame has run since the move,
    // so the query itself has to take the new pose into account.
    EXPECT_NEAR(t.physics->raycast({20, 20, 0}, Vec3::down())->point.y, 10.5f, 1e-3f)
        << "queries see the move before the next step";
    t.seconds(1);
    // One second at 1 m/s from x 20, with the height unchanged. The tolerance equals the way
    // covered in one step of 0.02 s.
    EXPECT_TRUE(near(t.object("/Box").transform().position(), {21, 10, 0}, 0.02f));
    EXPECT_TRUE(near(rb.position(), {21, 10, 0}, 0.02f));
}

TEST(BodyComponent, KinematicBodyFollowsItsTransformAndPushesWhatIsInTheWay) {
    PhysicsWorldTest t;
    t.load(R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "fields": {"size": [100, 1, 100]}}]},
        {"name": "Pusher", "position": [-2, 0.5, 0],
         "components": [{"type": "Rigidbody", "fields": {"is_kinematic": true}},
                        {"type": "BoxCollider"}]},
        {"name": "Crate", "position": [0, 0.5, 0],
         "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]}
    ]})");
    Transform& pusher = t.object("/Pusher").transform();
    // 120 moves of 2/60 m add up to 4 m, from x -2 to 2. The transform is moved before each frame
    // so that the body has a new target to follow.
    for (int i = 0; i < 120; ++i) { // 2 m/s for 2 s
        pusher.translate({2.0f / 60, 0, 0});
        t.frames(1);
    }
    EXPECT_NEAR(pusher.position().x, 2, 1e-3f) << "the step does not move a kinematic body";
    // Looser than the check on the transform: the body catches up in steps of 0.02 s, and at 2 m/s
    // one step is 0.04 m.
    EXPECT_NEAR(t.get<Rigidbody>("/Pusher").position().x, 2, 0.05f);
    // The pusher's front face ends at x 2.5 and the crate is half a metre deep from its centre, so
    // contact alone puts it near x 3.
    EXPECT_GT(t.object("/Crate").transform().position().x, 2.8f) << "pushed ahead";
}

struct ForceCase {
    const char* name;
    ForceMode mode;
    // Selects the call under test: a force along the body's own z axis, or one along world x.
    bool relative;
    Vec3 expected; // velocity after one step of 0.02 s; 2 kg, turned 90° about y
};

class BodyForces : public ::testing::TestWithParam<ForceCase> {};

TEST_P(BodyForces, ChangeTheVelocityByMode) {
    const ForceCase& c = GetParam();
    PhysicsWorldTest t;
    t.load(R"({"objects": [{"name": "Box", "position": [0, 10, 0], "rotation": [0, 90, 0],
        "components": [{"type": "Rigidbody", "fields": {"mass": 2, "use_gravity": false}},
                       {"type": "BoxCollider"}]}]})");
    auto& rb = t.get<Rigidbody>("/Box");
    // Both forces have size 10 and, with the body turned by 90°, both point along world +x, so the
    // table's results share one axis.
    if (c.relative)
        rb.add_relative_force({0, 0, 10}, c.mode);
    else
        rb.add_force({10, 0, 0}, c.mode);
    // Two frames of 1/60 s make 0.033 s, which holds exactly one step of 0.02 s. One frame would
    // hold none, and the force and acceleration rows would still read zero.
    t.frames(2); // one step
    EXPECT_TRUE(near(rb.velocity(), c.expected, 1e-3f));
}

// With 10 units on 2 kg, a force gives 10 / 2 × 0.02 = 0.1 m/s and an acceleration 10 × 0.02 =
// 0.2. An impulse gives 10 / 2 = 5 at once, and a velocity change gives the full 10 whatever the
// mass. The row names become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, BodyForces,
    ::testing::Values(ForceCase{"force", ForceMode::force, false, {0.1f, 0, 0}},
                      ForceCase{"acceleration", ForceMode::acceleration, false, {0.2f, 0, 0}},
                      ForceCase{"impulse", ForceMode::impulse, false, {5, 0, 0}},
                      ForceCase{"velocity_change", ForceMode::velocity_change, false, {10, 0, 0}},
                      // local forward of a body turned 90° about y is world +x
                      ForceCase{"relative_impulse", ForceMode::impulse, true, {5, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BodyComponent, ExplosionTorqueAndAngularVelocity) {
    PhysicsWorldTest t;
    t.load(R"({"objects": [{"name": "Box", "position": [5, 10, 0],
        "components": [{"type": "Rigidbody", "fields": {"mass": 2, "use_gravity": false,
                                                         "angular_drag": 0}},
                       {"type": "BoxCollider"}]}]})");
    auto& rb = t.get<Rigidbody>("/Box");
    // No frame runs in this test: impulses and velocity changes must show in the velocities right
    // after the call. The box therefore also stays at x 5 throughout.
    rb.add_explosion_force(100, {0, 10, 0}, 10, 0, ForceMode::impulse);
    EXPECT_TRUE(near(rb.velocity(), {25, 0, 0}, 1e-3f))
        << "100 × (1 − 5/10) / 2 kg, away from centre";
    // The radius of 4 m is shorter than the 5 m to the box, so the velocity from the blast before
    // must be left as it was.
    rb.add_explosion_force(100, {0, 10, 0}, 4, 0, ForceMode::impulse);
    EXPECT_TRUE(near(rb.velocity(), {25, 0, 0}, 1e-3f)) << "out of reach";
    // The velocity is cleared so that the next blast is measured alone and not added to the 25
    // m/s.
    rb.set_velocity({});
    // Lowering the centre by 5 m puts it at (0, 5, 0), from where the box lies along (1, 1, 0).
    // The strength still uses the true distance of 5 m, hence 25 m/s again.
    rb.add_explosion_force(100, {0, 10, 0}, 10, 5, ForceMode::impulse);
    EXPECT_TRUE(near(rb.velocity(), Vec3{1, 1, 0}.normalized() * 25, 1e-3f))
        << "the upwards modifier lowers the centre for the direction only";
    // A velocity change skips the moment of inertia, so the torque's numbers arrive unchanged as
    // rad/s.
    rb.add_torque({0, 3, 0}, ForceMode::velocity_change);
    EXPECT_TRUE(near(rb.angular_velocity(), {0, 3, 0}, 1e-3f));
    rb.set_angular_velocity({});
    // The box has not turned, as no step has run, so its own z axis is still the world's.
    rb.add_relative_torque({0, 0, 2}, ForceMode::velocity_change);
    EXPECT_TRUE(near(rb.angular_velocity(), {0, 0, 2}, 1e-3f));
}

TEST(BodyComponent, ForcesAtAPointTurnTheBodyAndPointsMoveWithTheTurn) {
    PhysicsWorldTest t;
    t.load(R"({"objects": [{"name": "Car", "position": [0, 10, 0],
        "components": [{"type": "Rigidbody", "fields": {"mass": 2, "use_gravity": false,
                                                         "angular_drag": 0}},
                       {"type": "BoxCollider", "fields": {"size": [2, 1, 4]}}]}]})");
    auto& rb = t.get<Rigidbody>("/Car");
    // Given in the body's own space: 0.5 m below an origin at y 10 makes 9.5 in the world.
    rb.set_center_of_mass({0, -0.5f, 0});
    // Can be reused to the end of the test, because no frame runs and the car never leaves its
    // place.
    const Vec3 com = rb.world_center_of_mass();
    EXPECT_TRUE(near(com, {0, 9.5f, 0}, 1e-5f));

    // An impulse at the front-right, pushing forward: moves and turns the car to the left.
    rb.add_force_at_position({0, 0, 4}, com + Vec3{1, 0, 2}, ForceMode::impulse);
    // The linear part is 4 / 2 kg = 2 m/s and does not depend on where the impulse acts.
    EXPECT_TRUE(near(rb.velocity(), {0, 0, 2}, 1e-4f));
    const Vec3 w = rb.angular_velocity();
    // The turning impulse is offset × force: (1, 0, 2) × (0, 0, 4) = (0, -4, 0). The point is
    // level with the centre of mass, so the car must not pitch, as the next check confirms.
    EXPECT_LT(w.y, 0) << "about -y: the nose swings to the left";
    EXPECT_NEAR(w.x, 0, 1e-5f);

    // The material at a point moves with the body and its turn about the centre of mass.
    for (const Vec3 offset : {Vec3{}, Vec3{1, 0, 2}, Vec3{-1, 0.5f, -2}})
        EXPECT_TRUE(near(rb.get_point_velocity(com + offset), rb.velocity() + cross(w, offset),
                         1e-4f));
    rb.set_velocity({});
    rb.set_angular_velocity({0, 2, 0});
    // The turn alone gives (0, 2, 0) × (0, 0, 1) = (2, 0, 0).
    EXPECT_TRUE(near(rb.get_point_velocity(com + Vec3{0, 0, 1}), {2, 0, 0}, 1e-4f));
    EXPECT_TRUE(near(rb.get_point_velocity(com + Vec3{0, 5, 0}), {}, 1e-4f)) << "on the axis";

    rb.set_kinematic(true);
    rb.add_force_at_position({0, 0, 4}, com, ForceMode::impulse);
    EXPECT_EQ(rb.velocity(), Vec3{}) << "a kinematic body takes no force";
    // The turn of 2 rad/s set earlier must be gone as well, or this point would still read (2, 0,
    // 0). Switching to kinematic thus clears the motion.
    EXPECT_EQ(rb.get_point_velocity(com + Vec3{0, 0, 1}), Vec3{});
}

TEST(BodyComponent, ConstraintsGravityAndDirectFieldWrites) {
    PhysicsWorldTest t;
    t.load(R"({"objects": [
        {"name": "Frozen", "position": [0, 10, 0],
         "components": [{"type": "Rigidbody", "fields": {"constraints": 3}},
                        {"type": "BoxCollider"}]},
        {"name": "Floating", "position": [5, 10, 0],
         "components": [{"type": "Rigidbody", "fields": {"use_gravity": false}},
                        {"type": "BoxCollider"}]},
        {"name": "Written", "position": [10, 10, 0],
         "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]}
    ]})");
    auto& frozen = t.get<Rigidbody>("/Frozen");
    // The push aims at x and z, but the constraints value of 3 freezes x and y. Only the z part
    // may survive, and gravity must not pull the body down either.
    frozen.add_force({50, 0, 50}, ForceMode::velocity_change);
    EXPECT_EQ(frozen.get_constraints(), freeze_position_x | freeze_position_y);
    auto& written = t.get<Rigidbody>("/Written");
    // Bypasses set_kinematic, so nothing is told of the change at this point.
    written.is_kinematic = true; // a direct field write applies at the next step
    t.seconds(1);
    // 50 m/s for one second along z, with the two frozen axes still at their starting values.
    EXPECT_TRUE(near(t.object("/Frozen").transform().position(), {0, 10, 50}, 0.05f));
    EXPECT_TRUE(near(t.object("/Floating").transform().position(), {5, 10, 0}, 1e-4f));
    // Gravity is on for this body, so staying at y 10 shows that the written field took effect
    // before it could fall.
    EXPECT_TRUE(near(t.object("/Written").transform().position(), {10, 10, 0}, 1e-4f));
    EXPECT_TRUE(written.kinematic());

    t.physics->set_gravity({0, -20, 0});
    t.get<Rigidbody>("/Floating").set_gravity(true);
    t.seconds(0.5);
    // Starts from rest with gravity just switched on: -20 × 0.5 s = -10 m/s. This also shows that
    // the new world gravity reaches bodies that already exist.
    EXPECT_NEAR(t.get<Rigidbody>("/Floating").velocity().y, -10, 0.01f);
}

TEST(BodyComponent, MassAndCentreOfMassOfACompound) {
    PhysicsWorldTest t;
    t.load(R"({"objects": [{"name": "Cart", "position": [0, 10, 0],
        "components": [{"type": "Rigidbody", "fields": {"use_gravity": false}},
                       {"type": "BoxCollider"}],
        "children": [{"name": "Load", "position": [2, 0, 0],
                      "components": [{"type": "BoxCollider"}]}]}]})");
    auto& rb = t.get<Rigidbody>("/Cart");
    // Load has no Rigidbody of its own, so its box belongs to the cart. Two equal boxes at x 0 and
    // 2 balance at x 1.
    EXPECT_TRUE(near(rb.center_of_mass(), {1, 0, 0}, 1e-4f));
    EXPECT_TRUE(near(rb.world_center_of_mass(), {1, 10, 0}, 1e-4f));
    // A centre set by hand replaces the computed one, so the x of 1 must disappear too.
    rb.set_center_of_mass({0, -1, 0});
    EXPECT_TRUE(near(rb.world_center_of_mass(), {0, 9, 0}, 1e-4f));
    rb.set_mass(-1); // refused
    // The old value remains in place, here the default of 1 kg.
    EXPECT_EQ(rb.get_mass(), 1);
    rb.set_mass(4);
    rb.add_force({8, 0, 0}, ForceMode::impulse);
    // 8 / 4 kg = 2 m/s, which shows that the new mass is already in use.
    EXPECT_TRUE(near(rb.velocity(), {2, 0, 0}, 1e-4f));
}

TEST(BodyComponent, DeactivatingTheObjectTakesTheBodyOutAndReactivatingPutsItBackAtRest) {
    PhysicsWorldTest t;
    t.load(kGroundAndBox);
    GameObject& box = t.object("/Box");
    // Long enough for the box to pick up a falling speed, which the check after reactivation
    // expects to be gone.
    t.seconds(0.2);
    box.set_active(false);
    // The body leaves at once, without waiting for a step; of the colliders only the ground's
    // remains.
    EXPECT_EQ(t.physics->body_count(), 0u);
    EXPECT_EQ(t.physics->collider_count(), 1u);
    const float y = box.transform().position().y;
    t.seconds(0.5);
    // Exact equality is right here: with the body out of the world nothing writes to the
    // transform.
    EXPECT_EQ(box.transform().position().y, y);
    // Moved while inactive, so reactivating has to take the pose from the transform and not from
    // where the body was before.
    box.transform().set_position({3, 5, 0});
    box.set_active(true);
    EXPECT_EQ(t.physics->body_count(), 1u);
    EXPECT_EQ(t.get<Rigidbody>("/Box").velocity(), Vec3{});
    EXPECT_TRUE(near(t.get<Rigidbody>("/Box").position(), {3, 5, 0}, 1e-5f));
    t.seconds(3);
    EXPECT_TRUE(near(box.transform().position(), {3, 0.5f, 0}, 0.03f));
}

} // namespace
} // namespace hc::test

namespace hc::test {
namespace {

TEST(BodyComponent, NestedBodiesKeepTheirOwnPoses) {
    PhysicsWorldTest t;
    // Child positions are relative to the pelvis at y 10, so the crate starts at world (-3, 0.5,
    // 0), touching the ground, and the leg at (3, 10, 0) in the air.
    t.load(R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "fields": {"size": [100, 1, 100]}}]},
        {"name": "Pelvis", "position": [0, 10, 0],
         "components": [{"type": "Rigidbody", "fields": {"use_gravity": false}},
                        {"type": "BoxCollider"}],
         "children": [{"name": "Leg", "position": [3, 0, 0],
                       "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]},
                      {"name": "Crate", "position": [-3, -9.5, 0],
                       "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]}]}]})");
    auto& pelvis = t.get<Rigidbody>("/Pelvis");
    auto& leg = t.get<Rigidbody>("/Pelvis/Leg");
    auto& crate = t.get<Rigidbody>("/Pelvis/Crate");
    t.seconds(3);
    ASSERT_TRUE(crate.is_sleeping()) << "the crate rests on the ground";
    // Switching the pelvis to kinematic and back puts it behind the leg in the world's lists.
    pelvis.set_kinematic(true);
    pelvis.set_kinematic(false);
    // The pelvis both turns and drifts. A child carried along with it would be swung sideways,
    // which the x checks below would reveal.
    pelvis.set_angular_velocity({0, 2, 0});
    pelvis.set_velocity({1, 0, 0});
    // A world position: it lifts the leg back to y 10 after the first three seconds of falling, so
    // that it is in motion while its parent moves.
    leg.transform().set_position({3, 10, 0});
    t.seconds(1);
    // The body's world pose must come out of the transform again even though the parent moved
    // during the same steps.
    EXPECT_TRUE(near(leg.transform().position(), leg.position(), 1e-3f));
    EXPECT_NEAR(leg.position().x, 3, 1e-3f) << "the leg falls on its own";
    EXPECT_TRUE(near(crate.transform().position(), {-3, 0.5f, 0}, 1e-3f))
        << "a sleeping body stays where it lies while the body above it moves";
}

TEST(BodyComponent, KinematicBodyBelowAMovingBodyIsCarriedAlong) {
    PhysicsWorldTest t;
    t.load(R"({"objects": [{"name": "Car", "position": [0, 10, 0],
        "components": [{"type": "Rigidbody", "fields": {"use_gravity": false}},
                       {"type": "BoxCollider"}],
        "children": [{"name": "Driver", "position": [0, 2, 0],
                      "components": [{"type": "Rigidbody", "fields": {"is_kinematic": true}},
                                     {"type": "CapsuleCollider"}]}]}]})");
    // Only the car is given a velocity. The driver is kinematic and follows its transform, which
    // hangs below the car's.
    t.get<Rigidbody>("/Car").set_velocity({5, 0, 0});
    t.seconds(1);
    auto& driver = t.get<Rigidbody>("/Car/Driver");
    // The car covers 5 m in the second, and the driver sits 2 m above its centre at y 10.
    EXPECT_TRUE(near(driver.transform().position(), {5, 12, 0}, 0.02f));
    EXPECT_TRUE(near(driver.position(), driver.transform().position(), 1e-3f));
    // The capsule's default height is 2 m, so with its centre at y 12 the ray from above meets it
    // at 13.
    EXPECT_NEAR(t.physics->raycast({5, 20, 0}, Vec3::down())->point.y, 13, 0.02f)
        << "queries meet the driver where it sits";
}

} // namespace
} // namespace hc::test
