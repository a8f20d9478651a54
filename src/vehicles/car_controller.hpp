#pragma once
// An arcade car driven by the analogue axes "Vertical" (throttle) and "Horizontal" (steering);
// the rigid body does the rest. Each frame turns the body's motion and the last input into an
// engine force, a turning torque and a side-grip push, which each physics step applies; after
// the frame the front wheels steer and all four roll with the car's speed. Below
// `maxSpeedToTurn` the car neither turns nor grips.
//
// Each time the car comes to rest after moving it reports a "car_drive" event (how far and how
// fast it went) to the run's telemetry.

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

#include <array>

namespace hc {

class Rigidbody;

class CarController : public Component {
public:
    float power = 1200;           // engine force per unit of throttle and mass
    float maxSpeed = 50;          // no engine force at or above this flat speed, m/s
    float maxSpeedToTurn = 0.25f; // below this flat speed no turning and no grip, m/s
    float carGrip = 70;           // side grip at speed (100 at standstill)
    float turnSpeed = 2.5f;       // turning torque factor
    Ref<Transform> frontleftwheel, frontrightwheel, rearleftwheel, rearRightwheel; // roll
    Ref<Transform> LFWheelTransform, RFWheelTransform;                             // steer

    // Input, read at the end of each frame for the next.
    float horizontal = 0, throttle = 0;
    // Front-left, rear-left, front-right, rear-right; empty when a wheel was not assigned.
    std::array<Ref<Transform>, 4> wheelTransform{};
    bool wheels_assigned = false;
    Ref<Transform> carTransform;
    Ref<Rigidbody> thisRigidbody;
    float carMass = 0;
    Vec3 carUp{}, carFwd{0, 0, 1}, carRight{1, 0, 0};
    // The frame's physics values.
    Vec3 myRight{}, flatvelo{}, dir{}, flatDir{}, relativeVelocity{};
    float myspeed = 0, slideSpeed = 0, rev = 1, actualTurn = 0, actualGrip = 0;
    Vec3 engineForce{}, turnVec{}, imp{};
    Vec3 rotationAmount{};

    void on_start() override;
    void update() override;
    void fixed_update() override;
    void late_update() override;

    static void describe(TypeBuilder<CarController>& b) {
        b.field("power", &CarController::power)
            .field("maxSpeed", &CarController::maxSpeed)
            .field("maxSpeedToTurn", &CarController::maxSpeedToTurn)
            .field("carGrip", &CarController::carGrip)
            .field("turnSpeed", &CarController::turnSpeed)
            .field("frontleftwheel", &CarController::frontleftwheel)
            .field("frontrightwheel", &CarController::frontrightwheel)
            .field("rearleftwheel", &CarController::rearleftwheel)
            .field("rearRightwheel", &CarController::rearRightwheel)
            .field("LFWheelTransform", &CarController::LFWheelTransform)
            .field("RFWheelTransform", &CarController::RFWheelTransform);
    }

private:
    void setup_wheels();
    void compute_physics_values(const Rigidbody& rb);
    void read_input();
    void watch_drive(float dt);

    // The drive being watched for the telemetry: from the car starting to move until it rests.
    struct Drive {
        bool moving = false;
        float distance = 0;
        float top_speed = 0;
    };
    Drive drive_;
};

} // namespace hc
