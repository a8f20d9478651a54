// The player's creation and start: single instance, saved maxima and prices, gun records and
// the market buttons they decide, clothes and combos, the clip refill, the cash texts and the
// pickup notice, and switching the character's physical components.

#include "loadout_world.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/settings.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/renderer.hpp"
#include "player/third_person_character.hpp"
#include "player/third_person_user_control.hpp"
#include "state/game_state.hpp"

namespace hc::test {
namespace {

// Starts the player from a generated loadout scene and compares the resulting fields, texts,
// buttons and stored records with what the scene and the saved data should give. Saved preferences
// and gun records must be written before the start, because that is when they are read and merged
// with the scene's values. Later steps call the controller directly and read the store again,
// which shows whether a change was saved as well as displayed. Parameterised tables cover the
// rules that depend on saved values, ownership or ammunition.
class PlayerSetup : public LoadoutTest {};

TEST_F(PlayerSetup, TheFirstPlayerCreatedIsTheInstanceAndFindsTheMainCamera) {
    // Set to 30 beforehand so that the 60 checked below must come from the player's start.
    scene().settings().set_target_frame_rate(30);
    start(loadout_scene("", R"(, {"name": "Second", "components": [
        {"type": "Player_Tps_Controller"}]})"));
    EXPECT_EQ(Player_Tps_Controller::tps_controller.get(), &player());
    EXPECT_EQ(scene().settings().target_frame_rate(), 60);
    EXPECT_EQ(player().cam.get(), object("/Rig/Pivot/Cam").get_component<Camera>());
    EXPECT_EQ(player().player_from_tag.get(), &object("/Player"));
    EXPECT_EQ(player().m_Animator.get(), &animator());
    EXPECT_EQ(player().first_pos_z, -3.0f);
    EXPECT_EQ(player().melee.melee_combo_selected, Melee_Combos_Selection::melee_combo3);
}

// The player comes before the camera here, so a search made while the player is being created
// could come too early. The lookup has to be made again, or made later, at the start.
TEST_F(PlayerSetup, ACameraLaterInTheSceneIsFoundByTheStart) {
    start(R"({"objects": [
        {"name": "Player", "components": [{"type": "Player_Tps_Controller"}]},
        {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]}]})");
    EXPECT_EQ(object("/Player").get_component<Player_Tps_Controller>()->cam.get(),
              object("/Cam").get_component<Camera>());
}

// With nothing saved, the maximum of 100.7 is cut to 100 for the text and the default, but the
// current health keeps its fraction.
TEST_F(PlayerSetup, AnEmptyStoreShowsTheSceneMaximaTruncatedAndTheScenePrices) {
    start(loadout_scene());
    EXPECT_EQ(text("/health_text"), "100%");
    EXPECT_EQ(text("/stamina_text"), "80%");
    EXPECT_EQ(player().health.default_saved_health, 100);
    EXPECT_FLOAT_EQ(player().health.player_health, 100.7f)
        << "the current health stays the scene's";
    EXPECT_EQ(text("/health_price"), "250");
    EXPECT_EQ(text("/stamina_price"), "300");
}

// The four integers are saved before the start; the texts and `player_health` are what the start
// must make of them.
struct SavedMaxima {
    std::int32_t health, stamina, health_price, stamina_price;
    std::string health_text, stamina_text, health_price_text, stamina_price_text;
    float player_health;
};

class PlayerSetupSaved : public LoadoutTest, public ::testing::WithParamInterface<SavedMaxima> {};

// Each of the four values is judged on its own. A saved health maximum also becomes the current
// health, while a zero leaves the scene's 100.7 in place.
TEST_P(PlayerSetupSaved, ANonZeroSavedValueReplacesTheSceneValue) {
    const SavedMaxima& p = GetParam();
    prefs().set_int("health", p.health);
    prefs().set_int("stamina", p.stamina);
    prefs().set_int("health_inc_price", p.health_price);
    prefs().set_int("stamina_inc_price", p.stamina_price);
    start(loadout_scene());
    EXPECT_EQ(text("/health_text"), p.health_text);
    EXPECT_EQ(text("/stamina_text"), p.stamina_text);
    EXPECT_EQ(text("/health_price"), p.health_price_text);
    EXPECT_EQ(text("/stamina_price"), p.stamina_price_text);
    EXPECT_FLOAT_EQ(player().health.player_health, p.player_health);
}

