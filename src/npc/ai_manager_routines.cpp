// The population's routine chains: cars on forward and backward paths, walkers in and out of
// view, police while the player is wanted. Each pass tries at most one placement.

#include "npc/ai_manager.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/random.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/transform.hpp"
#include "platform/physics/physics.hpp"

#include <algorithm>

namespace hc {

namespace {
// Walkers get one second after an in-view pass and two after an out-of-view one, so the pair of
// passes repeats about every three seconds. Both car passes wait one second, so each direction
// comes round about every two.
constexpr float kWalkerInViewWait = 1;
constexpr float kWalkerOutOfViewWait = 2;
constexpr float kCarWait = 1;
} // namespace

// The list is emptied before the service is looked up, so without physics the callers loop over
// nothing instead of over nodes from an earlier pass.
void AI_Manager::find_nodes(float radius, std::int32_t mask, std::vector<Collider*>& out) {
    out.clear();
    if (Physics* physics = scene().service<Physics>())
        physics->overlap_sphere(transform().position(), radius, out,
                                static_cast<std::uint32_t>(mask));
}

// With no camera every node counts as out of view: update_human_ai then places nobody, while
// update_human_ai_back and the police pass accept the first node they find.
bool AI_Manager::in_view(const Collider& node) const {
    const Camera* c = cam.get();
    return c && Camera::test_planes_aabb(c->frustum_planes(), node.bounds());
}

std::int32_t AI_Manager::stars() const {
    return stars_now();
}

namespace {
// One car pass over the nodes found: `start_in_view` tells which kind of node the first car
// goes to (forward paths start in view, backward ones out of view).
template <class Place>
void car_pass(AI_Manager& m, const std::vector<Collider*>& nodes, bool start_in_view, bool& flag,
              Place place) {
    // The flag outlives the pass and flips at each placement, so cars alternate between nodes in
    // view and out of view. With `start_in_view` true and the flag false, a visible node
    // qualifies; after that placement the flag is true and the next car needs a hidden one.
    const Vec3 here = m.transform().position();
    for (Collider* node : nodes) {
        if (!node)
            continue;
        // Nodes at or inside the drawn distance are passed over, which keeps cars from appearing
        // close to the manager.
        if (distance(node->transform().position(), here) <= m.random_starting_distance)
            continue;
        const bool view =
            m.cam && Camera::test_planes_aabb(m.cam->frustum_planes(), node->bounds());
        const bool qualifies = start_in_view ? view != flag : view == flag;
        if (!qualifies)
            continue;
        // While the shared `once` is set nothing is placed, but each qualifying node still flips
        // the flag, so the kind of node wanted can change several times within one pass.
        if (AI_Manager::once) {
            flag = !flag;
            continue;
        }
        place(node->transform());
        flag = !flag;
        return;
    }
}
} // namespace

Routine AI_Manager::update_ai() {
    find_nodes(static_cast<float>(radius_for_creating_ai_cars), mask_for_forward_path,
               ai_path_nodes);
    // The upper bound is lifted to at least 21 so the range stays valid for a small radius: a
    // radius of 10 draws from (20, 21), not from (20, 10).
    random_starting_distance =
        static_cast<float>(Random::range(20, std::max(21, radius_for_creating_ai_cars)));
    car_pass(*this, ai_path_nodes, true, visible_fwd,
             [this](Transform& node) { Create_cars_intelligently(node); });
    // The raw collider pointers are dropped before the wait, because colliders may be destroyed
    // while the routine is suspended.
    ai_path_nodes.clear();
    co_await wait(kCarWait);
    once = false;
    // The two car passes start each other by name, so only one of them uses ai_path_nodes at a
    // time within this chain.
    start_routine("update_ai_backward_path");
}

Routine AI_Manager::update_ai_backward_path() {
    find_nodes(static_cast<float>(radius_for_creating_ai_cars), mask_for_backward_path,
               ai_path_nodes);
    random_starting_distance =
        static_cast<float>(Random::range(30, std::max(31, radius_for_creating_ai_cars)));
    car_pass(*this, ai_path_nodes, false, visible_bwd,
             [this](Transform& node) { Create_cars_intelligently(node); });
    ai_path_nodes.clear();
    co_await wait(kCarWait);
    once = false;
    start_routine("update_ai");
}

Routine AI_Manager::update_human_ai() {
    find_nodes(static_cast<float>(radius_for_creating_ai_humans), mask_for_humanai_path,
               human_ai_path_nodes);
    for (Collider* node : human_ai_path_nodes) {
        if (node && in_view(*node)) {
            if (!once_human_ai) {
                Create_humans_intelligently(node->transform());
                once_human_ai = true;
            }
            // The pass stops at the first visible node even when once_human_ai blocked the
            // placement.
            break;
        }
    }
    human_ai_path_nodes.clear();
    co_await wait(kWalkerInViewWait);
    once_human_ai = false;
    start_routine("update_human_ai_back");
}

Routine AI_Manager::update_human_ai_back() {
    find_nodes(static_cast<float>(radius_for_creating_ai_humans), mask_for_humanai_path,
               human_ai_path_nodes);
    for (Collider* node : human_ai_path_nodes) {
        if (node && !in_view(*node)) {
            if (!once_human_ai) {
                Create_humans_intelligently(node->transform());
                once_human_ai = true;
            }
            break;
        }
    }
    human_ai_path_nodes.clear();
    co_await wait(kWalkerOutOfViewWait);
    once_human_ai = false;
    start_routine("update_human_ai");
}

// Several of these chains can run at once, sharing once_police_ai and the node list. The list is
// filled and emptied before the first wait, so chains don't see each other's nodes. A chain that
// ends must give back its count in police_chains_, or start_police_chain would reach its cap too
// early.
Routine AI_Manager::Update_police_ai() {
    find_nodes(static_cast<float>(radius_for_creating_ai_humans), mask_for_humanai_path,
               human_ai_path_nodes);
    for (Collider* node : human_ai_path_nodes) {
        if (node && !in_view(*node)) {
            if (!once_police_ai) {
                Create_police_man_intelligently(node->transform());
                once_police_ai = true;
            }
            break;
        }
    }
    human_ai_path_nodes.clear();
    bring_police_car();
    const std::int32_t level = stars();
    // Higher levels shorten the pause: two stars wait five seconds, three stars wait four.
    if (level == 1 || level == 2) {
        co_await wait(5);
    } else if (level >= 3 && level <= 5) {
        co_await wait(4);
    } else {
        police_chains_ = std::max(0, police_chains_ - 1);
        co_return;
    }
    // The stars are read again because late_update may have ended the wanted level during the
    // wait, which leaves `level` stale.
    if (stars() != 0) {
        once_police_ai = false;
        // The chain goes on in a fresh pass; it ends here only if that cannot start.
        if (!start_routine("Update_police_ai"))
            police_chains_ = std::max(0, police_chains_ - 1);
        co_return;
    }
    // The level fell to zero during the wait: the chain ends with the stars cleared.
    police_chains_ = std::max(0, police_chains_ - 1);
    if (Image* stars_image = police_star_img.get())
        stars_image->set_fill_amount(0);
}

} // namespace hc
