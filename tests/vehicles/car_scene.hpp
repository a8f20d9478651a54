#pragma once
// A street for the city's cars (the people's street of npc_world.hpp with the vehicle types):
// cars laid out as the city's are (the shell two levels below the root, a wreck piece, smoke,
// seat, door and the entry trigger with the spot beside the door), plain bodies, a ragdoll
// recorder and a wanted level a test sets.

#include "game_services/ragdolls.hpp"
#include "game_services/wanted_level.hpp"
#include "npc/npc_world.hpp"
#include "platform/physics/collision.hpp"
#include "vehicles/main_car_ai_script.hpp"
#include "vehicles/vehicle_types.hpp"

#include <map>
#include <memory>
#include <span>
#include <string>

namespace hc::test {

// The wanted level is what the test says.
class FixedStars final : public WantedLevel {
public:
    std::int32_t stars() const override { return level; }
    std::int32_t level = 0;
};

// Who was laid down as a ragdoll, and whether they still lie.
class RecordingRagdolls final : public Ragdolls {
public:
    bool ragdolled(const GameObject& h) const override {
        auto it = state.find(&h);
        return it != state.end() && it->second;
    }
    void set_ragdolled(GameObject& h, bool on) override {
        state[&h] = on;
        ever[&h] = ever[&h] || on;
    }
    std::map<const GameObject*, bool> state, ever;
};

// A car of the city's layout: its shell two levels below the root, a wreck piece, smoke, seat,
// door and the entry trigger with the spot beside the door.
inline std::string car_json(const std::string& name, const std::string& tag, Vec3 at,
                            const std::string& fields = "\"environment_car\": true") {
    const std::string p = "/" + name;
    return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": )" + vec(at) + R"(,
        "children": [
            {"name": "Body", "children": [{"name": "Shell", "tag": ")" +
           tag + R"(", "components": [
                {"type": "BoxCollider", "fields": {"size": [1.8, 1, 4]}}]}]},
            {"name": "Wheels"}, {"name": "WheelColliders"},
            {"name": "Wreck", "active": false, "children": [{"name": "Piece", "position": [0, 1, 1],
                "components": [{"type": "Rigidbody", "fields": {"mass": 5, "is_kinematic": true}},
                               {"type": "BoxCollider", "fields": {"size": [0.5, 0.1, 0.5]}}]}]},
            {"name": "Smoke", "active": false},
            {"name": "Seat", "position": [-0.4, 0.5, 0]},
            {"name": "Door", "position": [-0.9, 0.5, 0.5]},
            {"name": "Trigger", "position": [-1.2, 0, 0], "children": [{"name": "Door point"},
                {"name": "Stand", "position": [-1.4, 0, 0]}],
             "components": [{"type": "SphereCollider", "fields": {"is_trigger": true, "radius": 1.2}}]}],
        "components": [
            {"type": "Rigidbody", "fields": {"mass": 600, "use_gravity": false}},
            {"type": "main_car_ai_script", "fields": {)" +
           fields + R"(, "steering": 40, "Body": ")" + p + R"(/Body", "Wheel_Meshes": ")" + p +
           R"(/Wheels", "Wheel_Colliders": ")" + p + R"(/WheelColliders",
                "Exploded_objects_parent": ")" +
           p + R"(/Wreck", "all_exploding_objects": [")" + p + R"(/Wreck/Piece"],
                "car_health_down_smoke": ")" +
           p + R"(/Smoke", "car_sit_transform": ")" + p + R"(/Seat", "car_door": ")" + p +
           R"(/Door", "car_Trigger": ")" + p + R"(/Trigger", "main_body_collider": ")" + p +
           R"(/Body/Shell"}}]})";
}

// A body with a collider and nothing else, tagged `tag`.
inline std::string body_json(const std::string& name, const std::string& tag, Vec3 at,
                             bool kinematic = false) {
    return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": )" + vec(at) +
           R"(, "components": [{"type": "Rigidbody", "fields": {"mass": 10, "use_gravity": false,
                "is_kinematic": )" +
           (kinematic ? "true" : "false") + R"(}},
            {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}}]})";
}

class CarScene : public NpcTest {
protected:
    CarScene() {
        static const bool once = [] {
            register_vehicle_types();
            return true;
        }();
        (void)once;
        world.scene().add_service<Ragdolls>(std::make_unique<RecordingRagdolls>());
        world.scene().add_service<WantedLevel>(std::make_unique<FixedStars>());
    }
    FixedStars& wanted() { return static_cast<FixedStars&>(*world.scene().service<WantedLevel>()); }
    RecordingRagdolls& ragdolls() {
        return static_cast<RecordingRagdolls&>(*world.scene().service<Ragdolls>());
    }
    main_car_ai_script& car(const std::string& name = "Car") {
        return *object("/" + name).get_component<main_car_ai_script>();
    }
    // A crash of `name` with the collider at `other`, closing at `speed`.
    void crash(const std::string& name, const std::string& other, float speed) {
        const ContactPoint point{{0, 1, 2}, {0, 0, -1}, 0};
        Collision c;
        c.collider = object(other).get_component<Collider>();
        c.relative_velocity = {0, 0, speed};
        c.contacts = std::span<const ContactPoint>(&point, 1);
        car(name).on_collision_enter(c);
    }
};

} // namespace hc::test
