// The pause panel, settings, quality presets and cash offers of the game scene.

#include "menus/ui_manager.hpp"

#include "ads/ads_manager.hpp"
#include "game_services/game_service.hpp"
#include "game_services/telemetry.hpp"
#include "menus/cash_offer.hpp"
#include "menus/market_navigation.hpp"
#include "menus/pause_menu_messages.hpp"
#include "menus/quality_presets.hpp"
#include "platform/core/game_object.hpp"
#include "state/game_state.hpp"
#include "state/save_playerpref.hpp"

namespace hc {

namespace {
// A reference that resolves to null is skipped, so callers can switch panels without checking each
// one first.
void set_active(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get())
        g->set_active(on);
}
void show(const Ref<Text>& t, std::string value) {
    if (Text* text = t.get())
        text->text = std::move(value);
}
void show_interstitial() {
    if (AdsManager* ads = AdsManager::instance.get())
        ads->ShowInterstital();
}
} // namespace

void UI_Manager::on_start() {
    // random_int_value starts at 0, so an amount is drawn before the first frame of play can offer
    // it.
    random_int_value = draw_cash_offer(kGameOfferMin, kGameOfferEnd);
    show(text_mesh_reward_money_decide_text_pause_gameplay, "+" + std::to_string(random_int_value));
}

// Raises the shared pause flag, which resume_pause lowers again, and replaces the current cash
// offer with a new one.
void UI_Manager::pause_panel() {
    show_interstitial();
    Pause_functionality::pause = true;
    set_active(pausepanel, true);
    // The total is read from the save, since getting_score stays 0 until an offer has been paid.
    show(total_score_pausepanel,
         std::to_string(Save_Playerpref::Get_Save_int(Enum_save_var::score)));
    // The drawn amount stays in random_int_value until the next draw: test() pays it and the
    // market shows it, so the text and the payment use the same number.
    random_int_value = draw_cash_offer(kGameOfferMin, kGameOfferEnd);
    show(text_mesh_reward_money_decide_text_pause, "+" + std::to_string(random_int_value) + "$");
    game_service<Telemetry>(scene()).event("pause", {});
}

// Closes the settings as well, because they may still be open when play resumes. The offer is left
// as it was drawn.
void UI_Manager::resume_pause() {
    Pause_functionality::pause = false;
    set_active(pausepanel, false);
    set_active(settings_panel, false);
    refresh_player_money();
    game_service<Telemetry>(scene()).event("resume", {});
}

void UI_Manager::settings() {
    set_active(settings_panel, true);
}

void UI_Manager::settingsoff() {
    set_active(settings_panel, false);
}

// The four quality handlers differ only in the level they pass. Level 0 sets a far plane of 500
// and levels 1 to 3 set 250; a null player_cam leaves the far plane alone while the rest of the
// preset still applies.
void UI_Manager::Great_Quality() {
    apply_quality_preset(scene(), 0, player_cam.get());
    set_active(settings_panel, false);
}
void UI_Manager::Normal_Quality() {
    apply_quality_preset(scene(), 1, player_cam.get());
    set_active(settings_panel, false);
}
void UI_Manager::Low_Quality() {
    apply_quality_preset(scene(), 2, player_cam.get());
    set_active(settings_panel, false);
}
void UI_Manager::VeryLow_Quality() {
    apply_quality_preset(scene(), 3, player_cam.get());
    set_active(settings_panel, false);
}

// The payment goes through a delayed call to test(), found by its name, so renaming that method
// means changing this string and its registration together. Without an ads manager the call is
// still scheduled.
void UI_Manager::show_rewarded_to_collect_money() {
    if (AdsManager* ads = AdsManager::instance.get())
        ads->ShowRavixRewardedVideo();
    // The offer is paid whatever the video does: the offering screen grants it, not the advert.
    invoke("test", 1);
}

// Reads random_int_value when the delayed call runs. The value returned by pay_cash_offer is kept
// in getting_score and shown as the new total on the pause panel.
void UI_Manager::test() {
    getting_score = pay_cash_offer(scene(), random_int_value, "game");
    refresh_player_money();
    show(total_score_pausepanel, "$" + std::to_string(getting_score));
}

void UI_Manager::instant_buy_things() {
    set_active(instant_buy_things_panel, true);
}

// Switches off the object that carries this component, not one of the panels it refers to.
void UI_Manager::cross_this_panel() {
    game_object().set_active(false);
}

void UI_Manager::describe(TypeBuilder<UI_Manager>& b) {
    using U = UI_Manager;
    // The strings are the names under which the fields are bound, so they must stay the same even
    // if a member is renamed. random_int_value and getting_score are left out because they are
    // run-time state.
    b.field("market_button_guidence", &U::market_button_guidence)
        .field("Guns_selection_guidence", &U::Guns_selection_guidence)
        .field("pistol_btn_guidence", &U::pistol_btn_guidence)
        .field("market_exit_btn_guidence", &U::market_exit_btn_guidence)
        .field("pausepanel", &U::pausepanel)
        .field("settings_panel", &U::settings_panel)
        .field("player_cam", &U::player_cam)
        .field("selection_ui", &U::selection_ui)
        .field("market_room_with_cam", &U::market_room_with_cam)
        .field("market_ui", &U::market_ui)
        .field("guns_system", &U::guns_system)
        .field("clothes_system", &U::clothes_system)
        .field("melee_combat_system", &U::melee_combat_system)
        .field("total_score_pausepanel", &U::total_score_pausepanel)
        .field("total_score_market", &U::total_score_market)
        .field("text_mesh_reward_money_decide_text_pause",
               &U::text_mesh_reward_money_decide_text_pause)
        .field("text_mesh_reward_money_decide_text_pause_gameplay",
               &U::text_mesh_reward_money_decide_text_pause_gameplay)
        .field("text_mesh_reward_money_decide_text_market",
               &U::text_mesh_reward_money_decide_text_market)
        .field("instant_buy_things_panel", &U::instant_buy_things_panel);
    // No message is registered in this function itself; the handler names are left to this call.
    describe_pause_menu_messages(b);
}

} // namespace hc
