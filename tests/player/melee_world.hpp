#pragma once
// A fight scene: the player at the origin facing +z with its striking limbs (hands at chest
// height, feet forward), the blood burst, the camera with its shaker, the Kick button and a
// tutorial pointer; characters and cars added by each test. The player's animator has the
// combo bools, the "Combo" trigger and the "SuperKick" state; the characters' animators have
// every reaction and knock-out state and the "Health" integer. Services and fakes as in the
// control routine's tests, plus a recorder of report events.

#include "control_world.hpp"
#include "game_services/telemetry.hpp"
#include "platform/navigation/navigation.hpp"
#include "player/player_types.hpp"

#include <sstream>

namespace hc::test {

inline const std::string kReactionStates[] = {"Hit_Front_Weak",
                                              "Hit_High_Front_Right_Medium",
                                              "Hit_Hight_Left_Weak",
                                              "Hit_Front_Medium",
                                              "Hit_Front_MidFront_Medium",
                                              "Hit_Hight_Right_Weak",
                                              "Hit_MidLeft_Weak",
                                              "Hit_MidLeft_Stagger",
                                              "Hit_HighUpper_Weak",
                                              "Hit_Mid_Kick_Right_Weak",
                                              "Back_Force_KO",
                                              "Down_Back_KO",
                                              "Low_KO_Right",
                                              "UpperKO_Flip"};

inline const Vec3 kLeftHand{-0.35f, 1.3f, 0.45f};
inline const Vec3 kRightHand{0.35f, 1.3f, 0.45f};
inline const Vec3 kLeftFoot{-0.15f, 0.2f, 0.9f};
inline const Vec3 kRightFoot{0.15f, 0.2f, 0.9f};

inline std::string vec(Vec3 v) {
    std::ostringstream s;
    s << "[" << v.x << ", " << v.y << ", " << v.z << "]";
    return s.str();
}

inline std::string fight_scene(const std::string& objects) {
    std::string enemy_states;
    for (const std::string& s : kReactionStates)
        enemy_states += R"(, {"name": ")" + s + R"(", "length": 1})";
    return R"({"assets": {
        "controllers": {
          "hero": {"parameters": [{"name": "Melee_attack", "type": "bool"},
              {"name": "Melee_Combo1", "type": "bool"}, {"name": "Melee_Combo2", "type": "bool"},
              {"name": "Melee_Combo3", "type": "bool"}, {"name": "Melee_Combo4", "type": "bool"},
              {"name": "Combo", "type": "trigger"}, {"name": "has_gun", "type": "bool"}],
            "states": [{"name": "Idle", "length": 1, "loop": true},
                       {"name": "SuperKick", "length": 1}]},
          "enemy": {"parameters": [{"name": "Health", "type": "int"}],
            "states": [{"name": "Idle", "length": 1, "loop": true})" +
           enemy_states + R"(]}},
        "clips": {"punch_swing_l": {"length": 0.2}, "punch_swing_r": {"length": 0.2},
                  "kick_swing_l": {"length": 0.2}, "kick_swing_r": {"length": 0.2},
                  "punch_hit_l": {"length": 0.2}, "punch_hit_r": {"length": 0.2},
                  "kick_hit_l": {"length": 0.2}, "kick_hit_r": {"length": 0.2},
                  "slowmo": {"length": 1}}},
      "objects": [
        {"name": "Pivot", "id": "pivot", "position": [0, 1.6, -3], "children": [
          {"name": "Cam", "id": "cam", "tag": "MainCamera", "components": [
            {"type": "Camera", "fields": {"field_of_view": 65}},
            {"type": "camera_shake_effect_action"}]}]},
        {"name": "Player", "id": "player", "tag": "Player", "layer": "Player", "components": [
          {"type": "Animator", "fields": {"controller": "hero"}},
          {"type": "Rigidbody", "fields": {"use_gravity": false, "is_kinematic": true}},
          {"type": "CapsuleCollider", "fields": {"center": [0, 0.9, 0], "height": 1.8, "radius": 0.2}},
          {"type": "AudioSource"},
          {"type": "ThirdPersonCharacter"},
          {"type": "Player_Tps_Controller", "fields": {
            "main_cam": "#cam", "camera_pivot": "#pivot", "shakeit": "#cam",
            "audio_source": "#player", "kick_btn": "#kick_btn",
            "overview_joystick_guide": "#guide", "melee_blood": "#blood",
            "Left_hand": "#left_hand", "Right_hand": "#right_hand",
            "Left_foot": "#left_foot", "Right_foot": "#right_foot",
            "left_punch_idle_audio": "punch_swing_l", "right_punch_idle_audio": "punch_swing_r",
            "left_kick_idle_audio": "kick_swing_l", "right_kick_idle_audio": "kick_swing_r",
            "left_punch_hit_audio": "punch_hit_l", "right_punch_hit_audio": "punch_hit_r",
            "left_kick_hit_audio": "kick_hit_l", "right_kick_hit_audio": "kick_hit_r",
            "Slowmotion_soundeffect": "slowmo"}}],
         "children": [
          {"name": "LeftHand", "id": "left_hand", "position": )" +
           vec(kLeftHand) + R"(},
          {"name": "RightHand", "id": "right_hand", "position": )" +
           vec(kRightHand) + R"(},
          {"name": "LeftFoot", "id": "left_foot", "position": )" +
           vec(kLeftFoot) + R"(},
          {"name": "RightFoot", "id": "right_foot", "position": )" +
           vec(kRightFoot) + R"(},
          {"name": "Blood", "id": "blood", "components": [
            {"type": "ParticleSystem", "fields": {"play_on_awake": false, "duration": 0.3}}]}]},
        {"name": "Kick", "id": "kick_btn", "active": false},
        {"name": "Guide", "id": "guide", "active": false})" +
           objects + "]}";
}

struct CharacterDesc {
    std::string name;
    Vec3 at;
    std::string tag = "Enemy_Gangster";
    float capsule_y = 0.9f; // centre of the capsule above the feet
    float height = 1.8f;
    bool body_on_child = false; // the capsule on a child "<name> body" with its own animator
    bool dynamic = false;       // a moving body (no gravity, 1 kg) instead of a kinematic one
    bool agent = false;
};

// A character on the layer "Enemy": capsule of radius 0.25, animator, rigid body.
inline std::string character(const CharacterDesc& c) {
    const std::string body =
        std::string(R"({"type": "Rigidbody", "fields": {"use_gravity": false, )") +
        (c.dynamic ? R"("mass": 1})" : R"("is_kinematic": true})") + "}";
    const std::string capsule = R"({"type": "CapsuleCollider", "fields": {"center": [0, )" +
                                std::to_string(c.capsule_y) + R"(, 0], "height": )" +
                                std::to_string(c.height) + R"(, "radius": 0.25}})";
    const std::string animator = R"({"type": "Animator", "fields": {"controller": "enemy"}})";
    std::string root = R"(, {"name": ")" + c.name + R"(", "tag": ")" + c.tag +
                       R"(", "layer": "Enemy", "position": )" + vec(c.at) + R"(, "components": [)" +
                       animator + ", " + body;
    if (c.agent)
        root += R"(, {"type": "NavMeshAgent"})";
    if (c.body_on_child)
        return root + R"(], "children": [{"name": ")" + c.name + R"( body", "tag": ")" + c.tag +
               R"(", "layer": "Enemy", "components": [)" + animator + ", " + capsule + "]}]}";
    return root + ", " + capsule + "]}";
}

