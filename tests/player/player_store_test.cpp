// The market's other goods: melee combos, clothes, and the health and stamina upgrades whose
// price doubles.

#include "loadout_world.hpp"
#include "platform/render/renderer.hpp"
#include "support/recording_telemetry.hpp"

#include <gmock/gmock.h>
#include <limits>

namespace hc::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The leading comma lets this text follow fields that are already there. Each "#id" value must
// match an "id" in kStoreObjects, so a renamed button has to change in both strings. Red alone is
// priced for sale, although both Red and Blue are listed as textures.
const std::string kStoreFields = R"(,
    "price_combo_2": 4000, "price_combo_3": 6000,
    "buy_combo2_btn": "#buy2", "Equipped_combo2_btn": "#equip2",
    "buy_combo3_btn": "#buy3", "Equipped_combo3_btn": "#equip3",
    "clothes_system": [{"texture": "Red", "amount_to_buy_this_dress": 3000,
                        "buy_button": "#buy_red", "equipped_btn": "#wear_red"}],
    "clothes_texture": ["Red", "Blue"],
    "Player_render": "#body", "Player_clone_render_market": "#clone",
    "player_health_increment_storething": 20, "player_stamina_increment_storething": 15)";

// The starting states are the opposite of what the tests expect later: Buy buttons begin active,
// Equip buttons and the combo icon inactive, and both renderers wear Blue. A change seen after a
// call is therefore the doing of that call.
const std::string kStoreObjects = R"(,
    {"name": "buy2", "id": "buy2"}, {"name": "equip2", "id": "equip2", "active": false},
    {"name": "buy3", "id": "buy3"}, {"name": "equip3", "id": "equip3", "active": false},
    {"name": "buy_red", "id": "buy_red"}, {"name": "wear_red", "id": "wear_red", "active": false},
    {"name": "Body", "id": "body", "components": [
        {"type": "Renderer", "fields": {"material_main_texture": "Blue"}}]},
    {"name": "Clone", "id": "clone", "components": [
        {"type": "Renderer", "fields": {"material_main_texture": "Blue"}}]},
    {"name": "ComboIcon", "id": "combo_icon", "active": false})";

class Store : public LoadoutTest {
protected:
    // Puts the recorder and the balance in place before start() brings the scene up, so the
    // controller begins with both. Call it before purchases(), because telemetry_ is set here.
    void open(std::int32_t money) {
        telemetry_ = &scene().add_service(std::make_unique<RecordingTelemetry>());
        prefs().set_int("money", money);
        start(loadout_scene(kStoreFields, kStoreObjects));
    }
    // Reads the saved balance, not a label, so the tests check what would survive a restart.
    std::int32_t money() { return prefs().get_int("money"); }
    std::string texture_of(std::string_view path) {
        return object(path).get_component<Renderer>()->main_texture().name();
    }
    // Needs open() first. Entries come back whole, so a test can compare item, price and remaining
    // cash in one string.
    std::vector<std::string> purchases() { return telemetry_->starting("purchase"); }
    // Borrowed: the scene takes ownership of the recorder through the unique_ptr, and this pointer
    // stays null until open().
    RecordingTelemetry* telemetry_ = nullptr;
};

struct ComboCase {
    const char* buy;
    std::int32_t price;
    // Serves as both the preference's name and its value: owning the second combo is saved as
    // "Combo2" = "Combo2".
    const char* key;
    const char *buy_button, *equip_button;
    // Listed separately because the market's number and the enumerator's number can differ: buying
    // combo 3 selects melee_combo1.
    Melee_Combos_Selection fights_with;
};

class StoreCombo : public Store, public ::testing::WithParamInterface<ComboCase> {};

// Paying exactly the price covers the boundary where the balance falls to 0 and the purchase must
// still go through. The pistol is taken up first so that there is a gun, an animator flag and a
// selected name to clear.
TEST_P(StoreCombo, ExactlyThePriceBuysItAndPutsTheGunsAway) {
    const ComboCase& c = GetParam();
    open(c.price);
    Player_Tps_Controller& pc = player();
    pc.Equipped("Pistol");
    // Raised explicitly, so the false checked after the purchase shows that the flag was lowered.
    ASSERT_TRUE(animator().set_bool("Pistol", true));
    pc.call_message(c.buy);
    EXPECT_EQ(money(), 0);
    EXPECT_EQ(prefs().get_string(c.key), c.key);
    EXPECT_FALSE(object(c.buy_button).active_self());
    EXPECT_TRUE(object(c.equip_button).active_self());
    EXPECT_TRUE(pc.melee.melee_attack);
    EXPECT_EQ(pc.melee.melee_combo_selected, c.fights_with);
    EXPECT_EQ(pc.selected.gun_name_selected, "");
    EXPECT_FALSE(animator().get_bool("Pistol"));
    EXPECT_FALSE(object("/Player/Pistol").active_self());
    // Comparing the whole vector also proves that one purchase leaves a single record, with the
    // cash counted after the price is taken off.
    EXPECT_EQ(purchases(),
              std::vector<std::string>{"purchase item=" + std::string(c.key) +
                                       " price=" + std::to_string(c.price) + " cash_after=0"});
    // Owned across runs: the next start shows its Equip button.
    launch();
    // Started without open(), so the balance is not set again; the buttons have to follow from the
    // saved key.
    start(loadout_scene(kStoreFields, kStoreObjects));
    EXPECT_FALSE(object(c.buy_button).active_self());
    EXPECT_TRUE(object(c.equip_button).active_self());
}

