// Collider components: compounds of child colliders, moving between bodies and the static
// world, activation, layers followed at run time, resizing, scale, bounds and scene checks.

#include "component_world.hpp"

#include <gtest/gtest.h>

namespace hc::test {
namespace {

// Height of whatever a downward ray at (x, z) hits first, or NaN.
float top_at(Physics& p, float x, float z, std::uint32_t mask = kDefaultRaycastLayers) {
    // The ray starts at y = 50 and reports the nearest hit, so a collider above that height is
    // missed and one beneath another stays hidden unless the mask leaves the upper one out.
    const auto hit = p.raycast({x, 50, z}, Vec3::down(), kUnlimited, mask);
    // NaN fails any EXPECT_NEAR, so a miss cannot pass for a height. Tests that want an empty spot
    // ask for std::isnan instead.
    return hit ? hit->point.y : std::nanf("");
}

constexpr const char* kCart = R"({"objects": [{"name": "Cart", "position": [0, 10, 0],
    "components": [{"type": "Rigidbody", "fields": {"use_gravity": false}},
                   {"type": "BoxCollider"}],
    "children": [
        {"name": "Load", "position": [3, 0, 0], "components": [{"type": "BoxCollider"}]},
        {"name": "Trailer", "position": [-3, 0, 0],
         "components": [{"type": "Rigidbody", "fields": {"use_gravity": false}},
                        {"type": "BoxCollider"}]}]}]})";

TEST(ColliderComponents, ChildCollidersJoinTheNearestBodyAndFollowIt) {
    PhysicsWorldTest t;
    t.load(kCart);
    auto& cart = t.get<Rigidbody>("/Cart");
    auto& load = t.get<BoxCollider>("/Cart/Load");
    EXPECT_EQ(load.attached_rigidbody(), &cart);
    EXPECT_EQ(t.get<BoxCollider>("/Cart/Trailer").attached_rigidbody(),
              &t.get<Rigidbody>("/Cart/Trailer"));
    // The two are the cart's own box and Load's. Trailer's box is left out although it is a
    // descendant, because its own body is nearer.
    EXPECT_EQ(cart.colliders().size(), 2u);

    cart.set_velocity({0, 0, 2});
    // One second at 2 m/s carries the cart from z = 0 to z = 2, and Load has to arrive there with
    // it.
    t.seconds(1);
    EXPECT_NEAR(t.object("/Cart/Load").transform().position().z, 2, 0.02f);
    // Load began at (3, 10, 0), so a hit at z = 2 shows that the physics shape moved along with
    // the transform.
    const auto hit = t.physics->raycast({3, 20, 2}, Vec3::down());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &load);
    EXPECT_EQ(hit->rigidbody, &cart);
    // For a collider that belongs to a body, the hit's transform is that of the body's object,
    // here Cart, and not that of the child that was struck.
    EXPECT_EQ(&hit->transform(), &t.object("/Cart").transform());

    // Moving the child moves its part of the body at once.
    t.object("/Cart/Load").transform().set_local_position({6, 0, 0});
    // No frame runs between the move and this ray. The cart is still at x = 0, so local x = 6 is
    // also world x = 6, and the old spot at x = 3 must now be empty.
    EXPECT_NEAR(top_at(*t.physics, 6, 2), 10.5f, 1e-3f);
    EXPECT_TRUE(std::isnan(top_at(*t.physics, 3, 2)));
}

TEST(ColliderComponents, ABodyGoingAwayLeavesItsCollidersToTheNextBodyUpOrStatic) {
    PhysicsWorldTest t;
    t.load(kCart);
    auto& trailer_box = t.get<BoxCollider>("/Cart/Trailer");
    // Switching off the component, not the object, keeps the trailer's box in the world, so it has
    // to find a new owner: the next enabled body up, which is Cart.
    t.get<Rigidbody>("/Cart/Trailer").set_enabled(false);
    EXPECT_EQ(trailer_box.attached_rigidbody(), &t.get<Rigidbody>("/Cart"));
    t.get<Rigidbody>("/Cart").set_enabled(false);
    EXPECT_EQ(trailer_box.attached_rigidbody(), nullptr);
    EXPECT_EQ(t.get<BoxCollider>("/Cart/Load").attached_rigidbody(), nullptr);
    EXPECT_EQ(t.physics->body_count(), 0u);
    // The count of 3 proves that losing the last body did not drop the colliders. They stay where
    // they were and can still be hit by rays.
    EXPECT_EQ(t.physics->collider_count(), 3u) << "static now";
    EXPECT_NEAR(top_at(*t.physics, 3, 0), 10.5f, 1e-3f);

    // Trailer's own body is still off, so its box joins the cart too. That makes three colliders
    // where the freshly loaded scene gave the cart two.
    t.get<Rigidbody>("/Cart").set_enabled(true);
    EXPECT_EQ(trailer_box.attached_rigidbody(), &t.get<Rigidbody>("/Cart"));
    EXPECT_EQ(t.get<Rigidbody>("/Cart").colliders().size(), 3u);
}

