// Queries through the Physics service: hits come back as components, nearest first, filtered
// by layer masks and the trigger choice, and allocate nothing once the buffers have grown.
// Counts every operator new in this test program.

#include "component_world.hpp"
#include "support/allocation_counter.hpp"

#include <gtest/gtest.h>

namespace hc::test {
namespace {

// Along +z from the origin at 1 m height: an ignore-raycast post, a trigger zone, a wall and a
// crate with a body, on a ground.
constexpr const char* kStreet = R"({"objects": [
    {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "fields": {"size": [100, 1, 100]}}]},
    {"name": "Post", "layer": "Ignore Raycast", "position": [0, 1, 2],
     "components": [{"type": "BoxCollider", "fields": {"size": [0.2, 2, 0.2]}}]},
    {"name": "Zone", "position": [0, 1, 3],
     "components": [{"type": "BoxCollider", "fields": {"is_trigger": true}}]},
    {"name": "Wall", "position": [0, 1, 5],
     "components": [{"type": "BoxCollider", "fields": {"size": [4, 2, 1]}}]},
    {"name": "Crate", "position": [0, 1, 8],
     "components": [{"type": "Rigidbody", "fields": {"is_kinematic": true}},
                    {"type": "SphereCollider"}]}
]})";

// Gives the hits' object names in the order of the buffer, so comparing the lists checks the
// sorting as well as the contents.
std::vector<std::string> names(const std::vector<Physics::Hit>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits)
        out.push_back(h.collider->game_object().name());
    return out;
}

std::vector<std::string> names(const std::vector<Collider*>& colliders) {
    std::vector<std::string> out;
    for (const Collider* c : colliders)
        out.push_back(c->game_object().name());
    return out;
}

// A car over a ground: a chassis box with a bumper below the wheel line, a wheel sphere and a
// trigger around it.
constexpr const char* kCar = R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "fields": {"size": [100, 1, 100]}}]},
    {"name": "Car", "position": [0, 1, 0],
     "components": [{"type": "Rigidbody", "fields": {"is_kinematic": true}},
                    {"type": "BoxCollider", "fields": {"size": [2, 0.5, 4]}}],
     "children": [
        {"name": "Bumper", "position": [0, -0.5, 2],
         "components": [{"type": "BoxCollider", "fields": {"size": [2, 0.2, 0.2]}}]},
        {"name": "Wheel", "position": [0.8, -0.3, 1.5],
         "components": [{"type": "SphereCollider", "fields": {"radius": 0.35}}]},
        {"name": "Door zone", "position": [1.5, 0, 0],
         "components": [{"type": "SphereCollider", "fields": {"is_trigger": true,
                                                              "radius": 1}}]}]},
    {"name": "Other car", "position": [0, 1, 10],
     "components": [{"type": "Rigidbody", "fields": {"is_kinematic": true}},
                    {"type": "BoxCollider", "fields": {"size": [2, 0.5, 4]}}]}
]})";

