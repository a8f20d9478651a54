/*
 * Lets code that knows only the service interfaces put cars on a path, mark them as police, change
 * or read their health and find the player at the wheel. The service classes keep no state: a call
 * looks up the car component from the object it is given, and without one it does nothing or
 * answers false, empty or null.
 */
#include "vehicles/traffic_services.hpp"

#include "game_services/car_damage.hpp"
#include "game_services/traffic_cars.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "vehicles/main_car_ai_script.hpp"

#include <memory>

namespace hc {

namespace {

main_car_ai_script* car_of(const GameObject& o) {
    return o.get_component<main_car_ai_script>();
}

class TrafficCarPaths final : public TrafficCars {
public:
    void set_car_path(GameObject& car, Transform& path_root, std::int32_t node) override {
        if (main_car_ai_script* c = car_of(car)) {
            c->path_ref = Ref<Transform>(path_root);
            c->currentnode = node;
        }
    }
    void make_police_car(GameObject& car) override {
        if (main_car_ai_script* c = car_of(car))
            c->police_car = true;
    }
};

class CarHealth final : public CarDamage {
public:
    bool is_car(const GameObject& o) const override { return car_of(o) != nullptr; }
    void car_health_add(GameObject& car, float amount) override {
        // The sign flips because lose_health takes a loss: adding -20 costs the car 20 health.
        if (main_car_ai_script* c = car_of(car))
            c->lose_health(-amount);
    }
    std::optional<float> car_health(const GameObject& car) const override {
        if (const main_car_ai_script* c = car_of(car))
            return c->Car_health;
        return std::nullopt;
    }
    // The player while he drives the car (the first active child of its seat), else nobody.
    GameObject* driver(GameObject& object) const override {
        // The search includes parents, so a collider or other part below the car's root also leads
        // to its driver.
        const main_car_ai_script* c = object.get_component_in_parent<main_car_ai_script>();
        return c && c->check_player ? c->Player_Driver.get() : nullptr;
    }
};

} // namespace

// Services already in the scene are kept, so each car can call this from on_create.
void install_traffic_services(Scene& scene) {
    if (!scene.service<TrafficCars>())
        scene.add_service<TrafficCars>(std::make_unique<TrafficCarPaths>());
    if (!scene.service<CarDamage>())
        scene.add_service<CarDamage>(std::make_unique<CarHealth>());
    install_car_seats(scene);
}

} // namespace hc
