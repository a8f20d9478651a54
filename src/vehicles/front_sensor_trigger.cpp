#include "vehicles/front_sensor_trigger.hpp"

#include "platform/core/game_object.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "vehicles/main_car_ai_script.hpp"

namespace hc {

namespace {
bool is_obstacle(const GameObject& o) {
    return o.compare_tag("Player") || o.compare_tag("AI_Cars");
}
} // namespace

void front_sensor_trigger::on_start() {
    const Transform* parent = transform().parent();
    parent_script = Ref<main_car_ai_script>(
        parent ? parent->game_object().get_component<main_car_ai_script>() : nullptr);
}

void front_sensor_trigger::on_trigger_enter(Collider& other) {
    const GameObject& o = other.game_object();
    main_car_ai_script* car = parent_script.get();
    if (is_obstacle(o)) {
        if (car)
            car->BrakeApply();
    } else if (o.compare_tag("props") && car && car->check_player) {
        if (Rigidbody* rb = other.attached_rigidbody(); rb && rb->kinematic())
            rb->set_kinematic(false);
    }
}

void front_sensor_trigger::on_trigger_exit(Collider& other) {
    if (main_car_ai_script* car = parent_script.get(); car && is_obstacle(other.game_object()))
        car->No_Brake();
}

} // namespace hc
