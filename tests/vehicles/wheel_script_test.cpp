// The ray-cast wheel: its suspension range, the ground contact it tells its car (only when it
// changes, and never counting the car's own body), the mesh hanging towards the ground at its
// two rates, and steering and spinning with the car.

#include "vehicle_world.hpp"
#include "vehicles/wheel_car.hpp"
#include "vehicles/wheel_script.hpp"

namespace hc::test {
namespace {

// A stand-in for the car component: the contacts it is told and the input it gives.
class TestCar : public Component, public WheelCar {
public:
    float steering = 0, speed = 0;
    std::vector<bool> told;
    void set_wheel_contacts(bool touching) override { told.push_back(touching); }
    float wheel_steering() const override { return steering; }
    float wheel_speed() const override { return speed; }
    static void describe(TypeBuilder<TestCar>&) {}
};

// A car whose chassis reaches below its front-left wheel's centre; the wheel (radius 0.4) sits
// `height` above the road, or over nothing without `road`.
std::string wheel_scene(float height, bool road = true) {
    std::string s = R"({"objects": [)";
    if (road)
        s += R"({"name": "Road", "position": [0, -0.5, 0],
                 "components": [{"type": "BoxCollider", "fields": {"size": [100, 1, 100]}}]},)";
    return s + R"({"name": "Car", "id": "car", "position": [0, )" + std::to_string(height) +
           R"(, 0], "components": [
            {"type": "Rigidbody", "fields": {"is_kinematic": true}},
            {"type": "BoxCollider", "fields": {"center": [0.9, -0.3, 0], "size": [0.2, 0.1, 0.2]}},
            {"type": "TestCar"}],
        "children": [{"name": "Wheel", "position": [0.9, 0, 0],
            "components": [{"type": "SphereCollider", "fields": {"radius": 0.4}},
                           {"type": "wheel_script", "fields": {"body_and_wheel_meshes": "#car",
                               "turnObj": "/Car/Wheel/Pivot", "wheelObj": "/Car/Wheel/Pivot/Mesh",
                               "wheelHangDistance": 1.5}}],
            "children": [{"name": "Pivot", "children": [
                {"name": "Mesh", "position": [0, 0.05, 0]}]}]}]}]})";
}

class RayWheel : public VehicleWorld {
protected:
    RayWheel() { TypeRegistry::global().add<TestCar>("TestCar"); }
    wheel_script& wheel() { return component<wheel_script>("/Car/Wheel"); }
    TestCar& car() { return component<TestCar>("/Car"); }
    Transform& mesh() { return transform("/Car/Wheel/Pivot/Mesh"); }
};

TEST_F(RayWheel, TouchesWithinItsSuspensionRangeAndTellsTheCarOnlyOfChanges) {
    struct Case {
        float height; // of the wheel's centre over the road
        bool road;
        bool touches;
        float hang; // how far the mesh's goal lies below its start
    };
    // Radius 0.4: the range is 0.4 / 3 × 1.5 = 0.2. The chassis under the wheel is no road.
    const Case cases[] = {
        {0.45f, true, true, 0.05f}, {0.6f, true, true, 0.2f}, {0.35f, true, true, 0},
        {0.61f, true, false, 0.2f}, {3, true, false, 0.2f},   {3, false, false, 0.2f},
    };
    for (const Case& c : cases) {
        world.load(wheel_scene(c.height, c.road));
        frames(3);
        EXPECT_NEAR(wheel().suspensionRange, 0.2f, 1e-6f);
        EXPECT_EQ(wheel().touchGround, c.touches) << c.height;
        EXPECT_EQ(car().told, c.touches ? std::vector<bool>{true} : std::vector<bool>{})
            << "told once, on the change, at " << c.height;
        EXPECT_TRUE(near(wheel().goalPos, {0, 0.05f - c.hang, 0}, 1e-4f)) << c.height;
    }
}

TEST_F(RayWheel, LiftedOffTheGroundTheCarIsToldAndTheMeshRisesFasterThanItDrops) {
    world.load(wheel_scene(0.45f));
    frames(1);
    ASSERT_EQ(car().told, std::vector<bool>{true});
    // The mesh starts 0.05 above its goal: it drops by 10 × dt of the way.
    EXPECT_NEAR(mesh().local_position().y, 0.05f - 0.05f * 10 / 60.0f, 1e-4f);

    transform("/Car").set_position({0, 2, 0});
    frames(1);
    EXPECT_EQ(car().told, (std::vector<bool>{true, false}));
    frames(120);
    EXPECT_NEAR(mesh().local_position().y, -0.15f, 1e-3f) << "hangs at the full range";

    transform("/Car").set_position({0, 0.45f, 0});
    frames(1);
    EXPECT_EQ(car().told, (std::vector<bool>{true, false, true}));
    const float hung = -0.15f;
    EXPECT_NEAR(mesh().local_position().y, hung + (0 - hung) * 14 / 60.0f, 2e-4f)
        << "below its goal: it rises by 14 × dt of the way";
}

TEST_F(RayWheel, SteersAndSpinsWithTheCar) {
    world.load(wheel_scene(0.45f));
    car().steering = -0.5f;
    car().speed = 3;
    frames(30);
    EXPECT_NEAR(transform("/Car/Wheel/Pivot").local_euler_angles().y, 360 - 16.5f, 1e-3f);
    // 3 m/s × 100 degrees per metre... per second, for half a second.
    EXPECT_TRUE(mesh().local_rotation() == Quat::euler(150, 0, 0));
}

} // namespace
} // namespace hc::test
