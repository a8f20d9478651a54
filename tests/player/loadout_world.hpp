/*
 * Sets up a scene with guns, market and HUD as JSON, and a fixture that can restart the game on
 * the same saved data. loadout_scene() joins the constants, the object helpers and the caller's
 * extras into one document, which start() loads and steps by one frame. launch() replaces the
 * world but keeps the data folder, so a test can save, relaunch, start again and see what was
 * restored. write_record() and read_record() go straight to the storage service, to plant a gun
 * record before start() or inspect one afterwards. After launch() a scene must be started before
 * objects can be looked up.
 */
#pragma once
// A game scene for the player's loadout and firearms: the player with its animator, body and
// sounds, a main camera looking down +z with the crosshair 70 units ahead, two guns (Pistol and
// Rifle) with market labels and buttons, the HUD texts and the effect pools; over a temporary
// data folder, so gun records and preferences persist across launch() like runs of the game.
// The hooks into later features are replaced by recorders for the test's lifetime.

#include "platform/animation/animation.hpp"
#include "platform/animation/animator.hpp"
#include "platform/core/game_object.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/render_types.hpp"
#include "platform/storage/storage.hpp"
#include "platform/ui/audio.hpp"
#include "platform/ui/input.hpp"
#include "platform/ui/ui_types.hpp"
#include "player/player_tps_controller.hpp"
#include "player/player_types.hpp"
#include "player/third_person_character.hpp"
#include "player/third_person_user_control.hpp"
#include "support/fake_game_services.hpp"
#include "support/services.hpp"
#include "support/test_world.hpp"

#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hc::test {

// The six saved values of a gun record, in file order.
struct GunRecord {
    // The defaulted comparison below covers all six members, so a test can check a whole record
    // with one EXPECT_EQ. A member added here takes part in it at once, but also has to be added
    // to PrintTo(), write_record() and read_record().
    std::int32_t price = 0, total = 0, clip = 0, damage = 0, range = 0;
    bool owned = false;
    bool operator==(const GunRecord&) const = default;
};

// GoogleTest finds this function through the namespace of GunRecord and uses it to show values in
// failed assertions, so it must stay in the same namespace. A record of 500, 40, 12, 25, 100 and
// true prints as {500, 40, 12, 25, 100, owned}.
inline void PrintTo(const GunRecord& r, std::ostream* os) {
    *os << "{" << r.price << ", " << r.total << ", " << r.clip << ", " << r.damage << ", "
        << r.range << ", " << (r.owned ? "owned" : "not owned") << "}";
}

// Player_Tps_Controller fields every scene shares; tests append their own after a comma.
inline const std::string kPlayerFields = R"(
    "guns": [
      {"Gun": "#pistol", "gun_prize": 500, "total_bullets": 40, "clip_size": 12, "damage": 25,
       "gun_Range": 100, "max_damage_reach": 90, "max_clipsize_reach": 30, "max_gunrange_reach": 300,
       "damage_gain_cost": 50, "clipsize_gain_cost": 60, "bullets_gain_cost": 70, "range_gain_cost": 80,
       "offsetX_for_spine": 1, "offsetY_for_spine": 2, "offsetZ_for_spine": 3,
       "fire_sound": "pistol_fire", "reload_sound": "pistol_reload",
       "muzzleEffectPlace": "#muzzle", "muzzle_Effect": "#flash",
       "gun_price_text": "#pistol_price", "gun_damage_text_store": "#pistol_damage",
       "gun_max_damage_text_store": "#pistol_max_damage", "damage_increment_cost_text_store": "#pistol_damage_cost",
       "gun_clipsize_text_store": "#pistol_clip", "gun_bullets_text_store": "#pistol_bullets",
       "gun_range_text_store": "#pistol_range", "gun_max_range_text_store": "#pistol_max_range",
       "damage_increment_btn": "#pistol_up_damage", "clipsize_increment_btn": "#pistol_up_clip",
       "bullets_increment_btn": "#pistol_up_bullets", "range_increment_btn": "#pistol_up_range",
       "buy_btn": "#pistol_buy", "Eqp_btn": "#pistol_equip", "equipped_gun_bool": true},
      {"Gun": "#rifle", "gun_prize": 1500, "total_bullets": 90, "clip_size": 30, "damage": 40,
       "gun_Range": 200, "fire_sound": "rifle_fire", "muzzleEffectPlace": "#muzzle",
       "damage_increment_btn": "#rifle_up_damage", "clipsize_increment_btn": "#rifle_up_clip",
       "bullets_increment_btn": "#rifle_up_bullets", "range_increment_btn": "#rifle_up_range",
       "buy_btn": "#rifle_buy", "Eqp_btn": "#rifle_equip"}],
    "player_health": 100.7, "player_stamina": 80.2,
    "buy_price_health_storething": 250, "buy_price_stamina_storething": 300,
    "total_health_text_show": "#health_text", "total_stamina_text_show": "#stamina_text",
    "show_price_btn_health_text": "#health_price", "show_price_btn_stamina_text": "#stamina_price",
    "total_score_market": "#cash_market", "total_score_gameplay": "#cash_hud",
    "money_informer_text": ["#notice1", "#notice2"],
    "main_cam": "#cam", "crosshair": "#crosshair", "camera_pivot": "#pivot",
    "audio_source": "#player", "audio_source2": "#voice", "pickup_sound_effect": "pickup",
    "blood_impact": "#blood", "blood_impact_amount_for_pooling": 2,
    "parent_object_in_which_blood_impact_spawned": "#blood_pool",
    "Muzzle_Flashes1": "#flash", "muzzle_flas_amount_for_pooling": 1,
    "parent_defined_for_taking_muzzle_flashes": "#flash_pool",
    "blood_impact_sound": "blood", "car_collide_sound": "car_hit", "car_collide_particle": "#sparks",
    "layer_to_shoot_m_Mask": -257,
    "bullets_counter_object": "#counter", "bullets_in_clip_remain": "#clip_text", "total_bullets": "#reserve_text",
    "crosshair_ui_anim": "#crosshair_ui",
    "instant_action_gun_combo_panel": "#quick_panel",
    "instant_gun_buttons": ["#quick_pistol", "#quick_rifle"],
    "Combo_2_instant_btn": "#quick_combo2", "Combo_3_instant_btn": "#quick_combo3",
    "instant_selection_icons": ["#icon_pistol", "#icon_rifle"])";

