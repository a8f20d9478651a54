// Navigation: the mesh of a 400 m by 400 m city built tile by tile on every core and loaded
// from its cache, and NavCrowd's update of 500 walkers held against a bare crowd on the same
// mesh, both timed in the same run.

#include "platform/navigation/nav_baseline.hpp"
#include "platform/navigation/nav_crowd.hpp"
#include "platform/navigation/nav_mesh.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Blocks of 38 m on a 50 m grid, streets 12 m wide. Each block has a raised pavement and four
// buildings with yards between them.
hc::NavGeometry city() {
    hc::NavGeometry g;
    g.add_ground(0, 0, 400, 400);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> height(8, 40), inset(1.5f, 4);
    for (int bx = 0; bx < 8; ++bx) {
        for (int bz = 0; bz < 8; ++bz) {
            const float x0 = 12 + bx * 50.0f, z0 = 12 + bz * 50.0f;
            g.add_box({{x0 + 19, 0.075f, z0 + 19}, {19, 0.075f, 19}, {}, 0}); // pavement
            for (int q = 0; q < 4; ++q) {
                const float cx = x0 + 9.5f + (q % 2) * 19, cz = z0 + 9.5f + (q / 2) * 19;
                const float h = height(rng), half = 9.5f - inset(rng);
                g.add_box({{cx, 0.15f + h / 2, cz}, {half, h / 2, half}, {}, hc::kNavNotWalkable});
            }
        }
    }
    return g;
}

std::filesystem::path bench_dir() {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("herocity-navbench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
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

} // namespace
