// The population: one frame of the game scene with its full population walking and fighting,
// and a stress city of 250 and of 1,000 characters walking loop paths (activated on their paths
// directly, past the manager's caps). Each is held against the bare library costs of the same
// world in the same run: a bare crowd of the same walkers on the same mesh, their ground
// probes straight through the physics library, and a bare physics step of as many bodies on
// the ground. `ratio` is ours over bare; the stress pair also reports `scaling`, the frame at
// 1,000 over the frame at 250.

#include "game/game_types.hpp"
#include "game_services/character_damage.hpp"
#include "game_services/game_service.hpp"
#include "npc/enemy_subscribe.hpp"
#include "npc/path_maker.hpp"
#include "platform/baselines/nav_baseline.hpp"
#include "platform/baselines/physics_reference.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/runtime.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/scene_loader.hpp"
#include "platform/core/transform.hpp"
#include "platform/headless/headless.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/navigation/navigation.hpp"
#include "platform/physics/physics.hpp"
#include "support/temp_folder.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using hc::Vec3;

constexpr float kFrame = 1.0f / 60;
constexpr float kStep = 0.02f;

// What the library alone does for the walkers of a world: their crowd, their ground probes
// and the physics step of their bodies.
class BareCosts {
public:
    BareCosts(hc::Scene& scene, const std::vector<hc::EnemySubscribe*>& people)
        : physics_(scene.physics()), crowd_(*scene.navigation().mesh(), 1024, 0.5f) {
        physics_world_.add_static_box({0, -0.5f, 0}, {400, 1, 400});
        for (hc::EnemySubscribe* e : people) {
            const Vec3 p = e->transform().position();
            hc::NavAgentParams params;
            params.speed = 0.5f;
            params.radius = 0.35f;
            const int a = crowd_.add_agent(p, params);
            hc::NavMeshAgent* agent = e->agent.get();
            const Vec3 goal = agent ? agent->destination() : p;
            crowd_.set_destination(a, goal);
            agents_.push_back(a);
            goals_.push_back(goal);
            // The characters' own body: a capsule of 0.3 by 1.8 m, 70 kg.
            physics_world_.add_dynamic_capsule(p + Vec3{0, 0.9f, 0}, 0.3f, 1.8f, 70);
        }
    }

    void frame() {
        crowd_.update(kFrame);
        int hits = 0;
        for (std::size_t i = 0; i < agents_.size(); ++i) {
            const Vec3 p = crowd_.position(agents_[i]);
            hits += hc::physics_reference::raycast(physics_.world(), p + Vec3{0, 0.1f, 0},
                                                   p - Vec3{0, 0.2f, 0});
        }
        benchmark::DoNotOptimize(hits);
        for (accumulated_ += kFrame; accumulated_ >= kStep; accumulated_ -= kStep)
            physics_world_.step(kStep);
    }

private:
    hc::Physics& physics_;
    hc::NavCrowdBaseline crowd_;
    hc::physics_reference::BareWorld physics_world_;
    std::vector<int> agents_;
    std::vector<Vec3> goals_;
    float accumulated_ = 0;
};

std::vector<hc::EnemySubscribe*> active_people(hc::Scene& scene) {
    std::vector<hc::EnemySubscribe*> out;
    for (const char* tag : {"Enemy_Civilian", "Enemy_Gangster", "Enemy_Police", "Enemy_Army"})
        for (hc::GameObject* o : scene.find_all_with_tag(tag))
            if (auto* e = o->get_component<hc::EnemySubscribe>())
                out.push_back(e);
    return out;
}

// Times frames of `runtime` against the bare costs of its walkers; returns our frame in µs.
double compare(benchmark::State& state, hc::Runtime& runtime) {
    const std::vector<hc::EnemySubscribe*> people = active_people(runtime.scene());
    BareCosts bare(runtime.scene(), people);
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        runtime.frame();
        auto t1 = Clock::now();
        bare.frame();
        auto t2 = Clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["characters"] = static_cast<double>(people.size());
    state.counters["ours_us"] = ours / n * 1e6;
    state.counters["bare_us"] = theirs / n * 1e6;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
    return ours / n * 1e6;
}

// ---- the game scene ----