// The Pistol and Rifle bools have the same names as the two gun objects under the player. As Idle
// is the only state and there are no transitions, tests can observe the bools but no change of
// state.
inline const std::string kLoadoutController = R"({"parameters": [
    {"name": "has_gun", "type": "bool"}, {"name": "Pistol", "type": "bool"},
    {"name": "Rifle", "type": "bool"}, {"name": "Have_Bullets", "type": "bool"},
    {"name": "Reloading", "type": "bool"}, {"name": "Equip_Rifles", "type": "bool"},
    {"name": "Equip_Pistols", "type": "bool"}],
    "states": [{"name": "Idle", "length": 1, "loop": true}]})";

// Uses id for both name and id, so a label is "#cash_hud" in the player's fields and "/cash_hud"
// as a path for text(). The id is pasted in unescaped and must hold no quotes.
inline std::string text_object(const std::string& id, bool active = true) {
    return R"({"name": ")" + id + R"(", "id": ")" + id + R"(", "active": )" +
           (active ? "true" : "false") + R"(, "components": [{"type": "Text"}]})";
}

// Buttons start not interactable by default. A test that finds clickable() true after start()
// therefore knows that something enabled the button after the scene text was made.
inline std::string button_object(const std::string& id, bool interactable = false) {
    return R"({"name": ")" + id + R"(", "id": ")" + id +
           R"(", "components": [{"type": "Button", "fields": {"interactable": )" +
           (interactable ? "true" : "false") + "}}]}";
}

// The game scene; `extra_fields` go into the player component, `extra_objects` after the rest.
inline std::string loadout_scene(const std::string& extra_fields = "",
                                 const std::string& extra_objects = "",
                                 const std::string& extra_player_components = "") {
    // The loops below end their entries with a comma, while the last block added to ui does not;
    // the comma before End in the returned text supplies it. Keep that balance when adding
    // objects, or the JSON becomes malformed.
    std::string ui;
    for (const char* id : {"health_text", "stamina_text", "health_price", "stamina_price",
                           "cash_market", "cash_hud", "clip_text", "reserve_text", "pistol_price",
                           "pistol_damage", "pistol_max_damage", "pistol_damage_cost",
                           "pistol_clip", "pistol_bullets", "pistol_range", "pistol_max_range"})
        ui += text_object(id) + ",";
    // Inactive at first, unlike the labels above, so that a notice being shown is visible as a
    // change of its active flag.
    ui += text_object("notice1", false) + "," + text_object("notice2", false) + ",";
    for (const char* id :
         {"pistol_up_damage", "pistol_up_clip", "pistol_up_bullets", "pistol_up_range",
          "pistol_buy", "rifle_up_damage", "rifle_up_clip", "rifle_up_bullets", "rifle_up_range",
          "rifle_buy", "quick_pistol", "quick_rifle", "quick_combo2", "quick_combo3"})
        ui += button_object(id) + ",";
    // The equip objects have no Button component, so clickable() cannot be used on them; check
    // whether they are active instead. The two icons share their names with the guns but not their
    // ids: "/Pistol" is the icon "#icon_pistol", and "/Player/Pistol" is the gun "#pistol". The
    // icons start in opposite states, Pistol off and Rifle on, so a test can tell when either one
    // is switched.
    ui += R"({"name": "pistol_equip", "id": "pistol_equip", "active": false},
             {"name": "rifle_equip", "id": "rifle_equip", "active": false},
             {"name": "Counter", "id": "counter", "active": false},
             {"name": "QuickPanel", "id": "quick_panel", "active": false},
             {"name": "Pistol", "id": "icon_pistol", "active": false},
             {"name": "Rifle", "id": "icon_rifle", "active": true},
             {"name": "CrosshairUI", "id": "crosshair_ui", "components": [
                 {"type": "Animator", "fields": {"controller": "crosshair_ui"}}]})";

    // The layer numbers tie in with layer_to_shoot_m_Mask in the player's fields. Its value -257
    // equals ~256, and 256 is 1 << 8, so every bit is set except bit 8: the mask leaves out Player
    // on layer 8 and includes Enemy on layer 9. Renumbering a layer means working out the mask
    // again. A non-empty extra_player_components is placed right after the AudioSource entry, so
    // it must begin with a comma and must not end with one, because a comma follows it.
    return R"({"layers": {"Player": 8, "Enemy": 9},
      "assets": {
        "controllers": {"hero": )" +
           kLoadoutController + R"(,
          "crosshair_ui": {"states": [{"name": "Still", "length": 1, "loop": true},
                                      {"name": "crosshair_animation", "length": 0.2}]},
          "enemy": {"parameters": [{"name": "hit_impact", "type": "bool"}],
                    "states": [{"name": "Walk", "length": 1, "loop": true}]}},
        "clips": {"pistol_fire": {"length": 0.2}, "pistol_reload": {"length": 1},
                  "rifle_fire": {"length": 0.1}, "pickup": {"length": 0.3},
                  "blood": {"length": 0.3}, "car_hit": {"length": 0.3}},
        "textures": {"Red": {}, "Blue": {}}},
      "templates": [
        {"name": "Blood", "id": "blood", "active": false},
        {"name": "Flash", "id": "flash", "active": false},
        {"name": "Sparks", "id": "sparks"}],
      "objects": [
        {"name": "Rig", "children": [{"name": "Pivot", "id": "pivot", "position": [0, 1.6, -3],
          "children": [{"name": "Cam", "id": "cam", "tag": "MainCamera",
                        "components": [{"type": "Camera"}]}]}]},
        {"name": "Crosshair", "id": "crosshair", "position": [0, 1.6, 67]},
        {"name": "BloodPool", "id": "blood_pool"},
        {"name": "FlashPool", "id": "flash_pool"},
        {"name": "Player", "id": "player", "tag": "Player", "layer": "Player", "components": [
          {"type": "Animator", "fields": {"controller": "hero"}},
          {"type": "Rigidbody", "fields": {"use_gravity": false}},
          {"type": "CapsuleCollider", "fields": {"center": [0, 0.9, 0], "height": 1.8, "radius": 0.3}},
          {"type": "AudioSource"})" +
           extra_player_components + R"(,
          {"type": "Player_Tps_Controller", "fields": {)" +
           kPlayerFields + extra_fields + R"(}}],
          "children": [
            {"name": "Pistol", "id": "pistol", "active": false},
            {"name": "Rifle", "id": "rifle", "active": false},
            {"name": "Muzzle", "id": "muzzle", "position": [0.4, 1.3, 0.6]},
            {"name": "Voice", "id": "voice", "components": [{"type": "AudioSource"}]}]},
        )" +
           ui + R"(, {"name": "End"})" + extra_objects + "]}";
}

