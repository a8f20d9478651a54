// The end of a wanted-level hunt: police and soldiers brought for the stars stop fighting once
// the level is back at zero, like the police cars that brought some of them, and leave where the
// camera does not see them go. Those of the police pool go back to it; an officer let out of a
// police car belongs to no pool and is removed.

#include "game_services/game_service.hpp"
#include "game_services/wanted_level.hpp"
#include "npc/enemy_subscribe.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"

namespace hc {

namespace {
const AnimatorHash kMeleeAttack = animator_hash("Melee_attack");
// The space a standing character takes, for the camera's view test.
constexpr Vec3 kReach{0.5f, 0, 0.5f}, kHeight{0, 2, 0};
} // namespace

bool EnemySubscribe::hunt_is_over() const {
    if (wanted_hunt == WantedHunt::none || mission_enemy)
        return false;
    return game_service<WantedLevel>(scene()).stars() == 0;
}

void EnemySubscribe::leave_after_the_hunt() {
    // The target is kept: should the stars rise again before it has gone, the hunt goes on.
    if (NavMeshAgent* a = agent.get(); a && a->enabled())
        a->set_speed(0);
    Move(Vec3{}, false, false);
    if (Animator* anim = m_Animator.get())
        anim->set_bool(kMeleeAttack, false);
    const Vec3 at = transform().position();
    if (const Camera* c = cam.get();
        c &&
        Camera::test_planes_aabb(c->frustum_planes(), Bounds{at - kReach, at + kReach + kHeight}))
        return;
    if (wanted_hunt == WantedHunt::from_pool) {
        go_to_pool();
        return;
    }
    wanted_hunt = WantedHunt::none;
    scene().destroy(game_object());
}

} // namespace hc
