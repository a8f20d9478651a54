// The quick-action panel: time slows while the player picks a gun or a combo from it.

#include "game_services/game_service.hpp"
#include "game_services/tutorial_guide.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "player/player_helpers.hpp"
#include "player/player_tps_controller.hpp"
#include "state/save_playerpref.hpp"

namespace hc {

using namespace player_helpers;

namespace {

// The physics step follows the time scale (0.02 s × scale).
} // namespace

void Player_Tps_Controller::Instant_action() {
    if (game_service<TutorialGuide>(scene()).tutorial_mode() && shown(instant_selection_guidence)) {
        set_active(instant_selection_guidence, false);
        set_active(instant_pistol_selection_guidence, true);
    }
    set_time_scale_and_step(scene(), 0.1f);
    set_active(instant_action_gun_combo_panel, true);
    for (std::size_t i = 0; i < guns.size() && i < instant_gun_buttons.size(); ++i)
        if (guns[i].equipped_gun_bool)
            if (Button* b = instant_gun_buttons[i].get())
                b->interactable = true;
    if (Save_Playerpref::Get_Save_string("Combo2") == "Combo2")
        if (Button* b = Combo_2_instant_btn.get())
            b->interactable = true;
    if (Save_Playerpref::Get_Save_string("Combo3") == "Combo3")
        if (Button* b = Combo_3_instant_btn.get())
            b->interactable = true;
}

void Player_Tps_Controller::Equipped_guns_for_instant_action(const std::string& name) {
    if (game_service<TutorialGuide>(scene()).tutorial_mode() &&
        shown(instant_pistol_selection_guidence) && name == "Pistol") {
        set_active(instant_pistol_selection_guidence, false);
        set_active(overview_joystick_guide, true);
    }
    melee.melee_attack = false;
    // The gun list keeps the values read at start while shots and reloads save only the record;
    // refreshing the entry first keeps a selection from handing back spent ammunition.
    Load(name);
    if (const Guns* g = take_gun(name)) {
        selected.Gun_Selected->set_active(true);
        play_once(audio_source2, pickup_sound_effect);
        // The gun comes with its own clip: what it held when put away, or, never loaded this
        // run, a clip filled from its reserve. The clip of the gun held before stays with it.
        const auto i = static_cast<std::size_t>(g - guns.data());
        if (selected.clip_put_away[i] >= 0)
            selected.bullets_in_clip =
                std::min(selected.clip_put_away[i], selected.clip_size_selected);
        else
            bullet_clips_calculation_startup(selected.total_bullets_selected,
                                             selected.clip_size_selected);
        Save_ALL(selected.gun_name_selected, selected.gun_prize_selected,
                 selected.total_bullets_selected, selected.clip_size_selected,
                 selected.damage_selected, selected.range_selected, selected.equipped_selected);
        set_active(bullets_counter_object, true);
        show_bullets_counter();
        for (const Ref<GameObject>& icon : instant_selection_icons)
            if (GameObject* o = icon.get())
                o->set_active(o->name() == name);
    }
    cross_instant_action_panel();
}

void Player_Tps_Controller::cross_instant_action_panel() {
    set_time_scale_and_step(scene(), 1);
    set_active(instant_action_gun_combo_panel, false);
}

} // namespace hc