// Every call a hook received, as text, in order.

class LoadoutTest : public ::testing::Test {
protected:
    LoadoutTest() {
        // Fills the process-wide type registry once, when the first fixture is built.
        // ThirdPersonCharacter and ThirdPersonUserControl are registered although the base player
        // has neither, so a test can add them through extra_player_components.
        static const bool once = [] {
            register_ui_types();
            register_physics_types();
            register_animation_types();
            register_render_types();
            register_player_types();
            TypeRegistry::global().add<ThirdPersonCharacter>("ThirdPersonCharacter");
            TypeRegistry::global().add<ThirdPersonUserControl>("ThirdPersonUserControl");
            return true;
        }();
        (void)once;
        // The first run begins here, so a test calls launch() itself only to simulate a restart.
        launch();
    }
    // Destroys the world before the data folder and the call recorder, both of which it was given.
    ~LoadoutTest() override { world_.reset(); }

    // Starts a fresh run on the same data folder.
    void launch() {
        // The old world is gone before a new one opens the same data folder. References taken
        // earlier from player(), text() or prefs() are invalid from here on and must be fetched
        // again.
        world_.reset();
        RuntimeOptions o;
        // The same folder on each run is what carries gun records and preferences over from one
        // world to the next.
        o.data_dir = data_.path();
        world_.emplace(std::initializer_list<Install>{install::storage, install::input,
                                                      install::audio, install::animation,
                                                      install::physics},
                       o);
        // A new world has a new scene, so the recorders have to be installed again. launch()
        // itself does not empty links, so a test that wants only the calls of the second run
        // should note the position or clear the list first.
        install_fake_game_services(world_->scene(), links);
    }

