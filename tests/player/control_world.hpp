/*
 * Builds a game scene as JSON text and runs it inside a GoogleTest fixture, so that a test can
 * step the player frame by frame and look at the outcome. control_scene() joins the constants and
 * the caller's extras into one document, and start() loads it and runs a frame. By then the
 * constructor has registered the component types and created the world with its services, because
 * the JSON refers to components by type name. Fields link objects by "#id", while tests reach them
 * by a path of names; calls into other subsystems collect in fakes.
 */
#pragma once
// A game scene for the player's control routine and stamina: the player with its animator,
// body, mover and sounds; the follow camera rig (rig, pivot, main camera); the crosshair; the
// Drive, Ride and Kick buttons, the laser beams and trails, the stamina bar and panels, and the
// cash texts. Over temporary data and scenes folders (a "Menu" scene exists), with the input,
// audio, physics, device and bike services installed. Hooks into later features record calls.

#include "platform/animation/animation.hpp"
#include "platform/animation/animator.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/runtime.hpp"
#include "platform/kits/bike_switcher.hpp"
#include "platform/kits/kit_types.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/render/render_types.hpp"
#include "platform/sdk/device.hpp"
#include "platform/storage/storage.hpp"
#include "platform/ui/audio.hpp"
#include "platform/ui/input.hpp"
#include "platform/ui/ui_types.hpp"
#include "player/cross_hair.hpp"
#include "player/free_look_cam.hpp"
#include "player/player_tps_controller.hpp"
#include "player/third_person_character.hpp"
#include "support/fake_game_services.hpp"
#include "support/services.hpp"
#include "support/test_world.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace hc::test {

// Idle is the one state and no transitions are declared, so a changed bool does not lead to
// another state. Tests can read the bools themselves to see what the player code asked for.
inline const std::string kControlController = R"({"parameters": [
    {"name": "Melee_attack", "type": "bool"}, {"name": "Melee_Combo1", "type": "bool"},
    {"name": "Melee_Combo2", "type": "bool"}, {"name": "Melee_Combo3", "type": "bool"},
    {"name": "Melee_Combo4", "type": "bool"}, {"name": "has_gun", "type": "bool"},
    {"name": "Pistol", "type": "bool"}, {"name": "Have_Bullets", "type": "bool"},
    {"name": "Reloading", "type": "bool"}, {"name": "Equip_Rifles", "type": "bool"},
    {"name": "Equip_Pistols", "type": "bool"}, {"name": "Fly", "type": "bool"}],
    "states": [{"name": "Idle", "length": 1, "loop": true}]})";

// The player component's scene data; a test appends its own fields after a comma.
inline const std::string kControlFields = R"(
    "guns": [{"Gun": "#pistol", "total_bullets": 40, "clip_size": 12, "damage": 25,
              "offsetX_for_spine": 1, "offsetY_for_spine": 2, "offsetZ_for_spine": 3}],
    "player_stamina": 100, "player_stamina_bar": "#stamina_bar",
    "no_stamina_panel": "#no_stamina", "watch_video_get_full_stamina": "#refill_offer",
    "main_cam": "#cam", "crosshair": "#crosshair", "camera_pivot": "#pivot",
    "total_score_gameplay": "#cash_hud", "money_informer_text": ["#notice1", "#notice2"],
    "audio_source": "#player", "audio_source2": "#voice", "pickup_sound_effect": "pickup",
    "jump_start_sound": "jump", "walk_sound": "step1", "walk_sound2": "step2",
    "button_sound_1": "click1", "button_sound_2": "click2", "button_sound_3": "click3",
    "car_drive_btn": "#drive_btn", "bike_drive_btn": "#ride_btn", "kick_btn": "#kick_btn",
    "lazer_object": "#lazer", "laser_audio": "#laser_hum", "flash_run_sound": "#flash_hum",
    "fly_particle_lefthand": "#trail_lh", "fly_particle_righthand": "#trail_rh",
    "fly_particle_leftfoot": "#trail_lf", "fly_particle_rightfoot": "#trail_rf",
    "lazer_character_spine_rotation_x": 10, "lazer_character_spine_rotation_y": -20,
    "lazer_character_spine_rotation_z": 30)";

