// Physics: the wrapper against bare Bullet on the same city of 10,000 static boxes. Each
// benchmark times both sides in the same run and reports ours_ns / bare_ns (per query or
// step) and their ratio as counters; the benchmark's own time is ours. The Service variants
// go the way the game does: scene objects with collider and body components, queries and
// steps through the Physics service.

#include "platform/baselines/physics_reference.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/runtime.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace hc;
using Clock = std::chrono::steady_clock;

constexpr int kGrid = 100;   // 100 × 100 buildings
constexpr float kPitch = 12; // block pitch, m; streets 4 m wide
constexpr float kBlock = 8;
constexpr int kQueries = 4096; // distinct query inputs, cycled

float building_height(int i, int j) {
    const std::uint32_t h =
        static_cast<std::uint32_t>(i) * 73856093u ^ static_cast<std::uint32_t>(j) * 19349663u;
    return 6 + static_cast<float>(h % 35);
}

Vec3 block_centre(int i, int j) {
    return {(static_cast<float>(i) - kGrid / 2) * kPitch, 0,
            (static_cast<float>(j) - kGrid / 2) * kPitch};
}

template <class AddBox> void build_city(AddBox add) {
    add(Vec3{0, -0.5f, 0}, Vec3{kGrid * kPitch + 100, 1, kGrid * kPitch + 100});
    for (int i = 0; i < kGrid; ++i)
        for (int j = 0; j < kGrid; ++j) {
            const float h = building_height(i, j);
            add(block_centre(i, j) + Vec3{0, h / 2, 0}, Vec3{kBlock, h, kBlock});
        }
}

// Points along the middle of the streets.
std::vector<Vec3> street_points(int n, float y, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> cell(5, kGrid - 6);
    std::uniform_real_distribution<float> along(-kPitch / 2, kPitch / 2);
    std::vector<Vec3> out;
    for (int k = 0; k < n; ++k) {
        Vec3 p = block_centre(cell(rng), cell(rng)) + Vec3{kPitch / 2, y, 0};
        if (k % 2)
            p = Vec3{p.z, y, p.x}; // a street along x instead of z
        p += k % 2 ? Vec3{along(rng), 0, 0} : Vec3{0, 0, along(rng)};
        out.push_back(p);
    }
    return out;
}

std::vector<Vec3> flat_directions(int n, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> angle(0, 2 * kPi);
    std::vector<Vec3> out;
    for (int k = 0; k < n; ++k) {
        const float a = angle(rng);
        out.push_back({std::cos(a), 0, std::sin(a)});
    }
    return out;
}

PhysicsWorld& city() {
    static PhysicsWorld world = [] {
        PhysicsWorld w;
        build_city([&](Vec3 c, Vec3 size) {
            ColliderDesc d;
            d.shape.size = size;
            d.pose.position = c;
            w.create_collider(d);
        });
        return w;
    }();
    return world;
}

double ns(Clock::duration d) {
    return std::chrono::duration<double, std::nano>(d).count();
}

// Runs batches of `ours` then `bare` queries; both return 1 for a hit.
template <class Ours, class Bare>
void compare(benchmark::State& state, int batch, Ours&& ours, Bare&& bare) {
    double ours_ns = 0, bare_ns = 0;
    std::int64_t n = 0, ours_hits = 0, bare_hits = 0;
    int next = 0;
    for (auto _ : state) {
        const int first = next;
        const auto t0 = Clock::now();
        for (int i = 0; i < batch; ++i)
            ours_hits += ours((first + i) % kQueries);
        const auto t1 = Clock::now();
        for (int i = 0; i < batch; ++i)
            bare_hits += bare((first + i) % kQueries);
        const auto t2 = Clock::now();
        next = (first + batch) % kQueries;
        ours_ns += ns(t1 - t0);
        bare_ns += ns(t2 - t1);
        n += batch;
        state.SetIterationTime(ns(t1 - t0) * 1e-9);
    }
    const double count = static_cast<double>(n);
    state.counters["ours_ns"] = ours_ns / count;
    state.counters["bare_ns"] = bare_ns / count;
    state.counters["ratio"] = ours_ns / bare_ns;
    state.counters["ours_hit_rate"] = static_cast<double>(ours_hits) / count;
    state.counters["bare_hit_rate"] = static_cast<double>(bare_hits) / count;
}

void BM_PhysicsRaycast50m(benchmark::State& state) {
    PhysicsWorld& w = city();
    const auto from = street_points(kQueries, 1.5f, 1);
    const auto dir = flat_directions(kQueries, 2);
    compare(
        state, 256, [&](int i) { return w.raycast(from[i], dir[i], 50) ? 1 : 0; },
        [&](int i) { return physics_reference::raycast(w, from[i], from[i] + dir[i] * 50); });
}
BENCHMARK(BM_PhysicsRaycast50m)->UseManualTime();

