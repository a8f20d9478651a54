// The market's other goods: the melee combos (bought with cash, chosen in the market or on the
// quick-action panel), the clothes, and the health and stamina upgrades whose price doubles
// with each purchase.

#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/math.hpp"
#include "player/player_describe.hpp"
#include "player/player_helpers.hpp"
#include "player/player_purchase.hpp"
#include "state/game_state.hpp"
#include "state/save_playerpref.hpp"

#include <array>

namespace hc {

using namespace player_helpers;

namespace {

using P = Player_Tps_Controller;

// The market numbers the combos differently from the fight: its first (free) combo is the
// fight's third.
struct MarketCombo {
    Melee_Combos_Selection fights_with;
    // Pointers to members name a field without naming a player, so the rows can be compile-time
    // constants and the player is supplied at the call.
    std::int32_t P::*price;           // null: free
    std::string_view key;             // the ownership key; empty: nothing to own
    Ref<GameObject> P::Melee::*buy;   // its Buy button
    Ref<GameObject> P::Melee::*equip; // its Equip button
};

// Only equip_combo may take this row, since it reads just the fight's combo and the key. buy_combo
// goes through the price and button pointers, which are null here.
constexpr MarketCombo kCombo1{Melee_Combos_Selection::melee_combo3, nullptr, "", nullptr, nullptr};
constexpr MarketCombo kCombo2{Melee_Combos_Selection::melee_combo2, &P::price_combo_2, "Combo2",
                              &P::Melee::buy_combo2_btn, &P::Melee::Equipped_combo2_btn};
constexpr MarketCombo kCombo3{Melee_Combos_Selection::melee_combo1, &P::price_combo_3, "Combo3",
                              &P::Melee::buy_combo3_btn, &P::Melee::Equipped_combo3_btn};

// Puts the guns away, marks the combo as the active choice on the quick-action panel and closes
// that panel.
void equip_combo(P& p, const MarketCombo& c, const Ref<GameObject>& icon) {
    p.switch_to_melee(c.fights_with);
    // The key stored under itself is the mark restore_combo looks for at the next start. The free
    // combo's empty key skips the write.
    if (!c.key.empty())
        Save_Playerpref::Save_string(c.key, c.key);
    // All icons go off before the chosen one goes on. In the other order, an icon that is itself
    // in the list would be turned off again.
    for (const Ref<GameObject>& i : p.instant_selection_icons)
        set_active(i, false);
    set_active(icon, true);
    set_active(p.bullets_counter_object, false);
    // Besides hiding the panel this sets the time scale back to 1, and it runs for a choice made
    // in the market too.
    p.cross_instant_action_panel();
}

// Needs a row with a price and both buttons. The money is tested before anything is switched or
// saved, so with a price of 500, 499 leaves the combo and buttons untouched and exactly 500 buys
// it.
void buy_combo(P& p, const MarketCombo& c) {
    const std::int32_t price = p.*c.price;
    p.getting_score = Save_Playerpref::Get_Save_int(Enum_save_var::score);
    if (p.getting_score < price)
        return;
    p.switch_to_melee(c.fights_with);
    set_active(p.melee.*c.buy, false);
    set_active(p.melee.*c.equip, true);
    pay_for(p, c.key, price);
    Save_Playerpref::Save_string(c.key, c.key);
}

// A dress's ownership key is its texture's name; a name the game already uses for one of its
// own values would overwrite that value (the cash, the consent, a bought upgrade).
bool is_game_key(std::string_view name) {
    // A new saved value needs its key added here and the array size raised with it. A size raised
    // without an entry would leave an empty key that matches an empty name.
    static constexpr std::array<std::string_view, 13> kKeys{
        "health",       "stamina", "health_inc_price", "stamina_inc_price",
        "Clothes_save", "Combo2",  "Combo3",           "Tutorial_ingame",
        "gdpr",         "Target",  "savedlevel",       "coins",
        "savesplash"};
    for (std::string_view k : kKeys)
        if (k == name)
            return true;
    // The money key is compared through its constant, so it stays covered if its text changes.
    return name == Enum_save_var::score;
}

// The result points into clothes_system and holds only while that list is unchanged. If two
// dresses share a texture name the first one wins; null means none matched.
const clothes_store_system* dress_named(const P& p, const std::string& name) {
    for (const clothes_store_system& d : p.clothes_system)
        if (d.texture && d.texture.name() == name)
            return &d;
    return nullptr;
}

void put_on(const Ref<Renderer>& r, const AssetRef<Texture>& texture) {
    if (Renderer* renderer = r.get())
        renderer->set_main_texture(texture);
}

// One row per upgrade of a maximum: the price, the amount, the maximum and the current value,
// their texts and keys.
// G is the player's state group the upgrade works on (its health or its stamina).
template <class G> struct MaximumUpgrade {
    std::string_view item;
    G P::*group;
    std::int32_t G::*price;
    std::int32_t G::*amount;
    std::int32_t G::*maximum;
    float G::*current;
    Ref<Text> G::*maximum_text;
    Ref<Text> G::*price_text;
    std::string_view maximum_key, price_key;
};

// "health" appears twice with different jobs: the first is the item name reported with the
// purchase, the later one the key the maximum is saved under.
constexpr MaximumUpgrade<P::Health> kHealth{"health",
                                            &P::health,
                                            &P::Health::buy_price_health_storething,
                                            &P::Health::player_health_increment_storething,
                                            &P::Health::default_saved_health,
                                            &P::Health::player_health,
                                            &P::Health::total_health_text_show,
                                            &P::Health::show_price_btn_health_text,
                                            "health",
                                            "health_inc_price"};
constexpr MaximumUpgrade<P::Stamina> kStamina{"stamina",
                                              &P::stamina,
                                              &P::Stamina::buy_price_stamina_storething,
                                              &P::Stamina::player_stamina_increment_storething,
                                              &P::Stamina::default_saved_stamina,
                                              &P::Stamina::player_stamina,
                                              &P::Stamina::total_stamina_text_show,
                                              &P::Stamina::show_price_btn_stamina_text,
                                              "stamina",
                                              "stamina_inc_price"};

// Charges the price, raises the maximum, fills the current value and doubles the price, saving the
// new maximum and price for on_start. With 250 in money, a price of 100, a maximum of 100 and an
// amount of 10, the player ends with 150, a maximum and current value of 110, and a next price of
// 200.
template <class G> void raise_maximum(P& player, const MaximumUpgrade<G>& u) {
    P& p = player;
    G& g = player.*u.group;
    const std::int32_t price = g.*u.price;
    p.getting_score = Save_Playerpref::Get_Save_int(Enum_save_var::score);
    if (p.getting_score < price)
        return;
    pay_for(p, u.item, price);
    // Saturating, so a very large maximum stops at the int32 limit instead of wrapping to a
    // negative number.
    const std::int32_t maximum = sat_add(g.*u.maximum, g.*u.amount);
    g.*u.maximum = maximum;
    g.*u.current = static_cast<float>(maximum); // healed to the new maximum
    if (Text* t = (g.*u.maximum_text).get())
        t->text = std::to_string(maximum) + "%";
    Save_Playerpref::Save_int(u.maximum_key, maximum);
    // The next one costs twice as much, up to the largest price there is.
    g.*u.price = sat_add(price, price);
    Save_Playerpref::Save_int(u.price_key, g.*u.price);
    if (Text* t = (g.*u.price_text).get())
        t->text = std::to_string(g.*u.price);
}

} // namespace

// Leaves no gun selected and arms the given combo. The numbering is the fight's, not the market's.
void Player_Tps_Controller::switch_to_melee(Melee_Combos_Selection combo) {
    // The animator flag is named after the gun, so it must be cleared while the name is still
    // known, before the line that empties it.
    if (Animator* a = m_Animator.get(); a && !selected.gun_name_selected.empty())
        a->set_bool(selected.gun_name_selected, false);
    selected.gun_name_selected.clear();
    // Every gun object is hidden, not just the selected one, so none stays visible whichever was
    // in hand.
    for (const Guns& g : guns)
        set_active(g.Gun, false);
    melee.melee_attack = true;
    melee.melee_combo_selected = combo;
}

// The number in these button handlers is the market's; the row passed on translates it, so combo 1
// here fights as melee_combo3 and combo 3 as melee_combo1.
void Player_Tps_Controller::fight_combo1_Equipped(Ref<GameObject> icon) {
    equip_combo(*this, kCombo1, icon);
}
void Player_Tps_Controller::fight_combo2_Equipped(Ref<GameObject> icon) {
    equip_combo(*this, kCombo2, icon);
}
void Player_Tps_Controller::fight_combo3_Equipped(Ref<GameObject> icon) {
    equip_combo(*this, kCombo3, icon);
}
void Player_Tps_Controller::fight_combo2_Buy() {
    buy_combo(*this, kCombo2);
}
void Player_Tps_Controller::fight_combo3_Buy() {
    buy_combo(*this, kCombo3);
}

// Wears the named dress if it is owned, otherwise buys and wears it if the money allows, otherwise
// leaves the player as he is. An unknown name is ignored.
void Player_Tps_Controller::change_material_texture(const std::string& name) {
    getting_score = Save_Playerpref::Get_Save_int(Enum_save_var::score);
    const clothes_store_system* dress = dress_named(*this, name);
    if (!dress)
        return;
    // This has to come before the ownership test: once the second combo is bought, the key
    // "Combo2" holds "Combo2", and a dress of that name would pass as already owned.
    if (is_game_key(name)) {
        log::error("clothes: a dress may not be named \"" + name +
                   "\", the name of one of the game's saved values");
        return;
    }
    // An owned dress is put on again without charge, on both the player and the market's copy of
    // him.
    if (Save_Playerpref::Get_Save_string(name) == name) {
        Save_Playerpref::Save_string("Clothes_save", name);
        put_on(Player_render, dress->texture);
        put_on(Player_clone_render_market, dress->texture);
        return;
    }
    if (getting_score < dress->amount_to_buy_this_dress)
        return;
    put_on(Player_render, dress->texture);
    // Two separate facts are saved: Clothes_save holds the one dress being worn, and the key named
    // after the dress marks it as owned for good. on_start reads both.
    Save_Playerpref::Save_string("Clothes_save", name);
    Save_Playerpref::Save_string(name, name);
    pay_for(*this, name, dress->amount_to_buy_this_dress);
    set_active(dress->buy_button, false);
    set_active(dress->equipped_btn, true);
}

// A preview touches only the market's copy of the player; nothing is charged or saved, and the
// worn dress stays.
void Player_Tps_Controller::just_show_reel_on_player(const std::string& name) {
    if (const clothes_store_system* dress = dress_named(*this, name))
        put_on(Player_clone_render_market, dress->texture);
}

void Player_Tps_Controller::health_increment_functionality() {
    raise_maximum(*this, kHealth);
}

void Player_Tps_Controller::stamina_increment_functionality() {
    raise_maximum(*this, kStamina);
}

// The market's first combo has an equip entry but no buy entry, because it is free.
void describe_store_messages(TypeBuilder<Player_Tps_Controller>& b) {
    // The market's and the quick-action panel's buttons.
    b.message("fight_combo1_Equipped", &P::fight_combo1_Equipped);
    b.message("fight_combo2_Equipped", &P::fight_combo2_Equipped);
    b.message("fight_combo3_Equipped", &P::fight_combo3_Equipped);
    b.message("fight_combo2_Buy", &P::fight_combo2_Buy);
    b.message("fight_combo3_Buy", &P::fight_combo3_Buy);
    b.message("change_material_texture", &P::change_material_texture);
    b.message("just_show_reel_on_player", &P::just_show_reel_on_player);
    b.message("health_increment_functionality", &P::health_increment_functionality);
    b.message("stamina_increment_functionality", &P::stamina_increment_functionality);
}

} // namespace hc
