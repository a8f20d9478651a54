/*
 * Builds scenes as JSON text and runs them in a TestWorld, so tests can drive the characters and
 * read back what happened. The NpcTest constructor registers the component types and installs the
 * services, then a test calls load(), which joins the fixed street, the caller's extra text and
 * one person_json() block per Person into a single string. The accessors look objects up by path,
 * so the scene has to be loaded before they are used. Telemetry raised while the world runs passes
 * through EventRecorder into the fixture's event list, which tests count and inspect.
 */
#pragma once
// A small street for the city's people: a ground slab, a main camera, a walking path of five
// nodes along x, and characters built from one template string (body, capsule, animator with
// a humanoid skeleton, agent, audio, health, character). The player (tagged "Player", with a
// spine bone) stands at the far end. Physics, animation, audio and a telemetry recorder are
// installed; there is no navigation mesh unless a test installs the Navigation service, so
// agents stand still and report no remaining distance.

#include "game_services/telemetry.hpp"
#include "game_services/wanted_level.hpp"
#include "npc/ai_manager.hpp"
#include "npc/enemy_subscribe.hpp"
#include "npc/generic_health_system.hpp"
#include "npc/npc_types.hpp"
#include "npc/path_maker.hpp"
#include "platform/animation/animation.hpp"
#include "platform/core/game_object.hpp"
#include "platform/navigation/navigation.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/render/render_types.hpp"
#include "platform/ui/audio.hpp"
#include "platform/ui/ui_types.hpp"
#include "player/player_tps_controller.hpp"
#include "player/player_types.hpp"
#include "support/test_world.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace hc::test {

struct RecordedEvent {
    std::string type;
    std::string text; // "key=value" pairs joined by spaces, in field order
};

// Appends to a list it does not own. It keeps a reference, so the list must live at least as long
// as the recorder.
class EventRecorder final : public Telemetry {
public:
    explicit EventRecorder(std::vector<RecordedEvent>& out) : out_(out) {}
    // Flattens the fields into one string that tests can compare: a text field "kind" holding
    // "kill" and a number field "n" holding 5 give "kind=kill n=5". The position argument is
    // dropped.
    void event(std::string_view type, std::initializer_list<EventField> fields,
               std::optional<Vec3>) override {
        std::string text;
        for (const EventField& f : fields) {
            if (!text.empty())
                text += ' ';
            text += std::string(f.key) + "=";
            // Text and 64-bit integers are written out; a value of another type would leave just
            // "key=" with nothing after it.
            if (const auto* s = std::get_if<std::string>(&f.value))
                text += *s;
            else if (const auto* i = std::get_if<std::int64_t>(&f.value))
                text += std::to_string(*i);
        }
        out_.push_back({std::string(type), text});
    }

private:
    std::vector<RecordedEvent>& out_;
};

// The bone paths must match the child names that person_json() builds, so a child renamed there
// has to be renamed here too. Tests can set a parameter or reach a state only if it is listed
// here.
inline const std::string kPersonController = R"({
    "parameters": [
        {"name": "Forward", "type": "float"}, {"name": "Turn", "type": "float"},
        {"name": "Jump", "type": "float"}, {"name": "JumpLeg", "type": "float"},
        {"name": "OnGround", "type": "bool", "default": true},
        {"name": "Melee_attack", "type": "bool"}, {"name": "has_short_guns", "type": "bool"},
        {"name": "has_big_guns", "type": "bool"}, {"name": "Melee_Combo1", "type": "bool"},
        {"name": "Melee_Combo2", "type": "bool"}, {"name": "Melee_Combo3", "type": "bool"},
        {"name": "Melee_Combo4", "type": "bool"}, {"name": "Reloading", "type": "bool"},
        {"name": "Have_Bullets", "type": "bool"}, {"name": "Pistol", "type": "bool"},
        {"name": "Rifle", "type": "bool"}, {"name": "Death", "type": "bool"},
        {"name": "Health", "type": "int"}, {"name": "Sit_Idle_In_Car", "type": "bool"}],
    "states": [
        {"name": "Grounded", "length": 1, "loop": true,
         "motion": {"velocity": [0, 0, 1.4], "velocity_scale": ["Forward"]}},
        {"name": "Down_Back_KO", "length": 1}],
    "bones": {"spine": "Spine", "left_hand": "Spine/LeftHand", "right_hand": "Spine/RightHand",
              "left_foot": "LeftFoot", "right_foot": "RightFoot"}})";

// Kept apart from the person's controller because the hero needs the hit reactions and one bone.
// Its "Spine" is the child that load() gives the Hero.
inline const std::string kHeroController = R"({
    "parameters": [{"name": "player_hit_impact", "type": "bool"}],
    "states": [{"name": "Grounded", "length": 1, "loop": true},
               {"name": "Hit_Front_Weak", "length": 0.5}, {"name": "Hit_Front_Medium", "length": 0.5},
               {"name": "Hit_MidLeft_Medium", "length": 0.5},
               {"name": "Hit_High_Front_Right_Medium", "length": 0.5},
               {"name": "Hit_Mid_Kick_Right_Weak", "length": 0.5}],
    "bones": {"spine": "Spine"}})";