void BM_PhysicsGroundProbe2m(benchmark::State& state) {
    PhysicsWorld& w = city();
    const auto from = street_points(kQueries, 1.0f, 3);
    compare(
        state, 256, [&](int i) { return w.raycast(from[i], Vec3::down(), 2) ? 1 : 0; },
        [&](int i) { return physics_reference::raycast(w, from[i], from[i] + Vec3::down() * 2); });
}
BENCHMARK(BM_PhysicsGroundProbe2m)->UseManualTime();

void BM_PhysicsOverlapSphere3m(benchmark::State& state) {
    PhysicsWorld& w = city();
    const auto at = street_points(kQueries, 1.0f, 4);
    std::vector<OverlapHit> hits;
    hits.reserve(64);
    compare(
        state, 256, [&](int i) { return static_cast<int>(w.overlap_sphere(at[i], 3, hits)); },
        [&](int i) { return physics_reference::overlap_sphere(w, at[i], 3); });
}
BENCHMARK(BM_PhysicsOverlapSphere3m)->UseManualTime();

// A step of the city with `bodies` never-sleeping boxes resting on the streets.
void step_city(benchmark::State& state, int bodies, bool bare_broadphase_statics) {
    PhysicsWorld ours;
    physics_reference::BareWorld bare(bare_broadphase_statics);
    build_city([&](Vec3 c, Vec3 size) {
        ColliderDesc d;
        d.shape.size = size;
        d.pose.position = c;
        ours.create_collider(d);
        bare.add_static_box(c, size);
    });
    for (const Vec3& p : street_points(bodies, 0.5f, 5)) {
        BodyDesc bd;
        bd.pose.position = p;
        bd.can_sleep = false;
        const BodyId b = ours.create_body(bd);
        ColliderDesc cd;
        cd.body = b;
        ours.create_collider(cd);
        bare.add_dynamic_box(p, {1, 1, 1}, 1);
    }
    for (int i = 0; i < 50; ++i) { // settle the contacts
        ours.step(0.02f);
        bare.step(0.02f);
    }
    compare(
        state, 1,
        [&](int) {
            ours.step(0.02f);
            return 1;
        },
        [&](int) {
            bare.step(0.02f);
            return 1;
        });
}

// Against bare Bullet with its statics as sleeping world objects, the usual tuning.
void BM_PhysicsStepCity100Bodies(benchmark::State& state) {
    step_city(state, 100, false);
}
BENCHMARK(BM_PhysicsStepCity100Bodies)->UseManualTime();

void BM_PhysicsStepCityStaticsOnly(benchmark::State& state) {
    step_city(state, 0, false);
}
BENCHMARK(BM_PhysicsStepCityStaticsOnly)->UseManualTime();

// Against bare Bullet holding its statics the same way as the wrapper: what the wrapper itself
// adds per step (drag, events, write-back lists).
void BM_PhysicsStepCity100BodiesSameStatics(benchmark::State& state) {
    step_city(state, 100, true);
}
BENCHMARK(BM_PhysicsStepCity100BodiesSameStatics)->UseManualTime();

// Ragdolls of seven boxes held by six cone and twist joints, lying crumpled in the streets and
// kept awake on both sides. Bare Bullet steps once; ours cuts each step into `substeps` parts
// while joints act on awake bodies, which is what keeps knocked limbs near their limits.
struct LimbLayout {
    int parent;
    Vec3 offset; // from the parent's centre
    Vec3 size;
    float mass;
    Vec3 anchor; // in the limb's frame
};
constexpr LimbLayout kLimbs[] = {
    {-1, {0, 0, 0}, {0.4f, 0.25f, 0.25f}, 3, {}},
    {0, {0, 0.35f, 0}, {0.35f, 0.4f, 0.2f}, 3, {0, -0.2f, 0}},
    {1, {0, 0.35f, 0}, {0.2f, 0.2f, 0.2f}, 1, {0, -0.15f, 0}},
    {0, {-0.12f, -0.35f, 0}, {0.16f, 0.45f, 0.16f}, 2, {0, 0.22f, 0}},
    {3, {0, -0.46f, 0}, {0.14f, 0.45f, 0.14f}, 1, {0, 0.23f, 0}},
    {0, {0.12f, -0.35f, 0}, {0.16f, 0.45f, 0.16f}, 2, {0, 0.22f, 0}},
    {5, {0, -0.46f, 0}, {0.14f, 0.45f, 0.14f}, 1, {0, 0.23f, 0}},
};