    // Loads the scene and runs its first frame (the start hooks).
    void start(const std::string& scene_json) {
        // Takes a finished document, normally from loadout_scene(). Records planted with
        // write_record() must be in place before this call if the start hooks are to find them.
        world_->load(scene_json);
        world_->frames(1);
    }

    TestWorld& world() { return *world_; }
    Scene& scene() { return world_->scene(); }
    GameObject& object(std::string_view path) { return world_->object(path); }
    // Needs start() to have run since the last launch(), because the player exists only once the
    // scene is loaded.
    Player_Tps_Controller& player() {
        return *object("/Player").get_component<Player_Tps_Controller>();
    }
    Animator& animator() { return *object("/Player").get_component<Animator>(); }
    // Returns a reference to the live string, so it follows later changes to the label; copy it to
    // compare the text before and after an action.
    const std::string& text(std::string_view path) {
        return object(path).get_component<Text>()->text;
    }
    bool clickable(std::string_view path) {
        return object(path).get_component<Button>()->interactable;
    }
    PrefStore& prefs() { return scene().service<Storage>()->prefs(); }

    // ASSERT_TRUE returns from this helper alone, which is why the helper returns void. On a
    // failed write the test is marked as failed, but its body carries on after the call.
    void write_record(const std::string& name, const GunRecord& r) {
        // Names, types and order here must agree with the shape in read_record(). The owned flag
        // is stored under the name equipped_or_not.
        NrbfRecord rec{"serialized_objects",
                       {{"gun_prize_data", r.price},
                        {"total_bullets_data", r.total},
                        {"clip_size_data", r.clip},
                        {"damage_data", r.damage},
                        {"gun_range_data", r.range},
                        {"equipped_or_not", r.owned}}};
        ASSERT_TRUE(scene().service<Storage>()->records().write(name, rec));
    }
    // Gives nullopt when the record could not be loaded, so a test can tell a missing record from
    // one whose values are all zero.
    std::optional<GunRecord> read_record(const std::string& name) {
        // The position in this list matters as well as the name, since the values are picked out
        // by index below.
        static constexpr NrbfMemberShape shape[] = {
            {"gun_prize_data", NrbfType::Int32}, {"total_bullets_data", NrbfType::Int32},
            {"clip_size_data", NrbfType::Int32}, {"damage_data", NrbfType::Int32},
            {"gun_range_data", NrbfType::Int32}, {"equipped_or_not", NrbfType::Boolean}};
        RecordRead read =
            scene().service<Storage>()->records().read(name, "serialized_objects", shape);
        if (!read.loaded)
            return std::nullopt;
        const auto& m = read.record.members;
        // The index follows the shape above: for a saved pistol priced 500 with 40 bullets, i(0)
        // is 500 and i(1) is 40. Index 5 is the bool and is read separately, because std::get
        // throws if the stored type differs from the one asked for.
        const auto i = [&m](std::size_t k) { return std::get<std::int32_t>(m[k].value); };
        return GunRecord{i(0), i(1), i(2), i(3), i(4), std::get<bool>(m[5].value)};
    }

    // Sounds played so far, as "source:clip".
    std::vector<std::string> sounds() {
        // Builds a fresh list on each call. It reads the audio service of the current world, so
        // sounds from before a launch() are not in it.
        std::vector<std::string> out;
        for (const PlayedSound& s : scene().service<ScriptedAudio>()->recent())
            out.push_back(s.object + ":" + s.clip);
        return out;
    }

    // Kept outside the world so that recorded calls survive a launch(), and declared before world_
    // so that it is destroyed after it.
    GameServiceCalls links; // calls into other subsystems, in order

private:
    // Belongs to the fixture and not to a run: successive worlds share it, and it is declared
    // above world_ so that it outlives the last one.
    TempDir data_;
    std::optional<TestWorld> world_;
};

} // namespace hc::test