TEST(ColliderComponents, ReparentingMovesAColliderBetweenABodyAndTheStaticWorld) {
    PhysicsWorldTest t;
    t.load(R"({"objects": [{"name": "Cart", "position": [0, 10, 0],
        "components": [{"type": "Rigidbody", "fields": {"use_gravity": false}},
                       {"type": "BoxCollider"}]},
        {"name": "Sign", "position": [0, 12, 0], "components": [{"type": "BoxCollider"}]}]})");
    auto& sign = t.get<BoxCollider>("/Sign");
    Transform& cart = t.object("/Cart").transform();
    // Reparenting keeps the world position: Sign stays at y = 12 with its top at 12.5. Had the old
    // position been taken as local, it would have jumped to 22.
    t.object("/Sign").transform().set_parent(&cart);
    // Two frames of 1/60 s are longer than one 0.02 s physics step, so the new parent is checked
    // after the world has stepped.
    t.frames(2);
    EXPECT_EQ(sign.attached_rigidbody(), &t.get<Rigidbody>("/Cart"));
    t.get<Rigidbody>("/Cart").set_velocity({2, 0, 0});
    t.seconds(1);
    EXPECT_NEAR(top_at(*t.physics, 2, 0), 12.5f, 0.05f) << "carried by the cart";

    // Paths follow the hierarchy, so the sign is found under Cart now and at the root again
    // afterwards. The `sign` reference stays valid through both moves.
    t.object("/Cart/Sign").transform().set_parent(nullptr);
    // The cart keeps going at 2 m/s to about x = 4 in this second, so a sign still at x = 2 has
    // really been let go.
    t.seconds(1);
    EXPECT_EQ(sign.attached_rigidbody(), nullptr);
    EXPECT_NEAR(t.object("/Sign").transform().position().x, 2, 0.05f) << "left behind";
    EXPECT_NEAR(top_at(*t.physics, 2, 0), 12.5f, 0.05f);
}

TEST(ColliderComponents, DisablingAndDeactivatingTakeCollidersOutAndBack) {
    PhysicsWorldTest t;
    t.load(kCart);
    auto& load = t.get<BoxCollider>("/Cart/Load");
    // A disabled collider has to leave both the ray queries and its body's list, and enabling it
    // puts it back without a frame in between.
    load.set_enabled(false);
    EXPECT_TRUE(std::isnan(top_at(*t.physics, 3, 0)));
    EXPECT_EQ(t.get<Rigidbody>("/Cart").colliders().size(), 1u);
    load.set_enabled(true);
    EXPECT_NEAR(top_at(*t.physics, 3, 0), 10.5f, 1e-3f);

    // Deactivating the parent takes the whole subtree out: three colliders and two bodies, the
    // children's included. Reactivating restores the same components, so the `load` reference
    // taken earlier can still be used.
    t.object("/Cart").set_active(false);
    EXPECT_EQ(t.physics->collider_count(), 0u);
    EXPECT_EQ(t.physics->body_count(), 0u);
    t.object("/Cart").set_active(true);
    EXPECT_EQ(t.physics->collider_count(), 3u);
    EXPECT_EQ(t.physics->body_count(), 2u);
    EXPECT_EQ(load.attached_rigidbody(), &t.get<Rigidbody>("/Cart"));
}