void step_ragdolls(benchmark::State& state, int ragdolls, int substeps) {
    WorldDesc desc;
    desc.joint_substeps = substeps;
    PhysicsWorld ours(desc);
    physics_reference::BareWorld bare(false);
    build_city([&](Vec3 c, Vec3 size) {
        ColliderDesc d;
        d.shape.size = size;
        d.pose.position = c;
        ours.create_collider(d);
        bare.add_static_box(c, size);
    });
    const float swing = 30 * kDeg2Rad, twist = 20 * kDeg2Rad;
    // Twist along y, swing about x: the frame ours makes from those axes.
    const Quat frame = Quat::look_rotation({1, 0, 0}, {0, 0, 1});
    for (const Vec3& at : street_points(ragdolls, 1.2f, 6)) {
        BodyId ids[std::size(kLimbs)];
        std::size_t bare_ids[std::size(kLimbs)];
        Vec3 centres[std::size(kLimbs)];
        for (std::size_t i = 0; i < std::size(kLimbs); ++i) {
            const LimbLayout& l = kLimbs[i];
            centres[i] = l.parent < 0 ? at : centres[l.parent] + l.offset;
            BodyDesc bd;
            bd.pose.position = centres[i];
            bd.mass = l.mass;
            bd.can_sleep = false;
            ids[i] = ours.create_body(bd);
            ColliderDesc cd;
            cd.body = ids[i];
            cd.shape.size = l.size;
            ours.create_collider(cd);
            bare_ids[i] = bare.add_dynamic_box(centres[i], l.size, l.mass);
            if (l.parent < 0)
                continue;
            JointDesc jd;
            jd.body = ids[i];
            jd.connected = ids[l.parent];
            jd.anchor = l.anchor;
            jd.axis = {0, 1, 0};
            jd.swing_axis = {1, 0, 0};
            jd.low_twist = -twist;
            jd.high_twist = twist;
            jd.swing1 = jd.swing2 = swing;
            ours.create_joint(jd);
            bare.add_joint(bare_ids[i], bare_ids[l.parent], centres[i] + l.anchor, frame, swing,
                           swing, twist);
        }
    }
    for (int i = 0; i < 50; ++i) { // fall and crumple
        ours.step(0.02f);
        bare.step(0.02f);
    }
    compare(
        state, 1,
        [&](int) {
            ours.step(0.02f);
            return 1;
        },
        [&](int) {
            bare.step(0.02f);
            return 1;
        });
}

void BM_PhysicsStepCity20Ragdolls(benchmark::State& state) {
    step_ragdolls(state, 20, WorldDesc{}.joint_substeps);
}
BENCHMARK(BM_PhysicsStepCity20Ragdolls)->UseManualTime();

// The same without cutting the step: what the wrapper adds to the joints alone.
void BM_PhysicsStepCity20RagdollsOneStep(benchmark::State& state) {
    step_ragdolls(state, 20, 1);
}
BENCHMARK(BM_PhysicsStepCity20RagdollsOneStep)->UseManualTime();

// ---- through the Physics service and components ----------------------------------------

// A scene holding the city as objects with box colliders, built under an inactive root and
// activated in one go as a scene load does.
struct ServiceCity {
    Runtime runtime{RuntimeOptions{}};
    Physics* physics = nullptr;
    std::vector<Rigidbody*> bodies;
    std::vector<Rigidbody*> cars; // 2 × 0.6 × 4 m chassis over the streets, standing still

    explicit ServiceCity(int body_count = 0, int car_count = 0) {
        register_physics_types();
        Scene& scene = runtime.scene();
        physics = &scene.add_service(std::make_unique<Physics>(scene));
        GameObject& city = scene.create_object("City");
        city.set_active(false);
        build_city([&](Vec3 c, Vec3 size) {
            GameObject& o = scene.create_object("Block", &city.transform());
            o.transform().set_position(c);
            o.add_component<BoxCollider>().size = size;
        });
        for (const Vec3& p : street_points(body_count, 0.5f, 5)) {
            GameObject& o = scene.create_object("Crate", &city.transform());
            o.transform().set_position(p);
            bodies.push_back(&o.add_component<Rigidbody>());
            o.add_component<BoxCollider>();
        }
        for (const Vec3& p : street_points(car_count, 0.8f, 7)) {
            GameObject& o = scene.create_object("Car", &city.transform());
            o.transform().set_position(p);
            Rigidbody& rb = o.add_component<Rigidbody>();
            rb.is_kinematic = true;
            cars.push_back(&rb);
            o.add_component<BoxCollider>().size = {2, 0.6f, 4};
        }
        city.set_active(true);
        physics->physics_step(scene, 0.02f); // takes in the newly watched transforms
    }

