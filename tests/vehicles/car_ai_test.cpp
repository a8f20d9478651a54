// The city car: reaching path nodes, facing the next node when placed, the force model's
// braking, falling and turning cases, the horn chain while braking, the front sensor, and the
// player's steering ramp.

#include "npc/npc_types.hpp"
#include "platform/core/time.hpp"
#include "vehicle_world.hpp"
#include "vehicles/main_car_ai_script.hpp"

#include <cmath>

namespace hc::test {
namespace {

// A car over empty space (no wheels, so its contact flags are what a test sets) and a path of
// three nodes along +z at x = 0.
std::string car_scene(bool mission, bool gravity = true) {
    return R"({"objects": [
        {"name": "Path", "id": "path", "components": [{"type": "Path_maker"}], "children": [
            {"name": "N0", "position": [0, 0, 10]}, {"name": "N1", "position": [0, 0, 20]},
            {"name": "N2", "position": [10, 0, 30]}]},
        {"name": "Car", "position": [0, 0, 0], "children": [
            {"name": "Seat", "id": "seat", "children": [{"name": "Hero"}]}], "components": [
            {"type": "Rigidbody", "fields": {"mass": 100, "use_gravity": )" +
           std::string(gravity ? "true" : "false") + R"(}},
            {"type": "BoxCollider", "fields": {"size": [1.8, 1, 4]}},
            {"type": "main_car_ai_script", "fields": {"mission_car": )" +
           std::string(mission ? "true" : "false") + R"(, "horsepower": 100, "steering": 40,
                "tireGrip": 50, "player_steering": 60, "path_ref": "#path",
                "car_sit_transform": "#seat"}}]}]})";
}

class CityCar : public VehicleWorld {
protected:
    CityCar() {
        static const bool registered = [] {
            register_npc_types();
            return true;
        }();
        (void)registered;
    }
    main_car_ai_script& car() { return component<main_car_ai_script>("/Car"); }
    Rigidbody& body() { return component<Rigidbody>("/Car"); }
    // A traffic car placed on node `node` of the path and enabled.
    void place(int node) {
        world.load(car_scene(false, false));
        frames(1); // set-up sends it to the pool
        ASSERT_FALSE(object("/Car").active_self());
        car().currentnode = node;
        object("/Car").set_active(true);
    }
};

TEST_F(CityCar, ANodeIsReachedBelowThreeUnitsAndTheLoopClosesAfterTheLastNode) {
    struct Case {
        int node;
        float ahead, aside; // where the node lies from the car, in the car's frame
        int next;
    };
    const Case cases[] = {
        {0, 3.0f, 0, 0},
        {0, 2.99f, 0, 1},
        {1, 0.0f, 0, 2},
        {2, 2.99f, 0, 0},
        {2, 3.01f, 0, 2},
        // A node the car has gone past, or that lies well to its side, counts as passed
        // within 8 units (a car would otherwise circle a node inside its turning circle).
        {0, -5.0f, 0, 1},
        {0, 1.0f, 5.0f, 1},
        {0, 4.0f, 4.0f, 0},
        {0, -8.5f, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "node " << c.node << " at " << c.ahead << " ahead, "
                                        << c.aside << " aside");
        place(c.node);
        Transform& t = object("/Car").transform();
        const Vec3 at =
            object("/Path").transform().child(static_cast<std::size_t>(c.node)).position();
        t.set_position(at - t.forward() * c.ahead - t.right() * c.aside);
        car().waypoint_following();
        EXPECT_EQ(car().currentnode, c.next);
    }
}

TEST_F(CityCar, APlacedCarFacesTheNextNodeAndFromTheLastNodeFacesNodeZero) {
    place(2);
    // From the origin node 0 lies straight ahead along +z.
    EXPECT_TRUE(near(object("/Car").transform().forward(), {0, 0, 1}, 1e-4f));
    place(0);
    const Vec3 to_n1 = Vec3{0, 0, 20}.normalized();
    EXPECT_TRUE(near(object("/Car").transform().forward(), to_n1, 1e-4f));
}

TEST_F(CityCar, WithoutDriveARollingCarIsPressedDownAndWithoutContactItFallsUnderDoubleGravity) {
    // Mission cars run the force model with no drive input every frame.
    world.load(car_scene(true, false));
    frames(1);
    car().set_wheel_contacts(true);
    body().set_velocity({0, 0, 5});
    frames(6);
    EXPECT_NEAR(body().velocity().z, 5.0f, 0.05f) << "no forward push while braking";
    EXPECT_LT(body().velocity().y, -0.5f) << "pressed onto the road in proportion to its speed";

    world.load(car_scene(true, true));
    frames(1);
    const float before = body().velocity().y;
    seconds(1);
    // The extra gravity is a force given once a frame, so it counts frames, not physics steps.
    const float frames_per_step = 60 * world.runtime().time().fixed_delta_time();
    EXPECT_NEAR(body().velocity().y - before, -9.81f * (1 + frames_per_step), 0.3f);
}

