// Navigation: the mesh of a 400 m by 400 m city built tile by tile on every core and loaded
// from its cache, and NavCrowd's update of 500 walkers held against a bare crowd on the same
// mesh, both timed in the same run. The same through the scene: the city as collider objects
// whose mesh the Navigation service builds and caches at load, and 500 NavMeshAgent objects
// moved by the service's frame update, held against a bare crowd on the service's mesh.

#include "platform/baselines/nav_baseline.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/runtime.hpp"
#include "platform/core/scene.hpp"
#include "platform/navigation/nav_crowd.hpp"
#include "platform/navigation/nav_mesh.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/navigation/nav_mesh_area.hpp"
#include "platform/navigation/navigation.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/storage/storage.hpp"
#include "support/temp_folder.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Blocks of 38 m on a 50 m grid, streets 12 m wide. Each block has a raised pavement and four
// buildings with yards between them.
template <class Ground, class Box> void city_layout(Ground&& ground, Box&& box) {
    ground();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> height(8, 40), inset(1.5f, 4);
    for (int bx = 0; bx < 8; ++bx) {
        for (int bz = 0; bz < 8; ++bz) {
            const float x0 = 12 + bx * 50.0f, z0 = 12 + bz * 50.0f;
            box(hc::NavBox{{x0 + 19, 0.075f, z0 + 19}, {19, 0.075f, 19}, {}, 0}); // pavement
            for (int q = 0; q < 4; ++q) {
                const float cx = x0 + 9.5f + (q % 2) * 19, cz = z0 + 9.5f + (q / 2) * 19;
                const float h = height(rng), half = 9.5f - inset(rng);
                box(hc::NavBox{
                    {cx, 0.15f + h / 2, cz}, {half, h / 2, half}, {}, hc::kNavNotWalkable});
            }
        }
    }
}

hc::NavGeometry city() {
    hc::NavGeometry g;
    city_layout([&] { g.add_ground(0, 0, 400, 400); }, [&](const hc::NavBox& b) { g.add_box(b); });
    return g;
}

// One cache folder shared by the benchmarks of a run, removed when the run ends.
std::filesystem::path bench_dir() {
    static const hc::test::TempFolder folder("nav-bench");
    return folder.path();
}

void BM_CityBuildAllCores(benchmark::State& state) {
    const hc::NavGeometry g = city();
    hc::NavBuildStats stats;
    for (auto _ : state) {
        const hc::NavMesh mesh = hc::NavMesh::build(g);
        stats = mesh.stats();
    }
    state.counters["build_ms"] = stats.seconds * 1000;
    state.counters["tiles"] = stats.tiles_x * stats.tiles_y;
    state.counters["layers"] = stats.tile_layers;
    state.counters["polygons"] = stats.polygons;
    state.counters["threads"] = std::thread::hardware_concurrency();
}
BENCHMARK(BM_CityBuildAllCores)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CityBuildOneCore(benchmark::State& state) {
    const hc::NavGeometry g = city();
    hc::NavBuildSettings one;
    one.threads = 1;
    double seconds = 0;
    for (auto _ : state)
        seconds = hc::NavMesh::build(g, one).stats().seconds;
    state.counters["build_ms"] = seconds * 1000;
}
BENCHMARK(BM_CityBuildOneCore)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CityLoadFromCache(benchmark::State& state) {
    const hc::NavGeometry g = city();
    const auto dir = bench_dir();
    const double build = hc::NavMesh::build(g, {}, dir).stats().seconds;
    double load = 0;
    for (auto _ : state) {
        const hc::NavMesh mesh = hc::NavMesh::build(g, {}, dir);
        if (!mesh.stats().from_cache) {
            state.SkipWithError("the cache was not used");
            break;
        }
        load = mesh.stats().seconds;
    }
    state.counters["build_ms"] = build * 1000;
    state.counters["load_ms"] = load * 1000;
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(
                                    hc::NavMesh::build(g, {}, dir).stats().cache_file)) /
                                1e6;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CityLoadFromCache)->Unit(benchmark::kMillisecond);

