#pragma once
// Crimes and the wanted level: the population manager answers; until it is installed crimes
// count for nothing and the city wants nobody.

#include "platform/core/service.hpp"

#include <cstdint>
#include <string_view>

namespace hc {

class WantedLevel : public Service {
public:
    // One crime: a kill, a wrecked car, a knock-out blow.
    virtual void police_five_stars() {}
    // One crime of a named kind ("kill", "wreck", "knock_out", "knock_down"), for the run's
    // telemetry; it counts as police_five_stars does.
    virtual void crime(std::string_view /*kind*/) { police_five_stars(); }
    // Stars shown now, 0 to 5.
    virtual std::int32_t stars() const { return 0; }

    static WantedLevel& none() {
        static WantedLevel innocent;
        return innocent;
    }
};

} // namespace hc