// Makes the text of one object that starts switched off, using id as both name and id: "kick_btn"
// has the path "/kick_btn" for tests and is "#kick_btn" in the player's fields. Both arguments are
// pasted in unescaped, so id must hold no quotes, and components must be ready JSON with commas
// between entries; left empty, it gives an empty array.
inline std::string inactive_object(const std::string& id, const std::string& components = "") {
    return R"({"name": ")" + id + R"(", "id": ")" + id + R"(", "active": false, "components": [)" +
           components + "]}";
}

// The scene; `extra_fields` go into the player component, `extra_objects` after the rest.
inline std::string control_scene(const std::string& extra_fields = "",
                                 const std::string& extra_objects = "") {
    // Pieces added to ui end in a comma because the object named End closes the list further down.
    // A non-empty extra_objects comes after End and so must begin with its own comma.
    std::string ui;
    for (const char* id : {"drive_btn", "ride_btn", "kick_btn", "no_stamina", "refill_offer"})
        ui += inactive_object(id) + ",";
    // The notices start inactive like the buttons, but carry a Text component for the message.
    ui += inactive_object("notice1", R"({"type": "Text"})") + ",";
    ui += inactive_object("notice2", R"({"type": "Text"})") + ",";
    // Unlike the objects above, these two start active. The Image on the bar is what fill() reads.
    ui += R"({"name": "CashHud", "id": "cash_hud", "components": [{"type": "Text"}]},
             {"name": "StaminaBar", "id": "stamina_bar", "components": [{"type": "Image"}]},)";
    // The camera sits at its pivot, at z -3, and the crosshair at z 67 on the same height of 1.6,
    // so the aim point is 67 - (-3) = 70 units straight ahead. The scene has no floor, which is
    // why the player's body has gravity turned off: it would otherwise fall during the test.
    return R"({"layers": {"Player": 8},
      "assets": {
        "controllers": {"hero": )" +
           kControlController + R"(},
        "clips": {"jump": {"length": 0.3}, "step1": {"length": 0.2}, "step2": {"length": 0.2},
                  "click1": {"length": 0.1}, "click2": {"length": 0.1}, "click3": {"length": 0.1},
                  "pickup": {"length": 0.3}}},
      "objects": [
        {"name": "Rig", "components": [{"type": "FreeLookCam",
            "fields": {"m_MoveSpeed": 3, "smooth": 0.4, "m_AutoTargetPlayer": false}}],
         "children": [{"name": "Pivot", "id": "pivot", "position": [0, 1.6, -3],
          "children": [{"name": "Cam", "id": "cam", "tag": "MainCamera",
                        "components": [{"type": "Camera", "fields": {"field_of_view": 65}}]}]}]},
        {"name": "Crosshair", "id": "crosshair", "position": [0, 1.6, 67],
         "components": [{"type": "CrossHair"}]},
        {"name": "Player", "id": "player", "tag": "Player", "layer": "Player", "components": [
          {"type": "Animator", "fields": {"controller": "hero"}},
          {"type": "Rigidbody", "fields": {"use_gravity": false}},
          {"type": "CapsuleCollider", "fields": {"center": [0, 0.9, 0], "height": 1.8, "radius": 0.3}},
          {"type": "AudioSource"},
          {"type": "ThirdPersonCharacter"},
          {"type": "Player_Tps_Controller", "fields": {)" +
           kControlFields + extra_fields + R"(}}],
          "children": [
            {"name": "Pistol", "id": "pistol", "active": false},
            {"name": "Voice", "id": "voice", "components": [{"type": "AudioSource"}]},
            {"name": "LaserHum", "id": "laser_hum", "components": [{"type": "AudioSource"}]},
            {"name": "FlashHum", "id": "flash_hum", "components": [{"type": "AudioSource"}]},
            {"name": "Lazer", "id": "lazer", "active": false},
            {"name": "TrailLH", "id": "trail_lh", "active": false},
            {"name": "TrailRH", "id": "trail_rh", "active": false},
            {"name": "TrailLF", "id": "trail_lf", "active": false},
            {"name": "TrailRF", "id": "trail_rf", "active": false}]},
        )" +
           ui + R"({"name": "End"})" + extra_objects + "]}";
}

// GoogleTest creates a new fixture object for each test, so the world, the folders and the
// recorded calls start fresh, whereas the type registry is shared by the whole process.
class ControlTest : public ::testing::Test {
protected:
    ControlTest() {
        // The initializer of a local static runs once per process: the first fixture fills the
        // global registry and later ones skip the work. It must happen before a scene that names
        // these types is loaded.
        static const bool once = [] {
            register_ui_types();
            register_physics_types();
            register_animation_types();
            register_render_types();
            register_kit_types();
            // The player's types this scene uses (a repeated registration is ignored).
            TypeRegistry& r = TypeRegistry::global();
            r.add<Player_Tps_Controller>("Player_Tps_Controller");
            r.add<ThirdPersonCharacter>("ThirdPersonCharacter");
            r.add<FreeLookCam>("FreeLookCam");
            r.add<CrossHair>("CrossHair");
            return true;
        }();
        (void)once;

        RuntimeOptions o;
        o.data_dir = data_.path();
        o.scenes_dir = scenes_.path();
        // The stream is a temporary that closes at the end of this statement, so Menu.json is
        // fully written before the world is created.
        std::ofstream(scenes_.path() / "Menu.json") << R"({"objects": [{"name": "MenuRoot"}]})";
        world_.emplace(std::initializer_list<Install>{install::storage, install::input,
                                                      install::audio, install::animation,
                                                      install::physics, install::device,
                                                      install::bikes},
                       o);
        // Needs the scene of the world just created, and must come before start() so that calls
        // made in the first frame are recorded too.
        install_fake_game_services(world_->scene(), fakes);
    }
    // Ends the world while the folders and the recorder it was given still exist.
    ~ControlTest() override { world_.reset(); }

    // Loads the scene and runs its first frame (the start hooks).
    void start(const std::string& extra_fields = "", const std::string& extra_objects = "") {
        world_->load(control_scene(extra_fields, extra_objects));
        world_->frames(1);
    }

    // Valid throughout a test, since world_ is filled in the constructor. The accessors below that
    // look up a path also need start() to have run first.
    TestWorld& world() { return *world_; }
    Scene& scene() { return world_->scene(); }
    ScriptedInput& input() { return *scene().service<ScriptedInput>(); }
    GameObject& object(std::string_view path) { return world_->object(path); }
    // The path comes from the object names in control_scene(), so renaming Player there breaks
    // this accessor, animator() and mover() together.
    Player_Tps_Controller& player() {
        return *object("/Player").get_component<Player_Tps_Controller>();
    }
    Animator& animator() { return *object("/Player").get_component<Animator>(); }
    ThirdPersonCharacter& mover() {
        return *object("/Player").get_component<ThirdPersonCharacter>();
    }
    FreeLookCam& rig() { return *object("/Rig").get_component<FreeLookCam>(); }
    Camera& cam() { return *object("/Rig/Pivot/Cam").get_component<Camera>(); }
    Transform& pivot() { return object("/Rig/Pivot").transform(); }
    bool active(std::string_view path) { return object(path).active_self(); }
    // Only for objects with an AudioSource, such as "/Player/LaserHum"; the component pointer is
    // used without a check.
    bool enabled(std::string_view path) {
        return object(path).get_component<AudioSource>()->enabled();
    }
    float fill(std::string_view path) { return object(path).get_component<Image>()->fill_amount(); }
    PrefStore& prefs() { return scene().service<Storage>()->prefs(); }

    // Sounds played so far, as "source:clip".
    std::vector<std::string> sounds() {
        // Returns a new list, so a test can keep it and compare it with a later one. An entry with
        // object "Voice" and clip "click1" becomes "Voice:click1".
        std::vector<std::string> out;
        for (const PlayedSound& p : scene().service<ScriptedAudio>()->recent())
            out.push_back(p.object + ":" + p.clip);
        return out;
    }

    GameServiceCalls fakes; // calls into other subsystems, in order
    // Another name for the list inside fakes, not a copy: clearing one clears the other. Keep it
    // declared after fakes, which it refers to.
    std::vector<std::string>& calls = fakes.calls;

private:
    // Members are destroyed in reverse order of declaration, so the folders must stay above world_
    // to outlive it.
    TempDir data_;
    TempDir scenes_;
    std::optional<TestWorld> world_;
};

} // namespace hc::test
