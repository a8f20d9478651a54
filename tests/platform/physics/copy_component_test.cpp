// A copy of a live object with a body: the copy gets a body of its own in the world, with the
// original's scene data and none of its run-time state.

#include "component_world.hpp"

#include <gtest/gtest.h>

namespace hc::test {
namespace {

TEST(CopiedBodies, ACopyOfAFallingBallHasItsOwnBodyAndStartsAtRest) {
    PhysicsWorldTest t;
    t.load(SceneData().object(obj("Ball")
                                  .position({0, 10, 0})
                                  .add(comp("Rigidbody").field("mass", 3.0).field("drag", 0.5))
                                  .add(comp("SphereCollider").field("radius", 0.25))));
    t.seconds(0.5);
    auto& ball = t.get<Rigidbody>("/Ball");
    ASSERT_LT(ball.velocity().y, -1.0f) << "the original is falling";

    GameObject& copy = t.world.scene().instantiate(t.object("/Ball"), Vec3{5, 10, 0}, Quat{});
    auto* body = copy.get_component<Rigidbody>();
    auto* shape = copy.get_component<SphereCollider>();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(body->mass, 3.0f);
    EXPECT_EQ(body->drag, 0.5f);
    EXPECT_EQ(shape->radius, 0.25f);
    EXPECT_TRUE(static_cast<bool>(body->id()));
    EXPECT_NE(body->id(), ball.id());
    EXPECT_NE(shape->id(), t.get<SphereCollider>("/Ball").id());
    EXPECT_EQ(shape->attached_rigidbody(), body);
    EXPECT_EQ(body->velocity(), Vec3{}) << "the copy does not inherit the fall";

    t.seconds(0.2);
    EXPECT_LT(body->velocity().y, 0.0f);
    EXPECT_NEAR(copy.transform().position().x, 5.0f, 1e-4f);
    EXPECT_NEAR(t.object("/Ball").transform().position().x, 0.0f, 1e-4f);
}

} // namespace
} // namespace hc::test

namespace hc::test {
namespace {

// A ragdoll-like loop: every collider of a body switched off through the body's list.
TEST(BodyColliders, ALoopThatDisablesThemSeesEveryOne) {
    PhysicsWorldTest t;
    Obj cart = obj("Cart").add(comp("Rigidbody"));
    for (const char* part : {"Head", "Arm", "Leg", "Foot"})
        cart.child(obj(part).add(comp("BoxCollider")));
    t.load(SceneData().object(cart));
    auto& body = t.get<Rigidbody>("/Cart");
    ASSERT_EQ(body.colliders().size(), 4u);
    std::vector<Collider*> parts;
    int disabled = 0;
    body.colliders(parts);
    for (Collider* c : parts) {
        c->set_enabled(false);
        ++disabled;
    }
    EXPECT_EQ(disabled, 4);
    EXPECT_TRUE(body.colliders().empty());
    EXPECT_EQ(t.physics->collider_count(), 0u);
}

} // namespace
} // namespace hc::test
