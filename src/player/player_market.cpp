// The market's gun page: buying a gun, taking a bought gun into the hand, and the four
// upgrades (ammunition, damage, clip size, range). Every change is written to the gun's record
// and every payment to the money key at once.

#include "game_services/game_service.hpp"
#include "game_services/tutorial_guide.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/math.hpp"
#include "player/player_describe.hpp"
#include "player/player_helpers.hpp"
#include "player/player_purchase.hpp"
#include "state/game_state.hpp"
#include "state/save_playerpref.hpp"

#include <optional>

namespace hc {

using namespace player_helpers;

namespace {

constexpr std::string_view kTutorialGun = "Pistol";

Guns* gun_named(std::vector<Guns>& guns, const std::string& name) {
    for (Guns& g : guns)
        if (const GameObject* o = g.Gun.get(); o && o->name() == name)
            return &g;
    return nullptr;
}

// One row per upgrade: the value raised, its step, its cap (none for ammunition), its price,
// the market text and how it reads, and whether the clip is refilled from the new values.
struct GunUpgrade {
    std::string_view item;
    std::int32_t Guns::*value;
    std::int32_t Guns::*step;
    std::int32_t Guns::*cap; // null: no cap
    std::int32_t Guns::*cost;
    Ref<Text> Guns::*text;
    std::string_view prefix, suffix;
    bool refills_clip;
};

constexpr GunUpgrade kBullets{"bullets",
                              &Guns::total_bullets,
                              &Guns::how_much_bullets_add,
                              nullptr,
                              &Guns::bullets_gain_cost,
                              &Guns::gun_bullets_text_store,
                              "Bullets : ",
                              "",
                              true};
constexpr GunUpgrade kDamage{"damage",
                             &Guns::damage,
                             &Guns::how_much_damage_add,
                             &Guns::max_damage_reach,
                             &Guns::damage_gain_cost,
                             &Guns::gun_damage_text_store,
                             "Damage : ",
                             "",
                             false};
constexpr GunUpgrade kClipSize{"clip size",
                               &Guns::clip_size,
                               &Guns::how_much_clipsize_add,
                               &Guns::max_clipsize_reach,
                               &Guns::clipsize_gain_cost,
                               &Guns::gun_clipsize_text_store,
                               "ClipSize : ",
                               " Bullets",
                               true};
constexpr GunUpgrade kRange{"range",
                            &Guns::gun_Range,
                            &Guns::how_much_range_add,
                            &Guns::max_gunrange_reach,
                            &Guns::range_gain_cost,
                            &Guns::gun_range_text_store,
                            "Range : ",
                            "",
                            false};

// The HUD shows the gun now in the hand: its clip and reserve, and its quick-selection icon.
void show_in_hand(Player_Tps_Controller& p, const std::string& name) {
    set_active(p.bullets_counter_object, true);
    p.show_bullets_counter();
    for (const Ref<GameObject>& icon : p.instant_selection_icons)
        if (GameObject* o = icon.get())
            o->set_active(o->name() == name);
}

void upgrade(Player_Tps_Controller& p, const std::string& name, const GunUpgrade& u) {
    // The entry keeps the values read at start while shots and reloads save only the record;
    // upgrading from the record keeps spent ammunition from coming back.
    p.Load(name);
    p.getting_score = Save_Playerpref::Get_Save_int(Enum_save_var::score);
    Guns* g = gun_named(p.guns, name);
    if (!g)
        return;
    const std::int32_t raised = sat_add(g->*u.value, g->*u.step);
    const std::int32_t price = g->*u.cost;
    if (p.getting_score < price || !g->equipped_gun_bool || (u.cap && raised > g->*u.cap))
        return;
    g->*u.value = raised;
    if (Text* t = (g->*u.text).get())
        t->text = std::string(u.prefix) + std::to_string(raised) + std::string(u.suffix);
    // The clip refills from this gun's values only when it is the gun in the hand: another
    // gun's ammunition must not land in the held gun's clip and record.
    if (u.refills_clip && p.selected.gun_name_selected == name) {
        set_active(p.bullets_counter_object, true);
        if (Text* t = p.bullets_in_clip_remain.get())
            t->text = std::to_string(g->clip_size);
        if (Text* t = p.total_bullets.get())
            t->text = " / " + std::to_string(g->total_bullets);
        p.bullet_clips_calculation_startup(g->total_bullets, g->clip_size);
    }
    pay_for(p, name + " " + std::string(u.item), price);
    p.Save_ALL(name, g->gun_prize, g->total_bullets, g->clip_size, g->damage, g->gun_Range,
               g->equipped_gun_bool);
}

} // namespace

void Player_Tps_Controller::Equipped(const std::string& name) {
    melee.melee_attack = false;
    Load(name); // the reserve the record holds, not the one read at start
    const Guns* g = take_gun(name);
    if (!g)
        return;
    bullet_clips_calculation_startup(g->total_bullets, g->clip_size);
    selected.Gun_Selected->set_active(true);
    play_once(audio_source2, pickup_sound_effect);
    selected.equipped_selected = g->equipped_gun_bool;
    Save_ALL(selected.gun_name_selected, selected.gun_prize_selected,
             selected.total_bullets_selected, selected.clip_size_selected, selected.damage_selected,
             selected.range_selected, selected.equipped_selected);
    show_in_hand(*this, name);
}

void Player_Tps_Controller::Buy(const std::string& name) {
    if (game_service<TutorialGuide>(scene()).tutorial_mode() && shown(buy_gun_guidence_btn) &&
        name == kTutorialGun) {
        set_active(buy_gun_guidence_btn, false);
        set_active(exit_market_guidence, true);
    }
    getting_score = Save_Playerpref::Get_Save_int(Enum_save_var::score);
    Load(name); // the price the record holds
    Guns* offered = gun_named(guns, name);
    if (!offered)
        return;
    // Too little cash changes nothing: the gun in the hand stays there.
    if (getting_score < offered->gun_prize) {
        log::info("Not enough cash");
        return;
    }
    take_gun(name);
    Guns& g = *offered;
    bullet_clips_calculation_startup(g.total_bullets, g.clip_size);
    selected.Gun_Selected->set_active(true);
    play_once(audio_source2, pickup_sound_effect);
    melee.melee_attack = false;
    pay_for(*this, name, g.gun_prize);
    if (Button* buy = g.buy_btn.get())
        buy->game_object().set_active(false);
    set_active(g.Eqp_btn, true);
    g.equipped_gun_bool = true;
    selected.equipped_selected = true;
    for (Ref<Button> Guns::*b : {&Guns::damage_increment_btn, &Guns::clipsize_increment_btn,
                                 &Guns::bullets_increment_btn, &Guns::range_increment_btn})
        if (Button* button = (g.*b).get())
            button->interactable = true;
    Save_ALL(selected.gun_name_selected, selected.gun_prize_selected,
             selected.total_bullets_selected, selected.clip_size_selected, selected.damage_selected,
             selected.range_selected, selected.equipped_selected);
    show_in_hand(*this, name);
}

void Player_Tps_Controller::bullets_increment_store(const std::string& name) {
    upgrade(*this, name, kBullets);
}

void Player_Tps_Controller::damage_increment_store(const std::string& name) {
    upgrade(*this, name, kDamage);
}

void Player_Tps_Controller::clipsize_increment_store(const std::string& name) {
    upgrade(*this, name, kClipSize);
}

void Player_Tps_Controller::gunrange_increment_store(const std::string& name) {
    upgrade(*this, name, kRange);
}

void describe_market_messages(TypeBuilder<Player_Tps_Controller>& b) {
    using P = Player_Tps_Controller;
    // The gun page's buttons, each passing the gun's name.
    b.message("Buy", &P::Buy);
    b.message("Equipped", &P::Equipped);
    b.message("bullets_increment_store", &P::bullets_increment_store);
    b.message("damage_increment_store", &P::damage_increment_store);
    b.message("clipsize_increment_store", &P::clipsize_increment_store);
    b.message("gunrange_increment_store", &P::gunrange_increment_store);
}

} // namespace hc