// Casts the same rays with and without the car's Rigidbody as the last argument. Child positions
// are relative to the car at y = 1: the bumper's centre is at (0, 0.5, 2), the wheel's at (0.8,
// 0.7, 1.5) and the door zone's at (1.5, 1, 0). The colliders on the children count as the car's
// own, so leaving out the one body must drop them all.
TEST(QueryComponents, ABodysOwnCollidersCanBeLeftOutOfAQuery) {
    PhysicsWorldTest t;
    t.load(kCar);
    Physics& p = *t.physics;
    const Rigidbody* car = &t.get<Rigidbody>("/Car");
    // Down through the bumper: the car's own collider unless the car is left out.
    const Vec3 above_bumper{0, 3, 2.05f};
    // z = 2.05 is past the chassis, which ends at 2, but within the bumper, which ends at 2.1. The
    // bumper is therefore the first thing below.
    EXPECT_EQ(p.raycast(above_bumper, Vec3::down())->collider->game_object().name(), "Bumper");
    auto hit = p.raycast(above_bumper, Vec3::down(), kUnlimited, kDefaultRaycastLayers,
                         QueryTriggers::collide, car);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->game_object().name(), "Ground");
    // From y = 3 to the ground's top at 0, with the bumper passed through.
    EXPECT_NEAR(hit->distance, 3, 1e-4f);

    std::vector<Physics::Hit> hits;
    // At x = 1.5 the ray passes beside the chassis (to x = 1) and the wheel (to x = 1.15). The
    // door zone is the one part of the car it can meet, which makes this a test of triggers alone.
    p.raycast_all({1.5f, 3, 0}, Vec3::down(), kUnlimited, hits, kDefaultRaycastLayers,
                  QueryTriggers::collide, car);
    EXPECT_EQ(names(hits), (std::vector<std::string>{"Ground"})) << "its trigger is left out too";
    p.raycast_all({1.5f, 3, 0}, Vec3::down(), kUnlimited, hits);
    EXPECT_EQ(names(hits), (std::vector<std::string>{"Door zone", "Ground"}));

    // The wheel's ray from its centre: the wheel itself is never seen from inside, the ground
    // is 0.35 below the wheel's bottom.
    hit = p.raycast({0.8f, 0.7f, 1.5f}, Vec3::down(), kUnlimited, kDefaultRaycastLayers,
                    QueryTriggers::collide, car);
    ASSERT_TRUE(hit);
    // The wheel's radius of 0.35 plus the 0.35 of clearance below it.
    EXPECT_NEAR(hit->distance, 0.7f, 1e-4f);

    // Only the one body is left out: the other car is still met.
    hit = p.sphere_cast({0, 1, -5}, 0.3f, Vec3::forward(), kUnlimited, kDefaultRaycastLayers,
                        QueryTriggers::collide, car);
    // The sweep starts behind the first car and would touch its chassis at z = -2 if that car
    // counted. The sphere's lowest point is at 0.7, so it does not brush the ground on the way to
    // the second car.
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->game_object().name(), "Other car");
}

// Uses the default layers, which leave out Ignore Raycast, and the default trigger choice, which
// counts triggers. Each further call changes the mask, the trigger choice or the reach and shows
// what that adds or takes away.
TEST(QueryComponents, RaysFindTheNearestOrEveryHitAsComponents) {
    PhysicsWorldTest t;
    t.load(kStreet);
    Physics& p = *t.physics;
    const Vec3 from{0, 1, 0};

    auto hit = p.raycast(from, Vec3::forward());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &t.get<BoxCollider>("/Zone")) << "the post is on Ignore Raycast";
    // The zone gives no size, and the distance shows the default of 1: its centre at 3 less a half
    // is 2.5.
    EXPECT_NEAR(hit->distance, 2.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1, 1e-3f);

    hit =
        p.raycast(from, Vec3::forward(), kUnlimited, kDefaultRaycastLayers, QueryTriggers::ignore);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &t.get<BoxCollider>("/Wall"));
    // The wall has a collider but no Rigidbody, so the hit has a null one and its transform is
    // that of the wall's own object. The crate further down is the case with a body.
    EXPECT_EQ(hit->rigidbody, nullptr);
    EXPECT_EQ(&hit->transform(), &t.object("/Wall").transform());
    // The wall's face is at 5 - 0.5 = 4.5, beyond the limit of 4.
    EXPECT_FALSE(p.raycast(from, Vec3::forward(), 4, kDefaultRaycastLayers, QueryTriggers::ignore))
        << "short of the wall";

    std::vector<Physics::Hit> all;
    // The post is missing from these three because of its layer. With kAllLayers below it comes
    // back as a fourth hit, and first, since it is nearest.
    EXPECT_EQ(p.raycast_all(from, Vec3::forward(), 20, all), 3u);
    EXPECT_EQ(names(all), (std::vector<std::string>{"Zone", "Wall", "Crate"}));
    EXPECT_EQ(all[2].rigidbody, &t.get<Rigidbody>("/Crate"));
    EXPECT_EQ(p.raycast_all(from, Vec3::forward(), 20, all, kAllLayers), 4u);
    EXPECT_EQ(all[0].collider->game_object().name(), "Post");
    // The ray runs level 1 m above the ground, so a mask of the ground's layer alone finds
    // nothing. The buffer held four hits before this call.
    EXPECT_EQ(p.raycast_all(from, Vec3::forward(), 20, all, p.layer_mask({"Ground"})), 0u);

    // Several layer names join into one mask; the ground is found although nothing in this scene
    // is on the second layer.
    hit = p.raycast({0, 5, 0}, Vec3::down(), kUnlimited, p.layer_mask({"Ground", "Water"}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->game_object().name(), "Ground");
}

