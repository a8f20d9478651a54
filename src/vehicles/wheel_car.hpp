#pragma once
// What a ray-cast wheel (wheel_script) reads from and writes to the car it belongs to; the car
// component implements it. Within the vehicles folder only.

namespace hc {

class WheelCar {
public:
    // A wheel whose ground contact changed writes it into all four of the car's contact flags.
    virtual void set_wheel_contacts(bool touching) = 0;
    // The car's steering input (-1 to 1) and its forward speed in its own frame, m/s.
    virtual float wheel_steering() const = 0;
    virtual float wheel_speed() const = 0;

protected:
    ~WheelCar() = default;
};

} // namespace hc
