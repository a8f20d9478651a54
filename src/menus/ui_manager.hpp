#pragma once
// The game scene's panels: pause, graphics settings with the population limits, the cash offers
// paid for a video, and the way into and out of the market (a room with its own camera) and
// its three sections. Every public method is a button's handler or a delayed call. The market
// visit lives in ui_manager_market.cpp.

#include "platform/core/component.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/text.hpp"

#include <cstdint>

namespace hc {

class UI_Manager : public Component {
public:
    Ref<GameObject> market_button_guidence, Guns_selection_guidence, pistol_btn_guidence,
        market_exit_btn_guidence;
    Ref<GameObject> pausepanel, settings_panel;
    Ref<Camera> player_cam;
    Ref<GameObject> selection_ui;
    Ref<GameObject> market_room_with_cam;
    Ref<GameObject> market_ui;
    Ref<GameObject> guns_system, clothes_system, melee_combat_system;
    Ref<Text> total_score_pausepanel, total_score_market;
    Ref<Text> text_mesh_reward_money_decide_text_pause,
        text_mesh_reward_money_decide_text_pause_gameplay,
        text_mesh_reward_money_decide_text_market;
    Ref<GameObject> instant_buy_things_panel;

    static constexpr std::int32_t kTutorialGift = 2000;
    static constexpr float kMarketDelay = 0.1f;
    static constexpr std::int32_t kTutorialStepDelay = 3;

    void on_start() override;

    void pause_panel();
    void resume_pause();
    void settings();
    void settingsoff();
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
    void instant_buy_things();
    void cross_this_panel();

    std::int32_t offer() const { return random_int_value; }

    static void describe(TypeBuilder<UI_Manager>& b);

private:
    std::int32_t random_int_value = 0;
    std::int32_t getting_score = 0;
};

} // namespace hc