TEST(QueryComponents, SphereCastsAndOverlaps) {
    PhysicsWorldTest t;
    t.load(kStreet);
    Physics& p = *t.physics;

    const auto hit = p.sphere_cast({0, 1, 0}, 0.5f, Vec3::forward(), kUnlimited,
                                   kDefaultRaycastLayers, QueryTriggers::ignore);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->game_object().name(), "Wall");
    // The wall's face at 4.5 less the sphere's radius of 0.5.
    EXPECT_NEAR(hit->distance, 4, 0.01f);

    std::vector<Collider*> found;
    // The default mask for overlaps takes in the post, unlike the one for rays, so code that wants
    // the ray layers must pass them, as the last call here does. The nearest points are about 0.86
    // away on the wall, 1.04 on the zone and 1.77 on the post, which gives the order. The ground
    // is 2.5 below, out of reach.
    EXPECT_EQ(p.overlap_sphere({0, 2.5f, 3.8f}, 2, found), 3u);
    EXPECT_EQ(names(found), (std::vector<std::string>{"Wall", "Zone", "Post"}));
    p.overlap_sphere({0, 2.5f, 3.8f}, 2, found, kAllLayers, QueryTriggers::ignore);
    EXPECT_EQ(names(found), (std::vector<std::string>{"Wall", "Post"}));
    p.overlap_sphere({0, 2.5f, 3.8f}, 2, found, kDefaultRaycastLayers);
    EXPECT_EQ(names(found), (std::vector<std::string>{"Wall", "Zone"}));
}

TEST(QueryComponents, StaticBoxesAndBodyBoxesAreHitAlike) {
    // Static boxes take a quicker ray test than boxes of bodies; both give the same answer.
    PhysicsWorldTest t;
    // The two boxes have the same size and rotation and differ just by 20 along z. Shifting a ray
    // by that offset must therefore give the same distance and normal, and a point shifted by the
    // same amount. The limit of 10 keeps a ray cast at one box from reaching the other.
    t.load(R"({"objects": [
        {"name": "Static", "rotation": [0, 45, 30],
         "components": [{"type": "BoxCollider", "fields": {"size": [2, 1, 3]}}]},
        {"name": "Body", "position": [0, 0, 20], "rotation": [0, 45, 30],
         "components": [{"type": "Rigidbody", "fields": {"is_kinematic": true}},
                        {"type": "BoxCollider", "fields": {"size": [2, 1, 3]}}]}]})");
    Physics& p = *t.physics;
    const Vec3 offset{0, 0, 20};
    int hits = 0;
    for (const auto& [from, dir] : {std::pair{Vec3{-5, 0.2f, 0.3f}, Vec3{1, 0, 0}},
                                    std::pair{Vec3{0.1f, 5, -0.2f}, Vec3{0, -1, 0}},
                                    std::pair{Vec3{3, 2, 1}, Vec3{-1, -0.7f, -0.2f}},
                                    std::pair{Vec3{0, 0, 0}, Vec3{1, 0, 0}}}) {
        const auto a = p.raycast(from, dir, 10);
        const auto b = p.raycast(from + offset, dir, 10);
        // An assertion that ends the test, because b is read below whenever a has a value.
        ASSERT_EQ(a.has_value(), b.has_value());
        if (!a)
            continue; // from inside: neither is seen
        ++hits;
        EXPECT_EQ(a->collider->game_object().name(), "Static");
        EXPECT_NEAR(a->distance, b->distance, 0.01f);
        EXPECT_TRUE((a->point + offset - b->point).magnitude() < 0.01f);
        // A dot product above 0.999 allows the two normals to differ by about 2.6 degrees.
        EXPECT_GT(dot(a->normal, b->normal), 0.999f);
    }
    // Three of the four rays start outside the box. Without this count the loop would also pass if
    // neither box were ever hit.
    EXPECT_EQ(hits, 3);
    EXPECT_FALSE(p.raycast({0, 0, 0}, {1, 0, 0}, 10)) << "rays do not see what they start in";
}

