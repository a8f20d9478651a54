// Placing one pooled car, walker or police officer on a path node, within the caps.

#include "game_services/game_service.hpp"
#include "game_services/traffic_cars.hpp"
#include "game_services/wanted_level.hpp"
#include "npc/ai_manager.hpp"
#include "npc/enemy_subscribe.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/random.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/core/transform.hpp"
#include "platform/physics/physics.hpp"

#include <limits>

namespace hc {

namespace {
// Adds in 64 bits and clamps at the largest 32-bit value, so 2147483647 + 5 stays 2147483647
// instead of overflowing. Only the upper end is clamped, which suits counters that never go below
// zero.
std::int32_t saturating_add(std::int32_t a, std::int32_t b) {
    const std::int64_t s = std::int64_t{a} + b;
    return s > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                        : static_cast<std::int32_t>(s);
}

// A police car starts at least this far from the player, and the next comes this much later.
constexpr float kPoliceCarLeastDistance = 30;
constexpr float kPoliceCarInterval = 8;

// Where a placed walker or car starts: the node's path and its index on it.
template <class Placed> void put_on_node(Placed& placed, Transform& node) {
    // The index is the node's place among its siblings, so the order of nodes under a path in the
    // scene is the order used for walking it.
    placed.path_ref = node.parent();
    placed.currentnode = static_cast<std::int32_t>(node.sibling_index());
}
} // namespace

// Tells whether anything on the mask's layers lies within the radius of the node. With no physics
// service, no node counts as blocked.
bool AI_Manager::node_blocked(const Transform& node, float radius, std::int32_t mask) {
    Physics* physics = scene().service<Physics>();
    if (!physics)
        return false;
    physics->overlap_sphere(node.position(), radius, scratch_, static_cast<std::uint32_t>(mask));
    avoid_near_obstacle = scratch_;
    const bool blocked = !scratch_.empty();
    // Both lists are emptied before returning, so no collider pointer outlives the check; the
    // colliders may be gone by the next pass.
    scratch_.clear();
    avoid_near_obstacle.clear();
    return blocked;
}

// Draws with replacement, at most once per pool object, so null does not prove that the pool is
// used up. With 10 objects and one inactive, ten draws miss it about 35% of the time. `drawn`
// keeps the last index tried.
GameObject* AI_Manager::draw_inactive(const std::vector<Ref<GameObject>>& pool,
                                      std::int32_t& drawn) {
    const auto n = static_cast<std::int32_t>(pool.size());
    for (std::int32_t i = 0; i < n; ++i) {
        drawn = Random::range(0, n);
        GameObject* o = pool[static_cast<std::size_t>(drawn)].get();
        if (o && !o->active_self())
            return o;
    }
    return nullptr;
}

void AI_Manager::Create_cars_intelligently(Transform& current_node) {
    if (node_blocked(current_node, radius_avoid_near_obstacle, mask_for_near_cars))
        return;
    // The counter is zeroed on both paths below, so for cars this sum is normally just the number
    // active now. The total also takes in the walker and police counters as their last passes left
    // them.
    traffic_car_counter = saturating_add(traffic_car_counter, active_count(all_cars_spawned));
    const std::int32_t total = saturating_add(
        saturating_add(traffic_car_counter, traffic_human_counter), traffic_police_counter);
    if (!within_caps(traffic_car_counter, cars, total)) {
        traffic_car_counter = 0;
        return;
    }
    traffic_car_counter = 0;
    GameObject* car = draw_inactive(all_cars_spawned, random_car);
    if (!car)
        return;
    // The position and path are set while the car is still inactive, so they are in place when it
    // is switched on. A node without a parent gives no path, but the car still appears.
    car->transform().set_position(current_node.position());
    if (Transform* path_root = current_node.parent())
        game_service<TrafficCars>(scene()).set_car_path(
            *car, *path_root, static_cast<std::int32_t>(current_node.sibling_index()));
    once = true;
    car->set_active(true);
}

void AI_Manager::Create_humans_intelligently(Transform& current_node) {
    if (node_blocked(current_node, radius_avoid_near_human, mask_for_near_human))
        return;
    // Unlike the car counter, this one is zeroed only when the cap refuses. With 3 walkers active
    // and each pass adding one, it goes 3, then 3 + 4 = 7, then 7 + 5 = 12; a limit of 10 refuses
    // that pass and the count starts again from 0.
    traffic_human_counter =
        saturating_add(traffic_human_counter, active_count(all_ai_characters_spawned));
    const std::int32_t total = saturating_add(
        saturating_add(traffic_human_counter, traffic_police_counter), traffic_car_counter);
    if (!within_caps(traffic_human_counter, human, total)) {
        traffic_human_counter = 0;
        return;
    }
    GameObject* walker = draw_inactive(all_ai_characters_spawned, random_human);
    if (!walker)
        return;
    walker->transform().set_position(current_node.position());
    if (EnemySubscribe* e = walker->get_component<EnemySubscribe>())
        put_on_node(*e, current_node);
    walker->set_active(true);
    // Checked after the walker is switched on, because characters advance the count when enabled.
    // This keeps the alternation between 0 and 1 for the next one.
    if (count >= 2)
        count = 0;
}

void AI_Manager::Create_police_man_intelligently(Transform& current_node) {
    if (node_blocked(current_node, radius_avoid_near_human, mask_for_near_human))
        return;
    traffic_police_counter =
        saturating_add(traffic_police_counter, active_count(all_ai_police_characters_spawned));
    // Police are bounded by Police_human alone; within_caps() and the quality level play no part.
    // Their counter still adds to the totals that limit cars and walkers.
    if (Police_human < traffic_police_counter) {
        traffic_police_counter = 0;
        return;
    }
    // Five stars call for army officers and any lower level for police. If no inactive officer has
    // the right tag, nobody is placed, even when others are free.
    const char* wanted_tag = stars() == 5 ? "Enemy_Army" : "Enemy_Police";
    GameObject* officer = nullptr;
    // Takes the first match in pool order instead of drawing at random, so a free officer with the
    // right tag is always found.
    for (const Ref<GameObject>& o : all_ai_police_characters_spawned) {
        GameObject* g = o.get();
        if (g && !g->active_self() && g->compare_tag(wanted_tag)) {
            officer = g;
            break;
        }
    }
    if (!officer)
        return;
    officer->transform().set_position(current_node.position());
    // Officers are switched on before they are set up, the reverse of the walkers, so the hunt
    // settings below are written after activation.
    officer->set_active(true);
    EnemySubscribe* e = officer->get_component<EnemySubscribe>();
    if (!e)
        return;
    e->ai_behaviour_action = AI_Behaviour_Actions::Melee_Fight_and_shooting;
    e->wanted_hunt = EnemySubscribe::WantedHunt::from_pool;
    e->define_statically_target(Player);
    // The weapon follows the officer's own tag, which the search above has already matched to the
    // wanted level.
    if (officer->compare_tag("Enemy_Army"))
        e->can_shoot_big_guns = true;
    else
        e->can_shoot_short_guns = true;
    e->bullets_spawn_again_when_finished_and_respawn_enemy();
}

void AI_Manager::Create_police_cars_smartly(Transform& current_node) {
    const std::int32_t level = stars();
    // At one or two stars no car is made: the call only asks for another police chain and sets the
    // flag.
    if (level == 1 || level == 2) {
        start_police_chain();
        once = true;
        return;
    }
    if (level < 3 || level > 5)
        return;
    // Police cars are limited to 3, 5 and 6 at three, four and five stars.
    const std::int32_t limit = level == 3 ? 3 : (level == 4 ? 5 : 6);
    const GameObject* first = police_cars_ai.empty() ? nullptr : police_cars_ai.front().get();
    // Recounted just before the check, so a car that has gone frees its place. At three stars with
    // 2 live cars a third is made, and the next call finds 3 < 3 false.
    count_police_active_cars = live_police_cars();
    if (count_police_active_cars < limit && first) {
        GameObject& car = scene().instantiate(*first, current_node.position(), Quat{});
        cop_car = car;
        // The list is what live_police_cars() counts, so a car left out of it would escape the
        // limit.
        police_cars_made_.emplace_back(car);
        game_service<TrafficCars>(scene()).make_police_car(car);
        count_police_active_cars += 1;
        start_police_chain();
    }
    once = true;
}

// Prunes the list before counting it. A car that is merely inactive is dropped as well, and would
// not be counted again if it were switched back on.
std::int32_t AI_Manager::live_police_cars() {
    std::erase_if(police_cars_made_, [](const Ref<GameObject>& car) {
        const GameObject* g = car.get();
        return !g || !g->active_self();
    });
    return static_cast<std::int32_t>(police_cars_made_.size());
}

// Makes at most one car per call. The wanted level, the template and the waiting time are checked
// before the node search, so most calls end without it.
void AI_Manager::bring_police_car() {
    if (stars() < 3 || police_cars_ai.empty() || !police_cars_ai.front())
        return;
    const float now = time().time();
    if (now < next_police_car_at_)
        return;
    const GameObject* player = Player.get();
    // If the player's reference is null, distances are measured from the manager itself.
    const Vec3 near = player ? player->transform().position() : transform().position();
    // Joining the two masks finds nodes of both path directions in one search.
    find_nodes(static_cast<float>(radius_for_creating_ai_cars),
               mask_for_forward_path | mask_for_backward_path, police_car_nodes_);
    for (Collider* node : police_car_nodes_) {
        // These tests come before the physics query below, so nodes in view or closer than 30 to
        // the player are dismissed without one.
        if (!node || in_view(*node) ||
            distance(node->transform().position(), near) < kPoliceCarLeastDistance)
            continue;
        if (node_blocked(node->transform(), radius_avoid_near_obstacle, mask_for_near_cars))
            continue;
        // Set first: the police chain the new car starts runs its first pass at once.
        next_police_car_at_ = now + kPoliceCarInterval;
        Create_police_cars_smartly(node->transform());
        // Stops at the first suitable node. The wait of 8 has begun even if the limit refused the
        // car, so a full set of cars is not tried again on each pass.
        break;
    }
    // The node pointers are not kept between calls; the next search fills the list afresh.
    police_car_nodes_.clear();
}

} // namespace hc
