// Traffic: one frame of the city with its active cars, and a stress city of 75 and of 300 cars
// driving their loops (placed on their paths directly, past the manager's caps). Each is held
// against the bare library costs of the same world in the same run: a plain Bullet copy of
// what our physics world holds at that moment (the same static colliders and path nodes, the
// same car bodies with their masses and compound shapes, their triggers following them, the
// same 0.02 s step), whose bodies take our bodies' poses and velocities every frame so that both
// worlds meet the same pairs and contacts, and each car's wheel rays (its wheel centres,
// straight down the car's axis, as far as ours reach, leaving the car out). `ratio` is ours over
// bare; the stress pair also reports `scaling`, our frame at 300 cars over our frame at 75 (and
// `bare_scaling`, the same for the bare side).
//
// The city runs with its cars only: the walker and police pools are empty and the people placed
// in the streets are away, since their crowd, animation and behaviour are not part of what the bare
// step and wheel rays of the cars cover (the population benchmarks hold those against a bare
// crowd). The player stands in the street, as the camera's target; its body is in both worlds.
// The stress cars carry no drivers for the same reason. No car goes back to the pool while it
// is measured, so both worlds hold the same cars throughout.

#include "game/game_types.hpp"
#include "npc/ai_manager.hpp"
#include "npc/path_maker.hpp"
#include "platform/baselines/physics_mirror.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/runtime.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/scene_loader.hpp"
#include "platform/core/transform.hpp"
#include "platform/headless/headless.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "support/temp_folder.hpp"
#include "vehicles/main_car_ai_script.hpp"
#include "vehicles/wheel_script.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using hc::Vec3;

constexpr float kFrame = 1.0f / 60;
constexpr float kStep = 0.02f;
// Frames timed in a row on each side: the two worlds take turns in blocks, so that neither
// runs on caches the other has just filled with its own data.
constexpr int kBlock = 10;

struct Car {
    hc::BodyId body;
    std::vector<Vec3> wheels; // wheel centres in the car's frame
};

std::vector<Car> active_cars(hc::Scene& scene) {
    std::vector<Car> out;
    for (hc::GameObject* o : scene.find_all_with_tag("AI_Cars")) {
        auto* c = o->get_component<hc::main_car_ai_script>();
        const hc::Rigidbody* rb = c ? c->car_rigidbody.get() : nullptr;
        if (!rb || !rb->id())
            continue;
        Car car{rb->id(), {}};
        if (const hc::GameObject* wheels = c->Wheel_Colliders.get())
            for (hc::Transform* w : wheels->transform().children())
                if (const auto* sphere = w->game_object().get_component<hc::SphereCollider>();
                    sphere && w->game_object().get_component<hc::wheel_script>())
                    car.wheels.push_back(
                        o->transform().inverse_transform_point(w->transform_point(sphere->center)));
        out.push_back(std::move(car));
    }
    return out;
}

// What the library alone does for the same world: its step and the cars' wheel rays.
class BareCosts {
public:
    BareCosts(const hc::PhysicsWorld& ours, std::vector<Car> cars)
        : ours_(ours), mirror_(ours), cars_(std::move(cars)) {}

    void frame() {
        mirror_.follow(ours_);
        for (accumulated_ += kFrame; accumulated_ >= kStep * (1 - 1e-6f); accumulated_ -= kStep)
            mirror_.step(kStep);
        int hits = 0;
        for (const Car& c : cars_)
            hits += mirror_.cast_down(c.body, c.wheels, hc::kDefaultRaycastLayers);
        benchmark::DoNotOptimize(hits);
    }

    std::size_t cars() const { return cars_.size(); }

private:
    const hc::PhysicsWorld& ours_;
    hc::physics_reference::MirrorWorld mirror_;
    std::vector<Car> cars_;
    float accumulated_ = 0;
};

struct Frames {
    double ours_us = 0, bare_us = 0;
};

// Times frames of `runtime` against the bare costs of its world.
Frames compare(benchmark::State& state, hc::Runtime& runtime) {
    // Nobody goes back to the pool: both worlds keep the same cars.
    hc::main_car_ai_script::radius_to_destroy_vehicle = 1000000;
    BareCosts bare(runtime.scene().physics().world(), active_cars(runtime.scene()));
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < kBlock; ++i)
            runtime.frame();
        auto t1 = Clock::now();
        for (int i = 0; i < kBlock; ++i)
            bare.frame();
        auto t2 = Clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations()) * kBlock;
    state.counters["cars"] = static_cast<double>(bare.cars());
    state.counters["ours_us"] = ours / n * 1e6;
    state.counters["bare_us"] = theirs / n * 1e6;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
    return {ours / n * 1e6, theirs / n * 1e6};
}

// ---- the city ----

