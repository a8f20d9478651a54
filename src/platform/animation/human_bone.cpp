/*
 * Finds a bone role by its scene-data name with a linear search, the match's index in the name
 * table becoming the enum value, so the table must keep the enum's order.
 */
#include "platform/animation/human_bone.hpp"

#include <array>

namespace hc {

namespace {
constexpr std::array<std::string_view, kHumanBoneCount> kNames = {
    "hips",       "spine",     "chest",      "head",      "left_hand",
    "right_hand", "left_foot", "right_foot", "left_toes", "right_toes",
};
} // namespace

std::span<const std::string_view> enum_names(HumanBone) {
    return kNames;
}

std::optional<HumanBone> human_bone_from_name(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name)
            return static_cast<HumanBone>(i);
    return std::nullopt;
}

} // namespace hc
