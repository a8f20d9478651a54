// Traffic: one frame of the game scene with its active city cars driving their ring (the rest
// of the city running as it does) against the bare library costs of the same cars: a physics
// step of as many car bodies on the ground and each car's four wheel rays straight through the
// physics library. `ratio` is ours over bare.

#include "game/game_types.hpp"
#include "platform/baselines/physics_reference.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/runtime.hpp"
#include "platform/core/scene.hpp"
#include "platform/headless/headless.hpp"
#include "platform/physics/physics.hpp"
#include "support/temp_folder.hpp"
#include "vehicles/main_car_ai_script.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using hc::Vec3;

constexpr float kFrame = 1.0f / 60;
constexpr float kStep = 0.02f;
// The wheels of the shipped cars, in the car's frame.
constexpr Vec3 kWheels[] = {
    {-0.8f, 0.35f, 1.3f}, {0.8f, 0.35f, 1.3f}, {-0.8f, 0.35f, -1.3f}, {0.8f, 0.35f, -1.3f}};

void BM_TrafficGameSceneFrame(benchmark::State& state) {
    hc::register_game_types();
    hc::test::TempFolder folder("traffic-game");
    hc::RuntimeOptions options;
    options.scenes_dir = HEROCITY_SOURCE_DIR "/scenes";
    options.data_dir = folder.path();
    auto runtime = hc::make_headless_runtime(options);
    runtime->load_scene_now("Game");
    runtime->run_seconds(20); // the pool places its cars on the road
    hc::Scene& scene = runtime->scene();
    std::vector<hc::main_car_ai_script*> cars;
    for (hc::GameObject* o : scene.find_all_with_tag("AI_Cars"))
        if (auto* c = o->get_component<hc::main_car_ai_script>())
            cars.push_back(c);

    hc::physics_reference::BareWorld bare;
    bare.add_static_box({0, -0.5f, 0}, {400, 1, 400});
    for (const hc::main_car_ai_script* c : cars)
        bare.add_dynamic_box(c->transform().position() + Vec3{0, 0.9f, 0}, {1.8f, 0.8f, 4.2f}, 600);
    const hc::PhysicsWorld& world = scene.physics().world();
    float accumulated = 0;

    double ours = 0, theirs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        runtime->frame();
        auto t1 = Clock::now();
        int hits = 0;
        for (const hc::main_car_ai_script* c : cars)
            for (const Vec3 w : kWheels) {
                const Vec3 p = c->transform().transform_point(w);
                hits += hc::physics_reference::raycast(world, p, p - Vec3{0, 10, 0});
            }
        benchmark::DoNotOptimize(hits);
        for (accumulated += kFrame; accumulated >= kStep; accumulated -= kStep)
            bare.step(kStep);
        auto t2 = Clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["cars"] = static_cast<double>(cars.size());
    state.counters["ours_us"] = ours / n * 1e6;
    state.counters["bare_us"] = theirs / n * 1e6;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
}
BENCHMARK(BM_TrafficGameSceneFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace
