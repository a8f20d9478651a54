#pragma once
// The value records of the player's loadout: one `Guns` per gun, one `clothes_store_system` per
// dress on sale, and the melee combo choice.

#include "platform/core/asset.hpp"
#include "platform/core/reflection.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace hc {

class GameObject;

struct Guns {
    // The gun model in the hand; its name is the gun's record file, animator pose bool, quick
    // selection icon and pickup name.
    Ref<GameObject> Gun;
    std::int32_t gun_prize = 0;
    std::int32_t total_bullets = 0;
    std::int32_t clip_size = 0;
    std::int32_t damage = 0;
    std::int32_t gun_Range = 0;
    std::int32_t how_much_bullets_add = 0;
    std::int32_t how_much_damage_add = 0;
    std::int32_t how_much_clipsize_add = 0;
    std::int32_t how_much_range_add = 0;
    std::int32_t max_damage_reach = 0;
    std::int32_t max_clipsize_reach = 0;
    std::int32_t max_gunrange_reach = 0;
    std::int32_t bullets_gain_cost = 0;
    std::int32_t damage_gain_cost = 0;
    std::int32_t clipsize_gain_cost = 0;
    std::int32_t range_gain_cost = 0;
    std::int32_t offsetX_for_spine = 0;
    std::int32_t offsetY_for_spine = 0;
    std::int32_t offsetZ_for_spine = 0;
    AssetRef<AudioClip> fire_sound;
    AssetRef<AudioClip> reload_sound;
    Ref<GameObject> muzzleEffectPlace;
    Ref<GameObject> muzzle_Effect;
    Ref<Text> gun_price_text;
    Ref<Text> gun_damage_text_store;
    Ref<Text> gun_max_damage_text_store;
    Ref<Text> damage_increment_cost_text_store;
    Ref<Button> damage_increment_btn;
    Ref<Text> gun_clipsize_text_store;
    Ref<Text> gun_max_clipsize_text_store;
    Ref<Text> clipsize_increment_cost_text_store;
    Ref<Button> clipsize_increment_btn;
    Ref<Text> gun_bullets_text_store;
    Ref<Text> bullets_increment_cost_text_store;
    Ref<Button> bullets_increment_btn;
    Ref<Text> gun_range_text_store;
    Ref<Text> gun_max_range_text_store;
    Ref<Text> range_increment_cost_text_store;
    Ref<Button> range_increment_btn;
    Ref<Button> buy_btn;
    Ref<GameObject> Eqp_btn;
    bool equipped_gun_bool = false; // owned, not necessarily in the hand

    static void describe(StructBuilder<Guns>& b);
};

struct clothes_store_system {
    AssetRef<Texture> texture; // its name is the dress and its ownership key
    std::int32_t amount_to_buy_this_dress = 0;
    Ref<GameObject> buy_button;
    Ref<GameObject> equipped_btn;

    static void describe(StructBuilder<clothes_store_system>& b);
};

enum class Melee_Combos_Selection : std::int32_t {
    melee_combo1 = 0,
    melee_combo2 = 1,
    melee_combo3 = 2,
    melee_combo4 = 3
};
std::span<const std::string_view> enum_names(Melee_Combos_Selection);

// Kinds of gun the scene offers and range classes; no logic reads them.
enum class Enum_Guns : std::int32_t {
    Pistol,
    Rifle,
    MachineGun,
    Blaster,
    Flamer,
    Pulser,
    Rivolver,
    RPG,
    PDR,
    Shotgun,
    Smg3,
    Thumper,
    Chainsaw
};
std::span<const std::string_view> enum_names(Enum_Guns);
enum class Enum_Range : std::int32_t { Low, Normal, High };
std::span<const std::string_view> enum_names(Enum_Range);

} // namespace hc
