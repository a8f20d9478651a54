/*
 * Adds the vehicles' components to the process-wide type registry, each under a string equal to
 * its class name, and scene data asks for a component by such a string in its "type" entry.
 */
#include "vehicles/vehicle_types.hpp"

#include "platform/core/type_registry.hpp"
#include "vehicles/car_cam.hpp"
#include "vehicles/car_controller.hpp"
#include "vehicles/front_sensor_trigger.hpp"
#include "vehicles/main_car_ai_script.hpp"
#include "vehicles/rotate_tryes.hpp"
#include "vehicles/wheel_script.hpp"

namespace hc {

void register_vehicle_types() {
    auto& r = TypeRegistry::global();
    r.add<CarController>("CarController");
    r.add<CarCam>("CarCam");
    r.add<rotate_tryes>("rotate_tryes");
    r.add<wheel_script>("wheel_script");
    r.add<main_car_ai_script>("main_car_ai_script");
    r.add<front_sensor_trigger>("front_sensor_trigger");
}

} // namespace hc
