// The player's health: harm and the bar, the frozen offer to refill it by a video, death as a
// ragdoll behind the lose panel, the revivals for a third of the cash and by a video, and the
// restart at the start position; once per life.

#include "control_world.hpp"
#include "platform/core/time.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"
#include "state/game_state.hpp"
#include "state/save_playerpref.hpp"

namespace hc::test {
namespace {

using Life = Player_Tps_Controller::Health::Life;

// Joined onto the player's fields, hence the leading comma. Each "#" value refers to the object
// with that id in kHealthObjects, so the two strings must change together.
const std::string kHealthFields = R"(, "player_health": 100, "player_health_bar": "#health_bar",
    "watch_video_get_health": "#health_offer", "lose_panel": "#lose_panel",
    "money_deduction_text": "#price", "retrieve_money_btn": "#pay")";

// Both panels start inactive, so finding one active later means that the player's code opened it.
const std::string kHealthObjects = R"(,
    {"name": "HealthBar", "id": "health_bar", "components": [{"type": "Image"}]},
    {"name": "HealthOffer", "id": "health_offer", "active": false},
    {"name": "LosePanel", "id": "lose_panel", "active": false, "children": [
        {"name": "Price", "id": "price", "components": [{"type": "Text"}]},
        {"name": "Pay", "id": "pay", "components": [{"type": "Button"}]}]})";

// Fixture for a player with 100 health. Cash is read and written through the saved preferences, so
// the tests see what a revival really stored.
class HealthTest : public ControlTest {
protected:
    // The move comes after the start, so the remembered start position stays at the origin. A
    // revival that left the player where he died would be seen at (4, 0, 9).
    void start_with(const std::string& fields = kHealthFields) {
        start(fields, kHealthObjects);
        // The start position is where the scene put him; he dies elsewhere.
        object("/Player").transform().set_position({4, 0, 9});
    }
    float time_scale() { return scene().time().time_scale(); }
    bool paid_button_clickable() {
        return object("/LosePanel/Pay").get_component<Button>()->interactable;
    }
    std::string price_text() { return object("/LosePanel/Price").get_component<Text>()->text; }
    void set_cash(std::int32_t cash) { Save_Playerpref::Save_int(Enum_save_var::score, cash); }
    std::int32_t cash() { return Save_Playerpref::Get_Save_int(Enum_save_var::score); }
    // Harm that kills, then the offer declined: the player lies dead behind the lose panel.
    void die() {
        // The order matters: the lethal harm opens the offer, and only an open offer can be
        // declined.
        player().player_health_functionality(1000);
        player().cross_health_reward();
    }
};

TEST_F(HealthTest, HarmLowersHealthAndTheBarAndZeroOnlyRedraws) {
    start_with();
    Player_Tps_Controller& p = player();
    EXPECT_FLOAT_EQ(p.player_health_functionality(30), 70);
    EXPECT_FLOAT_EQ(fill("/HealthBar"), 0.7f);
    // Empties the bar by hand so that harm of zero has something to repair: the fill must return
    // to 0.7 while the health stays at 70.
    object("/HealthBar").get_component<Image>()->set_fill_amount(0);
    EXPECT_FLOAT_EQ(p.player_health_functionality(0), 70);
    EXPECT_FLOAT_EQ(fill("/HealthBar"), 0.7f);
    EXPECT_FLOAT_EQ(time_scale(), 1);
    EXPECT_FALSE(active("/HealthOffer"));
}

TEST_F(HealthTest, AnExplosionKillsAtOnceBehindTheFrozenOfferAndLaterHarmChangesNothing) {
    start_with();
    Player_Tps_Controller& p = player();
    // Harm equal to the whole health is already lethal. The life is then `offered`, not `dead`, so
    // the body must not go limp until the offer is answered.
    EXPECT_FLOAT_EQ(p.player_health_functionality(100), 0);
    EXPECT_FLOAT_EQ(time_scale(), 0);
    EXPECT_TRUE(active("/HealthOffer"));
    EXPECT_EQ(p.health.life, Life::offered);
    // More shots and an explosion on the body: never below zero, no second offer or death.
    EXPECT_FLOAT_EQ(p.player_health_functionality(2), 0);
    EXPECT_FLOAT_EQ(p.player_health_functionality(100), 0);
    EXPECT_FLOAT_EQ(fill("/HealthBar"), 0);
    EXPECT_TRUE(fakes.ragdoll_switches.empty());
}

