/*
 * Binds one list of message names to the handlers of whichever type is passed as U, so both panel
 * types answer the same names. U must declare every handler listed, even as an empty body, or its
 * describe does not compile.
 */
#pragma once
// The messages the game's pause and market panels (UI_Manager) and their reduced twin
// (menu_UI_manager) both answer, registered once for either type.

#include "platform/core/type_registry.hpp"

namespace hc {

template <class U> void describe_pause_menu_messages(TypeBuilder<U>& b) {
    // &U::name picks each type's own method, so the two need no common base class.
    // "aftersometime", "market_exit_btn_time" and "test" are also names menu_UI_manager gives to
    // invoke.
    b.message("pause_panel", &U::pause_panel)
        .message("resume_pause", &U::resume_pause)
        .message("settings", &U::settings)
        .message("settingsoff", &U::settingsoff)
        .message("instant_buy_things", &U::instant_buy_things)
        .message("market_btn_click", &U::market_btn_click)
        .message("aftersometime", &U::aftersometime)
        .message("Market_Exit_btn", &U::Market_Exit_btn)
        .message("market_exit_btn_time", &U::market_exit_btn_time)
        .message("guns_button_clicked", &U::guns_button_clicked)
        .message("clothes_button_clicked", &U::clothes_button_clicked)
        .message("Melee_Combat_button_clicked", &U::Melee_Combat_button_clicked)
        .message("Great_Quality", &U::Great_Quality)
        .message("Normal_Quality", &U::Normal_Quality)
        .message("Low_Quality", &U::Low_Quality)
        .message("VeryLow_Quality", &U::VeryLow_Quality)
        .message("show_rewarded_to_collect_money", &U::show_rewarded_to_collect_money)
        .message("test", &U::test)
        .message("cross_this_panel", &U::cross_this_panel);
}

} // namespace hc
