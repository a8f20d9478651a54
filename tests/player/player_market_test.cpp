// The market's gun page: buying, taking a bought gun into the hand, and the four upgrades with
// their prices, caps and records.

#include "loadout_world.hpp"
#include "support/recording_telemetry.hpp"

#include <gmock/gmock.h>
#include <limits>

namespace hc::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Strings = std::vector<std::string>;

// The leading comma lets this text be appended after objects already in the scene's JSON list.
// Both guides start inactive, so a test that needs one showing has to switch it on itself.
const std::string kGuides = R"(,
    {"name": "BuyGuide", "id": "buy_guide", "active": false},
    {"name": "ExitGuide", "id": "exit_guide", "active": false})";
// The same splicing for the controller's fields: the two references point by id at the guide
// objects above, so the ids in both strings must stay in step.
const std::string kGuideFields =
    R"(, "buy_gun_guidence_btn": "#buy_guide", "exit_market_guidence": "#exit_guide")";

class Market : public LoadoutTest {
protected:
    // Telemetry and money go in before the scene starts, so the controller never runs without
    // them. The upgrade steps have to wait until after the start, because the guns exist only
    // then.
    void open(std::int32_t money) {
        telemetry_ = &scene().add_service(std::make_unique<RecordingTelemetry>());
        prefs().set_int("money", money);
        start(loadout_scene(kGuideFields, kGuides));
        // The fixture's guns come without upgrade steps.
        for (Guns& g : player().guns) {
            // From the fixture's pistol (40 rounds, damage 25, clip 12, range 100) one step each
            // gives 64, 30, 18 and 150, the numbers the upgrade table expects.
            g.how_much_bullets_add = 24;
            g.how_much_damage_add = 5;
            g.how_much_clipsize_add = 6;
            g.how_much_range_add = 50;
        }
    }
    std::int32_t money() { return prefs().get_int("money"); }
    Strings purchases() { return telemetry_->starting("purchase"); }

    // A borrowed pointer: the service itself is moved into the scene. It is null until open()
    // runs, so purchases() must not be called earlier.
    RecordingTelemetry* telemetry_ = nullptr;
};

TEST_F(Market, BuyingWithExactlyThePriceTakesTheGunIntoTheHandAndSavesItOwned) {
    // Exactly the rifle's price, so a check that demanded more than the price would fail here.
    open(1500);
    Player_Tps_Controller& pc = player();
    // With the pistol in the hand first, the test can see the purchase put one gun away and show
    // the other.
    pc.Equipped("Pistol");
    pc.melee.melee_attack = true;
    pc.Buy("Rifle");
    EXPECT_EQ(money(), 0);
    EXPECT_EQ(text("/cash_market"), "$0");
    EXPECT_EQ(pc.selected.gun_name_selected, "Rifle");
    EXPECT_TRUE(pc.selected.equipped_selected);
    EXPECT_FALSE(pc.melee.melee_attack);
    EXPECT_TRUE(object("/Player/Rifle").active_self());
    EXPECT_FALSE(object("/Player/Pistol").active_self());
    EXPECT_FALSE(object("/rifle_buy").active_self());
    EXPECT_TRUE(object("/rifle_equip").active_self());
    for (const char* b :
         {"/rifle_up_damage", "/rifle_up_clip", "/rifle_up_bullets", "/rifle_up_range"})
        EXPECT_TRUE(clickable(b)) << b;
    // The fields are price, total, clip size, damage, range and owned. The total is 60 because the
    // rifle's 90 rounds lose the 30 loaded into its clip.
    EXPECT_EQ(read_record("Rifle"), (GunRecord{1500, 60, 30, 40, 200, true}));
    EXPECT_EQ(text("/clip_text"), "30");
    EXPECT_EQ(text("/reserve_text"), " / 60");
    EXPECT_TRUE(object("/Rifle").active_self()) << "its quick-selection icon";
    EXPECT_FALSE(object("/Pistol").active_self());
    EXPECT_THAT(purchases(), ElementsAre("purchase item=Rifle price=1500 cash_after=0"));

    // The next run finds it owned.
    launch();
    // Money and records are not set again for this start, so ownership can come only from what the
    // purchase saved.
    start(loadout_scene());
    EXPECT_FALSE(object("/rifle_buy").active_self());
    EXPECT_TRUE(player().guns[1].equipped_gun_bool);
}

