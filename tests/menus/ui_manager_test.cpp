// The game scene's panels: pause and resume, the quality presets with the population limits,
// the cash offers, and the market visit with its sections, for the full manager and its
// reduced twin.

#include "game_services/population_limits.hpp"
#include "menus/menu_ui_manager.hpp"
#include "menus/ui_manager.hpp"
#include "menus_world.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/render_types.hpp"
#include "player/player_tps_controller.hpp"
#include "player/player_types.hpp"
#include "state/game_state.hpp"
#include "support/fake_game_services.hpp"

#include <gmock/gmock.h>

namespace hc::test {
namespace {

using ::testing::ElementsAre;

// Turns each call into one line of text, such as "3: 3 cars, 3 walkers, 40 m, 25 m", so that a
// test can compare level, counts and distances in a single list.
class FakeLimits final : public PopulationLimits {
public:
    void set_population_limits(std::int32_t level, const PopulationLimitsRow& r) override {
        calls.push_back(std::to_string(level) + ": " + std::to_string(r.cars) + " cars, " +
                        std::to_string(r.human) + " walkers, " +
                        std::to_string(r.radius_for_creating_ai_cars) + " m, " +
                        std::to_string(r.radius_for_creating_ai_humans) + " m");
    }
    std::vector<std::string> calls;
};

// The one string serves as name and id, so a field can refer to "#pause_cash" while a test uses
// the path "/pause/pause_cash". It goes into the JSON unescaped and must contain no quotes or
// backslashes.
std::string text_obj(const std::string& id, const std::string& value = "") {
    return R"({"name": ")" + id + R"(", "id": ")" + id +
           R"(", "components": [{"type": "Text", "fields": {"text": ")" + value + R"("}}]})";
}

// `children` is a list of ready-made JSON objects joined by commas, without the brackets. When it
// is empty the key is left out altogether.
std::string obj(const std::string& id, bool active = true, const std::string& children = "") {
    return R"({"name": ")" + id + R"(", "id": ")" + id + R"(", "active": )" +
           (active ? "true" : "false") +
           (children.empty() ? "" : R"(, "children": [)" + children + "]") + "}";
}

// The game's panels; `manager` is "UI_Manager" or "menu_UI_manager" with its fields.
std::string panels_scene(const std::string& manager) {
    // The three market sections start active inside an inactive market, so a manager has to switch
    // them off itself before sections_hidden() can hold. The HUD and the quick panel start visible
    // and the room hidden, which lets a visit show its effect on each of them.
    return R"({"objects": [
      {"name": "Manager", "components": [)" +
           manager + R"(]},
      {"name": "Player", "components": [{"type": "Player_Tps_Controller", "fields": {
        "total_score_gameplay": "#player_cash", "instant_action_gun_combo_panel": "#quick"}}]},
      {"name": "Cam", "id": "cam", "tag": "MainCamera", "components": [{"type": "Camera"}]},
      )" + obj("pause", false, text_obj("pause_cash", "scene") + "," + text_obj("pause_offer")) +
           "," + obj("settings", false) + "," + obj("hud", true, text_obj("play_offer")) + "," +
           obj("room", false) + "," +
           obj("market", false,
               text_obj("market_cash") + "," + text_obj("market_offer") + "," + obj("guns") + "," +
                   obj("clothes") + "," + obj("melee")) +
           "," + obj("quick", true) + "," + obj("buy_panel", false) + "," + obj("market_pointer") +
           "," + obj("guns_pointer", false) + "," + obj("pistol_pointer", false) + "," +
           obj("exit_pointer") + "," + text_obj("player_cash") + "]}";
}

// The "#" names must match the ids made by panels_scene(). The scene holds the objects for both
// managers, so either set of fields can be used with it.
const std::string kUIManager = R"({"type": "UI_Manager", "fields": {
    "market_button_guidence": "#market_pointer", "Guns_selection_guidence": "#guns_pointer",
    "pistol_btn_guidence": "#pistol_pointer", "market_exit_btn_guidence": "#exit_pointer",
    "pausepanel": "#pause", "settings_panel": "#settings", "player_cam": "#cam",
    "selection_ui": "#hud", "market_room_with_cam": "#room", "market_ui": "#market",
    "guns_system": "#guns", "clothes_system": "#clothes", "melee_combat_system": "#melee",
    "total_score_pausepanel": "#pause_cash", "total_score_market": "#market_cash",
    "text_mesh_reward_money_decide_text_pause": "#pause_offer",
    "text_mesh_reward_money_decide_text_pause_gameplay": "#play_offer",
    "text_mesh_reward_money_decide_text_market": "#market_offer",
    "instant_buy_things_panel": "#buy_panel"}})";

