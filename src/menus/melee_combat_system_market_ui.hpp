#pragma once
// The market's combo preview: a dummy fighter plays the chosen combo for a moment, stands for
// eight seconds, then sits down again.

#include "platform/animation/animator.hpp"
#include "platform/core/component.hpp"

namespace hc {

class Melee_combat_system_market_ui : public Component {
public:
    Ref<Animator> dummy_player_anim;
    Ref<GameObject> Standing_Spider;
    Ref<GameObject> Sitting_Spider;

    static constexpr float kComboSeconds = 1;
    static constexpr float kStandingSeconds = 8;

    void Show_Reel_combo1() { show_reel(1); }
    void Show_Reel_combo2() { show_reel(2); }
    void Show_Reel_combo3() { show_reel(3); }
    void later(); // the combo's bools back to false
    void off();   // the dummy sits down
    void fight_event() {}

    static void describe(TypeBuilder<Melee_combat_system_market_ui>& b);

private:
    void show_reel(int combo);
};

} // namespace hc