// std::to_string writes a float with six decimals, so 0.95 becomes "0.950000" and anything smaller
// than about half a millionth becomes zero.
inline std::string vec(Vec3 v) {
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) +
           "]";
}

struct Person {
    std::string name;
    std::string tag = "Enemy_Civilian";
    std::string kind = "Civilian_AI";
    Vec3 position{};
    std::string fields; // extra EnemySubscribe fields, each followed by a comma
    std::int32_t health = 100;
    bool active = true;
    bool limbs = true; // bone references by path (not in templates, which paths do not reach)
};

// Splices the values into the JSON unescaped, so a name or tag must not contain quotes or
// backslashes. p.fields lands directly before "types_of_ai", which is why its entries need their
// trailing commas. The limb references are absolute paths starting at "/name", so they resolve
// only for a person at the root of the scene.
inline std::string person_json(const Person& p) {
    return R"({"name": ")" + p.name + R"(", "tag": ")" + p.tag + R"(", "layer": "Enemy",
        "active": )" +
           (p.active ? "true" : "false") + R"(, "position": )" + vec(p.position) + R"(,
        "children": [
            {"name": "Spine", "position": [0, 1.2, 0], "children": [
                {"name": "LeftHand", "position": [-0.3, 0, 0.3]},
                {"name": "RightHand", "position": [0.3, 0, 0.3]},
                {"name": "Pistol", "active": false, "children": [{"name": "Muzzle"}]}]},
            {"name": "LeftFoot", "position": [-0.1, 0.1, 0.2]},
            {"name": "RightFoot", "position": [0.1, 0.1, 0.2]}],
        "components": [
            {"type": "Rigidbody", "fields": {"mass": 70}},
            {"type": "CapsuleCollider", "fields": {"center": [0, 0.9, 0], "height": 1.8, "radius": 0.3}},
            {"type": "Animator", "fields": {"controller": "person"}},
            {"type": "NavMeshAgent", "fields": {"radius": 0.3, "height": 1.8}},
            {"type": "AudioSource"},
            {"type": "Generic_Health_System", "fields": {"health": )" +
           std::to_string(p.health) + R"(, "money_pay_off": "#cash"}},
            {"type": "EnemySubscribe", "fields": {)" +
           p.fields + R"("types_of_ai": ")" + p.kind + R"(", "how_much_it_can_pay": 40,
                "Enemy_Layer": 256, "shoot_layer": -1, "walksound_1": "step",
                "run_sound_1": "scream", "run_sound_2": "scream", "run_sound_3": "scream",
                "fight_sound_1": "shout", "fight_sound_2": "shout", "fight_sound_3": "shout",
                "left_punch_hit_audio": "smack", "left_kick_hit_audio": "smack",
                "right_punch_hit_audio": "smack", "right_kick_hit_audio": "smack")" +
           (p.limbs ? R"(, "Left_hand": "/)" + p.name + R"(/Spine/LeftHand", "Right_hand": "/)" +
                          p.name + R"(/Spine/RightHand", "Left_foot": "/)" + p.name +
                          R"(/LeftFoot", "Right_foot": "/)" + p.name + R"(/RightFoot")"
                    : std::string()) +
           "}}]}";
}

// A hand gun for a person's "ai_shooting" (its pose bool is "Pistol").
inline std::string pistol_entry(const std::string& person, int bullets, int max_reload) {
    // The paths point at the inactive Pistol child and its Muzzle from person_json(), so the name
    // given here must be that of a person at the scene root. The result has no trailing comma; a
    // caller listing several guns adds the separators.
    return R"({"Gun_object": "/)" + person + R"(/Spine/Pistol", "gun_bullets": )" +
           std::to_string(bullets) + R"(, "gun_damage": 7, "small_gun": true, "max_reload": )" +
           std::to_string(max_reload) +
           R"(, "gun_shoot_sound": "bang", "muzzle_effect_place": "/)" + person +
           R"(/Spine/Pistol/Muzzle"})";
}

// Each test gets a new fixture and so its own world, services and event list; the registered types
// are shared by the whole process.
class NpcTest : public ::testing::Test {
protected:
    NpcTest() {
        // A static local is initialised once, so the types are registered by the first fixture
        // built and not again for later tests.
        static const bool once = [] {
            register_physics_types();
            register_animation_types();
            register_render_types();
            register_ui_types();
            register_navigation_types();
            register_player_types();
            register_npc_types();
            return true;
        }();
        (void)once;
        // The services go in before load() creates the objects, so they are already there when
        // components start.
        Scene& s = world.scene();
        s.add_service(std::make_unique<Physics>(s));
        s.add_service(std::make_unique<Animation>());
        s.add_service(std::make_unique<ScriptedAudio>());
        s.add_service(std::make_unique<EventRecorder>(events));
    }

