/*
 * Drives a car from two input axes by pushing its rigidbody with an engine force, a turning torque
 * and a sideways grip force. The frame update derives these from the body's velocity and the mass
 * cached at start, the fixed step applies them, and the late update steers and spins the wheel
 * transforms. Forces are worked out before the axes are read, so they use the input of the
 * previous update. Without a rigidbody nothing is pushed.
 */
#include "vehicles/car_controller.hpp"

#include "game_services/game_service.hpp"
#include "game_services/telemetry.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/ui/input.hpp"

#include <cmath>

namespace hc {

namespace {

// A drive starts above this flat speed and ends below the lower one (m/s), so a car rocking
// on the spot reports nothing.
constexpr float kDriveStarts = 1.0f, kDriveEnds = 0.1f;

// A NaN or infinite axis value would otherwise spread through the force and torque into the
// rigidbody.
float finite_or_zero(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

} // namespace

void CarController::on_start() {
    carTransform = Ref<Transform>(transform());
    Rigidbody* rb = get_component<Rigidbody>();
    thisRigidbody = Ref<Rigidbody>(rb);
    carUp = transform().up();
    carMass = rb ? rb->get_mass() : 0;
    carFwd = Vec3::forward();
    carRight = Vec3::right();
    setup_wheels();
    if (rb)
        rb->set_center_of_mass({0, -0.75f, 0.35f});
}

// Spinning needs all four wheels: one missing reference clears the whole list, while late_update
// still steers the front pair through two references of its own.
void CarController::setup_wheels() {
    wheels_assigned = frontleftwheel && frontrightwheel && rearleftwheel && rearRightwheel;
    if (!wheels_assigned) {
        log::info("wheel transforms never assigned");
        wheelTransform = {};
        return;
    }
    wheelTransform = {frontleftwheel, rearleftwheel, frontrightwheel, rearRightwheel};
}

void CarController::update() {
    if (const Rigidbody* rb = thisRigidbody.get())
        compute_physics_values(*rb);
    read_input();
    watch_drive(time().delta_time());
}

void CarController::compute_physics_values(const Rigidbody& rb) {
    const Transform& t = transform();
    myRight = t.right();
    const Vec3 v = rb.velocity();
    flatvelo = {v.x, 0, v.z};
    dir = t.transform_direction(carFwd);
    flatDir = Vec3{dir.x, 0, dir.z}.normalized();
    relativeVelocity = t.inverse_transform_direction(flatvelo);

    slideSpeed = dot(myRight, flatvelo);
    myspeed = flatvelo.magnitude();
    // At rest the dot product is 0, which counts as forward.
    rev = dot(flatvelo, flatDir) < 0 ? -1.0f : 1.0f;

    // Scaled by the mass, so heavy and light cars accelerate alike at the same power.
    engineForce = flatDir * (power * throttle * carMass);
    // Reversing steers the other way.
    actualTurn = rev < 0.1f ? -horizontal : horizontal;
    turnVec = carUp * (turnSpeed * actualTurn * carMass * 800);
    // Grip blends from 100 at rest to carGrip at 50 m/s: with a carGrip of 60, 25 m/s gives 80.
    actualGrip = lerpf(100, carGrip, myspeed * 0.02f);
    imp = myRight * -(actualGrip * slideSpeed * carMass);
}

void CarController::read_input() {
    const Input* input = scene().service<Input>();
    horizontal = input ? finite_or_zero(input->get_axis("Horizontal")) : 0.0f;
    throttle = input ? finite_or_zero(input->get_axis("Vertical")) : 0.0f;
}

void CarController::fixed_update() {
    Rigidbody* rb = thisRigidbody.get();
    if (!rb)
        return;
    const float dt = time().delta_time();
    // The limit only cuts the engine; a slope or a push can still carry the car past it.
    if (myspeed < maxSpeed)
        rb->add_force(engineForce * dt);
    // Exactly at maxSpeedToTurn the car gets grip but no torque; below it, neither.
    if (myspeed > maxSpeedToTurn)
        rb->add_torque(turnVec * dt);
    else if (myspeed < maxSpeedToTurn)
        return; // no grip at a crawl
    rb->add_force(imp * dt);
}

void CarController::late_update() {
    const float dt = time().delta_time();
    if (Transform* lf = LFWheelTransform.get()) {
        const Vec3 e = lf->local_euler_angles();
        const Vec3 steer{e.x, horizontal * 30, e.z};
        lf->set_local_euler_angles(steer);
        if (Transform* rf = RFWheelTransform.get())
            rf->set_local_euler_angles(steer);
    }
    // The wheels turn 1.6 radians per metre: 10 m/s over a 0.02 s frame gives 0.32 radians, about
    // 18 degrees.
    rotationAmount = carRight * (relativeVelocity.z * 1.6f * dt * kRad2Deg);
    if (!wheels_assigned)
        return;
    for (const Ref<Transform>& w : wheelTransform)
        if (Transform* wheel = w.get())
            wheel->rotate(rotationAmount);
}

// Between the two thresholds the current state holds: 0.5 m/s continues a drive but starts none.
// The frame that ends a drive still adds to its distance.
void CarController::watch_drive(float dt) {
    if (!drive_.moving) {
        if (myspeed <= kDriveStarts)
            return;
        drive_ = {true, 0, 0};
    }
    drive_.distance += myspeed * dt;
    drive_.top_speed = std::max(drive_.top_speed, myspeed);
    if (myspeed >= kDriveEnds)
        return;
    drive_.moving = false;
    game_service<Telemetry>(scene()).event("car_drive",
                                           {{"car", game_object().name()},
                                            {"distance", drive_.distance},
                                            {"top_speed", drive_.top_speed}},
                                           transform().position());
}

} // namespace hc
