// Animator cost per frame: one locomotion controller (damped floats, looping states with events
// and root motion, two layers) advanced for many animators.

#include "platform/animation/animation.hpp"
#include "platform/animation/animator.hpp"
#include "platform/animation/animator_runtime.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/runtime.hpp"
#include "platform/core/scene.hpp"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Four benchmarks share this controller text. The first three parse it once during setup, outside
// their timed loops, then measure the bare runtime, the service driving components in a scene, and
// one parameter write by name; the last times the parse itself. The code below refers to states,
// parameters and layers by name or position, so a rename or reorder here must be carried into
// those calls.
const char* kController = R"({
  "parameters": [
    {"name": "Forward", "type": "float"}, {"name": "Turn", "type": "float"},
    {"name": "OnGround", "type": "bool", "default": true}, {"name": "Jump", "type": "float"},
    {"name": "Combo", "type": "trigger"}, {"name": "Health", "type": "int", "default": 100}
  ],
  "layers": [
    {"name": "Base", "default_state": "Grounded", "states": [
      {"name": "Grounded", "length": 1.0, "loop": true,
       "motion": {"velocity": [0, 0, 3], "velocity_scale": ["Forward"],
                  "angular_velocity": 180, "angular_scale": ["Turn"]},
       "events": [{"time": 0.25, "message": "walksound"}, {"time": 0.75, "message": "walksound2"}],
       "transitions": [
         {"to": "Airborne", "duration": 0.1, "conditions": [{"parameter": "OnGround", "mode": "false"}]},
         {"to": "Punch", "duration": 0.1, "conditions": [{"parameter": "Combo", "mode": "set"}]}]},
      {"name": "Airborne", "length": 0.8, "loop": true,
       "transitions": [{"to": "Grounded", "duration": 0.1,
                        "conditions": [{"parameter": "OnGround", "mode": "true"}]}]},
      {"name": "Punch", "length": 0.6, "events": [{"time": 0.4, "message": "LeftPunchHitAnim"}],
       "transitions": [{"to": "Grounded", "exit_time": 0.9, "duration": 0.1}]},
      {"name": "Dead", "length": 2.0}
    ], "any_state_transitions": [
      {"to": "Dead", "conditions": [{"parameter": "Health", "mode": "less", "value": 1}]}]},
    {"name": "Upper", "weight": 1, "states": [
      {"name": "Idle", "length": 2.0, "loop": true},
      {"name": "Aim", "length": 0.5, "loop": true, "events": [{"time": 0.5, "message": "Shoot_Event"}],
       "behaviours": ["reloading_Exit_Behaviour"]}
    ]}
  ]
})";

void BM_AnimatorAdvance(benchmark::State& state) {
    auto controller = hc::AnimatorController::parse(kController, "bench.json", "/controllers/c");
    std::vector<hc::AnimatorRuntime> animators;
    const auto count = static_cast<std::size_t>(state.range(0));
    for (std::size_t i = 0; i < count; ++i) {
        animators.emplace_back(controller);
        // Layer 1 is "Upper", counting from 0. The last argument cycles through 0, 1/7 up to 6/7
        // (i = 8 gives 1/7), so neighbouring animators do not reach the Aim event in the same
        // frame.
        animators.back().play("Aim", 1, static_cast<float>(i % 7) / 7.0f);
    }
    // The parameter hashes are compile-time constants, so the timed loop pays for no name hashing;
    // BM_AnimatorSetFloatByName measures the by-name path.
    constexpr hc::AnimatorHash forward = hc::animator_hash("Forward");
    constexpr hc::AnimatorHash turn = hc::animator_hash("Turn");
    constexpr hc::AnimatorHash on_ground = hc::animator_hash("OnGround");
    const float dt = 1.0f / 60.0f;
    std::size_t frame = 0;
    std::size_t raised = 0;
    for (auto _ : state) {
        ++frame;
        for (std::size_t i = 0; i < count; ++i) {
            hc::AnimatorRuntime& a = animators[i];
            a.set_float(forward, 0.8f, 0.1f, dt);
            // The target flips every 90 frames, 1.5 s at this dt: frames 1 to 89 give -0.3, 90 to
            // 179 give 0.3. The damping therefore keeps getting a new value to chase.
            a.set_float(turn, (frame / 90) % 2 ? 0.3f : -0.3f, 0.1f, dt);
            // False for 21 frames in every 240 (remainders 0 to 20), about 0.35 s, which outlasts
            // the 0.1 transition to Airborne. Adding i staggers the animators, so they do not all
            // change state together.
            a.set_bool(on_ground, (frame + i) % 240 > 20);
            const hc::AnimatorStep step = a.advance(dt);
            raised += step.events.size();
            // Keeps the compiler from dropping the root motion result, which nothing else here
            // reads.
            benchmark::DoNotOptimize(step.delta_position);
        }
    }
    // One item is one animator advanced by one frame, so items per second can be compared across
    // the different counts.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
    // Summed over all animators, so this grows with the count; it is not a figure per animator.
    state.counters["events/frame"] =
        static_cast<double>(raised) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AnimatorAdvance)->Arg(1)->Arg(100)->Arg(1000);

// The service's frame over a scene of animators walking with root motion applied to their
// transforms (events find no receiver).
void BM_AnimationServiceFrame(benchmark::State& state) {
    hc::register_animation_types();
    hc::Runtime runtime(hc::RuntimeOptions{});
    hc::Scene& scene = runtime.scene();
    // The scene takes ownership of the service; the reference is kept so the loop can call it
    // directly.
    auto& animation = scene.add_service(std::make_unique<hc::Animation>());
    auto controller = hc::AnimatorController::parse(kController, "bench.json", "/controllers/c");
    const auto count = static_cast<int>(state.range(0));
    std::vector<hc::Animator*> animators;
    for (int i = 0; i < count; ++i) {
        hc::GameObject& o = scene.create_object("A" + std::to_string(i));
        auto& a = o.add_component<hc::Animator>();
        a.controller = controller;
        // Grounded scales its velocity by Forward, so a non-zero value is what makes the objects
        // walk. It is set once, as the loop changes no parameters.
        a.set_float("Forward", 0.8f);
        animators.push_back(&a);
    }
    // Start hooks run before the timing, which keeps their one-time work out of the per-frame
    // figure.
    scene.run_start_hooks();
    const float dt = 1.0f / 60.0f;
    for (auto _ : state)
        animation.animate(scene, dt);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * count);
    // front() needs at least one animator, so a count of 0 must not be registered below.
    benchmark::DoNotOptimize(animators.front()->delta_position());
}
BENCHMARK(BM_AnimationServiceFrame)->Arg(100)->Arg(1000);

void BM_AnimatorSetFloatByName(benchmark::State& state) {
    auto controller = hc::AnimatorController::parse(kController, "bench.json", "/controllers/c");
    hc::AnimatorRuntime a(controller);
    const std::string name = "Turn";
    for (auto _ : state)
        benchmark::DoNotOptimize(a.set_float(std::string_view(name), 0.5f, 0.1f, 1.0f / 60.0f));
}
BENCHMARK(BM_AnimatorSetFloatByName);

// The result is discarded on each pass, so releasing it is timed along with the parse.
void BM_AnimatorControllerParse(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(
            hc::AnimatorController::parse(kController, "bench.json", "/controllers/c"));
}
BENCHMARK(BM_AnimatorControllerParse);

} // namespace
