#pragma once
// A ray-cast wheel, on a sphere collider that marks the wheel's centre. Each frame it probes
// the ground straight down the wheel's own axis (leaving its car's body out), tells the car
// when its contact changes, lets the wheel mesh hang down to the ground within its suspension
// range, steers its pivot with the car's steering and spins the mesh with the car's speed.

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace hc {

class Physics;
class SphereCollider;
class WheelCar;

class wheel_script : public Component {
public:
    Ref<GameObject> body_and_wheel_meshes; // the object carrying the car component
    Ref<Transform> turnObj;                // steering pivot, optional
    Ref<Transform> wheelObj;               // wheel mesh
    float wheelHangDistance = 1;

    float radius = 0;          // of the sphere collider
    float suspensionRange = 0; // radius / 3 × wheelHangDistance
    Vec3 WheelstartPos{};      // the mesh's local position at start
    Vec3 goalPos{};
    bool touchGround = false;

    void on_start() override;
    void update() override;

    static void describe(TypeBuilder<wheel_script>& b) {
        b.field("body_and_wheel_meshes", &wheel_script::body_and_wheel_meshes)
            .field("turnObj", &wheel_script::turnObj)
            .field("wheelObj", &wheel_script::wheelObj)
            .field("wheelHangDistance", &wheel_script::wheelHangDistance);
    }

private:
    WheelCar* car();
    void find_car();
    // Found at start: the wheel's sphere, its car and the physics, looked up once rather than
    // every frame (the car's component list, the scene's services).
    Ref<SphereCollider> sphere_;
    Ref<Component> host_;
    WheelCar* host_car_ = nullptr;
    Physics* physics_ = nullptr;
    // From the wheel's centre down to the ground, less the radius; 10 with no ground below.
    float ground_gap();
};

} // namespace hc
