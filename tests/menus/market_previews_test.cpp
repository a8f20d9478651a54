// The market's previews: the combo reel on the dummy fighter, the copy of the player in the
// clothes worn, and the store panel over the gun posters.

#include "menus/market_clothes_start_texture_selection.hpp"
#include "menus/melee_combat_system_market_ui.hpp"
#include "menus/stroreopen.hpp"
#include "menus_world.hpp"
#include "platform/animation/animation.hpp"
#include "platform/animation/animator.hpp"
#include "platform/render/render_types.hpp"
#include "platform/render/renderer.hpp"

namespace hc::test {
namespace {

// "#" values refer to other objects by their "id", while the tests look objects up by a path made
// from "name". Standing starts hidden and Sitting visible, so a reel has to swap both flags to
// pass. The texture table knows Red and Blue and nothing else, which makes a saved "Green" an
// unknown name for the clothes test.
const char* kPreviewScene = R"({
  "assets": {"textures": {"Red": {}, "Blue": {}},
    "controllers": {"dummy": {"parameters": [{"name": "Combo1", "type": "bool"},
        {"name": "Combo2", "type": "bool"}, {"name": "Combo3", "type": "bool"}],
      "states": [{"name": "Idle", "length": 1, "loop": true}]}}},
  "objects": [
    {"name": "Dummy", "id": "dummy", "components": [
      {"type": "Animator", "fields": {"controller": "dummy"}},
      {"type": "Melee_combat_system_market_ui", "fields": {"dummy_player_anim": "#dummy",
        "Standing_Spider": "#standing", "Sitting_Spider": "#sitting"}}]},
    {"name": "Standing", "id": "standing", "active": false},
    {"name": "Sitting", "id": "sitting"},
    {"name": "Clone", "id": "clone", "components": [
      {"type": "Renderer", "fields": {"material_main_texture": "Blue"}},
      {"type": "market_clothes_start_texture_selection", "fields": {
        "clothes": ["Blue", "Red"], "player_clone": "#clone"}}]},
    {"name": "Store panel", "id": "store_panel", "active": false, "components": [
      {"type": "stroreopen", "fields": {"guns_poster_features": ["#poster1", "#poster2"],
        "store": "#store"}}]},
    {"name": "Poster1", "id": "poster1"}, {"name": "Poster2", "id": "poster2"},
    {"name": "Store", "id": "store", "active": false}]})";

class Previews : public MenusTest {
protected:
    // MenusTest's constructor has already registered its own types and launched a world. The
    // static's initialiser runs once per process, however many fixtures are built, and it must run
    // before start(), because the scene names its components by type.
    Previews() {
        static const bool once = [] {
            register_animation_types();
            register_render_types();
            return true;
        }();
        (void)once;
    }
    Animator& dummy() { return *object("/Dummy").get_component<Animator>(); }
    Melee_combat_system_market_ui& reel() {
        return *object("/Dummy").get_component<Melee_combat_system_market_ui>();
    }
    // Gives one digit per flag in the order Combo1, Combo2, Combo3, so "010" means that Combo2 is
    // on and the other two are off.
    std::string bools() {
        std::string s;
        for (const char* b : {"Combo1", "Combo2", "Combo3"})
            s += dummy().get_bool(std::string_view(b)) ? "1" : "0";
        return s;
    }
};

TEST_F(Previews, AComboReelPlaysForASecondAndTheDummyStandsForEight) {
    start(kPreviewScene);
    reel().Show_Reel_combo2();
    EXPECT_EQ(bools(), "010");
    EXPECT_TRUE(shown("/Standing"));
    EXPECT_FALSE(shown("/Sitting"));
    // 1.05 s lies just past the one-second reel. The flag has dropped, but the standing figure
    // stays because its return has a longer wait of its own.
    world().seconds(1.05);
    EXPECT_EQ(bools(), "000");
    EXPECT_TRUE(shown("/Standing"));
    reel().Show_Reel_combo3();
    EXPECT_EQ(bools(), "001");
    // The clock now reads 1.05 + 7.0 = 8.05 s since the first reel but 7 s since the second.
    // Sitting is back already, so the second reel did not postpone the return that the first one
    // set going.
    world().seconds(7.0); // 8 s after the first reel
    EXPECT_TRUE(shown("/Sitting"));
    EXPECT_FALSE(shown("/Standing"));
    // The fight animations' events find a handler that does nothing.
    for (const char* event : {"LeftPunchHitAnim", "Right_Kick_Sound_Effect"})
        EXPECT_TRUE(reel().call_message(event)) << event;
    // call_message answers true when a component has a handler of that name, so these checks fail
    // if a handler is removed or renamed.
    auto& clone = *object("/Clone").get_component<market_clothes_start_texture_selection>();
    EXPECT_TRUE(clone.call_message("Superpunch_Right"));
    EXPECT_TRUE(clone.call_message("Hit_Rabbit_Punch_Left"));
}

TEST_F(Previews, TheMarketCopyWearsTheSavedClothesOrKeepsItsOwn) {
    // Red is in the clothes list and differs from the renderer's own Blue, so seeing Red proves
    // that the saved name was applied.
    prefs().set_string("Clothes_save", "Red");
    start(kPreviewScene);
    EXPECT_EQ(object("/Clone").get_component<Renderer>()->main_texture().name(), "Red");
    // The data folder outlives launch(), so the saved Red would still be there. It is overwritten
    // with Green, which matches no entry in the list, and the renderer keeps Blue.
    launch();
    prefs().set_string("Clothes_save", "Green");
    start(kPreviewScene);
    EXPECT_EQ(object("/Clone").get_component<Renderer>()->main_texture().name(), "Blue");
}

TEST_F(Previews, TheStorePanelHidesThePostersWheneverItOpens) {
    start(kPreviewScene);
    EXPECT_TRUE(shown("/Poster1"));
    // No frame runs between the activation and the checks, so the posters must be hidden during
    // set_active itself.
    object("/Store panel").set_active(true);
    EXPECT_FALSE(shown("/Poster1"));
    EXPECT_FALSE(shown("/Poster2"));
    auto& panel = *object("/Store panel").get_component<stroreopen>();
    panel.open_store();
    EXPECT_TRUE(shown("/Store"));
    panel.cross();
    EXPECT_FALSE(shown("/Store"));
    // Showing a poster by hand and then closing and reopening the panel proves that the hiding
    // happens on a later activation too, not just on the first one.
    object("/Poster1").set_active(true);
    object("/Store panel").set_active(false);
    object("/Store panel").set_active(true);
    EXPECT_FALSE(shown("/Poster1"));
}

} // namespace
} // namespace hc::test
