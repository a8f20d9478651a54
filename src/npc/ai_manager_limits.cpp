// The population limits the quality presets write: the running manager takes them at once.

#include "game_services/population_limits.hpp"
#include "npc/ai_manager.hpp"
#include "platform/core/scene.hpp"

#include <memory>

namespace hc {

namespace {

class ManagerPopulationLimits final : public PopulationLimits {
public:
    void set_population_limits(std::int32_t quality_level,
                               const PopulationLimitsRow& limits) override {
        // The level is static and is written before the null check, so it is stored even when no
        // manager exists.
        AI_Manager::quality_level = quality_level;
        AI_Manager* m = AI_Manager::ai_manager_singleton.get();
        if (!m)
            return;
        // The new numbers guide later placements; nothing already active is switched off here when
        // a limit drops.
        m->cars = limits.cars;
        m->human = limits.human;
        m->radius_for_creating_ai_cars = limits.radius_for_creating_ai_cars;
        m->radius_for_creating_ai_humans = limits.radius_for_creating_ai_humans;
    }
};

} // namespace

void install_population_limits(Scene& scene) {
    // The cast gives null both when no service is installed and when it is another class, so this
    // one is added in either case. A repeated call changes nothing.
    if (!dynamic_cast<ManagerPopulationLimits*>(scene.service<PopulationLimits>()))
        scene.add_service<PopulationLimits>(std::make_unique<ManagerPopulationLimits>());
}

} // namespace hc