// Names no pause panel, camera, room, HUD, market pointer or exit pointer. The twin's tests expect
// those objects to stay as the scene set them.
const std::string kMenuUIManager = R"({"type": "menu_UI_manager", "fields": {
    "Guns_selection_guidence": "#guns_pointer", "pistol_btn_guidence": "#pistol_pointer",
    "market_ui": "#market", "settings_panel": "#settings", "clothes_system": "#clothes",
    "guns_system": "#guns", "melee_combat_system": "#melee",
    "total_score_market": "#market_cash",
    "text_mesh_reward_money_decide_text_market": "#market_offer"}})";

class GamePanels : public MenusTest {
protected:
    GamePanels() {
        static const bool once = [] {
            register_render_types();
            register_player_types();
            return true;
        }();
        (void)once;
        // These services go into the world that the base constructor launched. A test that calls
        // launch() would get a world without them and leave limits_ dangling, so the tests here
        // keep to one launch.
        install_fake_game_services(scene(), links);
        limits_ = &scene().add_service(std::make_unique<FakeLimits>());
    }
    // The money is stored before the scene starts, so the panels and the player find it there from
    // their first frame.
    void open(const std::string& manager = kUIManager, std::int32_t money = 1000) {
        prefs().set_int("money", money);
        start(panels_scene(manager));
    }
    UI_Manager& ui() { return *object("/Manager").get_component<UI_Manager>(); }
    menu_UI_manager& twin() { return *object("/Manager").get_component<menu_UI_manager>(); }
    Camera& cam() { return *object("/Cam").get_component<Camera>(); }
    // Skips the sign, and atoi stops at the first character that is not a digit, so "+750" and
    // "+750$" both give 750. The text must not be empty, or the pointer would pass its end.
    std::int32_t offer_in(std::string_view path) {
        return std::atoi(text(path).c_str() + 1); // after the "+"
    }
    // Each section's own flag is read, so a hidden market does not make this true by itself.
    bool sections_hidden() {
        return !shown("/market/guns") && !shown("/market/clothes") && !shown("/market/melee");
    }

    // The fakes report into this record and take their tutorial setting from it. Tests that need
    // the tutorial set it before open().
    GameServiceCalls links;
    FakeLimits* limits_ = nullptr;
};

TEST_F(GamePanels, PauseShowsTheMoneyAndANewOfferWhichTheVideoPays) {
    open();
    // Taken before the pause because pausing draws a new offer; from then on offer() gives the new
    // one. The possible values are 500 to 1999.
    const std::int32_t in_play = offer_in("/hud/play_offer");
    EXPECT_GE(in_play, 500);
    EXPECT_LT(in_play, 2000);
    ui().pause_panel();
    EXPECT_TRUE(Pause_functionality::pause);
    EXPECT_TRUE(shown("/pause"));
    EXPECT_EQ(text("/pause/pause_cash"), "1000");
    const std::string offer = text("/pause/pause_offer");
    // The pause offer ends in "$", while the label in play has the plus sign alone.
    EXPECT_EQ(offer, "+" + std::to_string(ui().offer()) + "$");
    // No advert manager here: the offer is paid all the same, once per press.
    ui().show_rewarded_to_collect_money();
    ui().show_rewarded_to_collect_money();
    world().seconds(1.1);
    // Both presses are paid at the same offer: with 800 the money goes from 1000 to 2600.
    EXPECT_EQ(money(), 1000 + 2 * ui().offer());
    // A payment rewrites this text with a leading "$". When the panel first opened it showed the
    // bare number.
    EXPECT_EQ(text("/pause/pause_cash"), "$" + std::to_string(money()));
    EXPECT_EQ(text("/player_cash"), std::to_string(money())) << "the player's texts refreshed";
    EXPECT_EQ(text("/hud/play_offer"), "+" + std::to_string(in_play)) << "drawn at start only";

    // Opened so that resuming has two panels to close, not just the pause panel.
    ui().settings();
    ui().resume_pause();
    EXPECT_FALSE(Pause_functionality::pause);
    EXPECT_FALSE(shown("/pause"));
    EXPECT_FALSE(shown("/settings"));
    // The list must match exactly, so opening the settings records nothing, and the two presses
    // give two separate reward events.
    EXPECT_THAT(
        telemetry().events,
        ElementsAre("pause", "reward amount=" + std::to_string(ui().offer()) + " offer=game",
                    "reward amount=" + std::to_string(ui().offer()) + " offer=game", "resume"));
}

