// The game scene as shipped (the city block, the player, the camera rig, the HUD and the
// effect pools), loaded from scenes/Game.json into the headless runtime, with the player
// walking up and down the street and the camera turning. Times whole frames.
//
// (a) A frame of the game scene: target under 50 us on one core.
// (c) Melee held: the same scene with the action joystick held without a gun and characters
//     around the player, so every frame searches for the nearest enemy and turns to it: a
//     frame costs under 5 us more than a frame without fighting. And one landing blow on two
//     characters beside the fist: target under 20 us.
// (b) The same scene with many more objects that do nothing per frame (idle objects with a
//     text, static boxes away from the street): a frame costs what it cost without them. Both
//     halves run in the same runtime, in alternating batches, by switching the extra objects'
//     root on and off between batches (and letting the world settle before timing).

#include "platform/animation/animator.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/runtime.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/statics.hpp"
#include "platform/headless/headless.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/ui/audio.hpp"
#include "platform/ui/input.hpp"
#include "platform/ui/text.hpp"
#include "player/player_tps_controller.hpp"
#include "player/player_types.hpp"
#include "state/state_types.hpp"
#include "support/temp_folder.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace hc;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void register_types() {
    static const bool once = [] {
        register_platform_types();
        register_animation_types();
        register_state_types();
        register_player_types();
        return true;
    }();
    (void)once;
}

// The game scene with the player under scripted control.
class GameScene {
public:
    GameScene() : quiet_([](LogLevel, std::string_view) {}) {
        register_types();
        reset_statics();
        RuntimeOptions ro;
        ro.scenes_dir = std::filesystem::path(HEROCITY_SOURCE_DIR) / "scenes";
        ro.data_dir = data_.path();
        rt_ = make_headless_runtime(ro);
        rt_->load_scene_now("Game");
        input_ = rt_->scene().service<ScriptedInput>();
        for (int i = 0; i < 60; ++i) // start-up out of the way
            frame();
    }
    ~GameScene() {
        rt_.reset();
        reset_statics();
    }

    bool player_ready() const {
        const Player_Tps_Controller* p = Player_Tps_Controller::tps_controller.get();
        return p && p->game_object().active_in_hierarchy();
    }

    // One frame; the stick turns round every two seconds and the camera keeps turning, so the
    // player walks up and down the street.
    void frame() {
        if (input_ && frame_ % 120 == 0) {
            const float v = (frame_ / 120) % 2 == 0 ? 1.0f : -1.0f;
            input_->set_axis("Vertical", v);
            input_->set_joystick("Move", true, 0, v);
            input_->set_axis("Mouse X", 0.2f);
        }
        ++frame_;
        rt_->frame();
    }

    // `count` idle objects with a text and `count` static boxes far from the street, under
    // one root.
    GameObject& add_extras(int count) {
        Scene& s = rt_->scene();
        GameObject& root = s.create_object("Extras");
        for (int i = 0; i < count; ++i) {
            GameObject& idle = s.create_object("Idle " + std::to_string(i), &root.transform());
            idle.add_component<Text>().text = "idle";
            GameObject& box = s.create_object("Box " + std::to_string(i), &root.transform());
            box.transform().set_position(
                {400.0f + static_cast<float>(i % 100) * 6, 2, static_cast<float>(i / 100) * 6});
            box.add_component<BoxCollider>().set_size({4, 4, 4});
        }
        return root;
    }

    // A character on the layer "Enemy" standing still at `at`.
    void add_character(Vec3 at) {
        Scene& s = rt_->scene();
        GameObject& c = s.create_object("Thug " + std::to_string(characters_++));
        c.set_tag("Enemy_Gangster");
        c.set_layer(s.layer_from_name("Enemy"));
        c.transform().set_position(at);
        c.add_component<Rigidbody>().set_kinematic(true);
        auto& capsule = c.add_component<CapsuleCollider>();
        capsule.set_center({0, 0.9f, 0});
        capsule.set_radius(0.25f);
        capsule.set_height(1.8f);
    }
    // `count` of them evenly round `centre` at `radius`.
    void add_characters(int count, Vec3 centre, float radius) {
        for (int i = 0; i < count; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
            add_character(centre + Vec3{std::sin(a), 0, std::cos(a)} * radius);
        }
    }

    Runtime& runtime() { return *rt_; }
    ScriptedInput& input() { return *input_; }

private:
    LogSinkScope quiet_;
    hc::test::TempFolder data_{"player-bench"};
    std::unique_ptr<Runtime> rt_;
    ScriptedInput* input_ = nullptr;
    std::uint64_t frame_ = 0;
    int characters_ = 0;
};

