#pragma once
// The first-play tutorial: the tutorial controller answers; until it is installed no tutorial
// runs.

#include "platform/core/service.hpp"

#include <cstdint>

namespace hc {

class TutorialGuide : public Service {
public:
    virtual bool tutorial_mode() const { return false; }
    // The player did what tutorial step `step` asked.
    virtual void next_tutorial(std::int32_t /*step*/) {}

    static TutorialGuide& none() {
        static TutorialGuide off;
        return off;
    }
};

} // namespace hc
