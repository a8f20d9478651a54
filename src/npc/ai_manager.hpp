#pragma once
// The population manager: pools of traffic cars, walkers and police made when the game scene
// starts, and three chains of timed routines that place pooled objects on path nodes near the
// manager (cars ahead of and behind the view, walkers in and out of view, police out of view
// while the player is wanted), within the quality level's caps.
// Crimes raise a wanted level of up to five stars that falls back to zero when its time runs
// out; while it is above zero the police chain brings officers (soldiers at five stars), and
// from three stars police cars that hunt the player.
// Sources: ai_manager.cpp (registration, pools, start), ai_manager_routines.cpp (the routine
// chains), ai_manager_placement.cpp (placing one object on a node), ai_manager_wanted.cpp
// (crimes, the stars and their decay).

#include "platform/core/component.hpp"
#include "platform/core/routine.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/image.hpp"

#include <cstdint>
#include <vector>

namespace hc {

enum class five_star_police : std::int32_t {
    zero_star = 0,
    first_star = 1,
    secnd_star = 2,
    third_star = 3,
    fourth_star = 4,
    fifth_star = 5,
};

class AI_Manager : public Component {
public:
    // ---- shared values ----
    static inline Ref<AI_Manager> ai_manager_singleton;
    static inline bool once = false, once_human_ai = false, once_police_ai = false;
    // Walking-direction alternation: characters read and advance it when enabled.
    static inline std::int32_t count = 0;
    // 0 is the best quality; set at start from the runtime and by the quality presets.
    static inline std::int32_t quality_level = 0;
    // The wanted level: the stars, the crimes counted since it was last zero, and the seconds
    // left before it falls back to zero (counting down only while above 0).
    static inline five_star_police police_star = five_star_police::zero_star;
    static inline std::int32_t counter_increment_star = 0;
    static inline float timer_decrement_police_stars = 0;

    // ---- scene data ----
    std::int32_t total_cars_pool_spawned = 0;
    std::int32_t cars = 10;
    std::int32_t total_human_pool_spawned = 0;
    std::int32_t human = 10;
    std::int32_t Police_human = 0;
    std::vector<Ref<GameObject>> cars_ai;
    std::vector<Ref<GameObject>> police_cars_ai;
    std::vector<Ref<GameObject>> humans_ai;
    std::vector<Ref<GameObject>> police_humans_ai;
    std::int32_t radius_for_creating_ai_cars = 90;
    std::int32_t radius_for_creating_ai_humans = 80;
    float radius_avoid_near_obstacle = 6;
    float radius_avoid_near_human = 1.5f;
    std::int32_t mask_for_forward_path = -1;
    std::int32_t mask_for_backward_path = -1;
    std::int32_t mask_for_near_cars = -1;
    std::int32_t mask_for_near_human = -1;
    std::int32_t mask_for_humanai_path = -1;
    Ref<Image> police_star_img;

    // ---- run-time state ----
    std::vector<Ref<GameObject>> all_cars_spawned;
    std::vector<Ref<GameObject>> all_ai_characters_spawned;
    std::vector<Ref<GameObject>> all_ai_police_characters_spawned;
    std::int32_t repeat_for_cars_ai = 0, repeat_for_humans_ai = 0;
    std::vector<Collider*> ai_path_nodes, human_ai_path_nodes, avoid_near_obstacle;
    float random_starting_distance = 0;
    bool visible_fwd = false, visible_bwd = false;
    std::int32_t random_car = 0, random_human = 0;
    std::int32_t traffic_car_counter = 0, traffic_human_counter = 0, traffic_police_counter = 0;
    std::int32_t count_police_active_cars = 0;
    Ref<GameObject> cop_car;
    Ref<GameObject> Player;
    Ref<Camera> cam;

    void on_create() override;
    void on_start() override;
    void on_disable() override;
    void late_update() override; // the wanted level's decay

    // ---- wanted level (ai_manager_wanted.cpp) ----
    // One crime: counts towards the next star, or raises the level at its threshold.
    void police_five_stars();
    // Sets the level directly (bound by scene data); the crime count is left alone.
    void star_change_first();
    void star_change_secnd();
    void star_change_third();
    void star_change_fourth();
    void star_change_fifth();
    // Stars now, 0 to 5.
    static std::int32_t stars_now() { return static_cast<std::int32_t>(police_star); }
    // Police chains running side by side (each brings at most one officer per pass).
    std::int32_t police_chains() const { return police_chains_; }

    // The routine chains, started by name.
    Routine update_ai();
    Routine update_ai_backward_path();
    Routine update_human_ai();
    Routine update_human_ai_back();
    Routine Update_police_ai();

    // Placing one pooled object on a node; each may refuse.
    void Create_cars_intelligently(Transform& current_node);
    void Create_humans_intelligently(Transform& current_node);
    void Create_police_man_intelligently(Transform& current_node);
    void Create_police_cars_smartly(Transform& current_node);
    // At three stars or more, a police car now and then on a road node out of view, far
    // enough from the player to drive up to him (Create_police_cars_smartly caps the count).
    void bring_police_car();
    // Police cars made and still in the scene (a removed one frees its place).
    std::int32_t live_police_cars();

    // The placement cap: `own` is the kind's counter, `limit` its bound.
    static bool within_caps(std::int32_t own, std::int32_t limit, std::int32_t total);
    // Active objects in a pool.
    static std::int32_t active_count(const std::vector<Ref<GameObject>>& pool);

    static void describe(TypeBuilder<AI_Manager>& b);

private:
    void fill_pool(const std::vector<Ref<GameObject>>& templates, std::int32_t size,
                   std::vector<Ref<GameObject>>& pool, bool one_per_template);
    bool node_blocked(const Transform& node, float radius, std::int32_t mask);
    bool in_view(const Collider& node) const;
    void find_nodes(float radius, std::int32_t mask, std::vector<Collider*>& out);
    // An inactive pool object drawn at random, up to as many draws as the pool has objects.
    GameObject* draw_inactive(const std::vector<Ref<GameObject>>& pool, std::int32_t& drawn);
    std::int32_t stars() const;
    // The level becomes `level` with its fill and time, and one more police chain starts.
    void set_level(five_star_police level);
    void start_police_chain();
    std::vector<Collider*> scratch_;
    std::vector<Collider*> police_car_nodes_;
    std::vector<Ref<GameObject>> police_cars_made_;
    float next_police_car_at_ = 0;
    // Chains of "Update_police_ai" alive now: one more per rise, at most one per star.
    std::int32_t police_chains_ = 0;
};

// Installs the wanted-level game service that the registered manager answers, once per scene.
void install_wanted_level(Scene& scene);
// Installs the PopulationLimits service the quality presets write through (once per scene).
void install_population_limits(Scene& scene);

} // namespace hc
