#pragma once
// State hook of the hit-reaction states: when the reaction ends, the flag that started it is
// cleared ("player_hit_impact" on the player, "hit_impact" on everyone else).

#include "platform/animation/state_machine_behaviour.hpp"

namespace hc {

class hit_reaction_end_behavior : public StateMachineBehaviour {
public:
    void on_state_exit(Animator& animator, const AnimatorStateInfo& state, int layer) override;
};

} // namespace hc
