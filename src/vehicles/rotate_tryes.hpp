#pragma once
// Spins each of `tryes` about its own x axis at `trye_speed` degrees per second (a display
// car's tyres).

#include "platform/core/component.hpp"

#include <vector>

namespace hc {

class rotate_tryes : public Component {
public:
    std::vector<Ref<GameObject>> tryes;
    float trye_speed = 0;

    void update() override;

    static void describe(TypeBuilder<rotate_tryes>& b) {
        b.field("tryes", &rotate_tryes::tryes).field("trye_speed", &rotate_tryes::trye_speed);
    }
};

} // namespace hc
