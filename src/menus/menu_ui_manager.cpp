/*
 * Turns the buttons of a game scene's pause and market panels into changes of the pause flag, the
 * money and the panels. Opening and closing the market each take two steps: the click handler acts
 * at once, then starts a second method by name 0.1 seconds later. Opening raises the flag in its
 * first step and closing lowers it in its second, so the game stays flagged as paused for the
 * whole visit. random_int_value holds the current offer, which a pause or a market opening
 * replaces and test pays.
 */
#include "menus/menu_ui_manager.hpp"

#include "ads/ads_manager.hpp"
#include "game_services/game_service.hpp"
#include "game_services/telemetry.hpp"
#include "game_services/tutorial_guide.hpp"
#include "menus/cash_offer.hpp"
#include "menus/market_navigation.hpp"
#include "menus/pause_menu_messages.hpp"
#include "menus/quality_presets.hpp"
#include "platform/core/game_object.hpp"
#include "state/game_state.hpp"

namespace hc {

namespace {
void set_active(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get())
        g->set_active(on);
}
void show_interstitial() {
    if (AdsManager* ads = AdsManager::instance.get())
        ads->ShowInterstital();
}
} // namespace

void menu_UI_manager::on_start() {
    // Gives test an amount to pay even before the first pause or market visit draws another.
    random_int_value = draw_cash_offer(kGameOfferMin, kGameOfferEnd);
}

void menu_UI_manager::pause_panel() {
    show_interstitial();
    Pause_functionality::pause = true;
    random_int_value = draw_cash_offer(kGameOfferMin, kGameOfferEnd);
    game_service<Telemetry>(scene()).event("pause", {});
}

void menu_UI_manager::resume_pause() {
    Pause_functionality::pause = false;
    refresh_player_money();
    game_service<Telemetry>(scene()).event("resume", {});
}

void menu_UI_manager::market_btn_click() {
    // The flag goes up before the advert and the delay, so the game already counts as paused while
    // the market is still hidden.
    Pause_functionality::pause = true;
    show_interstitial();
    invoke("aftersometime", kMarketDelay);
}

void menu_UI_manager::aftersometime() {
    // The tutorial gift is paid before the money text is filled further down, so the market reads
    // the total after the payment. The guns pointer switched on here is what guns_button_clicked
    // later looks for.
    if (game_service<TutorialGuide>(scene()).tutorial_mode()) {
        add_money(kTutorialGift);
        game_service<Telemetry>(scene()).event("reward",
                                               {{"amount", kTutorialGift}, {"offer", "tutorial"}});
        set_active(Guns_selection_guidence, true);
    }
    set_active(market_ui, true);
    show_market_money_and_offer(total_score_market.get(),
                                text_mesh_reward_money_decide_text_market.get(), random_int_value);
}

void menu_UI_manager::Market_Exit_btn() {
    refresh_player_money();
    if (TutorialGuide& tutorial = game_service<TutorialGuide>(scene()); tutorial.tutorial_mode())
        tutorial.next_tutorial(kTutorialStepDelay);
    invoke("market_exit_btn_time", kMarketDelay);
}

// The second half of leaving the market: the panels stay up and the pause flag stays set until
// this runs.
void menu_UI_manager::market_exit_btn_time() {
    restore_normal_time(scene());
    Pause_functionality::pause = false;
    close_market({market_ui, guns_system, clothes_system, melee_combat_system});
}

void menu_UI_manager::guns_button_clicked() {
    guns_tutorial_step(scene(), Guns_selection_guidence, pistol_btn_guidence);
    // The braces fill MarketSections by position: market, guns, clothes, melee. All four have the
    // same type, so a swapped pair would still compile and open the wrong section. The struct
    // holds references to this object's fields and is needed only during the call.
    show_section({market_ui, guns_system, clothes_system, melee_combat_system},
                 MarketSection::guns);
}

void menu_UI_manager::clothes_button_clicked() {
    show_section({market_ui, guns_system, clothes_system, melee_combat_system},
                 MarketSection::clothes);
}

void menu_UI_manager::Melee_Combat_button_clicked() {
    show_section({market_ui, guns_system, clothes_system, melee_combat_system},
                 MarketSection::melee);
}

void menu_UI_manager::Great_Quality() {
    // This scene type has no camera field, so null is passed and the far clip distance stays as it
    // is. The population limits and the quality level are still applied.
    apply_quality_preset(scene(), 0, nullptr);
    set_active(settings_panel, false);
}
void menu_UI_manager::Normal_Quality() {
    apply_quality_preset(scene(), 1, nullptr);
    set_active(settings_panel, false);
}
void menu_UI_manager::Low_Quality() {
    apply_quality_preset(scene(), 2, nullptr);
    set_active(settings_panel, false);
}
void menu_UI_manager::VeryLow_Quality() {
    apply_quality_preset(scene(), 3, nullptr);
    set_active(settings_panel, false);
}

void menu_UI_manager::show_rewarded_to_collect_money() {
    if (AdsManager* ads = AdsManager::instance.get())
        ads->ShowRavixRewardedVideo();
    // The payment is scheduled outside the advert check, so it comes a second later even when
    // there is no advert manager.
    invoke("test", 1);
}

void menu_UI_manager::test() {
    getting_score = pay_cash_offer(scene(), random_int_value, "game");
    // Refreshed after the payment, so the player's display is redrawn with the new total already
    // stored.
    refresh_player_money();
}

void menu_UI_manager::cross_this_panel() {
    game_object().set_active(false);
}

void menu_UI_manager::describe(TypeBuilder<menu_UI_manager>& b) {
    using U = menu_UI_manager;
    b.field("Guns_selection_guidence", &U::Guns_selection_guidence)
        .field("pistol_btn_guidence", &U::pistol_btn_guidence)
        .field("market_ui", &U::market_ui)
        .field("settings_panel", &U::settings_panel)
        .field("clothes_system", &U::clothes_system)
        .field("guns_system", &U::guns_system)
        .field("melee_combat_system", &U::melee_combat_system)
        .field("total_score_market", &U::total_score_market)
        .field("text_mesh_reward_money_decide_text_market",
               &U::text_mesh_reward_money_decide_text_market);
    // The shared template names every handler it binds, so this type must declare them all. That
    // is why settings, settingsoff and instant_buy_things exist here with empty bodies.
    describe_pause_menu_messages(b);
}

} // namespace hc
