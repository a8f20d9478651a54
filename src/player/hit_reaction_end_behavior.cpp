/*
 * Picks by tag which animator flag to clear as a state is left, so the "Player" tag on the
 * animator's object decides.
 */
#include "player/hit_reaction_end_behavior.hpp"

#include "platform/animation/animator.hpp"
#include "platform/core/game_object.hpp"

namespace hc {

void hit_reaction_end_behavior::on_state_exit(Animator& animator, const AnimatorStateInfo&, int) {
    if (animator.game_object().compare_tag("Player"))
        animator.set_bool("player_hit_impact", false);
    else
        animator.set_bool("hit_impact", false);
}

} // namespace hc