// The other side of the boundary: with 3999 for a combo costing 4000, money, key, buttons,
// fighting mode and telemetry must all stay as they were.
TEST_P(StoreCombo, LessThanThePriceDoesNothing) {
    const ComboCase& c = GetParam();
    open(c.price - 1);
    Player_Tps_Controller& pc = player();
    pc.Equipped("Pistol");
    pc.call_message(c.buy);
    EXPECT_EQ(money(), c.price - 1);
    EXPECT_EQ(prefs().get_string(c.key), "");
    EXPECT_TRUE(object(c.buy_button).active_self());
    EXPECT_FALSE(pc.melee.melee_attack);
    EXPECT_TRUE(object("/Player/Pistol").active_self());
    EXPECT_THAT(purchases(), IsEmpty());
}

// Prices repeat price_combo_2 and price_combo_3 from kStoreFields and must change with them, since
// the tests use them as the exact balance.
INSTANTIATE_TEST_SUITE_P(
    Table, StoreCombo,
    ::testing::Values(ComboCase{"fight_combo2_Buy", 4000, "Combo2", "/buy2", "/equip2",
                                Melee_Combos_Selection::melee_combo2},
                      ComboCase{"fight_combo3_Buy", 6000, "Combo3", "/buy3", "/equip3",
                                Melee_Combos_Selection::melee_combo1}));

// With no money at all, equipping must still work and must record no purchase.
TEST_F(Store, EquippingACombo) {
    open(0);
    Player_Tps_Controller& pc = player();
    pc.Equipped("Pistol");
    pc.Instant_action(); // from the quick-action panel
    const Ref<GameObject> icon = &object("/ComboIcon");
    // This one call has to do several things: select the combo, show the icon it is given, hide
    // the gun's icon and counter, close the quick panel and bring the time scale back to 1.
    pc.fight_combo1_Equipped(icon);
    EXPECT_EQ(pc.melee.melee_combo_selected, Melee_Combos_Selection::melee_combo3)
        << "the market's first combo is the one the player starts with";
    EXPECT_TRUE(pc.melee.melee_attack);
    EXPECT_TRUE(object("/ComboIcon").active_self());
    EXPECT_FALSE(object("/Pistol").active_self()) << "the gun's icon";
    EXPECT_FALSE(object("/Counter").active_self());
    EXPECT_FALSE(object("/QuickPanel").active_self());
    EXPECT_FLOAT_EQ(scene().time().time_scale(), 1);
    // The first combo leaves the second's key alone, while equipping the second writes that key
    // itself, as the check below shows.
    EXPECT_EQ(prefs().get_string("Combo2"), "");
    pc.fight_combo2_Equipped(icon);
    EXPECT_EQ(pc.melee.melee_combo_selected, Melee_Combos_Selection::melee_combo2);
    EXPECT_EQ(prefs().get_string("Combo2"), "Combo2");
    pc.fight_combo3_Equipped(icon);
    EXPECT_EQ(pc.melee.melee_combo_selected, Melee_Combos_Selection::melee_combo1);
    EXPECT_THAT(purchases(), IsEmpty());
}

// Three steps with different reach: a preview changes the copy, a purchase changes the player, and
// wearing an owned dress changes both.
TEST_F(Store, BuyingADressDressesThePlayerAndWearingItDressesTheCopyToo) {
    open(3000);
    Player_Tps_Controller& pc = player();
    pc.just_show_reel_on_player("Red");
    EXPECT_EQ(texture_of("/Clone"), "Red") << "a preview dresses the copy only";
    EXPECT_EQ(texture_of("/Body"), "Blue");
    // Clears the Red left by the preview, which could otherwise be mistaken for something the
    // purchase did.
    object("/Clone").get_component<Renderer>()->set_main_texture({});

    pc.change_material_texture("Red");
    EXPECT_EQ(money(), 0);
    EXPECT_EQ(texture_of("/Body"), "Red");
    EXPECT_EQ(texture_of("/Clone"), "") << "bought, not yet worn in the market";
    EXPECT_EQ(prefs().get_string("Red"), "Red");
    // Two separate records: the key "Red" marks the dress as owned, while "Clothes_save" names the
    // one being worn.
    EXPECT_EQ(prefs().get_string("Clothes_save"), "Red");
    EXPECT_FALSE(object("/buy_red").active_self());
    EXPECT_TRUE(object("/wear_red").active_self());
    // Wearing what is owned costs nothing and dresses both.
    pc.change_material_texture("Red");
    EXPECT_EQ(texture_of("/Clone"), "Red");
    EXPECT_EQ(money(), 0);
    // change_material_texture ran twice, but the second call found the dress owned, so there is
    // one record and no second charge.
    EXPECT_THAT(purchases(), ElementsAre("purchase item=Red price=3000 cash_after=0"));

    // The next run wears it.
    launch();
    // The scene dresses the body in Blue, so Red here can come only from the saved choice.
    start(loadout_scene(kStoreFields, kStoreObjects));
    EXPECT_EQ(texture_of("/Body"), "Red");
    EXPECT_FALSE(object("/buy_red").active_self());
}

