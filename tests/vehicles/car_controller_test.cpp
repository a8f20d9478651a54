// The arcade car: its set-up, the engine up to its top speed, steering only once it rolls and
// reversed when it reverses, side grip at speed, the wheels, and the drive it reports.

#include "platform/core/log.hpp"
#include "vehicle_world.hpp"
#include "vehicles/car_controller.hpp"

#include <cmath>

namespace hc::test {
namespace {

// A 1000 kg car 2 m wide and 4 m long, its front wheels on steering pivots. `body` goes into
// the Rigidbody's fields; `ground` adds a road under it.
std::string car_scene(const std::string& body, bool ground = false,
                      const std::string& position = "[0, 2, 0]", bool all_wheels = true) {
    // The scene is built as raw JSON text, so the caller's pieces must fit the grammar where they
    // land: body follows "mass": 1000 and has to begin with a comma, as kWeightless does, or be
    // empty.
    std::string s = R"({"objects": [)";
    if (ground)
        s += R"({"name": "Road", "position": [0, -0.5, 0],
                 "components": [{"type": "BoxCollider", "fields": {"size": [400, 1, 400]}}]},)";
    // The position is pasted in unchecked, which lets a caller append further fields of the car
    // after it. The top speed test passes "[0, 2, 0], \"rotation\": [0, 90, 0]" to turn the car
    // this way.
    s += R"({"name": "Car", "position": )" + position + R"(,
        "components": [{"type": "Rigidbody", "fields": {"mass": 1000)" +
         body + R"(}},
            {"type": "BoxCollider", "fields": {"size": [2, 0.6, 4]}},
            {"type": "CarController", "fields": {
                "frontleftwheel": "/Car/LF pivot/LF wheel",
                "frontrightwheel": "/Car/RF pivot/RF wheel",
                "rearleftwheel": "/Car/LR wheel",)";
    // Leaving this out drops the reference but not the RR wheel object, which stays among the
    // children below, so the controller sees an unassigned field and not a dangling path.
    if (all_wheels)
        s += R"( "rearRightwheel": "/Car/RR wheel",)";
    s += R"( "LFWheelTransform": "/Car/LF pivot", "RFWheelTransform": "/Car/RF pivot"}}],
        "children": [
            {"name": "LF pivot", "position": [-0.9, -0.3, 1.4], "children": [{"name": "LF wheel"}]},
            {"name": "RF pivot", "position": [0.9, -0.3, 1.4], "children": [{"name": "RF wheel"}]},
            {"name": "LR wheel", "position": [-0.9, -0.3, -1.4]},
            {"name": "RR wheel", "position": [0.9, -0.3, -1.4]}]}]})";
    return s;
}

// Floating, with nothing to slow it down.
constexpr const char* kWeightless = R"(, "use_gravity": false, "angular_drag": 0)";

// Shortcuts to the car's parts. They look the car up on each call, so they stay valid when a test
// loads the scene again inside a loop.
class ArcadeCar : public VehicleWorld {
protected:
    CarController& car() { return component<CarController>("/Car"); }
    Rigidbody& body() { return component<Rigidbody>("/Car"); }
    float yaw() { return transform("/Car").euler_angles().y; }
};