void BM_TrafficGameSceneFrame(benchmark::State& state) {
    hc::register_game_types();
    hc::test::TempFolder folder("traffic-game");
    hc::RuntimeOptions options;
    options.scenes_dir = HEROCITY_SOURCE_DIR "/scenes";
    options.data_dir = folder.path();
    auto runtime = hc::make_headless_runtime(options);
    runtime->load_scene_now("Game");
    hc::Scene& scene = runtime->scene();
    if (hc::GameObject* population = scene.find("Population"))
        if (auto* manager = population->get_component<hc::AI_Manager>()) {
            manager->total_human_pool_spawned = 0;
            manager->Police_human = 0;
        }
    // The people placed in the city (the groups at the crossing and the corner) stay away.
    for (const char* tag : {"Enemy_Civilian", "Enemy_Gangster", "Enemy_Police", "Enemy_Army"})
        for (hc::GameObject* o : scene.find_all_with_tag(tag))
            o->set_active(false);
    runtime->run_seconds(20); // the pool places its cars on the road
    // No more cars come out of the pool while the cars out are measured.
    if (hc::GameObject* population = scene.find("Population"))
        if (auto* manager = population->get_component<hc::AI_Manager>())
            manager->cars = 0;
    compare(state, *runtime);
}
BENCHMARK(BM_TrafficGameSceneFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// ---- the stress city ----

// Ring roads on a grid, each wide enough for a car at city speed and holding 15 cars far
// enough apart that none brakes for the one ahead. The city grows with its traffic (one ring
// for every 15 cars), so 300 cars meet each other as often as 75 do and `scaling` reads what
// four times the cars cost, not a denser city.
constexpr int kRingColumns = 5;
constexpr float kRingRadius = 40, kRingPitch = 100;
constexpr int kNodesPerRing = 50, kCarsPerRing = 15;

std::string number(float v) {
    return std::to_string(v);
}

int rings_for(int cars) {
    return (cars + kCarsPerRing - 1) / kCarsPerRing;
}

std::string stress_scene(int ring_count) {
    std::string rings;
    const int rows = (ring_count + kRingColumns - 1) / kRingColumns;
    for (int r = 0; r < ring_count; ++r) {
        const float cx = (static_cast<float>(r % kRingColumns) - 2) * kRingPitch;
        const float cz =
            (static_cast<float>(r / kRingColumns) - static_cast<float>(rows - 1) / 2) * kRingPitch;
        std::string nodes;
        for (int k = 0; k < kNodesPerRing; ++k) {
            const float a = 2 * hc::kPi * static_cast<float>(k) / kNodesPerRing;
            nodes +=
                std::string(nodes.empty() ? "" : ",") +
                R"({"name": "N", "layer": "CarPathForward", "position": [)" +
                number(cx + kRingRadius * std::cos(a)) + ", 0.5, " +
                number(cz + kRingRadius * std::sin(a)) +
                R"(], "components": [{"type": "BoxCollider", "fields": {"is_trigger": true, "size": [2, 1, 2]}}]})";
        }
        rings += std::string(rings.empty() ? "" : ",") +
                 R"({"name": "Ring", "components": [{"type": "Path_maker"}], "children": [)" +
                 nodes + "]}";
    }
    // The shipped city car's layout, without its driver.
    const std::string wheel = R"(, "layer": "Vehicles", "components": [
        {"type": "SphereCollider", "fields": {"radius": 0.35}},
        {"type": "wheel_script", "fields": {"body_and_wheel_meshes": "#car", "wheelObj": "#)";
    const std::string car = R"(
        {"name": "Car", "id": "car", "tag": "AI_Cars", "layer": "Vehicles", "active": false,
         "components": [
            {"type": "Rigidbody", "fields": {"mass": 600.0, "drag": 0.2, "angular_drag": 2.0}},
            {"type": "AudioSource", "fields": {"play_on_awake": false, "loop": false}},
            {"type": "main_car_ai_script", "fields": {
                "horsepower": 370.0, "steering": 50.0, "tireGrip": 1500.0,
                "player_horse_power": 1400.0, "player_steering": 60.0, "player_tire_grip": 1600.0,
                "car_audio_source": "#car", "car_horn": "car_horn", "main_body_collider": "#shell",
                "Body": "#body", "Wheel_Meshes": "#meshes", "Wheel_Colliders": "#wheels",
                "Exploded_objects_parent": "#wreck", "Sensor_collider": "#sensor",
                "car_health_down_smoke": "#smoke", "collision_particle": "#sparks",
                "car_Trigger": "#trigger", "car_door": "#door", "car_sit_transform": "#seat",
                "center_of_mass": "#com"}}],
         "children": [
            {"name": "Body", "id": "body", "children": [
                {"name": "Shell", "id": "shell", "tag": "AI_Cars", "layer": "Vehicles",
                 "components": [{"type": "BoxCollider", "fields": {"center": [0.0, 0.9, 0.0], "size": [1.8, 0.8, 4.2]}}]}]},
            {"name": "Wheel_Meshes", "id": "meshes", "children": [
                {"name": "LF mesh", "id": "lf", "position": [-0.8, 0.35, 1.3]},
                {"name": "RF mesh", "id": "rf", "position": [0.8, 0.35, 1.3]},
                {"name": "LB mesh", "id": "lb", "position": [-0.8, 0.35, -1.3]},
                {"name": "RB mesh", "id": "rb", "position": [0.8, 0.35, -1.3]}]},
            {"name": "Wheel_Colliders", "id": "wheels", "children": [
                {"name": "LF wheel", "position": [-0.8, 0.35, 1.3])" +
                            wheel + R"(lf"}}]},
                {"name": "RF wheel", "position": [0.8, 0.35, 1.3])" +
                            wheel + R"(rf"}}]},
                {"name": "LB wheel", "position": [-0.8, 0.35, -1.3])" +
                            wheel + R"(lb"}}]},
                {"name": "RB wheel", "position": [0.8, 0.35, -1.3])" +
                            wheel + R"(rb"}}]}]},
            {"name": "Exploded_objects_parent", "id": "wreck", "active": false},
            {"name": "Sensor_collider", "id": "sensor", "layer": "Ignore Raycast",
             "position": [0.0, 0.9, 4.6], "components": [
                {"type": "BoxCollider", "fields": {"is_trigger": true, "size": [1.6, 1.2, 4.0]}},
                {"type": "front_sensor_trigger"}]},
            {"name": "car_door", "id": "door", "position": [-0.9, 0.9, 0.6]},
            {"name": "car_sit_transform", "id": "seat", "position": [-0.4, 0.5, 0.2]},
            {"name": "center_of_mass", "id": "com", "position": [0.0, 0.3, 0.1]},
            {"name": "car_health_down_smoke", "id": "smoke", "active": false, "position": [0.0, 1.1, 1.8]},
            {"name": "collision_particle", "id": "sparks", "position": [0.0, 0.6, 2.1], "children": [
                {"name": "Sparks", "components": [{"type": "ParticleSystem", "fields": {"play_on_awake": false}}]}]},
            {"name": "car_Trigger", "id": "trigger", "tag": "car_sit_trigger", "layer": "Ignore Raycast",
             "position": [-1.2, 0.6, 0.4],
             "components": [{"type": "SphereCollider", "fields": {"is_trigger": true, "radius": 1.2}}],
             "children": [{"name": "Door point"}, {"name": "Stand point", "position": [-1.4, -0.6, 0.0]}]}]})";
    return R"({"layers": {"CarPathForward": 17},
        "assets": {"clips": {"car_horn": {"length": 0.6}}},
        "objects": [
            {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
             "components": [{"type": "BoxCollider", "fields": {"size": [600, 1, 500]}}]},
            {"name": "Cam", "tag": "MainCamera", "position": [0, 60, 0],
             "components": [{"type": "Camera"}]},
            {"name": "Rings", "children": [)" +
           rings + "]}," + car + "]}";
}

std::map<int, Frames>& stress_frames() {
    static std::map<int, Frames> frames;
    return frames;
}

void BM_TrafficStressCity(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    hc::register_game_types();
    hc::test::TempFolder folder("traffic-stress");
    hc::RuntimeOptions options;
    options.scenes_dir = folder.path();
    options.data_dir = folder.path();
    auto runtime = hc::make_headless_runtime(options);
    hc::Scene& scene = runtime->scene();
    const int ring_count = rings_for(n);
    hc::load_scene_text(scene, stress_scene(ring_count), "stress.json", "Stress");
    const hc::GameObject& original = *scene.find_path("/Car");
    std::vector<hc::GameObject*> cars;
    for (int i = 0; i < n; ++i) {
        hc::GameObject& copy = scene.instantiate(original);
        copy.set_active(true);
        cars.push_back(&copy);
    }
    runtime->frame(); // their start-up sends them to the pool
    const std::vector<hc::Transform*> rings = scene.find_path("/Rings")->transform().children();
    for (int i = 0; i < n; ++i) {
        hc::Transform& ring = *rings[static_cast<std::size_t>(i % ring_count)];
        const int slot = i / ring_count;
        const auto node = static_cast<std::int32_t>(slot * kNodesPerRing / kCarsPerRing);
        hc::GameObject& car = *cars[static_cast<std::size_t>(i)];
        auto& script = *car.get_component<hc::main_car_ai_script>();
        script.path_ref = ring;
        script.currentnode = node;
        car.transform().set_position(
            ring.game_object().get_component<hc::Path_maker>()->node(node)->position() -
            Vec3{0, 0.5f, 0});
        car.set_active(true);
    }
    runtime->run_seconds(3); // everybody on the way
    const Frames frames = compare(state, *runtime);
    stress_frames()[n] = frames;
    if (n == 300 && stress_frames().count(75)) {
        const Frames& fewer = stress_frames()[75];
        state.counters["scaling"] = frames.ours_us / fewer.ours_us;
        // The library's own growth over the same cars, for reading `scaling` against.
        state.counters["bare_scaling"] = frames.bare_us / fewer.bare_us;
    }
}
BENCHMARK(BM_TrafficStressCity)->Arg(75)->Arg(300)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
