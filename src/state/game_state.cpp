#include "state/game_state.hpp"

#include "platform/core/math.hpp"
#include "platform/core/statics.hpp"
#include "state/save_playerpref.hpp"

namespace hc {

std::int32_t add_money(std::int32_t amount) {
    const std::int32_t sum = sat_add(Save_Playerpref::Get_Save_int(Enum_save_var::score), amount);
    Save_Playerpref::Save_int(Enum_save_var::score, sum);
    return sum;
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
