#pragma once
// Hurting a city car and reading its health: the traffic subsystem answers; until it is
// installed nothing is a car.

#include "platform/core/service.hpp"

#include <optional>

namespace hc {

class GameObject;

class CarDamage : public Service {
public:
    // Whether `object` (a car's root) carries the car component.
    virtual bool is_car(const GameObject& /*object*/) const { return false; }
    // Adds `amount` (negative to hurt) to the car's health.
    virtual void car_health_add(GameObject& /*car*/, float /*amount*/) {}
    // The car's health; nullopt when `car` is not a car.
    virtual std::optional<float> car_health(const GameObject& /*car*/) const {
        return std::nullopt;
    }

    // The driver of the car `object` belongs to (the car component is looked up in its
    // parents); null when it is no car or nobody drives it.
    virtual GameObject* driver(GameObject& /*object*/) const { return nullptr; }

    static CarDamage& none() {
        static CarDamage nothing;
        return nothing;
    }
};

} // namespace hc
