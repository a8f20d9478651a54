/*
 * Fills two global registries with the player's classes: components go into TypeRegistry and
 * animator state hooks into StateBehaviourRegistry. Each class is entered under a string equal to
 * its C++ name.
 */
#include "player/player_types.hpp"

#include "platform/animation/state_machine_behaviour.hpp"
#include "platform/core/type_registry.hpp"
#include "player/camera_shake_effect_action.hpp"
#include "player/cross_hair.hpp"
#include "player/free_look_cam.hpp"
#include "player/gun_on.hpp"
#include "player/hit_reaction_end_behavior.hpp"
#include "player/muzzleparticle_off.hpp"
#include "player/player_tps_controller.hpp"
#include "player/reloading_exit_behaviour.hpp"
#include "player/third_person_character.hpp"
#include "player/third_person_user_control.hpp"

namespace hc {

void register_player_types() {
    auto& r = TypeRegistry::global();
    // The key is a plain string, so renaming the class does not change it; anything that looks the
    // type up by name depends on this text.
    r.add<Player_Tps_Controller>("Player_Tps_Controller");
    r.add<ThirdPersonCharacter>("ThirdPersonCharacter");
    r.add<ThirdPersonUserControl>("ThirdPersonUserControl");
    // The camera rig (its bases are abstract) and the firearms' small parts.
    r.add<FreeLookCam>("FreeLookCam");
    r.add<CrossHair>("CrossHair");
    r.add<camera_shake_effect_action>("camera_shake_effect_action");
    r.add<muzzleparticle_off>("muzzleparticle_off");
    r.add<gun_on>("gun_on");
    auto& states = StateBehaviourRegistry::global();
    // State hooks derive from StateMachineBehaviour and are kept apart from the components above.
    states.add<reloading_Exit_Behaviour>("reloading_Exit_Behaviour");
    states.add<hit_reaction_end_behavior>("hit_reaction_end_behavior");
}

} // namespace hc
