#pragma once
// Calls from the player into components that other features build (character health and
// behaviour, traffic cars, the population manager, ragdolls, the tutorial, adverts). Each feature
// fills in its hooks when its types are registered; until then a hook is empty and the call does
// nothing or reads as "absent": a character reads as alive, the player as not ragdolled, the
// tutorial as not running.
//
// The hooks are wiring, not game state, so resetting statics leaves them alone. A test that
// installs fakes copies `game_links()` first and assigns the copy back afterwards.

#include <cstdint>
#include <functional>
#include <optional>

namespace hc {

class Component;
class GameObject;

struct GameLinks {
    // Generic_Health_System.health_system_ai_ragdoll on the struck character.
    std::function<void(GameObject& character, std::int32_t damage)> health_system_ai_ragdoll_hook;
    // The character's current health; nullopt when it has no health component.
    std::function<std::optional<float>(GameObject& character)> character_health_hook;
    // EnemySubscribe.which_action_behaviour_should_perform_next on the struck character.
    std::function<void(GameObject& character, GameObject& player, std::int32_t value)>
        which_action_behaviour_should_perform_next_hook;
    // main_car_ai_script.Car_health on the object that carries the car component.
    std::function<void(GameObject& car, float amount)> car_health_add_hook;
    std::function<std::optional<float>(GameObject& car)> car_health_hook;
    // AI_Manager::ai_manager_singleton.police_five_stars.
    std::function<void()> police_five_stars_hook;
    // RagdollHelper.ragdolled of the player.
    std::function<bool(GameObject& player)> ragdolled_hook;
    // Tutorial_ingame.tutorial_mode / next_tutorial of the single tutorial instance.
    std::function<bool()> tutorial_mode_hook;
    std::function<void(std::int32_t step)> next_tutorial_hook;
    // AdsManager.instance: start a rewarded video.
    std::function<void()> rewarded_video_hook;

    void health_system_ai_ragdoll(GameObject& character, std::int32_t damage) const {
        if (health_system_ai_ragdoll_hook)
            health_system_ai_ragdoll_hook(character, damage);
    }
    std::optional<float> character_health(GameObject& character) const {
        return character_health_hook ? character_health_hook(character) : std::nullopt;
    }
    void which_action_behaviour_should_perform_next(GameObject& character, GameObject& player,
                                                    std::int32_t value) const {
        if (which_action_behaviour_should_perform_next_hook)
            which_action_behaviour_should_perform_next_hook(character, player, value);
    }
    void car_health_add(GameObject& car, float amount) const {
        if (car_health_add_hook)
            car_health_add_hook(car, amount);
    }
    std::optional<float> car_health(GameObject& car) const {
        return car_health_hook ? car_health_hook(car) : std::nullopt;
    }
    void police_five_stars() const {
        if (police_five_stars_hook)
            police_five_stars_hook();
    }
    bool ragdolled(GameObject& player) const { return ragdolled_hook && ragdolled_hook(player); }
    bool tutorial_mode() const { return tutorial_mode_hook && tutorial_mode_hook(); }
    void next_tutorial(std::int32_t step) const {
        if (next_tutorial_hook)
            next_tutorial_hook(step);
    }
    void rewarded_video() const {
        if (rewarded_video_hook)
            rewarded_video_hook();
    }

    // main_car_ai_script on an object (a car's root); null when it carries none.
    std::function<Component*(GameObject& object)> car_component_hook;
    Component* car_component(GameObject& object) const {
        return car_component_hook ? car_component_hook(object) : nullptr;
    }
};

// The one set of hooks for the process.
inline GameLinks& game_links() {
    static GameLinks links;
    return links;
}

} // namespace hc