void BM_PopulationGameSceneFrame(benchmark::State& state) {
    hc::register_game_types();
    hc::test::TempFolder folder("population-game");
    hc::RuntimeOptions options;
    options.scenes_dir = HEROCITY_SOURCE_DIR "/scenes";
    options.data_dir = folder.path();
    auto runtime = hc::make_headless_runtime(options);
    runtime->load_scene_now("Game");
    runtime->run_seconds(20); // the pools fill the sidewalks
    hc::Scene& scene = runtime->scene();
    // The crossing's group is attacked: its neighbours flee or fight.
    if (hc::GameObject* pedestrian = scene.find("Thug 1"))
        if (hc::GameObject* player = scene.find_with_tag("Player"))
            hc::game_service<hc::CharacterDamage>(scene).which_action_behaviour_should_perform_next(
                *pedestrian, *player, 30);
    runtime->run_seconds(2);
    compare(state, *runtime);
}
BENCHMARK(BM_PopulationGameSceneFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// ---- the stress city ----

constexpr int kLoopsPerSide = 6;
constexpr float kLoopSize = 40, kLoopPitch = 60, kNodeStep = 5;

std::string stress_scene() {
    std::string loops;
    for (int lx = 0; lx < kLoopsPerSide; ++lx)
        for (int lz = 0; lz < kLoopsPerSide; ++lz) {
            const float x0 = -170 + lx * kLoopPitch, z0 = -170 + lz * kLoopPitch;
            const Vec3 corners[4] = {{x0, 0, z0},
                                     {x0, 0, z0 + kLoopSize},
                                     {x0 + kLoopSize, 0, z0 + kLoopSize},
                                     {x0 + kLoopSize, 0, z0}};
            std::string nodes;
            for (int c = 0; c < 4; ++c) {
                const Vec3 a = corners[c], b = corners[(c + 1) % 4];
                for (int k = 0; k < static_cast<int>(kLoopSize / kNodeStep); ++k) {
                    const Vec3 p = a + (b - a) * (static_cast<float>(k) * kNodeStep / kLoopSize);
                    nodes +=
                        std::string(nodes.empty() ? "" : ",") +
                        R"({"name": "N", "layer": 16, "position": [)" + std::to_string(p.x) +
                        ", 0.5, " + std::to_string(p.z) +
                        R"(], "components": [{"type": "BoxCollider", "fields": {"is_trigger": true}}]})";
                }
            }
            loops += std::string(loops.empty() ? "" : ",") +
                     R"({"name": "Loop", "components": [{"type": "Path_maker"}], "children": [)" +
                     nodes + "]}";
        }
    return R"({"layers": {"HumanPath": 16},
        "assets": {"controllers": {"Person": {
            "parameters": [{"name": "Forward", "type": "float"}, {"name": "Turn", "type": "float"},
                           {"name": "Jump", "type": "float"}, {"name": "JumpLeg", "type": "float"},
                           {"name": "OnGround", "type": "bool", "default": true}],
            "states": [{"name": "Grounded", "length": 1, "loop": true,
                        "motion": {"velocity": [0, 0, 1.4], "velocity_scale": ["Forward"]}}],
            "bones": {"spine": "Spine"}}}},
        "objects": [
            {"name": "Navigation", "components": [{"type": "NavMeshSettings", "fields": {
                "agent_radius": 0.4, "cell_size": 0.4, "cell_height": 0.2, "max_agents": 1100}}]},
            {"name": "Ground", "position": [0, -0.5, 0],
             "components": [{"type": "BoxCollider", "fields": {"size": [400, 1, 400]}}]},
            {"name": "Cam", "tag": "MainCamera", "position": [0, 30, 0],
             "components": [{"type": "Camera"}]},
            {"name": "Loops", "children": [)" +
           loops + R"(]},
            {"name": "Walker", "tag": "Enemy_Civilian", "layer": 8, "active": false,
             "children": [{"name": "Spine", "position": [0, 1.2, 0]}],
             "components": [
                {"type": "Rigidbody", "fields": {"mass": 70}},
                {"type": "CapsuleCollider", "fields": {"center": [0, 0.9, 0], "height": 1.8, "radius": 0.3}},
                {"type": "Animator", "fields": {"controller": "Person"}},
                {"type": "NavMeshAgent", "fields": {"speed": 0.5, "radius": 0.35, "height": 1.8}},
                {"type": "Generic_Health_System", "fields": {"health": 20}},
                {"type": "EnemySubscribe", "fields": {"types_of_ai": "Civilian_AI"}}]}]})";
}

std::map<int, double>& stress_frames() {
    static std::map<int, double> frames;
    return frames;
}

void BM_PopulationStressCity(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    hc::register_game_types();
    hc::test::TempFolder folder("population-stress");
    hc::RuntimeOptions options;
    options.scenes_dir = folder.path();
    options.data_dir = folder.path();
    auto runtime = hc::make_headless_runtime(options);
    hc::Scene& scene = runtime->scene();
    hc::load_scene_text(scene, stress_scene(), "stress.json", "Stress");
    hc::EnemySubscribe::radius_to_destroy_human = 100000; // nobody goes back to a pool
    const hc::GameObject& walker = *scene.find_path("/Walker");
    std::vector<hc::GameObject*> people;
    for (int i = 0; i < n; ++i) {
        hc::GameObject& copy = scene.instantiate(walker);
        copy.set_active(true);
        people.push_back(&copy);
    }
    runtime->frame(); // their start-up sends them to the pool
    std::vector<hc::Path_maker*> loops;
    for (hc::Transform* child : scene.find_path("/Loops")->transform().children())
        loops.push_back(child->game_object().get_component<hc::Path_maker>());
    for (int i = 0; i < n; ++i) {
        hc::Path_maker& loop = *loops[static_cast<std::size_t>(i) % loops.size()];
        const auto node = static_cast<std::int32_t>((i / loops.size() * 3) % loop.nodes().size());
        hc::EnemySubscribe& e =
            *people[static_cast<std::size_t>(i)]->get_component<hc::EnemySubscribe>();
        e.path_ref = loop.transform();
        e.currentnode = node;
        people[static_cast<std::size_t>(i)]->transform().set_position(loop.node(node)->position());
        people[static_cast<std::size_t>(i)]->set_active(true);
    }
    runtime->run_seconds(3); // everybody on the way
    const double frame_us = compare(state, *runtime);
    stress_frames()[n] = frame_us;
    if (n == 1000 && stress_frames().count(250))
        state.counters["scaling"] = frame_us / stress_frames()[250];
}
BENCHMARK(BM_PopulationStressCity)
    ->Arg(250)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

} // namespace