// Two refusals in a row: 2999 is one short of Red's 3000, and "Green" has no entry in
// clothes_system.
TEST_F(Store, ADressTooDearOrUnknownChangesNothing) {
    open(2999);
    player().change_material_texture("Red");
    player().change_material_texture("Green");
    EXPECT_EQ(money(), 2999);
    EXPECT_EQ(texture_of("/Body"), "Blue");
    EXPECT_EQ(prefs().get_string("Clothes_save"), "");
    EXPECT_TRUE(object("/buy_red").active_self());
}

// A dress's name is also its preference key, so buying one called "money" would write over the
// balance. With 100000 in hand and a price of 10, the refusal cannot be put down to lack of cash.
TEST_F(Store, ADressNamedLikeASavedValueIsRefused) {
    open(100000);
    player().clothes_system.push_back(
        {AssetRef<Texture>(std::make_shared<const Texture>("money")), 10, nullptr, nullptr});
    player().change_material_texture("money");
    EXPECT_EQ(money(), 100000) << "the cash is not overwritten by a dress's name";
    EXPECT_TRUE(world().log().contains("a dress may not be named \"money\""));
}

struct MaximumCase {
    const char* op;
    const char *maximum_key, *price_key;
    const char *maximum_text, *price_text;
    std::int32_t base_price, start_maximum, step;
    // Returns a reference, so one test body can both lower and read health or stamina. The lambdas
    // in the table capture nothing and so convert to this plain function pointer.
    float& (*current)(Player_Tps_Controller&);
};

class StoreMaximum : public Store, public ::testing::WithParamInterface<MaximumCase> {};

TEST_P(StoreMaximum, EachUpgradeRaisesTheMaximumHealsToItAndDoublesThePrice) {
    const MaximumCase& c = GetParam();
    const std::int32_t p = c.base_price;
    // Exactly enough for three upgrades at doubling prices: for health 250 + 500 + 1000 = 1750,
    // which leaves 0.
    open(p + 2 * p + 4 * p);
    Player_Tps_Controller& pc = player();
    c.current(pc) = 1; // hurt or drained
    for (int n = 1; n <= 3; ++n) {
        pc.call_message(c.op);
        const std::int32_t maximum = c.start_maximum + n * c.step;
        EXPECT_FLOAT_EQ(c.current(pc), static_cast<float>(maximum)) << "to full at once";
        EXPECT_EQ(text(c.maximum_text), std::to_string(maximum) + "%");
        EXPECT_EQ(prefs().get_int(c.maximum_key), maximum);
        // p << n is the base price doubled n times. For health the saved price goes 500, 1000,
        // 2000 while the maximum goes 120, 140, 160.
        EXPECT_EQ(prefs().get_int(c.price_key), p << n);
        EXPECT_EQ(text(c.price_text), std::to_string(p << n));
    }
    EXPECT_EQ(money(), 0);
    pc.call_message(c.op); // 8P is more than there is
    EXPECT_EQ(prefs().get_int(c.price_key), 8 * p);
    EXPECT_EQ(purchases().size(), 3u);
}

// The price starts at 1073741829, and twice that is 2147483658, 11 above the largest int32. The
// saved price must stop at the limit, while the purchase itself still costs the undoubled price.
TEST_P(StoreMaximum, ADoubledPriceSaturatesInsteadOfOverflowing) {
    const MaximumCase& c = GetParam();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // Saved before open() so that the controller starts with this price and not the base one.
    prefs().set_int(c.price_key, (1 << 30) + 5);
    open(kMax);
    player().call_message(c.op);
    EXPECT_EQ(money(), kMax - (1 << 30) - 5);
    EXPECT_EQ(prefs().get_int(c.price_key), kMax);
    EXPECT_EQ(text(c.price_text), std::to_string(kMax));
}

// Steps of 20 and 15 repeat the increment fields in kStoreFields. The stamina row starts at 80, so
// its maximum goes 95, 110, 125.
INSTANTIATE_TEST_SUITE_P(
    Table, StoreMaximum,
    ::testing::Values(
        MaximumCase{"health_increment_functionality", "health", "health_inc_price", "/health_text",
                    "/health_price", 250, 100, 20,
                    [](Player_Tps_Controller& p) -> float& { return p.health.player_health; }},
        MaximumCase{"stamina_increment_functionality", "stamina", "stamina_inc_price",
                    "/stamina_text", "/stamina_price", 300, 80, 15,
                    [](Player_Tps_Controller& p) -> float& { return p.stamina.player_stamina; }}));

} // namespace
} // namespace hc::test