    // The street with `people` and any extra objects (JSON, each followed by a comma).
    void load(const std::vector<Person>& people, const std::string& extra = "",
              const std::string& extra_templates = "") {
        // The slab is 1 high and centred at y = -0.5, which puts its top face at y = 0, the height
        // the characters stand on.
        std::string objects = R"(
            {"name": "Ground", "position": [0, -0.5, 0],
             "components": [{"type": "BoxCollider", "fields": {"size": [200, 1, 200]}}]},
            {"name": "Cam", "tag": "MainCamera", "position": [0, 2, -10],
             "components": [{"type": "Camera"}]},
            {"name": "Path", "components": [{"type": "Path_maker"}], "children": [)";
        // The nodes N0 to N4 sit at x = 0, 10, 20, 30 and 40. Their colliders are triggers, so
        // they can be found by physics but do not block a walker.
        for (int i = 0; i < 5; ++i) {
            if (i)
                objects += ",";
            // The layer name "HumanPath" has to exist when the scene loads; the "layers" entry
            // further down defines it.
            objects += R"({"name": "N)" + std::to_string(i) + R"(", "layer": "HumanPath",
                "position": [)" +
                       std::to_string(i * 10) + R"(, 0, 0],
                "components": [{"type": "SphereCollider", "fields": {"is_trigger": true, "radius": 0.5}}]})";
        }
        // The hero is kinematic, so contacts and gravity do not move it from z = 30. This block
        // ends with a comma, so another object must follow it.
        objects += R"(]},
            {"name": "Hero", "tag": "Player", "layer": "Player", "position": [0, 0, 30],
             "children": [{"name": "Spine", "position": [0, 1.2, 0]}],
             "components": [
                {"type": "Rigidbody", "fields": {"mass": 70, "is_kinematic": true}},
                {"type": "CapsuleCollider", "fields": {"center": [0, 0.9, 0], "height": 1.8, "radius": 0.3}},
                {"type": "Animator", "fields": {"controller": "hero"}},
                {"type": "Player_Tps_Controller", "fields": {"player_health": 100}}]},)";
        // Extra objects come after the street and before the people, hence the comma each of them
        // must end with.
        objects += extra;
        // The separator goes before each person but the first, so the last one leaves no trailing
        // comma.
        for (std::size_t i = 0; i < people.size(); ++i)
            objects += (i ? "," : "") + person_json(people[i]);
        // Without people the list would end in the comma left by the Hero or by `extra`; a
        // placeholder object keeps the JSON valid.
        if (people.empty())
            objects += R"({"name": "Nobody"})";
        // Extra templates are placed before "Cash", so each must end with a comma. The id "cash"
        // is what "#cash" in a person's "money_pay_off" refers to.
        world.load(R"({"layers": {"HumanPath": 16},
            "assets": {"controllers": {"person": )" +
                   kPersonController + R"(, "hero": )" + kHeroController + R"(},
                "clips": {"step": {"length": 0.2}, "scream": {"length": 1}, "shout": {"length": 1},
                          "smack": {"length": 0.2}, "bang": {"length": 0.2}}},
            "templates": [)" +
                   extra_templates + R"({"name": "Cash", "id": "cash", "tag": "Money",
                "components": [{"type": "SphereCollider", "fields": {"is_trigger": true}}]}],
            "objects": [)" +
                   objects + "]}");
    }

    GameObject& object(const std::string& path) { return world.object(path); }
    // The component pointer is dereferenced unchecked, here and in the accessors below, so the
    // name must belong to a root object that has the component.
    EnemySubscribe& person(const std::string& name) {
        return *object("/" + name).get_component<EnemySubscribe>();
    }
    Generic_Health_System& health(const std::string& name) {
        return *object("/" + name).get_component<Generic_Health_System>();
    }
    Animator& animator(const std::string& name) {
        return *object("/" + name).get_component<Animator>();
    }
    Player_Tps_Controller& hero() {
        return *object("/Hero").get_component<Player_Tps_Controller>();
    }
    // Adds the comparison result, 1 or 0, for each recorded event. The type must match exactly,
    // and events from the start of the test on are included.
    int count_events(const std::string& type) const {
        int n = 0;
        for (const RecordedEvent& e : events)
            n += e.type == type;
        return n;
    }
    // Finds pickups by the "Money" tag of the Cash template, so an extra object with that tag
    // would be counted as well.
    std::size_t cash_pickups() { return world.scene().find_all_with_tag("Money").size(); }

    // Members are destroyed in reverse order of declaration, so this list has to stay above the
    // world.
    std::vector<RecordedEvent> events; // outlive the world, whose services write into them
    TestWorld world;
};

} // namespace hc::test
