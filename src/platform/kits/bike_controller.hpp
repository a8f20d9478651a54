#pragma once
// The motorbike kit's controller: one per bike. While `activeControl` is on and the component
// enabled, each physics step turns the touch controls into riding (throttle from "Vertical" or
// the "Race" button, steering from "Horizontal" or "Left"/"Right", the "Brake" button) and
// moves the bike's transform. The riding model is deliberately simple: speed along the bike's
// forward axis and a yaw rate that grows with speed.

#include "platform/core/component.hpp"

#include <cstdint>
#include <vector>

namespace hc {

// What the bike camera takes from a bike when its rider mounts it.
struct BikeSettings {
    std::vector<Ref<Transform>> camera_views; // fixed viewpoints the camera can switch between
    Ref<Transform> rider;                     // the figure the camera frames

    static void describe(StructBuilder<BikeSettings>& b) {
        b.field("camera_views", &BikeSettings::camera_views).field("rider", &BikeSettings::rider);
    }
};

class BikeController : public Component {
public:
    std::int32_t this_Bike = 0; // the bike's number, as the switching service knows it
    Ref<GameObject> driver;     // the rider figure sitting on the bike
    bool activeControl = false; // the player rides this bike
    BikeSettings settings;
    float max_speed = 25;        // metres per second forward
    float max_reverse_speed = 5; // metres per second backward
    float acceleration = 8;      // metres per second squared at full throttle
    float brake_deceleration = 20;
    float coast_deceleration = 2; // with neither throttle nor brake
    float turn_speed = 90;        // degrees per second at full steer and speed

    // The riding state of the last physics step.
    float speed() const { return speed_; }
    float throttle() const { return throttle_; }
    float steer() const { return steer_; }
    // Stops the bike where it is (speed 0).
    void halt() { speed_ = 0; }

    void on_create() override;
    void on_destroy() override;
    void on_disable() override;
    void fixed_update() override;

    static void describe(TypeBuilder<BikeController>& b) {
        b.field("this_Bike", &BikeController::this_Bike)
            .field("driver", &BikeController::driver)
            .field("activeControl", &BikeController::activeControl)
            .field("settings", &BikeController::settings)
            .field("max_speed", &BikeController::max_speed)
            .field("max_reverse_speed", &BikeController::max_reverse_speed)
            .field("acceleration", &BikeController::acceleration)
            .field("brake_deceleration", &BikeController::brake_deceleration)
            .field("coast_deceleration", &BikeController::coast_deceleration)
            .field("turn_speed", &BikeController::turn_speed)
            .message("halt", &BikeController::halt);
    }

private:
    float speed_ = 0;
    float throttle_ = 0;
    float steer_ = 0;
};

} // namespace hc