// The last row mixes both outcomes: health 0 keeps "100%", stamina 90 replaces 80, the health
// price becomes 1000 and the stamina price stays 300.
INSTANTIATE_TEST_SUITE_P(
    Table, PlayerSetupSaved,
    ::testing::Values(SavedMaxima{0, 0, 0, 0, "100%", "80%", "250", "300", 100.7f}, // 0: unsaved
                      SavedMaxima{150, 120, 500, 600, "150%", "120%", "500", "600", 150.0f},
                      SavedMaxima{0, 90, 1000, 0, "100%", "90%", "1000", "300", 100.7f}));

// A record holds price, total bullets, clip size, damage, range and ownership, in that order. The
// maxima and the upgrade cost appear in the texts but are not part of it.
TEST_F(PlayerSetup, AMissingRecordIsWrittenFromSceneDataAndReadBack) {
    start(loadout_scene());
    EXPECT_EQ(read_record("Pistol"), (GunRecord{500, 40, 12, 25, 100, true}));
    EXPECT_EQ(read_record("Rifle"), (GunRecord{1500, 90, 30, 40, 200, false}));
    EXPECT_TRUE(player().loaded);
    EXPECT_EQ(text("/pistol_price"), "500$");
    EXPECT_EQ(text("/pistol_damage"), "Damage : 25");
    EXPECT_EQ(text("/pistol_max_damage"), "(Max : 90)");
    EXPECT_EQ(text("/pistol_damage_cost"), "+50$");
    EXPECT_EQ(text("/pistol_clip"), "ClipSize : 12 Bullets");
    EXPECT_EQ(text("/pistol_bullets"), "Bullets : 40");
    EXPECT_EQ(text("/pistol_range"), "Range : 100");
    EXPECT_EQ(text("/pistol_max_range"), "(Max : 300)");
}

// `name` also becomes the suffix of the generated test's name, so it has to be a valid and unique
// identifier.
struct OwnedCase {
    const char* name;
    bool owned;
};

class PlayerSetupRecord : public LoadoutTest, public ::testing::WithParamInterface<OwnedCase> {};

// From the first start on, the record, not the scene, decides the values and the buttons.
TEST_P(PlayerSetupRecord, TheSavedOwnershipDecidesTheUpgradeButtonsAndBuyOrEquip) {
    const bool owned = GetParam().owned;
    // These figures differ from the scene's 500, 40, 12, 25 and 100, so the source of each value
    // is plain. The scene has the Pistol owned and the Rifle not, so in either case one gun's
    // record contradicts it.
    write_record("Pistol", {700, 55, 15, 35, 150, owned});
    write_record("Rifle", {1800, 10, 25, 45, 220, owned});
    start(loadout_scene());
    const Guns& pistol = player().guns[0];
    EXPECT_EQ((GunRecord{pistol.gun_prize, pistol.total_bullets, pistol.clip_size, pistol.damage,
                         pistol.gun_Range, pistol.equipped_gun_bool}),
              (GunRecord{700, 55, 15, 35, 150, owned}));
    EXPECT_EQ(text("/pistol_price"), "700$");
    EXPECT_EQ(text("/pistol_clip"), "ClipSize : 15 Bullets");
    for (const char* gun : {"pistol", "rifle"}) {
        const std::string g = std::string("/") + gun;
        for (const char* up : {"_up_damage", "_up_clip", "_up_bullets", "_up_range"})
            EXPECT_EQ(clickable(g + up), owned) << g << up;
        // Buy and equip exclude each other: an owned gun offers equip, an unowned one offers buy,
        // and the upgrades above are clickable for an owned gun alone.
        EXPECT_EQ(object(g + "_buy").active_self(), !owned) << g;
        EXPECT_EQ(object(g + "_equip").active_self(), owned) << g;
    }
    EXPECT_EQ(read_record("Pistol"), (GunRecord{700, 55, 15, 35, 150, owned})) << "not rewritten";
}

