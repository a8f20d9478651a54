// Trigger and collision callbacks through components: both objects hear them, a body's object
// hears its child colliders' ones, and handlers may destroy or deactivate either side.

#include "component_world.hpp"

#include <gtest/gtest.h>

namespace hc::test {
namespace {

using Timeline = std::vector<std::string>;

// A ball dropped through a 2 m trigger zone; `zone_react` is what the zone's listener does on
// its first enter.
SceneData ball_through_zone(const std::string& zone_react, bool ball_on_child = false) {
    // The ball starts at y = 3 above a zone that reaches from y = -1 to 1, so it begins outside,
    // falls in and leaves below.
    Obj ball = obj("Ball").position({0, 3, 0}).add(comp("Rigidbody"));
    // In this variant the Listener sits beside the Rigidbody while the collider is on the child
    // Shell, so Ball can hear of contacts only through its body.
    if (ball_on_child)
        ball.add(comp("Listener")).child(obj("Shell").add(comp("SphereCollider")));
    else
        ball.add(comp("SphereCollider")).add(comp("Listener"));
    // The zone has no Rigidbody, so it is a static trigger, and the ball supplies the moving body.
    return SceneData()
        .object(obj("Zone")
                    .add(comp("BoxCollider").field("is_trigger", true).field("size", Vec3{2, 2, 2}))
                    .add(comp("Listener").field("react", zone_react)))
        .object(ball);
}

TEST(TriggerComponents, EnterAndExitReachBothObjectsOnce) {
    PhysicsWorldTest t;
    t.load(ball_through_zone(""));
    t.seconds(0.7); // in the zone, not through it
    // take_timeline() empties the list as it returns it, so the second check sees just what
    // happened after this one.
    EXPECT_EQ(t.take_timeline(), (Timeline{"Zone enter Ball", "Ball enter Zone"}));
    t.seconds(1.3);
    EXPECT_EQ(t.take_timeline(), (Timeline{"Zone exit Ball", "Ball exit Zone"}));
}

TEST(TriggerComponents, ABodysObjectHearsItsChildColliders) {
    PhysicsWorldTest t;
    t.load(ball_through_zone("", true));
    t.seconds(2);
    // The zone is told of the collider that entered, hence "Shell", while the callback on the
    // other side goes to the body's object, hence "Ball".
    EXPECT_EQ(t.take_timeline(), (Timeline{"Zone enter Shell", "Ball enter Zone", "Zone exit Shell",
                                           "Ball exit Zone"}));
    EXPECT_EQ(t.get<SphereCollider>("/Ball/Shell").attached_rigidbody(),
              &t.get<Rigidbody>("/Ball"));
}

// One row of the table: what the zone's listener does on its first enter, and the full timeline
// that must result.
struct Reaction {
    const char* react;
    Timeline heard; // over the whole fall
};

class TriggerHandlers : public ::testing::TestWithParam<Reaction> {};

TEST_P(TriggerHandlers, ChangingTheWorldStopsFurtherCallbacksOfThatSide) {
    PhysicsWorldTest t;
    t.load(ball_through_zone(GetParam().react));
    // Two seconds cover entering and leaving, as the tests above show, so an exit sent by mistake
    // would appear in the timeline.
    t.seconds(2);
    EXPECT_EQ(t.take_timeline(), GetParam().heard);
}

// The last argument names each case after its reaction, so those strings must be unique and usable
// in a test name.
INSTANTIATE_TEST_SUITE_P(Table, TriggerHandlers,
                         ::testing::Values(
                             // Destruction waits for the end of the frame: the ball still hears
                             // this enter, and nothing exits afterwards.
                             Reaction{"destroy_other", {"Zone enter Ball", "Ball enter Zone"}},
                             // A deactivated object hears nothing more and sends no exit.
                             Reaction{"deactivate_other", {"Zone enter Ball"}},
                             Reaction{"deactivate_self", {"Zone enter Ball"}}),
                         [](const auto& info) { return std::string(info.param.react); });

TEST(TriggerComponents, ADestroyedBodyLeavesTheWorldAtTheEndOfTheFrame) {
    PhysicsWorldTest t;
    t.load(ball_through_zone("destroy_other"));
    t.seconds(2);
    EXPECT_EQ(t.world.scene().find("Ball"), nullptr);
    // The one collider left is the zone's. The ball's collider and body must both have gone with
    // the object.
    EXPECT_EQ(t.physics->collider_count(), 1u);
    EXPECT_EQ(t.physics->body_count(), 0u);
}

TEST(TriggerComponents, DisabledListenersHearNothing) {
    PhysicsWorldTest t;
    t.load(ball_through_zone(""));
    // This turns off the callbacks of one component. The zone's collider still works as a trigger,
    // so the ball goes on hearing enter and exit.
    t.get<Listener>("/Zone").set_enabled(false);
    t.seconds(2);
    EXPECT_EQ(t.take_timeline(), (Timeline{"Ball enter Zone", "Ball exit Zone"}));
}

TEST(CollisionComponents, BothSidesGetTheOtherWithPointsNormalsAndRelativeVelocity) {
    PhysicsWorldTest t;
    t.load(R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "fields": {"size": [100, 1, 100]}},
                        {"type": "Listener"}]},
        {"name": "Box", "position": [0, 2, 0],
         "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}, {"type": "Listener"}]}
    ]})");
    t.seconds(1.5);
    EXPECT_EQ(t.take_timeline(), (Timeline{"Ground hit Box", "Box hit Ground"}));

    const Listener& box = t.get<Listener>("/Box");
    // The listener keeps a copy of the last collision, so it can be examined here, long after the
    // callback has returned.
    EXPECT_EQ(box.last.collider, &t.get<BoxCollider>("/Ground"));
    // The ground is static, so there is no body to report, and game_object() gives the collider's
    // own object instead.
    EXPECT_EQ(box.last.rigidbody, nullptr);
    EXPECT_EQ(&box.last.game_object(), &t.object("/Ground"));
    // The velocity is the other side's minus the listener's own. With the ground at rest and the
    // box moving down, it comes out as positive y.
    EXPECT_GT(box.last.relative_velocity.y, 3.0f) << "the ground comes up at the falling box";
    ASSERT_FALSE(box.points.empty());
    for (const ContactPoint& p : box.points) {
        EXPECT_NEAR(p.normal.y, 1, 1e-3f) << "from the ground towards the box";
        EXPECT_NEAR(p.point.y, 0, 0.05f);
        // The box is 1 m wide and falls straight down, so contacts lie within 0.5 of its middle.
        // The extra 0.01 allows for small errors.
        EXPECT_LE(std::abs(p.point.x), 0.51f);
    }

    const Listener& ground = t.get<Listener>("/Ground");
    EXPECT_EQ(ground.last.collider, &t.get<BoxCollider>("/Box"));
    EXPECT_EQ(ground.last.rigidbody, &t.get<Rigidbody>("/Box"));
    EXPECT_EQ(&ground.last.transform(), &t.object("/Box").transform());
    // Both sides describe the same impact from opposite ends, so the velocity and the normals
    // change sign while the number of points stays the same.
    EXPECT_NEAR(ground.last.relative_velocity.y, -box.last.relative_velocity.y, 1e-5f);
    // This has to be an assertion: the next line reads points[0], which exists because the box's
    // list was found not to be empty and this one is as long.
    ASSERT_EQ(ground.points.size(), box.points.size());
    EXPECT_NEAR(ground.points[0].normal.y, -1, 1e-3f);

    t.seconds(1);
    EXPECT_TRUE(t.take_timeline().empty()) << "resting contact is not a new collision";
}

TEST(CollisionComponents, AHandlerDestroyingTheOtherSideIsSafe) {
    PhysicsWorldTest t;
    t.load(R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "fields": {"size": [100, 1, 100]}},
                        {"type": "Listener", "fields": {"react": "deactivate_other"}}]},
        {"name": "Box", "position": [0, 2, 0],
         "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}, {"type": "Listener"}]}
    ]})");
    t.seconds(1.5);
    // The ground's handler runs first and deactivates the box before its turn, so "Box hit Ground"
    // must not follow.
    EXPECT_EQ(t.take_timeline(), (Timeline{"Ground hit Box"}));
    // Confirms that the missing second entry comes from the reaction having run.
    EXPECT_FALSE(t.object("/Box").active_self());
}

} // namespace
} // namespace hc::test