// 500 walkers with far destinations on the city's streets, in NavCrowd and in a bare crowd.
void BM_Crowd500AgainstBareCrowd(benchmark::State& state) {
    const auto dir = bench_dir();
    hc::NavMesh mesh = hc::NavMesh::build(city(), {}, dir);
    hc::NavCrowd crowd(mesh);
    hc::NavCrowdBaseline bare(mesh, 1024, 2.0f);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> coord(2, 398);
    const auto street_point = [&] {
        for (;;) {
            hc::NavPoint p;
            if (mesh.nearest_point({coord(rng), 0, coord(rng)}, 8, hc::kNavAllAreas, p))
                return p.position;
        }
    };
    const hc::NavAgentParams params;
    for (int i = 0; i < 500; ++i) {
        const hc::Vec3 from = street_point(), to = street_point();
        const hc::NavAgentId id = crowd.add_agent({from, params});
        crowd.set_destination(id, to);
        const int b = bare.add_agent(from, params);
        bare.set_destination(b, to);
    }
    const float dt = 1.0f / 60;
    for (int i = 0; i < 30; ++i) { // let the first paths settle in both
        crowd.update(dt);
        bare.update(dt);
    }
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        crowd.update(dt);
        auto t1 = Clock::now();
        bare.update(dt);
        auto t2 = Clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["navcrowd_us"] = ours / n * 1e6;
    state.counters["bare_us"] = theirs / n * 1e6;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Crowd500AgainstBareCrowd)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A runtime holding the city as scene objects (box colliders; buildings under a not-walkable
// area), with the storage and navigation services on a data folder of its own.
struct CityScene {
    std::filesystem::path dir = bench_dir();
    std::unique_ptr<hc::Runtime> runtime;

    CityScene() {
        hc::register_physics_types();
        hc::register_navigation_types();
        hc::RuntimeOptions o;
        o.data_dir = dir;
        runtime = std::make_unique<hc::Runtime>(o);
        hc::Scene& s = scene();
        s.add_service(std::make_unique<hc::Storage>(dir, runtime->settings().record_library()));
        s.add_service(std::make_unique<hc::Navigation>());
        hc::GameObject& buildings = s.create_object("Buildings");
        buildings.add_component<hc::NavMeshArea>().area = -1;
        const auto add = [&](const hc::NavBox& b, hc::Transform* parent) {
            hc::GameObject& o = s.create_object("Box", parent);
            o.transform().set_position(b.center);
            o.add_component<hc::BoxCollider>().size = b.half_extents * 2;
        };
        city_layout(
            [&] {
                add({{200, -0.5f, 200}, {200, 0.5f, 200}}, nullptr);
            },
            [&](const hc::NavBox& b) {
                add(b, b.area == hc::kNavNotWalkable ? &buildings.transform() : nullptr);
            });
    }
    ~CityScene() {
        runtime.reset();
        std::filesystem::remove_all(dir);
    }
    hc::Scene& scene() { return runtime->scene(); }
    hc::Navigation& nav() { return scene().navigation(); }
};

// A scene load's navigation work: collecting the colliders and building (first) or loading
// the mesh from the data folder's cache (every later load).
void BM_CitySceneLoadFromCache(benchmark::State& state) {
    CityScene city;
    auto t0 = Clock::now();
    city.nav().rebuild(city.scene());
    const double build = std::chrono::duration<double>(Clock::now() - t0).count();
    double load = 0, worst = 0;
    for (auto _ : state) {
        t0 = Clock::now();
        city.nav().rebuild(city.scene());
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        if (!city.nav().has_mesh() || !city.nav().mesh()->stats().from_cache) {
            state.SkipWithError("the cache was not used");
            break;
        }
        load += s;
        worst = std::max(worst, s);
    }
    state.counters["colliders"] = static_cast<double>(city.nav().geometry_colliders());
    state.counters["build_ms"] = build * 1000;
    state.counters["load_ms"] = load / static_cast<double>(state.iterations()) * 1000;
    state.counters["worst_load_ms"] = worst * 1000;
}
BENCHMARK(BM_CitySceneLoadFromCache)->Unit(benchmark::kMillisecond)->Iterations(10);

// 500 NavMeshAgent objects with far destinations, moved by the service's frame update (their
// fields and objects synchronised, the crowd advanced, the objects moved and turned), and the
// same walkers in a bare crowd on the service's mesh.
void BM_Crowd500ThroughServiceAgainstBareCrowd(benchmark::State& state) {
    CityScene city;
    hc::Scene& scene = city.scene();
    hc::Navigation& nav = city.nav();
    nav.rebuild(scene);
    hc::NavMesh& mesh = *nav.mesh();
    hc::NavCrowdBaseline bare(mesh, 1024, 2.0f);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> coord(2, 398);
    const auto street_point = [&] {
        for (;;)
            if (auto p = nav.sample_position({coord(rng), 0, coord(rng)}, 8, -1))
                return *p;
    };
    const hc::NavAgentParams params;
    for (int i = 0; i < 500; ++i) {
        const hc::Vec3 from = street_point(), to = street_point();
        hc::GameObject& o = scene.create_object("Walker");
        o.transform().set_position(from);
        auto& agent = o.add_component<hc::NavMeshAgent>();
        agent.set_destination(to);
        const int b = bare.add_agent(from, params);
        bare.set_destination(b, to);
    }
    const float dt = 1.0f / 60;
    for (int i = 0; i < 30; ++i) { // let the first paths settle in both
        nav.frame_update(scene, dt);
        bare.update(dt);
    }
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        nav.frame_update(scene, dt);
        auto t1 = Clock::now();
        bare.update(dt);
        auto t2 = Clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["agents"] = static_cast<double>(nav.crowd()->enabled_count());
    state.counters["service_us"] = ours / n * 1e6;
    state.counters["bare_us"] = theirs / n * 1e6;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
}
BENCHMARK(BM_Crowd500ThroughServiceAgainstBareCrowd)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