INSTANTIATE_TEST_SUITE_P(Table, PlayerSetupRecord,
                         ::testing::Values(OwnedCase{"owned", true}, OwnedCase{"unowned", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The body starts in Red and must end in Blue, so the worn dress comes from "Clothes_save" and not
// from the scene.
TEST_F(PlayerSetup, BoughtClothesCombosAndTheWornDressAreRestored) {
    prefs().set_string("Blue", "Blue");
    prefs().set_string("Red", "Nope"); // a key not holding its own name is not a purchase
    prefs().set_string("Clothes_save", "Blue");
    prefs().set_string("Combo3", "Combo3");
    // Differs from its key in case alone, so the comparison is case-sensitive and the combo still
    // counts as not bought.
    prefs().set_string("Combo2", "combo2");
    const std::string fields = R"(,
        "clothes_system": [
            {"texture": "Red", "buy_button": "#red_buy", "equipped_btn": "#red_equip"},
            {"texture": "Blue", "buy_button": "#blue_buy", "equipped_btn": "#blue_equip"}],
        "clothes_texture": ["Red", "Blue"], "Player_render": "#body",
        "buy_combo2_btn": "#c2_buy", "Equipped_combo2_btn": "#c2_equip",
        "buy_combo3_btn": "#c3_buy", "Equipped_combo3_btn": "#c3_equip")";
    std::string objects = R"(, {"name": "body", "id": "body", "components": [
        {"type": "Renderer", "fields": {"material_main_texture": "Red"}}]})";
    // Every buy button starts visible and every equip button hidden, so a visible equip button
    // must have been switched on by the start.
    for (const char* b : {"red", "blue", "c2", "c3"})
        objects += std::string(R"(, {"name": ")") + b + R"(_buy", "id": ")" + b +
                   R"(_buy"}, {"name": ")" + b + R"(_equip", "id": ")" + b +
                   R"(_equip", "active": false})";
    start(loadout_scene(fields, objects));
    EXPECT_TRUE(object("/red_buy").active_self());
    EXPECT_FALSE(object("/red_equip").active_self());
    EXPECT_FALSE(object("/blue_buy").active_self());
    EXPECT_TRUE(object("/blue_equip").active_self());
    EXPECT_EQ(object("/body").get_component<Renderer>()->main_texture().name(), "Blue");
    EXPECT_TRUE(object("/c2_buy").active_self());
    EXPECT_FALSE(object("/c2_equip").active_self());
    EXPECT_FALSE(object("/c3_buy").active_self());
    EXPECT_TRUE(object("/c3_equip").active_self());
}

// The clip refill after a reload or a pickup, for the Pistol in the hand.
struct Refill {
    const char* name;
    // `total` is the reserve before the refill and `clip` the most the clip can take. In these
    // rows the clip receives the smaller of the two and the reserve keeps the difference.
    std::int32_t total, clip;
    std::int32_t in_clip, reserve;
    GunRecord record_after;
};

class PlayerRefill : public LoadoutTest, public ::testing::WithParamInterface<Refill> {};

