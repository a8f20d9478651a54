#pragma once
// Roles of the humanoid bones game code looks up on an animator. A controller maps each role it
// knows to a path of child names below the animator's object ("Armature/Hips/Spine").

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace hc {

enum class HumanBone : std::int32_t {
    hips,
    spine,
    chest,
    head,
    left_hand,
    right_hand,
    left_foot,
    right_foot,
    left_toes,
    right_toes,
};

inline constexpr std::size_t kHumanBoneCount = 10;

// The scene-data names of the roles, in enum order ("hips", "spine", ..., "right_toes").
std::span<const std::string_view> enum_names(HumanBone);
std::optional<HumanBone> human_bone_from_name(std::string_view name);

} // namespace hc