TEST_F(GamePanels, EachQualityPresetSetsTheLevelTheFarPlaneAndThePopulationLimits) {
    open();
    using Press = void (UI_Manager::*)();
    // Listed from the lowest quality to the highest, because the loop expects the level to fall
    // from 3 to 0 by one each time. The far plane stays at 250 for the first three and doubles to
    // 500 for the last.
    const std::pair<Press, float> presets[] = {{&UI_Manager::VeryLow_Quality, 250},
                                               {&UI_Manager::Low_Quality, 250},
                                               {&UI_Manager::Normal_Quality, 250},
                                               {&UI_Manager::Great_Quality, 500}};
    int level = 3;
    for (const auto& [press, far_plane] : presets) {
        // The panel has to be open before the press for the check that it closes to mean
        // something.
        ui().settings();
        (ui().*press)();
        EXPECT_EQ(scene().settings().quality_level(), level);
        EXPECT_EQ(cam().far_clip_plane, far_plane);
        EXPECT_FALSE(shown("/settings"));
        --level;
    }
    // Every preset passes its level and its row of limits exactly once. Both counts and both
    // distances grow as the level number falls.
    EXPECT_THAT(limits_->calls,
                ElementsAre("3: 3 cars, 3 walkers, 40 m, 25 m", "2: 5 cars, 5 walkers, 60 m, 35 m",
                            "1: 7 cars, 7 walkers, 80 m, 60 m",
                            "0: 10 cars, 10 walkers, 90 m, 80 m"));
    EXPECT_EQ(telemetry().events.front(), "quality level=3 cars=3 human=3");
}

TEST_F(GamePanels, AMarketVisitSwapsTheViewAndLeavingRestoresNormalTime) {
    open();
    // Goes through the static pointer that the player's controller sets when the scene starts, so
    // it needs open() first.
    Player_Tps_Controller::tps_controller->Instant_action(); // the quick panel slows time
    ASSERT_FLOAT_EQ(scene().time().time_scale(), 0.1f);
    ui().pause_panel();
    ui().market_btn_click();
    EXPECT_FLOAT_EQ(scene().time().time_scale(), 1.0f) << "the quick panel closed first";
    EXPECT_FALSE(shown("/quick"));
    EXPECT_TRUE(Pause_functionality::pause);
    // The normal speed returns at once, but the change of view is delayed: the market is still
    // hidden after 0.05 s and open by 0.15 s. The pause flag is up throughout.
    world().seconds(0.05);
    EXPECT_FALSE(shown("/market"));
    world().seconds(0.1);
    EXPECT_FALSE(shown("/pause"));
    EXPECT_TRUE(shown("/room"));
    // The camera component is switched off, not its object, so the lookup by path keeps working.
    EXPECT_FALSE(cam().enabled());
    EXPECT_FALSE(shown("/hud"));
    EXPECT_TRUE(shown("/market"));
    EXPECT_EQ(text("/market/market_cash"), "$1000");
    EXPECT_EQ(text("/market/market_offer"), "+" + std::to_string(ui().offer()) + "$");

    // One section at a time.
    ui().clothes_button_clicked();
    EXPECT_TRUE(shown("/market/clothes"));
    EXPECT_FALSE(shown("/market/guns"));
    ui().Melee_Combat_button_clicked();
    EXPECT_TRUE(shown("/market/melee"));
    EXPECT_FALSE(shown("/market/clothes"));
    ui().guns_button_clicked();
    EXPECT_TRUE(shown("/market/guns"));
    EXPECT_FALSE(shown("/market/melee"));

    // Something slowed time while in the market; leaving restores it whatever it was.
    scene().mutable_time().set_time_scale(0.25f);
    // The fixed step is changed along with the scale because leaving must restore both, to 1 and
    // 0.02.
    scene().mutable_time().set_fixed_delta_time(0.5f);
    ui().Market_Exit_btn();
    // At a scale of 0.25 this is 0.1125 s of game time, just over the delay. The 0.15 s used
    // elsewhere would give 0.0375 s here and the exit would not have happened yet.
    world().seconds(0.45); // 0.1 s of game time at a quarter speed
    EXPECT_FLOAT_EQ(scene().time().time_scale(), 1.0f);
    EXPECT_FLOAT_EQ(scene().time().fixed_delta_time(), 0.02f);
    EXPECT_FALSE(Pause_functionality::pause);
    EXPECT_FALSE(shown("/room"));
    EXPECT_TRUE(cam().enabled());
    EXPECT_TRUE(shown("/hud"));
    EXPECT_FALSE(shown("/market"));
    EXPECT_TRUE(sections_hidden()) << "the next visit opens with no section";
    // A second visit makes sure that entering does not bring back the guns section, the last one
    // open.
    ui().market_btn_click();
    world().seconds(0.15);
    EXPECT_TRUE(shown("/market"));
    EXPECT_TRUE(sections_hidden());
}