TEST_F(HealthTest, WatchingTheOfferRefillsHealthAndTheGameGoesOn) {
    start_with();
    Player_Tps_Controller& p = player();
    // Harm beyond the health left: the refill must still end at exactly 100, not at 100 - 50.
    p.player_health_functionality(150);
    p.continue_get_health_reward();
    EXPECT_FLOAT_EQ(p.health.player_health, 100);
    EXPECT_FLOAT_EQ(fill("/HealthBar"), 1);
    EXPECT_FLOAT_EQ(time_scale(), 1);
    EXPECT_FALSE(active("/HealthOffer"));
    EXPECT_FALSE(active("/LosePanel"));
    EXPECT_EQ(calls, std::vector<std::string>{"rewarded video"});
    // A fresh life: the next lethal harm offers again.
    p.player_health_functionality(100);
    EXPECT_TRUE(active("/HealthOffer"));
}

TEST_F(HealthTest, DecliningLetsThePlayerFallAsARagdollBehindTheLosePanel) {
    start_with();
    set_cash(100);
    die();
    EXPECT_EQ(calls, std::vector<std::string>{"interstitial"});
    EXPECT_FLOAT_EQ(time_scale(), 1);
    EXPECT_FALSE(active("/HealthOffer"));
    EXPECT_TRUE(active("/LosePanel"));
    EXPECT_EQ(fakes.ragdoll_switches, std::vector<std::string>{"Player on"});
    EXPECT_EQ(player().getting_score, 100);
    // The third is a whole number: 100 / 3 = 33.
    EXPECT_EQ(price_text(), "-33$");
    EXPECT_TRUE(paid_button_clickable());
    // The offer's buttons do nothing once it is answered.
    player().continue_get_health_reward();
    EXPECT_FLOAT_EQ(player().health.player_health, 0);
}

// One amount of cash with what the panel shows and what pressing the button leads to. `cash_after`
// equals `cash` when nothing is paid.
struct PaidCase {
    const char* name;
    std::int32_t cash;
    const char* price_text; // empty: not shown
    bool clickable, revived;
    std::int32_t cash_after;
};

class PaidRevival : public HealthTest, public ::testing::WithParamInterface<PaidCase> {};

TEST_P(PaidRevival, CostsAThirdOfTheCashAndPutsThePlayerBackAtTheStartTwoSecondsLater) {
    const PaidCase c = GetParam();
    start_with();
    set_cash(c.cash);
    die();
    EXPECT_EQ(price_text(), c.price_text);
    EXPECT_EQ(paid_button_clickable(), c.clickable);
    // Pressed even when the button is not clickable, so the method itself has to refuse.
    player().Retrieve_with_money();
    EXPECT_EQ(cash(), c.cash_after);
    EXPECT_EQ(Player_Tps_Controller::retrieve_now, c.revived);
    if (!c.revived) {
        // Waits longer than the two seconds of a revival, so one that had begun unnoticed would
        // have finished.
        world().seconds(3);
        EXPECT_EQ(player().health.life, Life::dead);
        EXPECT_TRUE(active("/LosePanel"));
        return;
    }
    // Health and body change at the press, but the position, the camera and the panel wait for the
    // end of the delay. retrieve_now stays true in between.
    EXPECT_FLOAT_EQ(player().health.player_health, 100);
    EXPECT_EQ(fakes.ragdoll_switches, (std::vector<std::string>{"Player on", "Player off"}));
    EXPECT_FALSE(rig().Target()) << "the camera waits while the body gets up";
    // The panel is still up while he gets up: a second press pays nothing more.
    player().Retrieve_with_money();
    EXPECT_EQ(cash(), c.cash_after);
    // 1.9 and then 0.2 more seconds enclose the two-second mark, which checks the delay from both
    // sides.
    world().seconds(1.9);
    EXPECT_TRUE(active("/LosePanel"));
    world().seconds(0.2);
    EXPECT_FALSE(active("/LosePanel"));
    EXPECT_FALSE(Player_Tps_Controller::retrieve_now);
    EXPECT_EQ(rig().Target().get(), &object("/Player").transform());
    EXPECT_EQ(object("/Player").transform().position(), (Vec3{0, 0, 0}));
    EXPECT_EQ(player().health.life, Life::alive);
}

