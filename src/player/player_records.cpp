// Gun records: one NAME.dat per gun (the gun object's name) holding price, reserve, clip size,
// damage, range and ownership; and refilling the clip from the reserve.

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/math.hpp"
#include "platform/storage/storage.hpp"
#include "player/player_tps_controller.hpp"

#include <array>

namespace hc {

namespace {

// Load and Save_ALL both use this class name and the shape below. Changing a name, a type or the
// order makes records already on disk fail the reader's check, and on_start then writes new ones
// from the scene's values.
constexpr std::string_view kGunRecordClass = "serialized_objects";
// Position matters as well as name: Load picks values by index and Save_ALL pairs its arguments
// with the same indices, so index 1 is the reserve in both.
constexpr std::array<NrbfMemberShape, 6> kGunRecordShape{{
    {"gun_prize_data", NrbfType::Int32},
    {"total_bullets_data", NrbfType::Int32},
    {"clip_size_data", NrbfType::Int32},
    {"damage_data", NrbfType::Int32},
    {"gun_range_data", NrbfType::Int32},
    {"equipped_or_not", NrbfType::Boolean},
}};

// A null reference is skipped, so a gun may go without some of its market labels.
void show(const Ref<Text>& t, std::string value) {
    if (Text* text = t.get())
        text->text = std::move(value);
}

void set_clickable(const Ref<Button>& b, bool on) {
    if (Button* button = b.get())
        button->interactable = on;
}

// The market labels and buttons of one gun, from its (just loaded) values.
void refresh_market(Guns& g) {
    const auto n = [](std::int32_t v) { return std::to_string(v); };
    show(g.gun_price_text, n(g.gun_prize) + "$");
    show(g.gun_damage_text_store, "Damage : " + n(g.damage));
    show(g.gun_max_damage_text_store, "(Max : " + n(g.max_damage_reach) + ")");
    show(g.damage_increment_cost_text_store, "+" + n(g.damage_gain_cost) + "$");
    show(g.gun_clipsize_text_store, "ClipSize : " + n(g.clip_size) + " Bullets");
    show(g.gun_max_clipsize_text_store, "(Max : " + n(g.max_clipsize_reach) + ")");
    show(g.clipsize_increment_cost_text_store, "+" + n(g.clipsize_gain_cost) + "$");
    show(g.gun_bullets_text_store, "Bullets : " + n(g.total_bullets));
    show(g.bullets_increment_cost_text_store, "+" + n(g.bullets_gain_cost) + "$");
    show(g.gun_range_text_store, "Range : " + n(g.gun_Range));
    show(g.range_increment_cost_text_store, "+" + n(g.range_gain_cost) + "$");
    show(g.gun_max_range_text_store, "(Max : " + n(g.max_gunrange_reach) + ")");

    // The upgrade buttons follow ownership in both directions, but the swap from Buy to Equip
    // below runs only for an owned gun; an unowned one keeps whatever the scene shows.
    const bool owned = g.equipped_gun_bool;
    set_clickable(g.damage_increment_btn, owned);
    set_clickable(g.clipsize_increment_btn, owned);
    set_clickable(g.bullets_increment_btn, owned);
    set_clickable(g.range_increment_btn, owned);
    if (owned) {
        if (Button* buy = g.buy_btn.get())
            buy->game_object().set_active(false);
        if (GameObject* equip = g.Eqp_btn.get())
            equip->set_active(true);
    }
}

} // namespace

// Copies the stored record into the guns entry whose object bears this name, then redraws its
// market labels. When nothing could be read the entry keeps its present values.
void Player_Tps_Controller::Load(const std::string& file_name) {
    Storage* storage = scene().service<Storage>();
    RecordRead read;
    if (storage)
        read = storage->records().read(file_name, kGunRecordClass, kGunRecordShape);
    // This member is how the caller learns the outcome. The next Load overwrites it, so it has to
    // be tested straight after the call, as on_start does.
    loaded = read.loaded;
    if (!loaded)
        return;
    // The reader checked the class and every member's name and type, in order.
    const auto& m = read.record.members;
    // std::get throws when the held type differs, so indices 0 to 4 rely on the shape check having
    // found Int32 there.
    const auto i32 = [&m](std::size_t i) { return std::get<std::int32_t>(m[i].value); };
    // The loop goes on after a match, so entries sharing a gun name all get the values. A name
    // that fits no gun changes no entry, yet `loaded` stays true.
    for (Guns& g : guns) {
        const GameObject* gun = g.Gun.get();
        if (!gun || gun->name() != file_name)
            continue;
        g.gun_prize = i32(0);
        g.total_bullets = i32(1);
        g.clip_size = i32(2);
        g.damage = i32(3);
        g.gun_Range = i32(4);
        g.equipped_gun_bool = std::get<bool>(m[5].value);
        refresh_market(g);
    }
}

// Writes the record only; the matching guns entry keeps its old values until the next Load. An
// empty name is dropped, which is the state switch_to_melee leaves when no gun is in hand.
void Player_Tps_Controller::Save_ALL(const std::string& file_name, std::int32_t price,
                                     std::int32_t total, std::int32_t clip, std::int32_t damage,
                                     std::int32_t range, bool owned) {
    Storage* storage = scene().service<Storage>();
    if (!storage || file_name.empty())
        return;
    NrbfRecord record{std::string(kGunRecordClass),
                      {{std::string(kGunRecordShape[0].name), price},
                       {std::string(kGunRecordShape[1].name), total},
                       {std::string(kGunRecordShape[2].name), clip},
                       {std::string(kGunRecordShape[3].name), damage},
                       {std::string(kGunRecordShape[4].name), range},
                       {std::string(kGunRecordShape[5].name), owned}}};
    // Updated only when the write succeeds, so a failed save leaves the previous successful one
    // here.
    if (storage->records().write(file_name, record))
        last_gun_record_saved = {file_name, price, total, clip, damage, range, owned};
}

// Sets the clip rather than topping it up, so `total` must include any rounds that should survive
// from the old clip. With a clip size of 30, a total of 100 gives 30 loaded and 70 left, and a
// total of 20 gives 20 and 0. A negative total loads nothing.
void Player_Tps_Controller::bullet_clips_calculation_startup(std::int32_t total,
                                                             std::int32_t clip) {
    // A short reserve goes into the clip whole. The record holds what is left either way, so
    // rounds loaded into the clip do not come back after a restart.
    selected.bullets_in_clip = std::max(0, std::min(total, clip));
    selected.total_bullets_selected = sat_sub(total, selected.bullets_in_clip);
    // Everything but the reserve comes from `selected` as it stands, so it must already describe
    // the gun being loaded.
    Save_ALL(selected.gun_name_selected, selected.gun_prize_selected,
             selected.total_bullets_selected, selected.clip_size_selected, selected.damage_selected,
             selected.range_selected, selected.equipped_selected);
    if (Animator* a = m_Animator.get())
        a->set_bool("Reloading", false);
}

} // namespace hc
