// The population: one frame of the game scene with its full population walking and fighting
// (the whole city frame: behaviour, animation, traffic, menus), and a stress city of 250 and
// of 1,000 characters walking loop paths (activated on their paths directly, past the
// manager's caps). Each is held against the bare library costs of the same world in the same
// run (BareCosts below: the same bodies, colliders, crowd agents, probes and physics steps
// driven straight through the libraries). `ratio` is ours over bare; the stress pair also
// reports `scaling`, the frame at 1,000 over the frame at 250.

#include "game/game_types.hpp"
#include "game_services/character_damage.hpp"
#include "game_services/game_service.hpp"
#include "npc/enemy_subscribe.hpp"
#include "npc/path_maker.hpp"
#include "platform/baselines/nav_baseline.hpp"
#include "platform/baselines/physics_mirror.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/runtime.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/scene_loader.hpp"
#include "platform/core/transform.hpp"
#include "platform/headless/headless.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/navigation/navigation.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "player/player_tps_controller.hpp"
#include "player/third_person_character.hpp"
#include "support/temp_folder.hpp"
#include "vehicles/wheel_script.hpp"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using hc::Vec3;

// The ground probes start this far above the feet: a character's, the player's.
constexpr float kProbeLift = 0.1f;
constexpr float kPlayerProbeLift = 0.3f;

// What the library alone does for the same world: a plain Bullet copy of every static
// collider, trigger and body our physics world holds (the cars and the player included), its
// bodies taking ours' poses and velocities each frame; a plain crowd of every agent our crowd
// holds, on the same mesh, walking to the destinations ours walk to; each frame, every
// character's body put where its crowd agent walked, the characters' and the player's ground
// probes and the cars' wheel rays; and the physics steps of the frame, of the same size, cut
// into the same parts while the joints of fallen ragdolls act.
class BareCosts {
public:
    BareCosts(hc::Scene& scene, const std::vector<hc::EnemySubscribe*>& people)
        : scene_(scene), ours_(*scene.navigation().crowd()), world_(scene.physics().world()),
          crowd_(*scene.navigation().mesh(), ours_.desc().max_agents,
                 ours_.desc().max_agent_radius) {
        std::vector<hc::NavAgentId> ids;
        ours_.enabled_agents(ids);
        std::map<std::uint32_t, int> bare_of;
        for (hc::NavAgentId id : ids) {
            Agent a{id, crowd_.add_agent(ours_.position(id), ours_.params(id)), {}};
            if (a.bare < 0)
                continue;
            bare_of[id.index] = a.bare;
            agents_.push_back(a);
        }
        for (hc::EnemySubscribe* e : people) {
            const hc::NavMeshAgent* agent = e->agent.get();
            const hc::Rigidbody* body = e->m_Rigidbody.get();
            const auto found = agent ? bare_of.find(agent->agent_id().index) : bare_of.end();
            if (found != bare_of.end() && body && world_.copied(body->id()))
                walkers_.push_back({found->second, body->id(), agent->base_offset,
                                    std::max(0.1f, e->TP_character_ai.m_GroundCheckDistance)});
        }
        if (hc::GameObject* player = scene.find_with_tag("Player"))
            player_ = player->get_component<hc::ThirdPersonCharacter>();
        collect_wheels(scene);
    }

    void count(benchmark::State& state) const {
        state.counters["statics"] = static_cast<double>(world_.static_count());
        state.counters["bodies"] = static_cast<double>(world_.body_count());
        state.counters["joints"] = static_cast<double>(world_.joint_count());
        state.counters["agents"] = static_cast<double>(agents_.size());
        state.counters["walkers"] = static_cast<double>(walkers_.size());
        std::size_t wheels = 0;
        for (const Car& c : cars_)
            wheels += c.wheels.size();
        state.counters["wheels"] = static_cast<double>(wheels);
    }

    void frame() {
        for (Agent& a : agents_) {
            if (!ours_.has_destination(a.ours))
                continue;
            const Vec3 goal = ours_.destination(a.ours);
            if ((goal - a.goal).sqr_magnitude() > 1e-4f) {
                crowd_.set_destination(a.bare, goal);
                a.goal = goal;
            }
        }
        const float dt = scene_.time().delta_time();
        crowd_.update(dt);
        world_.follow(scene_.physics().world());
        int hits = 0;
        for (const Walker& w : walkers_) {
            const Vec3 p = crowd_.position(w.agent) + Vec3{0, w.base_offset, 0};
            world_.place(w.body, p, crowd_.velocity(w.agent));
            const Vec3 from = p + Vec3{0, kProbeLift, 0};
            hits +=
                world_.raycast_solid(from, from - Vec3{0, w.probe, 0}, hc::kDefaultRaycastLayers);
        }
        if (player_) {
            const Vec3 from = player_->transform().position() + Vec3{0, kPlayerProbeLift, 0};
            hits += world_.raycast_solid(from, from - Vec3{0, player_->m_GroundCheckDistance, 0},
                                         hc::kDefaultRaycastLayers);
        }
        for (const Car& c : cars_)
            hits += world_.cast_down(c.body, c.wheels, hc::kDefaultRaycastLayers);
        benchmark::DoNotOptimize(hits);
        const float step = scene_.time().fixed_delta_time();
        if (!(step > 0 && dt > 0))
            return; // a paused world does not step
        for (accumulated_ += dt; accumulated_ >= step * (1 - 1e-6f); accumulated_ -= step)
            world_.step(step);
    }

private:
    struct Agent {
        hc::NavAgentId ours;
        int bare = -1;
        Vec3 goal{};
    };
    struct Walker {
        int agent = -1;
        hc::BodyId body;
        float base_offset = 0;
        float probe = 0.1f;
    };
    struct Car {
        hc::BodyId body;
        std::vector<Vec3> wheels; // centres in the car's frame
    };

