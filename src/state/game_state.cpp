/*
 * Routes money changes through the preference store's single-step addition, and restores the
 * shared flag and selector when the statics are reset.
 */
#include "state/game_state.hpp"

#include "platform/core/statics.hpp"
#include "state/save_playerpref.hpp"

namespace hc {

std::int32_t add_money(std::int32_t amount) {
    return Save_Playerpref::Add_int(Enum_save_var::score, amount);
}

namespace {
const bool registered = [] {
    on_reset_statics([] {
        GameConstants::AdReward = 0;
        Pause_functionality::pause = false;
    });
    return true;
}();
} // namespace

} // namespace hc
