// Object model costs, each measured against its own baseline in the same run so the counters
// read as ratios: per-frame dispatch against a bare virtual-call loop, idle components against
// an empty scene, tag search among few against among many objects, and loading a large scene
// file.

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/runtime.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/scene_loader.hpp"
#include "platform/core/type_registry.hpp"
#include "support/temp_folder.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Built with += only: "literal" + std::string&& trips a false -Wrestrict in GCC 12 at -O3.
std::string numbered(std::string prefix, std::size_t n) {
    prefix += std::to_string(n);
    return prefix;
}

// Overrides the every-frame hook with a trivial body.
class BenchTicker : public hc::Component {
public:
    std::uint32_t ticks = 0; // unsigned: wrapping is defined
    void update() override { ++ticks; }
};

// Overrides no hook: the dispatch lists never see it.
class BenchIdle : public hc::Component {
public:
    std::int32_t value = 0;
};

// A component with one field of each common kind, for the load benchmark.
class BenchPart : public hc::Component {
public:
    std::int32_t hp = 0;
    float speed = 0;
    std::string label;
    hc::Vec3 offset;
    hc::Ref<hc::GameObject> link;
    static void describe(hc::TypeBuilder<BenchPart>& b) {
        b.field("hp", &BenchPart::hp)
            .field("speed", &BenchPart::speed)
            .field("label", &BenchPart::label)
            .field("offset", &BenchPart::offset)
            .field("link", &BenchPart::link);
    }
};

const hc::TypeInfo& ticker_type() {
    return hc::TypeRegistry::global().add<BenchTicker>("BenchTicker");
}
const hc::TypeInfo& idle_type() {
    return hc::TypeRegistry::global().add<BenchIdle>("BenchIdle");
}
void register_part_type() {
    hc::TypeRegistry::global().add<BenchPart>("BenchPart");
}

// A runtime whose scene holds `objects` root objects with one component of `type` each.
std::unique_ptr<hc::Runtime> populated(std::size_t objects, const hc::TypeInfo* type) {
    auto rt = std::make_unique<hc::Runtime>(hc::RuntimeOptions{});
    for (std::size_t i = 0; i < objects; ++i) {
        hc::GameObject& o = rt->scene().create_object(numbered("o", i));
        if (type)
            o.add_component(*type);
    }
    rt->frame(); // first-frame hooks out of the way
    return rt;
}

constexpr std::size_t kMany = 100'000;

// (a) A frame's every-frame dispatch against two floors: the same number of virtual calls
// through base pointers on components made one by one by the same factory with nothing
// allocated between them, and the same calls on the scene's own components (same memory, no
// dispatch list), which separates the cost of the dispatch from the cost of where the
// components sit in memory.
void BM_FrameUpdateVsVirtualLoop(benchmark::State& state) {
    const hc::TypeInfo& type = ticker_type();
    auto rt = populated(kMany, &type);
    std::vector<hc::Component*> in_scene;
    in_scene.reserve(kMany);
    for (hc::Transform* t : rt->scene().root_transforms())
        in_scene.push_back(t->game_object().components().front().get());
    std::vector<std::unique_ptr<hc::Component>> bare;
    std::vector<hc::Component*> calls;
    bare.reserve(kMany);
    calls.reserve(kMany);
    for (std::size_t i = 0; i < kMany; ++i) {
        bare.push_back(type.create());
        calls.push_back(bare.back().get());
    }
    auto loop = [](const std::vector<hc::Component*>& list) {
        const auto t0 = Clock::now();
        for (hc::Component* c : list)
            c->update();
        benchmark::ClobberMemory();
        return seconds_since(t0);
    };
    double frame_s = 0, loop_s = 0, same_s = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        rt->frame();
        frame_s += seconds_since(t0);
        loop_s += loop(calls);
        same_s += loop(in_scene);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frame_us"] = frame_s / n * 1e6;
    state.counters["virtual_loop_us"] = loop_s / n * 1e6;
    state.counters["ratio"] = frame_s / loop_s;
    state.counters["target_ratio"] = 2;
    state.counters["same_objects_loop_us"] = same_s / n * 1e6;
    state.counters["ratio_same_objects"] = frame_s / same_s;
}
BENCHMARK(BM_FrameUpdateVsVirtualLoop)->Unit(benchmark::kMicrosecond);

// (b) Components with no per-frame hook add nothing to a frame.
void BM_FrameIdleVsEmptyScene(benchmark::State& state) {
    auto empty = populated(0, nullptr);
    auto idle = populated(kMany, &idle_type());
    constexpr int kBatch = 256; // frames per sample, so the clock's own cost stays out
    double empty_s = 0, idle_s = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < kBatch; ++i)
            empty->frame();
        empty_s += seconds_since(t0);
        t0 = Clock::now();
        for (int i = 0; i < kBatch; ++i)
            idle->frame();
        idle_s += seconds_since(t0);
    }
    const double frames = static_cast<double>(state.iterations()) * kBatch;
    state.counters["empty_frame_ns"] = empty_s / frames * 1e9;
    state.counters["idle_100k_frame_ns"] = idle_s / frames * 1e9;
    state.counters["ratio"] = idle_s / empty_s;
}
BENCHMARK(BM_FrameIdleVsEmptyScene)->Unit(benchmark::kMicrosecond);