TEST(ColliderComponents, TheObjectsLayerIsFollowedAtRunTime) {
    PhysicsWorldTest t;
    t.load(R"({"objects": [
        {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "fields": {"size": [100, 1, 100]}}]},
        {"name": "Box", "position": [0, 2, 0],
         "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]}]})");
    Physics& p = *t.physics;
    const std::uint32_t ground = p.layer_mask({"Ground"});
    // A mask has one bit per layer, so layer 12 alone gives 1 << 12.
    EXPECT_EQ(ground, 1u << 12);
    // The box hangs above the ground at this spot, so a height of 0 shows that the mask skipped
    // it. With the default mask the same ray stops at the box's top, 2 + 0.5 = 2.5.
    EXPECT_NEAR(top_at(p, 0, 0, ground), 0, 1e-3f);
    EXPECT_NEAR(top_at(p, 0, 0), 2.5f, 1e-3f);

    GameObject& box = t.object("/Box");
    box.set_layer(kIgnoreRaycastLayer);
    EXPECT_NEAR(top_at(p, 0, 0), 0, 1e-3f) << "the default mask leaves out Ignore Raycast";

    // If Vehicles were not layer 14, the box would go to layer 0, the ignored pair would not apply
    // to it and the last check would fail.
    box.set_layer(p.layer_mask({"Vehicles"}) == (1u << 14) ? 14 : 0);
    p.ignore_layer_collision(12, 14);
    // The pair was set as (12, 14) and is read as (14, 12), since the order of the two layers must
    // not matter.
    EXPECT_TRUE(p.layer_collision_ignored(14, 12));
    t.seconds(2);
    // A box held up by the ground would rest with its centre at 0.5, so anything below -5 means
    // that it passed through.
    EXPECT_LT(box.transform().position().y, -5.0f) << "falls through the ground";
}

TEST(ColliderComponents, TheSceneFilesIgnoredCollisionsHoldFromTheFirstStepButNotForQueries) {
    PhysicsWorldTest t;
    t.load(R"({"ignored_collisions": [["Vehicles", "*"]], "objects": [
        {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "fields": {"size": [100, 1, 100]}}]},
        {"name": "Box", "layer": "Vehicles", "position": [0, 2, 0],
         "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]}]})");
    Physics& p = *t.physics;
    // The "*" pairs Vehicles (14) with the other layers, here 0 and 12. Two layers that do not
    // include Vehicles, such as 12 and 0, still collide.
    EXPECT_TRUE(p.layer_collision_ignored(14, 0));
    EXPECT_TRUE(p.layer_collision_ignored(12, 14));
    EXPECT_FALSE(p.layer_collision_ignored(12, 0));
    // The ignored pairs govern contacts between bodies, while a ray goes by its mask alone, so the
    // box is found before it falls.
    EXPECT_NEAR(top_at(p, 0, 0, p.layer_mask({"Vehicles"})), 2.5f, 1e-3f) << "still found";
    t.seconds(2);
    EXPECT_LT(t.object("/Box").transform().position().y, -5.0f) << "falls through the ground";
    // Code can still change the table the file set.
    p.ignore_layer_collision(12, 14, false);
    EXPECT_FALSE(p.layer_collision_ignored(14, 12));
}

TEST(ColliderComponents, ResizingACapsuleTakesEffectAtOnceAndBadSizesAreRefused) {
    PhysicsWorldTest t;
    t.load(R"({"objects": [{"name": "Pillar",
        "components": [{"type": "CapsuleCollider", "fields": {"radius": 0.5, "height": 2}}]}]})");
    auto& capsule = t.get<CapsuleCollider>("/Pillar");
    // The height includes the round caps: 2 m centred on the origin puts the top at 1.
    EXPECT_NEAR(top_at(*t.physics, 0, 0), 1, 1e-3f);
    capsule.set_height(4);
    EXPECT_NEAR(top_at(*t.physics, 0, 0), 2, 1e-3f);
    capsule.set_radius(1);
    // With height 4 and radius 1 the upper cap's centre is at y = 2 - 1 = 1. At x = 0.9 the cap's
    // surface is sqrt(1 - 0.81), about 0.436, above that.
    EXPECT_NEAR(top_at(*t.physics, 0.9f, 0), 1 + std::sqrt(1 - 0.81f), 1e-3f);
    capsule.set_center({0, 1, 0});
    EXPECT_NEAR(top_at(*t.physics, 0, 0), 3, 1e-3f);
    capsule.set_direction(0);                           // lying along x: 4 m long, 1 m radius
    EXPECT_NEAR(top_at(*t.physics, 0.8f, 0), 2, 0.01f); // Bullet casts at capsules to ~1 cm
    // The core now runs from x = -1 to 1 at y = 1. At x = 1.5 the ray meets the end cap half a
    // metre past the core's end, so the surface is sqrt(1 - 0.25) above the core.
    EXPECT_NEAR(top_at(*t.physics, 1.5f, 0), 1 + std::sqrt(0.75f), 0.01f);

    // Clearing first lets the count of two below stand for exactly the two refusals.
    t.world.log().clear();
    capsule.set_height(-1);
    capsule.set_radius(std::nanf(""));
    // A refused value leaves the field as it was, so the last accepted height and radius remain.
    EXPECT_EQ(capsule.height, 4);
    EXPECT_EQ(capsule.radius, 1);
    EXPECT_EQ(t.world.log().lines().size(), 2u);
    EXPECT_TRUE(t.world.log().contains("/Pillar: CapsuleCollider height"));
}

