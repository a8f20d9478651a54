#pragma once
// The kinds, behaviours and walking directions of the city's characters, and the value records
// their component carries: one gun a character may hold, and the locomotion tuning.

#include "platform/core/asset.hpp"
#include "platform/core/handle.hpp"
#include "platform/core/reflection.hpp"

#include <cstdint>
#include <span>
#include <string_view>

namespace hc {

class GameObject;

enum class AI_Types : std::int32_t {
    Civilian_AI = 0,
    Police_AI = 1,
    Army_AI = 2,
    Gangster_AI = 3,
    Thugs_AI = 4,
    Sit_in_car = 5,
};
std::span<const std::string_view> enum_names(AI_Types);

enum class AI_Behaviour_Actions : std::int32_t {
    Sit_Car = 0,
    Wander = 1,
    Melee_Fight_and_shooting = 2,
    Fear_and_run = 3,
    Death = 4,
};
std::span<const std::string_view> enum_names(AI_Behaviour_Actions);

enum class AI_Behaviour_Wander : std::int32_t {
    Wandering_forward = 0,
    Wandering_backward = 1,
};
std::span<const std::string_view> enum_names(AI_Behaviour_Wander);

// The names double as the animator bools that request each combo.
enum class AI_Melee_Combos : std::int32_t {
    Melee_Combo1 = 0,
    Melee_Combo2 = 1,
    Melee_Combo3 = 2,
    Melee_Combo4 = 3,
};
std::span<const std::string_view> enum_names(AI_Melee_Combos);

// One gun a character may carry. The gun object's name is also the animator bool of its pose.
struct ShootingAI {
    Ref<GameObject> Gun_object;
    std::int32_t gun_bullets = 0; // rounds in one clip
    std::int32_t gun_damage = 0;  // to the player, per hit
    bool small_gun = false;       // hand gun: police, gangsters, armed drivers
    bool big_gun = false;         // long gun: soldiers and thugs
    AssetRef<AudioClip> gun_shoot_sound;
    AssetRef<AudioClip> gun_reload_sound;
    Ref<GameObject> muzzleeffect; // template copied at the muzzle at every shot
    Ref<GameObject> muzzle_effect_place;
    std::int32_t max_reload = 0; // clips the gun holds, the loaded one included

    static void describe(StructBuilder<ShootingAI>& b);
};

// Locomotion tuning (see enemy_locomotion.cpp).
struct ThirdPersonChAI {
    float m_MovingTurnSpeed = 360;     // degrees/s per unit of turn at full forward amount
    float m_StationaryTurnSpeed = 180; // the same standing
    float m_JumpPower = 6;
    float m_GravityMultiplier = 2;
    float m_RunCycleLegOffset = 0.2f;
    float m_MoveSpeedMultiplier = 1;
    float m_AnimSpeedMultiplier = 1;
    float m_GroundCheckDistance = 0.3f;

    static void describe(StructBuilder<ThirdPersonChAI>& b);
};

} // namespace hc