    void step() {
        // The bench's bodies stay awake as the bare world's do (the game's moving ones are).
        for (Rigidbody* b : bodies)
            b->wake_up();
        physics->physics_step(runtime.scene(), 0.02f);
    }
};

ServiceCity& service_city() {
    static ServiceCity city;
    return city;
}

void BM_PhysicsServiceRaycast50m(benchmark::State& state) {
    Physics& p = *service_city().physics;
    const auto from = street_points(kQueries, 1.5f, 1);
    const auto dir = flat_directions(kQueries, 2);
    compare(
        state, 256, [&](int i) { return p.raycast(from[i], dir[i], 50) ? 1 : 0; },
        [&](int i) {
            return physics_reference::raycast(p.world(), from[i], from[i] + dir[i] * 50);
        });
}
BENCHMARK(BM_PhysicsServiceRaycast50m)->UseManualTime();

void BM_PhysicsServiceGroundProbe2m(benchmark::State& state) {
    Physics& p = *service_city().physics;
    const auto from = street_points(kQueries, 1.0f, 3);
    compare(
        state, 256, [&](int i) { return p.raycast(from[i], Vec3::down(), 2) ? 1 : 0; },
        [&](int i) {
            return physics_reference::raycast(p.world(), from[i], from[i] + Vec3::down() * 2);
        });
}
BENCHMARK(BM_PhysicsServiceGroundProbe2m)->UseManualTime();

// Four wheel rays per car, each from a wheel's centre 1.5 m down past the tyre, leaving the
// car's own colliders out: through the service against bare Bullet with a callback that skips
// the car's body.
void BM_PhysicsServiceWheelRays(benchmark::State& state) {
    static ServiceCity city(0, 256);
    Physics& p = *city.physics;
    const Vec3 wheels[] = {
        {-0.8f, -0.2f, 1.4f}, {0.8f, -0.2f, 1.4f}, {-0.8f, -0.2f, -1.4f}, {0.8f, -0.2f, -1.4f}};
    compare(
        state, 256,
        [&](int i) {
            const Rigidbody* car = city.cars[static_cast<std::size_t>(i / 4) % city.cars.size()];
            const Vec3 from = car->position() + wheels[i % 4];
            return p.raycast(from, Vec3::down(), 1.5f, kDefaultRaycastLayers,
                             QueryTriggers::collide, car)
                       ? 1
                       : 0;
        },
        [&](int i) {
            const Rigidbody* car = city.cars[static_cast<std::size_t>(i / 4) % city.cars.size()];
            const Vec3 from = car->position() + wheels[i % 4];
            return physics_reference::raycast_skipping(p.world(), from, from + Vec3::down() * 1.5f,
                                                       car->id())
                       ? 1
                       : 0;
        });
}
BENCHMARK(BM_PhysicsServiceWheelRays)->UseManualTime();

void BM_PhysicsServiceOverlapSphere3m(benchmark::State& state) {
    Physics& p = *service_city().physics;
    const auto at = street_points(kQueries, 1.0f, 4);
    std::vector<Collider*> found;
    found.reserve(64);
    compare(
        state, 256, [&](int i) { return static_cast<int>(p.overlap_sphere(at[i], 3, found)); },
        [&](int i) { return physics_reference::overlap_sphere(p.world(), at[i], 3); });
}
BENCHMARK(BM_PhysicsServiceOverlapSphere3m)->UseManualTime();

// A step through the service (transform sync, step, write-back, callbacks) against bare
// Bullet with its statics as sleeping world objects.
void service_step_city(benchmark::State& state, int bodies) {
    ServiceCity ours(bodies);
    physics_reference::BareWorld bare(false);
    build_city([&](Vec3 c, Vec3 size) { bare.add_static_box(c, size); });
    for (const Vec3& p : street_points(bodies, 0.5f, 5))
        bare.add_dynamic_box(p, {1, 1, 1}, 1);
    for (int i = 0; i < 50; ++i) { // settle the contacts
        ours.step();
        bare.step(0.02f);
    }
    compare(
        state, 1,
        [&](int) {
            ours.step();
            return 1;
        },
        [&](int) {
            bare.step(0.02f);
            return 1;
        });
}

void BM_PhysicsServiceStepCity100Bodies(benchmark::State& state) {
    service_step_city(state, 100);
}
BENCHMARK(BM_PhysicsServiceStepCity100Bodies)->UseManualTime();

void BM_PhysicsServiceStepCityStaticsOnly(benchmark::State& state) {
    service_step_city(state, 0);
}
BENCHMARK(BM_PhysicsServiceStepCityStaticsOnly)->UseManualTime();

} // namespace
