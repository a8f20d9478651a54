#pragma once
// The city's population limits that the graphics quality decides: the population manager
// answers; until it is installed the settings change only the picture.

#include "platform/core/service.hpp"

#include <cstdint>

namespace hc {

struct PopulationLimitsRow {
    std::int32_t cars = 0;                          // most cars at once
    std::int32_t human = 0;                         // most walkers at once
    std::int32_t radius_for_creating_ai_cars = 0;   // metres around the player
    std::int32_t radius_for_creating_ai_humans = 0; // metres around the player
};

class PopulationLimits : public Service {
public:
    // The quality level (0 great .. 3 very low) the population manager keeps, and the limits
    // of its running instance.
    virtual void set_population_limits(std::int32_t /*quality_level*/,
                                       const PopulationLimitsRow& /*limits*/) {}

    static PopulationLimits& none() {
        static PopulationLimits blank;
        return blank;
    }
};

} // namespace hc
