/*
 * Supplies the text names of the character enums and the field tables of the gun and locomotion
 * records to the reflection layer. Each enum_names overload is picked by the type of its argument
 * and ignores the value, returning a view of a static array. Each describe binds a text name to a
 * member pointer, so a builder can reach the fields without knowing the record.
 */
#include "npc/ai_types.hpp"

#include <array>

namespace hc {

// Names are in enumerator order, and the enumerators count up from zero, so a value is also its
// index: Army_AI is 2 and names[2] is "Army_AI". A new enumerator needs its name at the matching
// position.
std::span<const std::string_view> enum_names(AI_Types) {
    // Static storage keeps the array alive after the return; a span over a local array would
    // dangle.
    static constexpr std::array<std::string_view, 6> names{
        "Civilian_AI", "Police_AI", "Army_AI", "Gangster_AI", "Thugs_AI", "Sit_in_car"};
    return names;
}

std::span<const std::string_view> enum_names(AI_Behaviour_Actions) {
    static constexpr std::array<std::string_view, 5> names{
        "Sit_Car", "Wander", "Melee_Fight_and_shooting", "Fear_and_run", "Death"};
    return names;
}

std::span<const std::string_view> enum_names(AI_Behaviour_Wander) {
    static constexpr std::array<std::string_view, 2> names{"Wandering_forward",
                                                           "Wandering_backward"};
    return names;
}

std::span<const std::string_view> enum_names(AI_Melee_Combos) {
    static constexpr std::array<std::string_view, 4> names{"Melee_Combo1", "Melee_Combo2",
                                                           "Melee_Combo3", "Melee_Combo4"};
    return names;
}

// A field added to the struct stays unknown to the builder until it is listed here too.
void ShootingAI::describe(StructBuilder<ShootingAI>& b) {
    using S = ShootingAI;
    b.field("Gun_object", &S::Gun_object)
        .field("gun_bullets", &S::gun_bullets)
        .field("gun_damage", &S::gun_damage)
        .field("small_gun", &S::small_gun)
        .field("big_gun", &S::big_gun)
        .field("gun_shoot_sound", &S::gun_shoot_sound)
        .field("gun_reload_sound", &S::gun_reload_sound)
        .field("muzzleeffect", &S::muzzleeffect)
        .field("muzzle_effect_place", &S::muzzle_effect_place)
        .field("max_reload", &S::max_reload);
}

void ThirdPersonChAI::describe(StructBuilder<ThirdPersonChAI>& b) {
    using S = ThirdPersonChAI;
    b.field("m_MovingTurnSpeed", &S::m_MovingTurnSpeed)
        .field("m_StationaryTurnSpeed", &S::m_StationaryTurnSpeed)
        .field("m_JumpPower", &S::m_JumpPower)
        .field("m_GravityMultiplier", &S::m_GravityMultiplier)
        .field("m_RunCycleLegOffset", &S::m_RunCycleLegOffset)
        .field("m_MoveSpeedMultiplier", &S::m_MoveSpeedMultiplier)
        .field("m_AnimSpeedMultiplier", &S::m_AnimSpeedMultiplier)
        .field("m_GroundCheckDistance", &S::m_GroundCheckDistance);
}

} // namespace hc
