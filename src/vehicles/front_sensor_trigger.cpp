/*
 * Turns the trigger's enter and exit events into brake and release calls on the car component of
 * the parent object. Obstacles that enter are also kept in a small list, which each physics step
 * searches for colliders that were destroyed or disabled inside the volume; finding one releases
 * the brake just as an exit does. Disabling the sensor empties the list.
 */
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
        // A full list does not prevent the braking below; a ninth obstacle is just not watched for
        // vanishing.
        if (inside_count_ < inside_.size())
            inside_[inside_count_++] = Ref<Collider>(&other);
        if (car)
            car->BrakeApply();
    } else if (o.compare_tag("props") && car && car->check_player) {
        if (Rigidbody* rb = other.attached_rigidbody(); rb && rb->kinematic())
            rb->set_kinematic(false);
    }
}

void front_sensor_trigger::on_trigger_exit(Collider& other) {
    forget(other);
    if (main_car_ai_script* car = parent_script.get(); car && is_obstacle(other.game_object()))
        car->No_Brake();
}

void front_sensor_trigger::forget(const Collider& other) {
    for (std::size_t i = 0; i < inside_count_; ++i)
        if (inside_[i] == &other) {
            // The last entry fills the gap, so order is not kept: removing index 0 of 3 moves
            // entry 2 there and leaves a count of 2.
            inside_[i] = inside_[--inside_count_];
            inside_[inside_count_] = Ref<Collider>();
            return;
        }
}

void front_sensor_trigger::fixed_update() {
    bool vanished = false;
    for (std::size_t i = 0; i < inside_count_;) {
        const Collider* c = inside_[i].get();
        if (c && c->is_active_and_enabled()) {
            ++i;
            continue;
        }
        // The index does not advance here, because the entry moved in from the end has not been
        // checked yet.
        inside_[i] = inside_[--inside_count_];
        inside_[inside_count_] = Ref<Collider>();
        vanished = true;
    }
    if (vanished)
        if (main_car_ai_script* car = parent_script.get())
            car->No_Brake();
}

void front_sensor_trigger::on_disable() {
    // The world forgets the sensor's pairs with it; so does the sensor.
    for (std::size_t i = 0; i < inside_count_; ++i)
        inside_[i] = Ref<Collider>();
    inside_count_ = 0;
}

} // namespace hc
