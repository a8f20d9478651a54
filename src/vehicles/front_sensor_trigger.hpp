#pragma once
// The trigger volume in front of a car: the player or another car entering it makes the car
// brake, leaving it lets the car go on; a props object it meets while the player drives is
// knocked loose. An obstacle that leaves the world while inside (a car going back to the pool,
// a person dying) never sends its exit: the sensor watches what it braked for and lets the car
// go on once that is gone.

#include "platform/core/component.hpp"

#include <array>
#include <cstddef>

namespace hc {

class main_car_ai_script;

class front_sensor_trigger : public Component {
public:
    Ref<main_car_ai_script> parent_script; // the car component of the parent object

    void on_start() override;
    void on_disable() override;
    void fixed_update() override;
    void on_trigger_enter(Collider& other) override;
    void on_trigger_exit(Collider& other) override;

    static void describe(TypeBuilder<front_sensor_trigger>&) {}

private:
    // The obstacles inside, as far as there is room; run-time only.
    std::array<Ref<Collider>, 8> inside_{};
    std::size_t inside_count_ = 0;
    void forget(const Collider& other);
};

} // namespace hc
