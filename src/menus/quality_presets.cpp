#include "menus/quality_presets.hpp"

#include "game_services/game_service.hpp"
#include "game_services/telemetry.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/settings.hpp"
#include "platform/render/camera.hpp"

#include <algorithm>

namespace hc {

void apply_quality_preset(Scene& scene, std::int32_t level, Camera* camera) {
    const QualityPreset& p = kQualityPresets[static_cast<std::size_t>(std::clamp(level, 0, 3))];
    game_service<PopulationLimits>(scene).set_population_limits(p.level, p.limits);
    if (camera)
        camera->far_clip_plane = p.far_clip_plane;
    // The headless runtime has no expensive changes to apply; a port applies them here.
    scene.settings().set_quality_level(p.level);
    game_service<Telemetry>(scene).event(
        "quality", {{"level", p.level}, {"cars", p.limits.cars}, {"human", p.limits.human}});
}

} // namespace hc