// 100 - 33 = 67 is left in the first case. Zero cash still covers a price of zero, so a player
// without money can get up.
INSTANTIATE_TEST_SUITE_P(
    Health, PaidRevival,
    ::testing::Values(PaidCase{"a_third_of_100", 100, "-33$", true, true, 67},
                      PaidCase{"nothing_costs_nothing", 0, "-0$", true, true, 0},
                      // Only a debt is too little: -3 is below its own third, -1.
                      PaidCase{"too_little", -3, "", false, false, -3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HealthTest, AnAdvertRevivesASecondLaterWhateverTheVideoDoes) {
    start_with();
    set_cash(90);
    die();
    // Drops the interstitial recorded by the declined offer, so that the list holds only what the
    // revival shows.
    calls.clear();
    player().Retrieve_With_Rewarded_video();
    player().Retrieve_With_Rewarded_video();
    player().Retrieve_with_money();
    EXPECT_EQ(calls, std::vector<std::string>{"rewarded video"}) << "one revival per death";
    EXPECT_EQ(cash(), 90);
    // 0.9 and 1.1 seconds enclose the one-second wait. Getting up takes two more, so the last step
    // ends at 3.1 seconds, just past the total of 3.
    world().seconds(0.9);
    EXPECT_FLOAT_EQ(player().health.player_health, 0);
    world().seconds(0.2);
    EXPECT_FLOAT_EQ(player().health.player_health, 100);
    EXPECT_TRUE(Player_Tps_Controller::retrieve_now);
    world().seconds(2);
    EXPECT_EQ(player().health.life, Life::alive);
    EXPECT_EQ(object("/Player").transform().position(), (Vec3{0, 0, 0}));
}

TEST_F(HealthTest, HarmWhileGettingUpLeavesTheRevivedPlayerWhole) {
    start_with();
    die();
    player().Retrieve_with_money();
    // While the player gets up, harm is ignored and the call returns the unchanged 100. Once the
    // two seconds are over it counts again: 100 - 10 = 90.
    EXPECT_FLOAT_EQ(player().player_health_functionality(150), 100);
    world().seconds(2.1);
    EXPECT_FLOAT_EQ(player().health.player_health, 100);
    EXPECT_FLOAT_EQ(player().player_health_functionality(10), 90);
}

TEST_F(HealthTest, WithoutAnOfferPanelThePlayerDiesAtOnceRatherThanFreezingTheGame) {
    std::string fields = kHealthFields;
    const std::string offer = R"("watch_video_get_health": "#health_offer",)";
    // The text removed must match kHealthFields exactly, trailing comma included, so that the rest
    // stays valid JSON. If it is not found, erase throws std::out_of_range and the test fails.
    fields.erase(fields.find(offer), offer.size());
    start_with(fields);
    player().player_health_functionality(100);
    // An offer stops time until it is answered. With no panel to answer, time must keep running
    // and the player goes straight to the lose panel.
    EXPECT_FLOAT_EQ(time_scale(), 1);
    EXPECT_EQ(player().health.life, Life::dead);
    EXPECT_TRUE(active("/LosePanel"));
}

} // namespace
} // namespace hc::test
