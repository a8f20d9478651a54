// Pictures of the shipped game scene, after its start-up.
//
// (a) Drawing one picture of the game scene at the default size, from reading the scene to the
//     pixels, and to a PNG file: what --picture adds once at the end of a run.
// (b) Following the run for its pictures, per frame (the player's trail): over a whole run,
//     frames x this must stay below (a), so a play with --picture costs less than one more
//     picture than a play without.

#include "game/game_types.hpp"
#include "platform/core/log.hpp"
#include "platform/core/runtime.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/statics.hpp"
#include "platform/headless/headless.hpp"
#include "platform/picture/picture_recorder.hpp"
#include "support/temp_folder.hpp"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>

namespace {

using namespace hc;

class GameScene {
public:
    GameScene() : quiet_([](LogLevel, std::string_view) {}) {
        register_game_types();
        reset_statics();
        RuntimeOptions ro;
        ro.scenes_dir = std::filesystem::path(HEROCITY_SOURCE_DIR) / "scenes";
        ro.data_dir = data_.path();
        rt_ = make_headless_runtime(ro);
        rt_->load_scene_now("Game");
        rt_->run_frames(60);
    }
    ~GameScene() {
        rt_.reset();
        reset_statics();
    }
    Runtime& runtime() { return *rt_; }

private:
    test::TempFolder data_{"picture"};
    LogSinkScope quiet_;
    std::unique_ptr<Runtime> rt_;
};

void BM_PictureOfTheGameScene(benchmark::State& state) {
    GameScene game;
    PictureRecorder recorder;
    Scene& scene = game.runtime().scene();
    for (int i = 0; i < 600; ++i)
        recorder.observe(scene, i / 60.0);
    for (auto _ : state) {
        const Picture p = recorder.take(scene, 10, {});
        benchmark::DoNotOptimize(paint_picture(p).pixels.data());
    }
}
BENCHMARK(BM_PictureOfTheGameScene)->Unit(benchmark::kMillisecond);

// The same picture as a PNG file, as --picture writes it.
void BM_PictureOfTheGameSceneAsPng(benchmark::State& state) {
    GameScene game;
    test::TempFolder out("picture-png");
    PictureRecorder recorder;
    Scene& scene = game.runtime().scene();
    for (int i = 0; i < 600; ++i)
        recorder.observe(scene, i / 60.0);
    for (auto _ : state)
        write_picture_png(recorder.take(scene, 10, {}), out.path() / "run.png");
}
BENCHMARK(BM_PictureOfTheGameSceneAsPng)->Unit(benchmark::kMillisecond);

void BM_PictureRecorderPerFrame(benchmark::State& state) {
    GameScene game;
    PictureRecorder recorder;
    recorder.reserve(3600);
    Scene& scene = game.runtime().scene();
    double t = 0;
    for (auto _ : state) {
        recorder.observe(scene, t);
        t += 1 / 60.0;
    }
    // An hour's run of frames at this cost, in seconds, to set beside one picture.
    state.counters["hour_of_frames"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 216000.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PictureRecorderPerFrame)->Unit(benchmark::kNanosecond);

} // namespace