TEST_F(Market, TooLittleCashChangesNothingAndSavesNothing) {
    // One short of the rifle's price, the nearest balance that must be refused.
    open(1499);
    Player_Tps_Controller& pc = player();
    pc.Equipped("Pistol");
    // Both snapshots are taken after the pistol is in the hand, since that step already moves 12
    // rounds into the clip and saves the smaller total.
    const auto rifle = read_record("Rifle");
    const auto pistol = read_record("Pistol");
    // Cleared so that the message found below must come from this purchase.
    world().log().clear();
    pc.Buy("Rifle");
    EXPECT_TRUE(world().log().contains("Not enough cash"));
    EXPECT_EQ(money(), 1499);
    EXPECT_EQ(read_record("Rifle"), rifle);
    EXPECT_EQ(read_record("Pistol"), pistol);
    EXPECT_EQ(pc.selected.gun_name_selected, "Pistol");
    EXPECT_TRUE(object("/Player/Pistol").active_self()) << "the gun in the hand stays";
    EXPECT_TRUE(object("/rifle_buy").active_self());
    EXPECT_THAT(purchases(), IsEmpty());
    // A name that is no gun changes nothing either.
    pc.Buy("Bazooka");
    EXPECT_TRUE(object("/Player/Pistol").active_self());
    EXPECT_EQ(money(), 1499);
}

TEST_F(Market, BuyingThePistolMovesTheTutorialToTheExitEvenWithoutTheCash) {
    links.tutorial = true;
    open(0);
    object("/BuyGuide").set_active(true);
    // Kept above the balance of 0, so the pointers move although the purchase cannot be paid for.
    player().guns[0].gun_prize = 500;
    player().Buy("Pistol");
    EXPECT_FALSE(object("/BuyGuide").active_self());
    EXPECT_TRUE(object("/ExitGuide").active_self());
    // Another gun, or no tutorial, leaves the pointers alone.
    object("/BuyGuide").set_active(true);
    // Puts the pointers back as they were before the first purchase; otherwise the checks below
    // would see its leftovers.
    object("/ExitGuide").set_active(false);
    player().Buy("Rifle");
    EXPECT_TRUE(object("/BuyGuide").active_self());
    links.tutorial = false;
    player().Buy("Pistol");
    EXPECT_TRUE(object("/BuyGuide").active_self());
}

TEST_F(Market, TakingAGunIntoTheHandRefillsItsClipFromItsSavedReserve) {
    open(0);
    Player_Tps_Controller& pc = player();
    // Written after the start, so the result shows that the saved record is read again when the
    // gun is taken. Of 20 rounds, 12 fill the clip and 8 stay in reserve, and the saved total
    // drops to 8 with them.
    write_record("Pistol", GunRecord{500, 20, 12, 25, 100, true}); // rounds were spent
    pc.melee.melee_attack = true;
    pc.Equipped("Pistol");
    EXPECT_FALSE(pc.melee.melee_attack);
    EXPECT_EQ(pc.selected.bullets_in_clip, 12);
    EXPECT_EQ(pc.selected.total_bullets_selected, 8);
    EXPECT_EQ(read_record("Pistol"), (GunRecord{500, 8, 12, 25, 100, true}));
    EXPECT_TRUE(object("/Player/Pistol").active_self());
    EXPECT_FALSE(object("/Player/Rifle").active_self());
    EXPECT_EQ(text("/reserve_text"), " / 8");
    EXPECT_EQ(sounds(), Strings{"Voice:pickup"});
    // A name that is no gun puts every gun away.
    pc.Equipped("Bazooka");
    EXPECT_FALSE(object("/Player/Pistol").active_self());
}

// One row per upgrade. The handler is called by name with the gun's name as its argument, so a
// single test body serves all four.
struct UpgradeCase {
    const char* op;
    std::int32_t cost;
    std::string text;    // after one step from the fixture's pistol
    GunRecord record;    // after one step
    std::int32_t to_cap; // the value that one step takes exactly to the cap; 0: no cap
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// UpgradeCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const UpgradeCase& c, std::ostream* os) {
    *os << c.op;
}

class MarketUpgrade : public Market, public ::testing::WithParamInterface<UpgradeCase> {};

TEST_P(MarketUpgrade, OneStepForItsPriceUpToItsCap) {
    const UpgradeCase& c = GetParam();
    open(c.cost);
    Player_Tps_Controller& pc = player();
    ASSERT_TRUE(pc.call_message(c.op, std::string("Pistol")));
    EXPECT_EQ(money(), 0) << "exactly the price is enough";
    EXPECT_EQ(read_record("Pistol"), c.record);
    EXPECT_EQ(purchases().size(), 1u);
    // Without the money the next press does nothing.
    const auto record = read_record("Pistol");
    pc.call_message(c.op, std::string("Pistol"));
    EXPECT_EQ(read_record("Pistol"), record);
    EXPECT_EQ(purchases().size(), 1u);
    // Ammunition has no cap row to try, so its case ends here; the field choice below relies on
    // that.
    if (c.to_cap == 0)
        return;
    // A step that lands on the cap is allowed; the next one is not.
    prefs().set_int("money", 10 * c.cost);
    Guns& g = pc.guns[0];
    // A reference, so the assignment below changes the gun itself. The last branch stands for
    // range, the one upgrade left at this point.
    std::int32_t& value = std::string(c.op) == "damage_increment_store"     ? g.damage
                          : std::string(c.op) == "clipsize_increment_store" ? g.clip_size
                                                                            : g.gun_Range;
    value = c.to_cap;
    // The record is saved with the same value, so the live gun and its saved copy agree before the
    // next step.
    pc.Save_ALL("Pistol", g.gun_prize, g.total_bullets, g.clip_size, g.damage, g.gun_Range, true);
    // Ten steps' worth of money means the second press can be refused only by the cap. For damage,
    // 500 falls to 450 as 85 becomes 90, then stays at 450.
    pc.call_message(c.op, std::string("Pistol"));
    EXPECT_EQ(money(), 9 * c.cost);
    pc.call_message(c.op, std::string("Pistol"));
    EXPECT_EQ(money(), 9 * c.cost) << "past the cap";
}

