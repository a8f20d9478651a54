#pragma once
// State hook of the reload states. An enemy stands still while it reloads; when the player's
// reload ends, the clip is refilled.

#include "platform/animation/state_machine_behaviour.hpp"

namespace hc {

class reloading_Exit_Behaviour : public StateMachineBehaviour {
public:
    void on_state_enter(Animator& animator, const AnimatorStateInfo& state, int layer) override;
    void on_state_exit(Animator& animator, const AnimatorStateInfo& state, int layer) override;
};

} // namespace hc
