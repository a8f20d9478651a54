#pragma once
// The trigger volume in front of a car: the player or another car entering it makes the car
// brake, leaving it lets the car go on; a props object it meets while the player drives is
// knocked loose.

#include "platform/core/component.hpp"

namespace hc {

class main_car_ai_script;

class front_sensor_trigger : public Component {
public:
    Ref<main_car_ai_script> parent_script; // the car component of the parent object

    void on_start() override;
    void on_trigger_enter(Collider& other) override;
    void on_trigger_exit(Collider& other) override;

    static void describe(TypeBuilder<front_sensor_trigger>&) {}
};

} // namespace hc
