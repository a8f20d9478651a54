// Registration, the pools and the start-up of the population manager.

#include "npc/ai_manager.hpp"

#include "game_services/car_damage.hpp"
#include "game_services/game_service.hpp"
#include "npc/enemy_subscribe.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/settings.hpp"
#include "platform/core/statics.hpp"
#include "platform/core/transform.hpp"

#include <algorithm>
#include <string>

namespace hc {

namespace {
// The variable exists only so that its initialiser runs at program start and registers the reset.
// Static members outlive any one manager, so a new static that holds game state needs a line here
// too.
const bool registered = [] {
    on_reset_statics([] {
        AI_Manager::ai_manager_singleton = {};
        AI_Manager::once = AI_Manager::once_human_ai = AI_Manager::once_police_ai = false;
        AI_Manager::count = 0;
        AI_Manager::quality_level = 0;
        AI_Manager::police_star = five_star_police::zero_star;
        AI_Manager::counter_increment_star = 0;
        AI_Manager::timer_decrement_police_stars = 0;
    });
    return true;
}();
} // namespace

void AI_Manager::describe(TypeBuilder<AI_Manager>& b) {
    using T = AI_Manager;
    // The routine names are what start_routine() looks up, so "update_ai" and the others must
    // match the strings used there. The static members are shared state and are not registered as
    // scene data.
    b.field("total_cars_pool_spawned", &T::total_cars_pool_spawned)
        .field("cars", &T::cars)
        .field("total_human_pool_spawned", &T::total_human_pool_spawned)
        .field("human", &T::human)
        .field("Police_human", &T::Police_human)
        .field("cars_ai", &T::cars_ai)
        .field("police_cars_ai", &T::police_cars_ai)
        .field("humans_ai", &T::humans_ai)
        .field("police_humans_ai", &T::police_humans_ai)
        .field("radius_for_creating_ai_cars", &T::radius_for_creating_ai_cars)
        .field("radius_for_creating_ai_humans", &T::radius_for_creating_ai_humans)
        .field("radius_avoid_near_obstacle", &T::radius_avoid_near_obstacle)
        .field("radius_avoid_near_human", &T::radius_avoid_near_human)
        .field("mask_for_forward_path", &T::mask_for_forward_path)
        .field("mask_for_backward_path", &T::mask_for_backward_path)
        .field("mask_for_near_cars", &T::mask_for_near_cars)
        .field("mask_for_near_human", &T::mask_for_near_human)
        .field("mask_for_humanai_path", &T::mask_for_humanai_path)
        .field("police_star_img", &T::police_star_img)
        .routine("update_ai", &T::update_ai)
        .routine("update_ai_backward_path", &T::update_ai_backward_path)
        .routine("update_human_ai", &T::update_human_ai)
        .routine("update_human_ai_back", &T::update_human_ai_back)
        .routine("Update_police_ai", &T::Update_police_ai)
        .message("police_five_stars", &T::police_five_stars)
        .message("star_change_first", &T::star_change_first)
        .message("star_change_secnd", &T::star_change_secnd)
        .message("star_change_third", &T::star_change_third)
        .message("star_change_fourth", &T::star_change_fourth)
        .message("star_change_fifth", &T::star_change_fifth);
}

void AI_Manager::on_create() {
    // The first manager created keeps the singleton; a later one does not replace it while that
    // reference is still valid.
    if (!ai_manager_singleton)
        ai_manager_singleton = this;
    cam = Camera::main(scene());
    // Both services are installed during creation, before on_start() fills the pools and starts
    // the routines.
    install_wanted_level(scene());
    install_population_limits(scene());
}

// Appends up to `size` copies to the pool. The first n use the templates in order and the rest
// pick one at random: with 5 templates and a size of 8, copies 0 to 4 use templates 0 to 4 and the
// last three are random. With one_per_template the loop stops after 5.
void AI_Manager::fill_pool(const std::vector<Ref<GameObject>>& templates, std::int32_t size,
                           std::vector<Ref<GameObject>>& pool, bool one_per_template) {
    const auto n = static_cast<std::int32_t>(templates.size());
    if (one_per_template && size > n)
        // Police come one copy per template; a count past the list reads nothing beyond it.
        log::warning("AI_Manager: Police_human " + std::to_string(size) + " exceeds the " +
                     std::to_string(n) + " police templates; only those are made");
    // With no templates there is nothing to index and no valid range to draw from, so the pool is
    // left as it is.
    if (n == 0)
        return;
    // The clamp matters for a negative size, which would otherwise become a huge unsigned number
    // in the reservation. The loop below then makes no copies.
    pool.reserve(pool.size() + static_cast<std::size_t>(std::max(size, 0)));
    for (std::int32_t i = 0; i < size; ++i) {
        std::int32_t t = i;
        if (i >= n) {
            if (one_per_template)
                break;
            // The upper bound is exclusive, so the draw gives an index from 0 to n - 1.
            t = Random::range(0, n);
        }
        const GameObject* original = templates[static_cast<std::size_t>(t)].get();
        // An empty template slot uses up its turn without making a copy, so the pool can end up
        // smaller than `size`.
        if (!original)
            continue;
        GameObject& copy = scene().instantiate(*original, original->transform().position(), Quat{});
        // Every copy is switched on here, whatever the state of its template.
        copy.set_active(true);
        pool.emplace_back(copy);
        // A city car goes back to its pool in its own start-up; a stand-in without the car
        // component (traffic not installed) waits there the same way.
        if (&pool == &all_cars_spawned && !game_service<CarDamage>(scene()).is_car(copy))
            copy.set_active(false);
    }
}

// The pools and the Player reference are filled before the routines start, because placement draws
// from those pools and aims officers at Player.
void AI_Manager::on_start() {
    Player = scene().find_with_tag("Player");
    quality_level = scene().settings().quality_level();
    fill_pool(cars_ai, total_cars_pool_spawned, all_cars_spawned, false);
    fill_pool(humans_ai, total_human_pool_spawned, all_ai_characters_spawned, false);
    // Police are made one per template, so the mix of police and army officers in the pool follows
    // the template list.
    fill_pool(police_humans_ai, Police_human, all_ai_police_characters_spawned, true);
    EnemySubscribe::radius_to_destroy_human = radius_for_creating_ai_humans;
    // Only the car and walker chains start here. Police chains start through start_police_chain()
    // once there is a reason for them.
    start_routine("update_ai");
    start_routine("update_human_ai");
    // A fresh scene starts with nobody wanted.
    if (Image* stars_image = police_star_img.get())
        stars_image->set_fill_amount(0);
    counter_increment_star = 0;
    police_star = five_star_police::zero_star;
    timer_decrement_police_stars = 0;
}

// Counts objects whose own active flag is set. References that resolve to null are passed over, so
// removed objects do not count towards a cap.
std::int32_t AI_Manager::active_count(const std::vector<Ref<GameObject>>& pool) {
    std::int32_t n = 0;
    for (const Ref<GameObject>& o : pool)
        if (const GameObject* g = o.get(); g && g->active_self())
            ++n;
    return n;
}

// The bounds differ by quality: level 0 allows a total of up to 15, other levels up to 10. `own`
// may equal `limit`, so with a limit of 7 at level 1, own 7 and total 10 pass, while own 8 or
// total 11 is refused.
bool AI_Manager::within_caps(std::int32_t own, std::int32_t limit, std::int32_t total) {
    return limit >= own && total < 16 && (quality_level == 0 || total <= 10);
}

} // namespace hc
