// The wanted level's cost: a frame of the game scene at five stars (officers and soldiers
// brought on foot, police cars hunting the player and their officers getting out to fight, the
// police chains running, the level counting down)
// against a frame of the same run at zero stars with the same population of walkers (the player
// stands and fires his gun at five stars).
// `ratio` is the five-star frame over the zero-star frame.

#include "game/game_types.hpp"
#include "game_services/character_damage.hpp"
#include "game_services/game_service.hpp"
#include "game_services/wanted_level.hpp"
#include "npc/ai_manager.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/runtime.hpp"
#include "platform/core/scene.hpp"
#include "platform/headless/headless.hpp"
#include "platform/ui/input.hpp"
#include "player/player_tps_controller.hpp"
#include "support/temp_folder.hpp"

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kZeroStarFrames = 1200;
// A crime now and then keeps five stars up (each sets 20 s).
constexpr int kFramesPerCrime = 600;

// Active traffic cars and walkers (the pools' members out in the city).
struct Population {
    std::int32_t cars = 0, walkers = 0;
};
Population population(const hc::AI_Manager& m) {
    return {hc::AI_Manager::active_count(m.all_cars_spawned),
            hc::AI_Manager::active_count(m.all_ai_characters_spawned)};
}

// The player takes the police's fire without falling: a dead player would freeze the game.
void keep_player_standing() {
    if (hc::Player_Tps_Controller* p = hc::Player_Tps_Controller::tps_controller.get())
        p->health.player_health = 1e9f;
}

void BM_WantedFiveStarsFrame(benchmark::State& state) {
    hc::register_game_types();
    hc::test::TempFolder folder("wanted");
    hc::RuntimeOptions options;
    options.scenes_dir = HEROCITY_SOURCE_DIR "/scenes";
    options.data_dir = folder.path();
    auto runtime = hc::make_headless_runtime(options);
    runtime->load_scene_now("Game");
    keep_player_standing();
    runtime->run_seconds(20); // the pools fill the sidewalks
    hc::Scene& scene = runtime->scene();
    // The crossing's group is attacked: its neighbours flee or fight, at either level.
    if (hc::GameObject* thug = scene.find("Thug 1"))
        if (hc::GameObject* player = scene.find_with_tag("Player"))
            hc::game_service<hc::CharacterDamage>(scene).which_action_behaviour_should_perform_next(
                *thug, *player, 30);
    runtime->run_seconds(2);

    double zero = 0;
    for (int i = 0; i < kZeroStarFrames; ++i) {
        keep_player_standing();
        const auto t0 = Clock::now();
        runtime->frame();
        zero += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    zero /= kZeroStarFrames;

    hc::AI_Manager* manager = hc::AI_Manager::ai_manager_singleton.get();
    if (!manager) {
        state.SkipWithError("the game scene has no population manager");
        return;
    }
    const Population at_zero = population(*manager);
    manager->star_change_fifth();
    hc::WantedLevel& wanted = hc::game_service<hc::WantedLevel>(scene);
    // The police chains bring soldiers on foot; they walk up and open fire.
    std::int64_t frames = 0;
    for (int i = 0; i < 15 * 60; ++i) {
        keep_player_standing();
        if (++frames % kFramesPerCrime == 0)
            wanted.police_five_stars();
        runtime->frame();
    }
    // The player fights back: aiming holds the gun's fire.
    if (hc::ScriptedInput* input = scene.service<hc::ScriptedInput>())
        input->set_joystick("Rotate", true);
    double five = 0;
    for (auto _ : state) {
        keep_player_standing();
        if (++frames % kFramesPerCrime == 0)
            wanted.police_five_stars();
        const auto t0 = Clock::now();
        runtime->frame();
        five += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    const auto n = static_cast<double>(state.iterations());
    five /= n;
    state.counters["stars"] = wanted.stars();
    state.counters["police_on_foot"] =
        hc::AI_Manager::active_count(manager->all_ai_police_characters_spawned);
    state.counters["police_cars"] = manager->live_police_cars();
    const Population at_five = population(*manager);
    state.counters["cars_at_zero"] = at_zero.cars;
    state.counters["cars_at_five"] = at_five.cars;
    state.counters["walkers_at_zero"] = at_zero.walkers;
    state.counters["walkers_at_five"] = at_five.walkers;
    state.counters["zero_star_us"] = zero * 1e6;
    state.counters["five_star_us"] = five * 1e6;
    state.counters["ratio"] = zero > 0 ? five / zero : 0;
}
BENCHMARK(BM_WantedFiveStarsFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace
