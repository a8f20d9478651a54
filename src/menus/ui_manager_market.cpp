// The way into and out of the market: the room and its camera replace the game's view for a
// visit, one section shows at a time, and leaving restores normal time.

#include "ads/ads_manager.hpp"
#include "game_services/game_service.hpp"
#include "game_services/telemetry.hpp"
#include "game_services/tutorial_guide.hpp"
#include "menus/market_navigation.hpp"
#include "menus/ui_manager.hpp"
#include "platform/core/game_object.hpp"
#include "player/player_tps_controller.hpp"
#include "state/game_state.hpp"

namespace hc {

namespace {
void set_active(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get())
        g->set_active(on);
}
} // namespace

// First half of entering the market: the game is paused now, and aftersometime() swaps the view
// after kMarketDelay (0.1).
void UI_Manager::market_btn_click() {
    if (Player_Tps_Controller* p = Player_Tps_Controller::tps_controller.get())
        p->cross_instant_action_panel();
    // Set before the delay, so the game is already paused while the switch is pending. It stays
    // set until market_exit_btn_time() clears it.
    Pause_functionality::pause = true;
    if (AdsManager* ads = AdsManager::instance.get())
        ads->ShowInterstital();
    invoke("aftersometime", kMarketDelay);
}

void UI_Manager::aftersometime() {
    set_active(pausepanel, false);
    set_active(settings_panel, false);
    set_active(market_room_with_cam, true);
    // Only the camera component is disabled, so the object carrying it stays active and
    // market_exit_btn_time() can simply enable it again.
    if (Camera* c = player_cam.get())
        c->set_enabled(false);
    set_active(selection_ui, false);
    if (game_service<TutorialGuide>(scene()).tutorial_mode()) {
        if (const GameObject* g = market_button_guidence.get(); g && g->active_self())
            set_active(market_button_guidence, false);
        // The gift of 2000 is added before the market texts are filled in at the end of this
        // method, so the total can include it.
        add_money(kTutorialGift);
        game_service<Telemetry>(scene()).event("reward",
                                               {{"amount", kTutorialGift}, {"offer", "tutorial"}});
        set_active(Guns_selection_guidence, true);
    }
    set_active(market_ui, true);
    // No new offer is drawn here: the market shows the amount left in random_int_value by the
    // start or the last pause.
    show_market_money_and_offer(total_score_market.get(),
                                text_mesh_reward_money_decide_text_market.get(), random_int_value);
}

// First half of leaving: the money display and the tutorial are dealt with at once, while the view
// changes back after the same 0.1 delay as on entry.
void UI_Manager::Market_Exit_btn() {
    refresh_player_money();
    if (TutorialGuide& tutorial = game_service<TutorialGuide>(scene()); tutorial.tutorial_mode()) {
        set_active(market_exit_btn_guidence, false);
        tutorial.next_tutorial(kTutorialStepDelay);
    }
    invoke("market_exit_btn_time", kMarketDelay);
}

// Undoes aftersometime(): the room goes off, and the player's camera and the selection UI come
// back. The pause and settings panels stay closed.
void UI_Manager::market_exit_btn_time() {
    restore_normal_time(scene());
    Pause_functionality::pause = false;
    set_active(market_room_with_cam, false);
    if (Camera* c = player_cam.get())
        c->set_enabled(true);
    set_active(selection_ui, true);
    // All four panels are passed, so it does not matter which section was open when the player
    // left.
    close_market({market_ui, guns_system, clothes_system, melee_combat_system});
}

// The tutorial step runs before the section changes; the clothes and melee buttons have no such
// step.
void UI_Manager::guns_button_clicked() {
    guns_tutorial_step(scene(), Guns_selection_guidence, pistol_btn_guidence);
    show_section({market_ui, guns_system, clothes_system, melee_combat_system},
                 MarketSection::guns);
}

void UI_Manager::clothes_button_clicked() {
    show_section({market_ui, guns_system, clothes_system, melee_combat_system},
                 MarketSection::clothes);
}

void UI_Manager::Melee_Combat_button_clicked() {
    show_section({market_ui, guns_system, clothes_system, melee_combat_system},
                 MarketSection::melee);
}

} // namespace hc
