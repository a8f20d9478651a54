/*
 * Reacts to the start and end of a reload state, choosing by the tag of the animator's object, so
 * one hook serves both player and enemies.
 */
#include "player/reloading_exit_behaviour.hpp"

#include "platform/animation/animator.hpp"
#include "platform/core/game_object.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "player/player_tps_controller.hpp"

namespace hc {

namespace {
// An object without a NavMeshAgent is left alone.
void set_agent_speed(GameObject& o, float speed) {
    if (NavMeshAgent* agent = o.get_component<NavMeshAgent>())
        agent->speed = speed;
}
} // namespace

void reloading_Exit_Behaviour::on_state_enter(Animator& animator, const AnimatorStateInfo&, int) {
    GameObject& o = animator.game_object();
    if (o.compare_tag("Enemy"))
        set_agent_speed(o, 0);
}

// The player's refill hangs on leaving the state, not on entering it.
void reloading_Exit_Behaviour::on_state_exit(Animator& animator, const AnimatorStateInfo&, int) {
    GameObject& o = animator.game_object();
    if (o.compare_tag("Player")) {
        if (Player_Tps_Controller* player = o.get_component<Player_Tps_Controller>())
            player->After_reload_bullets_added();
    } else if (o.compare_tag("Enemy")) {
        // Restores a fixed speed of 1, not the value held before the reload.
        set_agent_speed(o, 1);
    }
}

} // namespace hc