TEST_P(PlayerRefill, TheClipTakesFromTheReserveAndTheRecordKeepsWhatIsLeft) {
    const Refill& p = GetParam();
    start(loadout_scene());
    Player_Tps_Controller& pc = player();
    // Makes the Pistol the selected gun, so the refill updates that gun's record.
    pc.copy_gun_to_selected(pc.guns[0], true);
    pc.selected.clip_size_selected = p.clip;
    // Raised by hand, so that finding it false below proves the refill ends the reload.
    animator().set_bool("Reloading", true);
    pc.bullet_clips_calculation_startup(p.total, p.clip);
    EXPECT_EQ(pc.selected.bullets_in_clip, p.in_clip);
    EXPECT_EQ(pc.selected.total_bullets_selected, p.reserve);
    EXPECT_FALSE(animator().get_bool("Reloading"));
    // Of the record's six values only the second, the reserve, differs from the scene's data;
    // price, clip size, damage, range and ownership must survive the write.
    EXPECT_EQ(read_record("Pistol"), p.record_after);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlayerRefill,
    ::testing::Values(
        // Short reserve: all of it into the clip, and the record holds an empty reserve, so the
        // loaded rounds do not come back after a restart.
        Refill{"short", 5, 12, 5, 0, {500, 0, 12, 25, 100, true}},
        Refill{"empty", 0, 12, 0, 0, {500, 0, 12, 25, 100, true}},
        Refill{"exact", 12, 12, 12, 0, {500, 0, 12, 25, 100, true}},
        Refill{"full", 40, 12, 12, 28, {500, 28, 12, 25, 100, true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerSetup, TheCashTextsShowTheStoredMoney) {
    prefs().set_int(Enum_save_var::score, 1234);
    start(loadout_scene());
    EXPECT_EQ(text("/cash_market"), "$1234");
    EXPECT_EQ(text("/cash_hud"), "1234");
    // 1234 - 2000 = -766: the balance is not held at zero, and the minus sign follows the dollar
    // sign in the market text.
    add_money(-2000);
    player().show_score_or_money();
    EXPECT_EQ(player().getting_score, -766);
    EXPECT_EQ(text("/cash_market"), "$-766");
    EXPECT_EQ(text("/cash_hud"), "-766");
}

// The amount is handed over through a field, so it must be set before each start and copied into
// the text at once.
TEST_F(PlayerSetup, ACashNoticeShowsForASecondAndIsDroppedWhenAllAreBusy) {
    start(loadout_scene());
    Player_Tps_Controller& pc = player();
    pc.how_much_person_can_pay = 250;
    // The notice is checked with no frame in between, so the routine must run up to its first wait
    // inside this call.
    ASSERT_TRUE(pc.start_routine("money_informer_iterator"));
    EXPECT_TRUE(object("/notice1").active_self());
    EXPECT_EQ(text("/notice1"), "+250$");
    pc.how_much_person_can_pay = 40;
    pc.start_routine("money_informer_iterator");
    EXPECT_TRUE(object("/notice2").active_self());
    EXPECT_EQ(text("/notice2"), "+40$");
    pc.how_much_person_can_pay = 999; // both busy: this one is dropped
    pc.start_routine("money_informer_iterator");
    EXPECT_EQ(text("/notice1"), "+250$");
    EXPECT_EQ(text("/notice2"), "+40$");
    // Just over the second a notice stays up, counted from starts that all happened at the same
    // moment.
    world().seconds(1.1);
    EXPECT_FALSE(object("/notice1").active_self());
    EXPECT_FALSE(object("/notice2").active_self());
    // A queued notice would have its turn in this second wait and change the text to "+999$".
    world().seconds(1.1);
    EXPECT_EQ(text("/notice1"), "+250$") << "the dropped notice never shows later";
}

TEST_F(PlayerSetup, CharacterComponentsSwitchTheMoverTheCapsuleAndTheBody) {
    start(loadout_scene("", "", R"(, {"type": "ThirdPersonCharacter"},
                                     {"type": "ThirdPersonUserControl"})"));
    GameObject& p = object("/Player");
    // Off comes first and on second, so the second pass has to undo what the first did.
    for (bool on : {false, true}) {
        player().character_components(on);
        EXPECT_EQ(p.get_component<ThirdPersonCharacter>()->enabled(), on);
        EXPECT_EQ(p.get_component<ThirdPersonUserControl>()->enabled(), on);
        EXPECT_EQ(p.get_component<CapsuleCollider>()->enabled(), on);
        // The body is switched the opposite way: gravity and forces do not move a kinematic body,
        // so it stays put while its capsule is off.
        EXPECT_EQ(p.get_component<Rigidbody>()->kinematic(), !on);
    }
}

} // namespace
} // namespace hc::test