// The last number in each row is the cap less one step: 85 + 5 = 90 damage, 24 + 6 = 30 rounds in
// the clip, 250 + 50 = 300 range.
INSTANTIATE_TEST_SUITE_P(
    Table, MarketUpgrade,
    ::testing::Values(
        UpgradeCase{"damage_increment_store", 50, "Damage : 30", {500, 40, 12, 30, 100, true}, 85},
        UpgradeCase{"clipsize_increment_store",
                    60,
                    "ClipSize : 18 Bullets",
                    {500, 40, 18, 25, 100, true},
                    24},
        UpgradeCase{
            "gunrange_increment_store", 80, "Range : 150", {500, 40, 12, 25, 150, true}, 250},
        UpgradeCase{
            "bullets_increment_store", 70, "Bullets : 64", {500, 64, 12, 25, 100, true}, 0}));

TEST_P(MarketUpgrade, TheMarketTextShowsTheNewValue) {
    const UpgradeCase& c = GetParam();
    open(c.cost);
    player().call_message(c.op, std::string("Pistol"));
    // Maps the handler to its label; the final branch is ammunition, so a new kind of upgrade
    // needs its own branch before it.
    const std::string label = std::string(c.op) == "damage_increment_store"     ? "/pistol_damage"
                              : std::string(c.op) == "clipsize_increment_store" ? "/pistol_clip"
                              : std::string(c.op) == "gunrange_increment_store" ? "/pistol_range"
                                                                                : "/pistol_bullets";
    EXPECT_EQ(text(label), c.text);
}

TEST_F(Market, AnUpgradeNeedsAnOwnedGun) {
    // Far more than the upgrades cost, so it is the missing ownership that refuses them, not the
    // cash.
    open(100000);
    for (const char* op : {"damage_increment_store", "clipsize_increment_store",
                           "gunrange_increment_store", "bullets_increment_store"})
        player().call_message(op, std::string("Rifle"));
    EXPECT_EQ(money(), 100000);
    EXPECT_EQ(read_record("Rifle"), (GunRecord{1500, 90, 30, 40, 200, false}));
}

TEST_F(Market, AmmunitionForTheGunInTheHandRefillsTheClipAndLeavesOtherGunsAlone) {
    open(1000);
    Player_Tps_Controller& pc = player();
    // Marked as owned, because an upgrade for a gun not owned is refused. One step then takes its
    // 90 rounds to 114.
    write_record("Rifle", GunRecord{1500, 90, 30, 40, 200, true});
    pc.Equipped("Pistol"); // clip 12, reserve 28
    // A partly spent clip makes the difference visible: it must stay at 3 after the rifle's
    // ammunition and return to 12 after the pistol's.
    pc.selected.bullets_in_clip = 3;
    const auto pistol = read_record("Pistol");
    // Another gun's ammunition does not land in the pistol's clip or record.
    pc.bullets_increment_store("Rifle");
    EXPECT_EQ(read_record("Rifle"), (GunRecord{1500, 114, 30, 40, 200, true}));
    EXPECT_EQ(read_record("Pistol"), pistol);
    EXPECT_EQ(pc.selected.bullets_in_clip, 3);
    // The pistol's own ammunition shows on the HUD and refills its clip.
    pc.bullets_increment_store("Pistol");
    EXPECT_EQ(pc.selected.bullets_in_clip, 12);
    EXPECT_EQ(pc.selected.total_bullets_selected, 28 + 24 - 12);
    EXPECT_EQ(text("/clip_text"), "12");
    EXPECT_EQ(text("/reserve_text"), " / 52");
    EXPECT_EQ(read_record("Pistol")->total, 52);
}

// A plain sum of the limit less 5 and a step of 24 would pass the largest 32-bit value by 19, and
// signed overflow is undefined in C++. The total must stop at the limit instead.
TEST_F(Market, AmmunitionNearTheLimitSaturates) {
    open(1000);
    write_record("Pistol",
                 GunRecord{500, std::numeric_limits<std::int32_t>::max() - 5, 12, 25, 100, true});
    player().bullets_increment_store("Pistol");
    EXPECT_EQ(read_record("Pistol")->total, std::numeric_limits<std::int32_t>::max());
}

} // namespace
} // namespace hc::test
