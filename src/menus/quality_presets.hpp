#pragma once
// The in-game quality presets: each sets the runtime's quality level, the game camera's far
// clip plane and the city population's limits.

#include "game_services/population_limits.hpp"

#include <array>
#include <cstdint>

namespace hc {

class Camera;
class Scene;

struct QualityPreset {
    std::int32_t level; // 0 great .. 3 very low
    float far_clip_plane;
    PopulationLimitsRow limits;
};

inline constexpr std::array<QualityPreset, 4> kQualityPresets{{
    {0, 500, {10, 10, 90, 80}},
    {1, 250, {7, 7, 80, 60}},
    {2, 250, {5, 5, 60, 35}},
    {3, 250, {3, 3, 40, 25}},
}};

// Applies preset `level` (0..3); the camera's far plane only when `camera` is given. Reports
// the choice. The preset is not saved: the menu's start resets the level.
void apply_quality_preset(Scene& scene, std::int32_t level, Camera* camera);

} // namespace hc