TEST(ColliderComponents, ScaleTriggerFlagAndBounds) {
    PhysicsWorldTest t;
    t.load(R"({"objects": [{"name": "Crate", "position": [1, 0, 0], "scale": [2, 2, 2],
        "components": [{"type": "BoxCollider", "fields": {"center": [0, 0.5, 0]}}]}]})");
    auto& box = t.get<BoxCollider>("/Crate");
    // Scale acts on the offset as well as the size: the centre goes from 0.5 to 1 and the half
    // height from 0.5 to 1, which puts the top at 2.
    EXPECT_NEAR(top_at(*t.physics, 1, 0), 2, 1e-3f) << "1 m box centred 1 m up, doubled";
    const Bounds b = box.bounds();
    EXPECT_NEAR(b.min.x, 0, 1e-5f);
    EXPECT_NEAR(b.max.y, 2, 1e-5f);
    // The scaled box spans x 0 to 2, y 0 to 2 and z -1 to 1, so the nearest point to x = 5 is on
    // the face at x = 2. A point already inside comes back unchanged.
    EXPECT_EQ(box.closest_point({5, 1, 0}), (Vec3{2, 1, 0}));
    EXPECT_EQ(box.closest_point({1.5f, 1, 0.5f}), (Vec3{1.5f, 1, 0.5f})) << "inside";

    t.object("/Crate").transform().set_local_scale({1, 1, 1});
    EXPECT_NEAR(top_at(*t.physics, 1, 0), 1, 1e-3f);

    box.set_trigger(true);
    EXPECT_TRUE(box.trigger());
    EXPECT_NEAR(top_at(*t.physics, 1, 0), 1, 1e-3f) << "triggers are hit by default";
    // The crate is the sole collider here, so leaving triggers out must make the ray miss
    // altogether.
    EXPECT_FALSE(t.physics->raycast({1, 50, 0}, Vec3::down(), kUnlimited, kDefaultRaycastLayers,
                                    QueryTriggers::ignore));
}

TEST(ColliderComponents, ClosestPointsLieOnTheShapes) {
    PhysicsWorldTest t;
    t.load(R"({"objects": [
        {"name": "Ball", "position": [0, 1, 0],
         "components": [{"type": "SphereCollider", "fields": {"radius": 1}}]},
        {"name": "Pill", "position": [10, 0, 0], "rotation": [0, 0, 90],
         "components": [{"type": "CapsuleCollider", "fields": {"radius": 0.5, "height": 3}}]},
        {"name": "Crate", "position": [0, 0, 10], "rotation": [0, 45, 0],
         "components": [{"type": "BoxCollider", "fields": {"size": [2, 2, 2]}}]}]})");
    // This local helper hides the namespace's `near` and measures the length of the difference,
    // not each coordinate on its own.
    auto near = [](Vec3 a, Vec3 b) { return (a - b).magnitude() < 1e-4f; };
    // The offset from the centre is (3, 0, 4), 5 m long. Shortened to the radius of 1 it is (0.6,
    // 0, 0.8).
    EXPECT_TRUE(near(t.get<SphereCollider>("/Ball").closest_point({3, 1, 4}), {0.6f, 1, 0.8f}));
    // Lying along x once turned: its core runs from x = 9 to 11.
    EXPECT_TRUE(near(t.get<CapsuleCollider>("/Pill").closest_point({15, 0, 0}), {11.5f, 0, 0}));
    // x = 10.5 lies within the core, so the nearest point is straight above it at the radius, y =
    // 0.5, and not on an end cap.
    EXPECT_TRUE(
        near(t.get<CapsuleCollider>("/Pill").closest_point({10.5f, 3, 0}), {10.5f, 0.5f, 0}));
    // Half the diagonal of the 2 m square seen from above, which is how far a corner reaches once
    // the box is turned by 45 degrees.
    const float d = std::sqrt(2.0f);
    EXPECT_TRUE(near(t.get<BoxCollider>("/Crate").closest_point({-5, 0, 10}), {-d, 0, 10}))
        << "the turned box's corner";
}

