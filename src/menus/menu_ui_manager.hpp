#pragma once
// The reduced twin of UI_Manager for a game scene whose market is a plain overlay: no pause
// panel, camera, market room or HUD root, so pausing and the market change only the pause flag,
// time and the market's own panels.

#include "platform/core/component.hpp"
#include "platform/ui/text.hpp"

#include <cstdint>

namespace hc {

class menu_UI_manager : public Component {
public:
    Ref<GameObject> Guns_selection_guidence, pistol_btn_guidence;
    Ref<GameObject> market_ui;
    Ref<GameObject> settings_panel;
    Ref<GameObject> clothes_system, guns_system, melee_combat_system;
    Ref<Text> total_score_market;
    Ref<Text> text_mesh_reward_money_decide_text_market;

    static constexpr std::int32_t kTutorialGift = 2000;
    static constexpr float kMarketDelay = 0.1f;
    static constexpr std::int32_t kTutorialStepDelay = 3;

    void on_start() override;

    void pause_panel();
    void resume_pause();
    void settings() {}
    void settingsoff() {}
    void instant_buy_things() {}
    void market_btn_click();
    void aftersometime();
    void Market_Exit_btn();
    void market_exit_btn_time();
    void guns_button_clicked();
    void clothes_button_clicked();
    void Melee_Combat_button_clicked();
    void Great_Quality();
    void Normal_Quality();
    void Low_Quality();
    void VeryLow_Quality();
    void show_rewarded_to_collect_money();
    void test();
    void cross_this_panel();

    std::int32_t offer() const { return random_int_value; }

    static void describe(TypeBuilder<menu_UI_manager>& b);

private:
    std::int32_t random_int_value = 0;
    std::int32_t getting_score = 0;
};

} // namespace hc
