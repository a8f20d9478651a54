#include "app/commands.hpp"
#include "platform/headless/headless.hpp"
#include "state/state_types.hpp"

namespace hc {

void register_game_types() {
    register_platform_types();
    register_state_types();
}

} // namespace hc
