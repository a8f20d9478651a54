#include "app/commands.hpp"
#include "platform/animation/animator.hpp"
#include "platform/headless/headless.hpp"
#include "player/player_types.hpp"
#include "state/state_types.hpp"

namespace hc {

void register_game_types() {
    register_platform_types();
    // The headless runtime installs the animation service but does not register the animator.
    register_animation_types();
    register_state_types();
    register_player_types();
}

} // namespace hc