TEST(QueryComponents, NonFiniteInputFindsNothing) {
    PhysicsWorldTest t;
    t.load(kStreet);
    Physics& p = *t.physics;
    const float nan = std::nanf(""), inf = kUnlimited;
    // Both buffers start with three entries so that the emptiness checks prove a refused query
    // clears old results. Starting them empty would prove nothing.
    std::vector<Physics::Hit> all(3);
    std::vector<Collider*> found(3);
    // The last pair is finite but has a zero direction, which has to be refused like the others.
    for (const auto& [origin, dir] :
         {std::pair{Vec3{nan, 1, 0}, Vec3::forward()}, std::pair{Vec3{0, 1, 0}, Vec3{0, 0, inf}},
          std::pair{Vec3{0, inf, 0}, Vec3::down()}, std::pair{Vec3{0, 1, 0}, Vec3{}}}) {
        EXPECT_FALSE(p.raycast(origin, dir));
        EXPECT_FALSE(p.sphere_cast(origin, 0.5f, dir));
        EXPECT_EQ(p.raycast_all(origin, dir, 100, all), 0u);
        EXPECT_TRUE(all.empty());
    }
    EXPECT_EQ(p.overlap_sphere({nan, 0, 0}, 1, found), 0u);
    EXPECT_TRUE(found.empty());
}

TEST(QueryComponents, AllocateNothingOnceTheBuffersHaveGrown) {
    PhysicsWorldTest t;
    t.load(kStreet);
    Physics& p = *t.physics;
    std::vector<Physics::Hit> all;
    std::vector<Collider*> found;
    // Holds no test macros and reuses the two outer buffers, so allocations counted around it come
    // from the queries. Each x from 0 to 0.98 is queried in all four ways.
    auto run = [&] {
        int hits = 0;
        for (int i = 0; i < 50; ++i) {
            const float x = 0.02f * static_cast<float>(i);
            hits += p.raycast({x, 1, 0}, Vec3::forward()) ? 1 : 0;
            hits += static_cast<int>(p.raycast_all({x, 1, 0}, Vec3::forward(), 20, all));
            hits += p.sphere_cast({x, 1, 0}, 0.3f, Vec3::forward()) ? 1 : 0;
            hits += static_cast<int>(p.overlap_sphere({x, 1.5f, 4}, 1.2f, found));
        }
        return hits;
    };
    // The warm-up: it makes the same 50 rounds as the measured run, so the buffers have reached
    // the size they need.
    run();
    t.object("/Crate").transform().translate({0, 0, 1}); // queries apply moved transforms first
    // Read after the move, so that anything the move itself allocates is not counted, while
    // applying it inside the first query is.
    const long before = allocations();
    const int hits = run();
    EXPECT_EQ(allocations() - before, 0);
    // Shows that the measured run did real work. The wall spans x = -2 to 2, so each of the four
    // queries finds something at every x, which gives 200; the rest has to come from the zone and
    // the crate as further hits.
    EXPECT_GT(hits, 300);
}

} // namespace
} // namespace hc::test
