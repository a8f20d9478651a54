/*
 * Turns each assigned tyre by speed times frame time, so the spin does not depend on the frame
 * rate.
 */
#include "vehicles/rotate_tryes.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/time.hpp"

namespace hc {

void rotate_tryes::update() {
    const float step = trye_speed * time().delta_time();
    for (const Ref<GameObject>& t : tryes)
        if (GameObject* tyre = t.get())
            tyre->transform().rotate({step, 0, 0});
}

} // namespace hc
