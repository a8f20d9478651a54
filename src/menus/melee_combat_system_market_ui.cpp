/*
 * Previews one of three combos by raising one animator bool and swapping the sitting figure for
 * the standing one. Two delayed calls undo this: later clears the bools after 1 second, and off
 * swaps the figures back after 8. The names given to invoke are the ones describe registers, so
 * the two must change together.
 */
#include "menus/melee_combat_system_market_ui.hpp"

#include "menus/fight_events.hpp"
#include "platform/core/game_object.hpp"

#include <array>
#include <string_view>

namespace hc {

namespace {

constexpr std::array<std::string_view, 3> kComboBools{"Combo1", "Combo2", "Combo3"};

void set_active(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get())
        g->set_active(on);
}

} // namespace

void Melee_combat_system_market_ui::show_reel(int combo) {
    // Combos count from 1 and the array from 0, hence the + 1. Combo 2 gives false, true, false,
    // which also clears a bool left over from another combo.
    if (Animator* a = dummy_player_anim.get())
        for (std::size_t i = 0; i < kComboBools.size(); ++i)
            a->set_bool(kComboBools[i], static_cast<int>(i) + 1 == combo);
    set_active(Standing_Spider, true);
    set_active(Sitting_Spider, false);
    // The bools drop long before the figure sits down, so the dummy stands without a combo for the
    // remaining 7 seconds.
    invoke("later", kComboSeconds);
    invoke("off", kStandingSeconds);
}

void Melee_combat_system_market_ui::later() {
    if (Animator* a = dummy_player_anim.get())
        for (std::string_view b : kComboBools)
            a->set_bool(b, false);
}

void Melee_combat_system_market_ui::off() {
    set_active(Sitting_Spider, true);
    set_active(Standing_Spider, false);
}

void Melee_combat_system_market_ui::describe(TypeBuilder<Melee_combat_system_market_ui>& b) {
    using Self = Melee_combat_system_market_ui;
    b.field("dummy_player_anim", &Self::dummy_player_anim)
        .field("Standing_Spider", &Self::Standing_Spider)
        .field("Sitting_Spider", &Self::Sitting_Spider)
        .message("Show_Reel_combo1", &Self::Show_Reel_combo1)
        .message("Show_Reel_combo2", &Self::Show_Reel_combo2)
        .message("Show_Reel_combo3", &Self::Show_Reel_combo3)
        .message("later", &Self::later)
        .message("off", &Self::off);
    for (std::string_view event : kFightAnimationEvents)
        b.message(std::string(event), &Self::fight_event);
}

} // namespace hc