TEST_F(GamePanels, EveryMarketEntryDuringTheTutorialPaysTwoThousandAndMovesThePointers) {
    // Must come before open(), so that the tutorial is already on when the manager starts.
    links.tutorial = true;
    open();
    for (int visit = 1; visit <= 2; ++visit) {
        ui().market_btn_click();
        world().seconds(0.15);
        // The bonus is not limited to the first visit: the money is 3000 after one entry and 5000
        // after two.
        EXPECT_EQ(money(), 1000 + 2000 * visit);
        ui().Market_Exit_btn();
        // Lets the delayed exit finish before the next entry begins, so that the two do not
        // overlap.
        world().seconds(0.15);
    }
    EXPECT_FALSE(shown("/market_pointer"));
    EXPECT_TRUE(shown("/guns_pointer"));
    // Choosing the guns passes the hint on: the pointer to the section goes and the one to the
    // pistol appears.
    ui().guns_button_clicked();
    EXPECT_FALSE(shown("/guns_pointer"));
    EXPECT_TRUE(shown("/pistol_pointer"));
    EXPECT_FALSE(shown("/exit_pointer"));
    // Step 3 is reported once per visit, and pressing the guns button adds no entry.
    EXPECT_EQ(links.tutorial_steps, (std::vector<std::int32_t>{3, 3}));
}

TEST_F(GamePanels, OutsideTheTutorialTheMarketPaysNothingAndThePointersStay) {
    open();
    ui().market_btn_click();
    world().seconds(0.15);
    // The same press that moves the pointers in the tutorial must leave them alone here: the
    // market pointer stays as visible, and the pistol pointer as hidden, as the scene made them.
    ui().guns_button_clicked();
    ui().Market_Exit_btn();
    world().seconds(0.15);
    EXPECT_EQ(money(), 1000);
    EXPECT_TRUE(shown("/market_pointer"));
    EXPECT_FALSE(shown("/pistol_pointer"));
    EXPECT_TRUE(links.tutorial_steps.empty());
}

TEST_F(GamePanels, QuickBuysAndClosingThePanelOfTheManager) {
    open();
    ui().instant_buy_things();
    EXPECT_TRUE(shown("/buy_panel"));
    ui().cross_this_panel();
    // Closing deactivates the object that carries the manager, not the buy panel that was just
    // opened.
    EXPECT_FALSE(object("/Manager").active_self());
}

TEST_F(GamePanels, TheTwinPausesAndVisitsTheOverlayWithoutPanelsOrCameras) {
    open(kMenuUIManager);
    // Pausing here raises the shared flag and opens no panel.
    twin().pause_panel();
    EXPECT_TRUE(Pause_functionality::pause);
    EXPECT_FALSE(shown("/pause"));
    twin().resume_pause();
    EXPECT_FALSE(Pause_functionality::pause);

    twin().market_btn_click();
    EXPECT_TRUE(shown("/quick")) << "the quick panel is not touched";
    world().seconds(0.15);
    // The delay matches the full manager's, but the market is laid over the game: the HUD and the
    // camera stay on.
    EXPECT_TRUE(shown("/market"));
    EXPECT_TRUE(shown("/hud"));
    EXPECT_TRUE(cam().enabled());
    EXPECT_EQ(text("/market/market_offer"), "+" + std::to_string(twin().offer()) + "$");
    twin().show_rewarded_to_collect_money();
    world().seconds(1.1);
    // The twin pays its offer after the same one-second delay, once for the single press.
    EXPECT_EQ(money(), 1000 + twin().offer());
    twin().Market_Exit_btn();
    world().seconds(0.15);
    EXPECT_FALSE(shown("/market"));
    EXPECT_TRUE(sections_hidden());

    twin().Low_Quality();
    EXPECT_EQ(scene().settings().quality_level(), 2);
    // 1000 is the value the camera had from the start. The full manager would have set 250 for
    // this preset, while the population limits are the same for both.
    EXPECT_EQ(cam().far_clip_plane, 1000) << "no camera to change";
    EXPECT_THAT(limits_->calls, ElementsAre("2: 5 cars, 5 walkers, 60 m, 35 m"));
}

TEST_F(GamePanels, TheTwinsTutorialPaysOnEveryEntryAndSchedulesTheNextStep) {
    links.tutorial = true;
    open(kMenuUIManager);
    twin().market_btn_click();
    world().seconds(0.15);
    // The starting 1000 plus the entry bonus of 2000.
    EXPECT_EQ(money(), 3000);
    EXPECT_TRUE(shown("/guns_pointer"));
    twin().Market_Exit_btn();
    world().seconds(0.15);
    // The wait after leaving is needed because the step is scheduled and not reported at once.
    EXPECT_EQ(links.tutorial_steps, (std::vector<std::int32_t>{3}));
    EXPECT_TRUE(shown("/exit_pointer")) << "the twin has no exit pointer to hide";
}

} // namespace
} // namespace hc::test