// A scene of `objects` objects of which `tagged` carry the tag "Target" and the rest "Crowd",
// loaded from scene text as the game's scenes are.
std::unique_ptr<hc::Runtime> tagged_scene(std::size_t objects, std::size_t tagged) {
    auto rt = std::make_unique<hc::Runtime>(hc::RuntimeOptions{});
    const std::size_t every = objects / tagged;
    std::string text = R"({"objects": [)";
    for (std::size_t i = 0; i < objects; ++i) {
        text += i ? R"(, {"name": "o)" : R"({"name": "o)";
        text += std::to_string(i);
        text += i % every == 0 && i / every < tagged ? R"(", "tag": "Target"})"
                                                     : R"(", "tag": "Crowd"})";
    }
    text += "]}";
    hc::load_scene_text(rt->scene(), text, "tags.json", "Tags");
    return rt;
}

// (c) Finding one tag's objects costs time by the answer, not by the scene.
void BM_FindAllWithTagSmallVsLargeScene(benchmark::State& state) {
    auto small = tagged_scene(1'000, 10);
    auto large = tagged_scene(kMany, 10);
    constexpr int kBatch = 1024;
    std::vector<hc::GameObject*> found; // kept across queries, as a caller would
    auto query = [&found](const hc::Scene& s) {
        int layers = 0;
        s.find_all_with_tag("Target", found);
        for (hc::GameObject* o : found)
            layers += o->layer();
        return layers;
    };
    if (query(small->scene()) != 0 || small->scene().find_all_with_tag("Target").size() != 10 ||
        large->scene().find_all_with_tag("Target").size() != 10)
        state.SkipWithError("tag index does not hold the ten tagged objects");
    double small_s = 0, large_s = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < kBatch; ++i)
            benchmark::DoNotOptimize(query(small->scene()));
        small_s += seconds_since(t0);
        t0 = Clock::now();
        for (int i = 0; i < kBatch; ++i)
            benchmark::DoNotOptimize(query(large->scene()));
        large_s += seconds_since(t0);
    }
    const double queries = static_cast<double>(state.iterations()) * kBatch;
    state.counters["among_1k_ns"] = small_s / queries * 1e9;
    state.counters["among_100k_ns"] = large_s / queries * 1e9;
    state.counters["ratio"] = large_s / small_s;
}
BENCHMARK(BM_FindAllWithTagSmallVsLargeScene)->Unit(benchmark::kMicrosecond);

// 100 blocks of 100 objects (10,000 in all), each object with a transform, a tag, a layer
// and one component whose fields include a reference to its block.
std::string big_scene_text() {
    std::string s = R"({"scene": "Big", "objects": [)";
    auto part = [&s](std::size_t block, std::size_t i, const std::string& name) {
        const std::string b = std::to_string(block), n = std::to_string(i);
        s += R"("name": ")";
        s += name;
        s += R"(", "tag": "Prop", "layer": "Buildings", "position": [)";
        s += n;
        s += ".5, 0, ";
        s += b;
        s += R"(], "rotation": [0, 90, 0], "scale": [1, 2, 1], )";
        s += R"("components": [{"type": "BenchPart", "fields": {"hp": )";
        s += n;
        s += R"(, "speed": 2.5, "label": ")";
        s += name;
        s += R"(", "offset": [1, 2, 3], "link": "#block)";
        s += b;
        s += R"("}}])";
    };
    for (std::size_t b = 0; b < 100; ++b) {
        s += b ? ", {" : "{";
        s += R"("id": ")";
        s += numbered("block", b);
        s += R"(", )";
        part(b, 0, numbered("Block ", b));
        s += R"(, "children": [)";
        for (std::size_t i = 1; i < 100; ++i) {
            s += i > 1 ? ", {" : "{";
            part(b, i, numbered(numbered("Item ", b) + "_", i));
            s += "}";
        }
        s += "]}";
    }
    s += "]}";
    return s;
}

// (d) Reading, checking and activating a 10,000-object scene file, into a fresh runtime each
// time (tearing the runtime down is not timed).
void BM_LoadSceneFile10kObjects(benchmark::State& state) {
    register_part_type();
    hc::test::TempFolder folder("core-bench");
    const std::string text = big_scene_text();
    std::ofstream(folder.path() / "Big.json", std::ios::binary) << text;
    double total_s = 0;
    for (auto _ : state) {
        hc::Runtime rt(hc::RuntimeOptions{.scenes_dir = folder.path()});
        const auto t0 = Clock::now();
        rt.load_scene_now("Big");
        const double s = seconds_since(t0);
        total_s += s;
        state.SetIterationTime(s);
        if (rt.scene().object_count() != 10'000)
            state.SkipWithError("the scene did not load whole");
    }
    state.counters["load_s"] = total_s / static_cast<double>(state.iterations());
    state.counters["target_s"] = 0.3;
    state.counters["file_MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_LoadSceneFile10kObjects)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