TEST(ColliderComponents, ABodyOutOfTheWorldBoundsStopsUntilPlacedAgain) {
    // The usual fixture installs physics without a WorldDesc, so this test registers the types and
    // adds the service itself, both before the scene loads.
    register_physics_types();
    TestWorld world;
    WorldDesc desc;
    desc.bounds_min = {-50, -50, -50};
    desc.bounds_max = {50, 50, 50};
    world.scene().add_service(std::make_unique<Physics>(world.scene(), desc));
    world.load(R"({"objects": [{"name": "Rock",
        "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"}]}]})");
    Transform& rock = world.object("/Rock").transform();
    world.seconds(5);
    const float stopped = rock.position().y;
    EXPECT_LT(stopped, -45.0f) << "taken out once past the bounds";
    world.seconds(1);
    // Exact equality is meant: a body taken out of the simulation must not move at all.
    EXPECT_EQ(rock.position().y, stopped);
    // Placing the object back within the bounds resumes the simulation. Falling less than 5 m in
    // the next half second means an average below 10 m/s, so the speed of the long fall was not
    // carried over.
    rock.set_position({0, 10, 0});
    world.seconds(0.5);
    EXPECT_LT(rock.position().y, 10.0f);
    EXPECT_GT(rock.position().y, 5.0f);
}

// `expected` is either a message about the component or, when it starts with '/', a path further
// into it followed by the message.
struct BadCollider {
    Comp component;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing parameter as its JSON
// instead of raw bytes.
void PrintTo(const BadCollider& b, std::ostream* os) {
    *os << b.component.json();
}

class ColliderSceneChecks : public ::testing::TestWithParam<BadCollider> {};

TEST_P(ColliderSceneChecks, AreRefusedAtLoadWithThePlace) {
    PhysicsWorldTest t;
    // B is the second object and its Rigidbody comes first, so the component under test is at
    // /objects/1/components/1, the place the errors must name.
    const SceneData scene = SceneData().object(obj("A")).object(
        obj("B").add(comp("Rigidbody").field("use_gravity", false)).add(GetParam().component));
    try {
        t.load(scene);
        FAIL() << "accepted " << GetParam().component.json();
    } catch (const SceneLoadError& e) {
        // A place of its own ("/fields/...") or the component's.
        const std::string expected = GetParam().expected;
        // A plain message needs ": " in front, as in "components/1: radius: ...". A path is joined
        // directly, as in "components/1/fields/center/1: ...".
        EXPECT_EQ(std::string(e.what()), std::string("test.json: /objects/1/components/1") +
                                             (expected.starts_with('/') ? "" : ": ") + expected);
    }
    EXPECT_EQ(t.physics->collider_count(), 0u);
}

// The cases sit just outside what is allowed: 1e39 is beyond the largest float (about 3.4e38),
// direction 3 is one past z, and a mass of 0 is refused although sizes and drag may be 0.
INSTANTIATE_TEST_SUITE_P(
    Table, ColliderSceneChecks,
    ::testing::Values(
        BadCollider{comp("BoxCollider").field("size", Vec3{1, -1, 1}),
                    "size: three finite numbers >= 0"},
        BadCollider{comp("BoxCollider").field("center", list({0, Json::raw("1e39"), 0})),
                    "/fields/center/1: a number within the range of a float, not 1e+39"},
        BadCollider{comp("SphereCollider").field("radius", -0.5), "radius: a finite number >= 0"},
        BadCollider{comp("CapsuleCollider").field("height", -2), "height: a finite number >= 0"},
        BadCollider{comp("CapsuleCollider").field("radius", -1), "radius: a finite number >= 0"},
        BadCollider{comp("CapsuleCollider").field("direction", 3),
                    "direction: 0 (x), 1 (y) or 2 (z)"},
        BadCollider{comp("Rigidbody").field("mass", 0), "mass: a finite number above 0"},
        BadCollider{comp("Rigidbody").field("drag", -1), "drag: a finite number >= 0"}));

} // namespace
} // namespace hc::test