TEST_F(ArcadeCar, SetsUpItsCentreOfMassAndItsWheelsInOrder) {
    world.load(car_scene(kWeightless));
    frames(1);
    EXPECT_TRUE(near(body().center_of_mass(), {0, -0.75f, 0.35f}, 1e-5f));
    EXPECT_EQ(car().carMass, 1000);
    EXPECT_TRUE(near(car().carUp, Vec3::up(), 1e-6f));
    // The controller's array runs by side and not by axle: left front, left rear, right front,
    // right rear. Comparing addresses proves that the slots hold these very transforms.
    const char* order[] = {"/Car/LF pivot/LF wheel", "/Car/LR wheel", "/Car/RF pivot/RF wheel",
                           "/Car/RR wheel"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(car().wheelTransform[static_cast<std::size_t>(i)].get(), &transform(order[i]));
}

// One missing wheel switches off rolling for the others too, while steering, which works through
// the pivots, goes on. The car is given 5 m/s so that wheels that were set up would visibly have
// turned after ten frames.
TEST_F(ArcadeCar, AMissingWheelIsLoggedAndTheOthersDoNotRoll) {
    world.load(car_scene(kWeightless, false, "[0, 2, 0]", false));
    body().set_velocity({0, 0, 5});
    input().set_axis("Horizontal", 1);
    frames(10);
    EXPECT_TRUE(world.log().contains("wheel transforms never assigned"));
    // Slot 0 belongs to the left front wheel, which the scene did assign; it stays empty because
    // of the missing rear one.
    EXPECT_FALSE(car().wheelTransform[0]);
    EXPECT_TRUE(transform("/Car/LF pivot/LF wheel").local_rotation() == Quat{}) << "not rolled";
    // Full input steers the pivots by 30 degrees.
    EXPECT_NEAR(transform("/Car/LF pivot").local_euler_angles().y, 30, 1e-3f) << "still steers";
}

TEST_F(ArcadeCar, StandingStillItDrivesOffStraightAndTurnsOnlyOnceItRolls) {
    world.load(car_scene(kWeightless));
    input().set_axis("Horizontal", 1);
    seconds(1);
    EXPECT_NEAR(yaw(), 0, 1e-4f) << "full steering on the spot turns nothing";
    EXPECT_EQ(body().angular_velocity(), Vec3{});

    input().set_axis("Vertical", 1);
    // Steps frame by frame to catch the first push by itself. With gravity off and no contact the
    // speed is exactly 0 until the engine acts, so the exact comparison holds.
    while (body().velocity().magnitude() == 0)
        frames(1);
    EXPECT_EQ(body().angular_velocity(), Vec3{}) << "the first push comes from standing";
    // One step at 24 m/s² adds 24 × 0.02 = 0.48 m/s, so a single push is enough to pass 0.4.
    EXPECT_GT(body().velocity().z, 0.4f);
    seconds(0.5);
    EXPECT_GT(body().angular_velocity().y, 0.5f) << "rolling, it turns to the right";
}

TEST_F(ArcadeCar, TheEngineDrivesAlongTheCarUpToItsTopSpeed) {
    struct Case {
        float throttle;
        Vec3 direction; // of travel, for a car facing +x
    };
    // Both directions share one limit: reverse has to reach the same top speed as forward.
    for (const Case c : {Case{1, {1, 0, 0}}, Case{-1, {-1, 0, 0}}}) {
        world.load(car_scene(kWeightless, false, "[0, 2, 0], \"rotation\": [0, 90, 0]"));
        input().set_axis("Vertical", c.throttle);
        seconds(1);
        // 1200 per unit of mass and throttle, as a force over each 0.02 s step: 24 m/s².
        EXPECT_NEAR(body().velocity().magnitude(), 24, 1.5f);
        // Four seconds at 24 m/s² would give 96 m/s without a limit, so by now the car has long
        // been held at its top speed.
        seconds(3);
        const Vec3 v = body().velocity();
        EXPECT_TRUE(near(v.normalized(), c.direction, 1e-3f));
        EXPECT_GE(v.magnitude(), 50) << "up to the top speed";
        // The last push may start just under 50 and add one step's 0.48 m/s, which gives at most
        // 50.48.
        EXPECT_LT(v.magnitude(), 50.5f) << "and no further";
    }
}

TEST_F(ArcadeCar, ReversingSteersTheOtherWay) {
    for (const float throttle : {1.0f, -1.0f}) {
        world.load(car_scene(kWeightless));
        input().set_axis("Vertical", throttle);
        input().set_axis("Horizontal", 1);
        seconds(1);
        // Multiplying by the throttle folds both cases into one check: in reverse the yaw rate
        // must be negative, and -1 times a negative rate is positive again.
        EXPECT_GT(body().angular_velocity().y * throttle, 0.5f) << "throttle " << throttle;
    }
}

// The car faces +z, so a velocity along x is pure side slip. The fast slide must decay by the
// expected curve, and the slow one must keep its 0.2 m/s.
TEST_F(ArcadeCar, SideSlipIsGrippedAwayAtSpeedButNotAtACrawl) {
    struct Case {
        float slide; // m/s to the car's right
        float left_after_a_second;
        float tolerance;
    };
    // At 10 m/s the grip is 94: 3.8 % of the slide goes each step.
    for (const Case c :
         {Case{10, 10 * std::pow(1 - 94 * 0.0004f, 50.0f), 0.3f}, Case{0.2f, 0.2f, 1e-4f}}) {
        world.load(car_scene(kWeightless));
        body().set_velocity({c.slide, 0, 0});
        seconds(1);
        EXPECT_NEAR(body().velocity().x, c.left_after_a_second, c.tolerance) << c.slide;
    }
}

TEST_F(ArcadeCar, WheelsSteerWithTheInputAndRollWithTheSpeed) {
    world.load(car_scene(kWeightless));
    input().set_axis("Horizontal", 0.5f);
    frames(2); // the input is read at the end of a frame
    // Half the input gives half of the 30 degrees.
    EXPECT_NEAR(transform("/Car/LF pivot").local_euler_angles().y, 15, 1e-3f);
    EXPECT_NEAR(transform("/Car/RF pivot").local_euler_angles().y, 15, 1e-3f);
    EXPECT_TRUE(transform("/Car/LR wheel").local_rotation() == Quat{}) << "standing: no roll";

    input().set_axis("Horizontal", 0);
    // This frame lets the zero input be read before the car moves, so that it rolls straight
    // ahead.
    frames(1);
    body().set_velocity({0, 0, 2});
    frames(30);
    // 1.6 × 57.3 degrees per metre travelled: 2 m/s for half a second.
    const Quat rolled = Quat::euler(2 * 1.6f * kRad2Deg * 0.5f, 0, 0);
    // The expected roll is about 92 degrees. Euler angles are ambiguous past 90 degrees of pitch,
    // so the rotations are compared by the angle between them.
    for (const char* wheel :
         {"/Car/LF pivot/LF wheel", "/Car/RF pivot/RF wheel", "/Car/LR wheel", "/Car/RR wheel"})
        EXPECT_LT(angle(transform(wheel).local_rotation(), rolled), 0.5f) << wheel;
    EXPECT_NEAR(transform("/Car/LF pivot").local_euler_angles().y, 0, 1e-3f);
}

TEST_F(ArcadeCar, ReportsEachDriveWhenTheCarComesToRest) {
    // The road's top is at 0 and the car's box is 0.6 high, so at 0.31 the car starts one
    // centimetre above the road and drops onto it. That small settling must not count as a drive.
    world.load(car_scene("", true, "[0, 0.31, 0]"));
    seconds(1);
    EXPECT_TRUE(events.empty()) << "settling on the road is no drive";
    const Vec3 start = transform("/Car").position();
    input().set_axis("Vertical", 1);
    // The top speed is sampled after each frame of throttle, to be held against the one in the
    // report.
    float top = 0;
    for (int f = 0; f < 60; ++f) {
        frames(1);
        top = std::max(top, car().myspeed);
    }
    input().set_axis("Vertical", 0);
    // Coasts until the report arrives, with 600 frames, or ten seconds, as the limit so that a
    // missing report fails the test instead of hanging it.
    for (int f = 0; f < 600 && events.empty(); ++f)
        frames(1);
    // Has to be an ASSERT, since the next line reads the first event.
    ASSERT_EQ(events.size(), 1u);
    const ReportedEvent& e = events[0];
    EXPECT_EQ(e.type, "car_drive");
    EXPECT_EQ(std::get<std::string>(e.fields.at("car")), "Car");
    const Vec3 end = transform("/Car").position();
    EXPECT_GT(end.z - start.z, 10) << "it went somewhere";
    // The car drove straight, so the reported path may differ from the straight line between start
    // and end by no more than 5 %.
    EXPECT_NEAR(e.number("distance"), distance(start, end), 0.05 * distance(start, end));
    EXPECT_NEAR(e.number("top_speed"), top, 0.5);
    ASSERT_TRUE(e.where);
    EXPECT_TRUE(near(*e.where, end, 0.05f));
}

} // namespace
} // namespace hc::test