    // The wheels of the active cars, by car.
    void collect_wheels(hc::Scene& scene) {
        std::vector<const hc::Transform*> open(scene.root_transforms().begin(),
                                               scene.root_transforms().end());
        while (!open.empty()) {
            const hc::Transform* t = open.back();
            open.pop_back();
            if (!t->game_object().active_in_hierarchy())
                continue;
            for (const hc::Transform* child : t->children())
                open.push_back(child);
            const auto* w = t->game_object().get_component<hc::wheel_script>();
            const auto* sphere = t->game_object().get_component<hc::SphereCollider>();
            const hc::Rigidbody* car = sphere ? sphere->attached_rigidbody() : nullptr;
            if (!w || !w->enabled() || !car || !world_.copied(car->id()))
                continue;
            const Vec3 centre =
                car->transform().inverse_transform_point(t->transform_point(sphere->center));
            auto same = [&](const Car& c) { return c.body == car->id(); };
            auto found = std::find_if(cars_.begin(), cars_.end(), same);
            if (found == cars_.end())
                found = cars_.insert(cars_.end(), Car{car->id(), {}});
            found->wheels.push_back(centre);
        }
    }

    hc::Scene& scene_;
    const hc::NavCrowd& ours_;
    hc::physics_reference::MirrorWorld world_;
    hc::NavCrowdBaseline crowd_;
    std::vector<Agent> agents_;
    std::vector<Walker> walkers_;
    std::vector<Car> cars_;
    const hc::ThirdPersonCharacter* player_ = nullptr;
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

// Times frames of `runtime` against the bare costs of its world; returns our frame and the
// bare one in µs.
std::pair<double, double> compare(benchmark::State& state, hc::Runtime& runtime,
                                  const std::function<void()>& between_frames = {}) {
    hc::Scene& scene = runtime.scene();
    // Characters come from and go back to their pools as the city runs: when ours' world or
    // crowd changes its members, the yardstick is copied again (outside the timing).
    auto members = [&scene] {
        const hc::PhysicsWorld& w = scene.physics().world();
        const auto in_world = hc::physics_reference::MirrorWorld::members(w);
        return std::array<std::size_t, 5>{w.body_count(), w.collider_count(), in_world[0],
                                          in_world[1], scene.navigation().crowd()->enabled_count()};
    };
    std::vector<hc::EnemySubscribe*> people = active_people(scene);
    auto bare = std::make_unique<BareCosts>(scene, people);
    auto copied = members();
    double ours = 0, theirs = 0, copies = 1, counted = 0, paused = 0;
    for (auto _ : state) {
        if (between_frames)
            between_frames();
        const auto t0 = Clock::now();
        runtime.frame();
        const double frame = std::chrono::duration<double>(Clock::now() - t0).count();
        // A frame that stands still (an advert shows) is not a frame of the city.
        if (!(scene.time().delta_time() > 0)) {
            ++paused;
            continue;
        }
        ours += frame;
        ++counted;
        if (members() != copied) {
            people = active_people(scene);
            bare = std::make_unique<BareCosts>(scene, people);
            copied = members();
            ++copies;
        }
        const auto t1 = Clock::now();
        bare->frame();
        theirs += std::chrono::duration<double>(Clock::now() - t1).count();
    }
    bare->count(state);
    const double n = std::max(1.0, counted);
    state.counters["characters"] = static_cast<double>(people.size());
    state.counters["copies"] = copies;
    state.counters["paused_frames"] = paused;
    state.counters["ours_us"] = ours / n * 1e6;
    state.counters["bare_us"] = theirs / n * 1e6;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
    return {ours / n * 1e6, theirs / n * 1e6};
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
    // The player stays on his feet, so the city goes on fighting instead of waiting at the
    // health offer.
    auto* controller = hc::Player_Tps_Controller::tps_controller.get();
    compare(state, *runtime, [controller] {
        if (controller && controller->health.player_health < 50)
            controller->health.player_health = 100;
    });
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

std::map<int, std::pair<double, double>>& stress_frames() {
    static std::map<int, std::pair<double, double>> frames;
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
    const std::pair<double, double> frames = compare(state, *runtime);
    stress_frames()[n] = frames;
    if (n == 1000 && stress_frames().count(250)) {
        const auto [ours, bare] = stress_frames()[250];
        state.counters["scaling"] = frames.first / ours;
        state.counters["bare_scaling"] = frames.second / bare;
    }
}
BENCHMARK(BM_PopulationStressCity)
    ->Arg(250)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

} // namespace