TEST_F(CityCar, AStandingCarDoesNotTurnWhateverItsSteering) {
    world.load(car_scene(true, false));
    frames(1);
    car().set_wheel_contacts(true);
    const Quat start = object("/Car").transform().rotation();
    car().inputX = 1;
    car().force_model(1 / 60.0f);
    EXPECT_TRUE(near(object("/Car").transform().rotation() * Vec3::forward(),
                     start * Vec3::forward(), 1e-6f));
    body().set_velocity({0, 0, 10});
    frames(1);
    car().inputX = 1;
    car().force_model(1 / 60.0f);
    EXPECT_FALSE(near(object("/Car").transform().rotation() * Vec3::forward(),
                      start * Vec3::forward(), 1e-4f))
        << "moving, it turns";
}

TEST_F(CityCar, ABrakingCarHonksAtOneSixEighteenAndTwentyThreeSeconds) {
    place(0);
    const float start = world.runtime().time().time();
    car().BrakeApply();
    std::vector<float> at;
    for (int i = 0; i < 60 * 25; ++i) {
        const std::size_t before = events.size();
        frames(1);
        for (std::size_t k = before; k < events.size(); ++k)
            if (events[k].type == "horn")
                at.push_back(world.runtime().time().time() - start);
    }
    const float expected[] = {1, 6, 18, 23};
    ASSERT_EQ(at.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(at[k], expected[k], 0.05f) << k;
    EXPECT_TRUE(object("/Car").active_self());
}

TEST_F(CityCar, TheHornChainEndsWhenTheWayClearsAndThePlayerDrivingIgnoresTheSensor) {
    place(0);
    car().BrakeApply();
    seconds(1.5);
    car().No_Brake();
    seconds(20);
    std::size_t horns = 0;
    for (const ReportedEvent& e : events)
        horns += e.type == "horn" ? 1u : 0u;
    EXPECT_EQ(horns, 1u);

    car().check_player = true;
    car().BrakeApply();
    EXPECT_FALSE(car().isbrake);
    car().isbrake = true;
    car().No_Brake();
    EXPECT_TRUE(car().isbrake);
}

TEST_F(CityCar, AnObstacleThatLeavesTheWorldInsideTheSensorLetsTheCarGoOn) {
    // A parked car with its front sensor, and another car standing in it.
    world.load(R"({"objects": [
        {"name": "Car", "components": [
            {"type": "Rigidbody", "fields": {"mass": 100, "use_gravity": false}},
            {"type": "BoxCollider", "fields": {"size": [1.8, 1, 4]}},
            {"type": "main_car_ai_script", "fields": {"mission_car": true}}], "children": [
            {"name": "Sensor", "position": [0, 0, 4.6], "components": [
                {"type": "BoxCollider", "fields": {"is_trigger": true, "size": [1.6, 1.2, 4]}},
                {"type": "front_sensor_trigger"}]}]},
        {"name": "Other", "tag": "AI_Cars", "position": [0, 0, 5], "components": [
            {"type": "Rigidbody", "fields": {"is_kinematic": true}},
            {"type": "BoxCollider", "fields": {"size": [1.8, 1, 4]}}]}]})");
    frames(3);
    ASSERT_TRUE(car().isbrake);
    // Back to the pool: the world drops the pair without an exit.
    object("/Other").set_active(false);
    frames(3);
    EXPECT_FALSE(car().isbrake);
}

TEST_F(CityCar, ThePlayersSteeringRampsToFullInTwentyFramesAndDropsAtOnceOnRelease) {
    world.load(car_scene(true, false));
    frames(1);
    car().check_player = true;
    input().press("Left");
    frames(19);
    EXPECT_GT(car().car_speed_axis, -1.0f);
    frames(1);
    EXPECT_NEAR(car().car_speed_axis, -1.0f, 1e-3f);
    EXPECT_NEAR(car().inputX, car().car_speed_axis * 60 * 0.03f, 1e-5f);
    EXPECT_EQ(car().steering, 60.0f) << "the player's tuning";
    input().release("Left");
    frames(1);
    EXPECT_EQ(car().car_speed_axis, 0.0f);
    EXPECT_EQ(car().inputX, 0.0f);
}

TEST_F(CityCar, ACarThePlayerHasLeftReadsNoButtons) {
    world.load(car_scene(true, false));
    frames(1);
    car().check_player = true;
    input().press("Race");
    input().press("Left");
    frames(2);
    EXPECT_EQ(car().inputY, 1.0f) << "the player in the seat drives";
    object("/Car/Seat/Hero").transform().set_parent(nullptr);
    frames(2);
    EXPECT_TRUE(car().check_player) << "it stays in player mode";
    EXPECT_EQ(car().inputY, 0.0f);
    EXPECT_EQ(car().inputX, 0.0f);
}

} // namespace
} // namespace hc::test