// The report events, as "type field=value ...".
class EventLog final : public Telemetry {
public:
    void event(std::string_view type, std::initializer_list<EventField> fields,
               std::optional<Vec3>) override {
        std::string line(type);
        for (const EventField& f : fields) {
            line += " " + std::string(f.key) + "=";
            if (const auto* s = std::get_if<std::string>(&f.value))
                line += *s;
            else if (const auto* n = std::get_if<std::int64_t>(&f.value))
                line += std::to_string(*n);
            else if (const auto* b = std::get_if<bool>(&f.value))
                line += *b ? "true" : "false";
        }
        lines.push_back(line);
    }
    std::vector<std::string> lines;
};

class MeleeTest : public ControlTest {
public:
    // What else may set the clock meanwhile (a panel, a flash run), and another scene.
    void set_time_scale(float s) { world().runtime().mutable_time().set_time_scale(s); }
    void replace_scene() { world().load(R"({"objects": [{"name": "Elsewhere"}]})"); }

protected:
    MeleeTest() : events(scene().add_service(std::make_unique<EventLog>())) {
        // The characters' agents and the camera's shaker (a repeat is ignored).
        register_navigation_types();
        register_player_types();
    }

    void fight(const std::string& objects = "") {
        world().load(fight_scene(objects));
        world().frames(1);
    }
    Animator& animator_of(std::string_view path) { return *object(path).get_component<Animator>(); }
    float time_scale() { return scene().time().time_scale(); }
    float physics_step() { return scene().time().fixed_delta_time(); }
    // Holds the action joystick (melee mode, no gun) for `n` frames.
    void hold(int n = 1) {
        input().set_joystick("Rotate", true);
        world().frames(n);
    }
    void release(int n = 1) {
        input().set_joystick("Rotate", false);
        world().frames(n);
    }
    float yaw() { return player().transform().euler_angles().y; }
    Camera& camera() { return *object("/Pivot/Cam").get_component<Camera>(); }

    EventLog& events;
};

} // namespace hc::test
