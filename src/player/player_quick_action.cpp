// The quick-action panel: time slows while the player picks a gun or a combo from it.

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "player/game_links.hpp"
#include "player/player_tps_controller.hpp"
#include "state/save_playerpref.hpp"

namespace hc {

namespace {

// The physics step follows the time scale (0.02 s × scale).
void set_time_scale(Scene& scene, float scale) {
    Time& t = scene.mutable_time();
    t.set_time_scale(scale);
    t.set_fixed_delta_time(0);
}

bool active(const Ref<GameObject>& o) {
    return o && o->active_self();
}

void set_active(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get())
        g->set_active(on);
}

} // namespace

void Player_Tps_Controller::Instant_action() {
    if (game_links().tutorial_mode() && active(instant_selection_guidence)) {
        set_active(instant_selection_guidence, false);
        set_active(instant_pistol_selection_guidence, true);
    }
    set_time_scale(scene(), 0.1f);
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
    if (game_links().tutorial_mode() && active(instant_pistol_selection_guidence) &&
        name == "Pistol") {
        set_active(instant_pistol_selection_guidence, false);
        set_active(overview_joystick_guide, true);
    }
    melee_attack = false;
    // The gun list keeps the values read at start while shots and reloads save only the record;
    // refreshing the entry from its record first keeps a selection from handing back spent
    // ammunition.
    Load(name);
    Animator* a = m_Animator.get();
    for (const Guns& g : guns) {
        GameObject* gun = g.Gun.get();
        if (!gun)
            continue;
        if (gun->name() != name) {
            gun->set_active(false);
            continue;
        }
        if (a && !gun_name_selected.empty())
            a->set_bool(gun_name_selected, false);
        copy_gun_to_selected(g, true);
        Gun_Selected = gun;
        gun->set_active(true);
        if (AudioSource* s = audio_source2.get())
            s->play_one_shot(pickup_sound_effect);
        Save_ALL(gun_name_selected, gun_prize_selected, total_bullets_selected, clip_size_selected,
                 damage_selected, range_selected, equipped_selected);
        // The clip is not refilled here: it keeps the rounds of the gun held before.
        set_active(bullets_counter_object, true);
        show_bullets_counter();
        for (const Ref<GameObject>& icon : instant_selection_icons)
            if (GameObject* o = icon.get())
                o->set_active(o->name() == name);
    }
    cross_instant_action_panel();
}

void Player_Tps_Controller::cross_instant_action_panel() {
    set_time_scale(scene(), 1);
    set_active(instant_action_gun_combo_panel, false);
}

} // namespace hc