void BM_GameSceneFrame(benchmark::State& state) {
    GameScene game;
    if (!game.player_ready()) {
        state.SkipWithError("the game scene has no active player");
        return;
    }
    for (auto _ : state)
        game.frame();
    state.counters["target_us"] = 50;
    state.counters["objects"] = static_cast<double>(game.runtime().scene().object_count());
}
BENCHMARK(BM_GameSceneFrame)->Unit(benchmark::kMicrosecond);

void BM_GameSceneFrameWithExtraObjects(benchmark::State& state) {
    GameScene game;
    if (!game.player_ready()) {
        state.SkipWithError("the game scene has no active player");
        return;
    }
    const int extra = static_cast<int>(state.range(0));
    GameObject& extras = game.add_extras(extra);
    constexpr int kBatch = 300;
    // Switching the extras on or off is paid for by the frames after it: the colliders leave
    // or join the physics world, and the broadphase takes a few seconds' worth of steps to
    // sort boxes that do not move in with the rest of the still ones. Those frames are not
    // timed; a scene loaded with its buildings pays this once, at the start.
    constexpr int kSettle = 300;
    auto settle = [&game] {
        for (int i = 0; i < kSettle; ++i)
            game.frame();
    };
    double plain_s = 0, crowded_s = 0;
    for (auto _ : state) {
        extras.set_active(false);
        settle();
        auto t0 = Clock::now();
        for (int i = 0; i < kBatch; ++i)
            game.frame();
        plain_s += seconds_since(t0);
        extras.set_active(true);
        settle();
        t0 = Clock::now();
        for (int i = 0; i < kBatch; ++i)
            game.frame();
        crowded_s += seconds_since(t0);
    }
    const double frames = static_cast<double>(state.iterations()) * kBatch;
    state.counters["plain_frame_us"] = plain_s / frames * 1e6;
    state.counters["crowded_frame_us"] = crowded_s / frames * 1e6;
    state.counters["extra_objects"] = 2.0 * extra;
    state.counters["ratio"] = crowded_s / plain_s;
}
BENCHMARK(BM_GameSceneFrameWithExtraObjects)
    ->Arg(1000)
    ->Arg(10000)
    ->MinTime(3)
    ->Unit(benchmark::kMillisecond);

void BM_GameSceneMeleeFrame(benchmark::State& state) {
    GameScene game;
    if (!game.player_ready()) {
        state.SkipWithError("the game scene has no active player");
        return;
    }
    const Vec3 at = Player_Tps_Controller::tps_controller->transform().position();
    game.add_characters(static_cast<int>(state.range(0)), at, 2);
    const bool held = state.range(1) != 0;
    game.input().set_joystick("Rotate", held);
    for (int i = 0; i < 60; ++i)
        game.runtime().frame();
    for (auto _ : state)
        game.runtime().frame();
    state.counters["characters"] = static_cast<double>(state.range(0));
    state.counters["melee_held"] = held;
}
BENCHMARK(BM_GameSceneMeleeFrame)
    ->Args({0, 0})
    ->Args({20, 0})
    ->Args({20, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_MeleeBlowOnTwoCharacters(benchmark::State& state) {
    GameScene game;
    if (!game.player_ready()) {
        state.SkipWithError("the game scene has no active player");
        return;
    }
    Player_Tps_Controller& player = *Player_Tps_Controller::tps_controller;
    const Transform* fist = player.melee.Left_hand.get();
    if (!fist) {
        state.SkipWithError("the player has no left hand");
        return;
    }
    // Ahead of the fist, left and right; the player held still, so its body is not pushed
    // away from them between the batches' frames.
    if (Rigidbody* body = player.rb.get())
        body->set_kinematic(true);
    Vec3 at = fist->position();
    at.y = 0;
    const Vec3 ahead = player.transform().forward() * 0.3f;
    const Vec3 side = player.transform().right() * 0.2f;
    game.add_character(at + ahead + side);
    game.add_character(at + ahead - side);
    // Both struck: each hears its impact.
    const ScriptedAudio* audio = game.runtime().scene().service<ScriptedAudio>();
    const std::uint64_t heard = audio ? audio->played_count() : 0;
    player.melee_blow("LeftPunchHitAnim");
    if (!audio || audio->played_count() != heard + 2) {
        state.SkipWithError("the blow did not strike both characters");
        return;
    }
    // The blows' camera shakes and slow motions replace routines the frames then clear away.
    int since_frame = 0;
    for (auto _ : state) {
        player.melee_blow("LeftPunchHitAnim");
        if (++since_frame == 1000) {
            state.PauseTiming();
            game.runtime().frame();
            since_frame = 0;
            state.ResumeTiming();
        }
    }
    state.counters["target_us"] = 20;
    state.counters["struck_per_blow"] = static_cast<double>(audio->played_count() - heard) /
                                        static_cast<double>(state.iterations() + 1);
}
BENCHMARK(BM_MeleeBlowOnTwoCharacters)->Unit(benchmark::kMicrosecond);

} // namespace
