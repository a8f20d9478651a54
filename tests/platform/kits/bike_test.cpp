/*
 * Rides, steers, hands over and films two bikes in a small scene built from JSON. The fixture
 * loads the scene into a fresh KitsWorld for each test and looks up the components. Tests then set
 * scripted input or component fields, step the world by frames or seconds, and read back speeds,
 * transforms and control flags. Input reaches a bike only when the world is stepped, so a step
 * stands between a press and the check of its effect.
 */
#include "kits_world.hpp"
#include "platform/kits/bike_camera.hpp"
#include "platform/kits/bike_controller.hpp"

#include <gtest/gtest.h>

namespace hc::test {
namespace {

// Two bikes side by side facing +z, each with a rider figure and a camera view; a bike camera.
constexpr const char* kBikes = R"({"objects": [
    {"name": "Bike0", "position": [0, 0, 0], "components": [{"type": "BikeController", "fields": {
        "this_Bike": 0, "driver": "/Bike0/Rider", "max_speed": 10, "acceleration": 5,
        "brake_deceleration": 20, "coast_deceleration": 1,
        "settings": {"camera_views": ["/Bike0/View"], "rider": "/Bike0/Rider"}}}],
     "children": [{"name": "Rider", "position": [0, 1, 0]}, {"name": "View", "position": [0, 3, -6]}]},
    {"name": "Bike1", "position": [10, 0, 0], "components": [{"type": "BikeController", "fields": {
        "this_Bike": 1, "driver": "/Bike1/Rider",
        "settings": {"camera_views": ["/Bike1/View", "/Bike1/Side"], "rider": "/Bike1/Rider"}}}],
     "children": [{"name": "Rider", "position": [0, 1, 0]}, {"name": "View", "position": [0, 2, -5]},
                  {"name": "Side", "position": [4, 1, 0], "rotation": [0, -90, 0]}]},
    {"name": "BikeCam", "components": [{"type": "BikeCamera", "fields": {"distance": 4, "height": 2, "look_height": 0}}]}
]})";

// The pointers refer to components that live in the scene of w. They are valid only while their
// objects exist, so bike1 must not be used once a test has destroyed Bike1.
struct BikeTest : ::testing::Test {
    void SetUp() override {
        w.load(kBikes);
        bike0 = w.object("/Bike0").get_component<BikeController>();
        bike1 = w.object("/Bike1").get_component<BikeController>();
        cam = w.object("/BikeCam").get_component<BikeCamera>();
    }
    KitsWorld w;
    BikeController* bike0 = nullptr;
    BikeController* bike1 = nullptr;
    BikeCamera* cam = nullptr;
};

TEST_F(BikeTest, SceneDataGivesNumberRiderAndSettings) {
    EXPECT_EQ(bike1->this_Bike, 1);
    EXPECT_EQ(bike1->driver.get(), &w.object("/Bike1/Rider"));
    ASSERT_EQ(bike1->settings.camera_views.size(), 2u);
    EXPECT_EQ(bike1->settings.camera_views[1].get(), &w.object("/Bike1/Side").transform());
    EXPECT_EQ(bike1->settings.rider.get(), &w.object("/Bike1/Rider").transform());
    EXPECT_FALSE(bike1->activeControl);
}

TEST_F(BikeTest, OnlyTheControlledBikeRidesOnThrottleUpToItsTopSpeed) {
    bike0->activeControl = true;
    w.input->set_axis("Vertical", 1);
    w.seconds(1);
    // One second at an acceleration of 5 gives 5 m/s. The tolerance of 0.11 is worth about 0.02 s
    // of acceleration, enough for a step more or less.
    EXPECT_NEAR(bike0->speed(), 5, 0.11f);
    // Constant acceleration from rest covers 0.5 * 5 * 1 = 2.5 m, and the bound of 2 leaves room
    // for stepping in frames.
    EXPECT_GT(w.object("/Bike0").transform().position().z, 2);
    EXPECT_EQ(w.object("/Bike1").transform().position(), Vec3(10, 0, 0)) << "not ridden";
    // Uncapped, four seconds in all would reach 20 m/s; the cap of 10 is hit after two.
    w.seconds(3);
    EXPECT_FLOAT_EQ(bike0->speed(), 10) << "capped at max_speed";

    // Braking stops it within half a second at 20 m/s2; then it stays put.
    w.input->press("Brake");
    // The throttle axis is still at 1 here, so the brake has to win over it.
    w.seconds(0.6);
    EXPECT_EQ(bike0->speed(), 0);
    const Vec3 stopped = w.object("/Bike0").transform().position();
    w.seconds(0.5);
    EXPECT_EQ(w.object("/Bike0").transform().position(), stopped);

    // Disabling the controller parks the bike.
    w.input->release("Brake");
    // With the brake off, the axis that is still held pulls the bike away again.
    w.seconds(0.5);
    EXPECT_GT(bike0->speed(), 0);
    bike0->set_enabled(false);
    // Disabling clears the speed at once, without a frame in between. The throttle is still held,
    // so the later check shows that a disabled bike ignores it.
    EXPECT_EQ(bike0->speed(), 0);
    w.seconds(0.5);
    EXPECT_EQ(bike0->speed(), 0);
}

TEST_F(BikeTest, SteeringTurnsTheWayOfTheStickAndOnlyWhileRolling) {
    bike0->activeControl = true;
    w.input->set_axis("Horizontal", 1);
    w.seconds(0.5);
    EXPECT_EQ(w.object("/Bike0").transform().forward(), Vec3::forward()) << "standing still";
    // The vertical axis stays at 0 in this test, so the button alone has to get the bike rolling.
    w.input->press("Race"); // the throttle button
    w.seconds(1);
    const Vec3 f = w.object("/Bike0").transform().forward();
    EXPECT_GT(f.x, 0.05f) << "turned right, towards +x";
    // Steering only yaws the bike; its nose neither rises nor dips.
    EXPECT_NEAR(f.y, 0, 1e-5f);
    // The "Left" button overrides the stick.
    w.input->press("Left");
    w.seconds(2);
    EXPECT_LT(w.object("/Bike0").transform().forward().x, f.x);
    // The horizontal axis is still 1, so without the override this would read +1.
    EXPECT_FLOAT_EQ(bike0->steer(), -1);
}

TEST_F(BikeTest, SwitcherFindsBikesByNumberAndHandsOverControl) {
    BikeSwitcher& s = *w.bikes;
    EXPECT_EQ(s.bike_count(), 2u);
    EXPECT_EQ(s.find(1), bike1);
    EXPECT_EQ(s.find(7), nullptr);
    s.set_current_bike(1);
    EXPECT_EQ(s.current(), bike1);

    EXPECT_TRUE(s.switch_to(0));
    EXPECT_EQ(s.current_bike(), 0);
    EXPECT_TRUE(bike0->activeControl && bike0->enabled());
    // Control and the enabled state change together: the bike left behind loses both, and the one
    // taken over gets both.
    EXPECT_FALSE(bike1->activeControl || bike1->enabled());
    EXPECT_TRUE(s.switch_to(1));
    EXPECT_FALSE(bike0->activeControl || bike0->enabled());
    EXPECT_TRUE(bike1->activeControl && bike1->enabled());
    EXPECT_FALSE(s.switch_to(5));
    EXPECT_EQ(s.current_bike(), 1) << "an unknown number changes nothing";

    w.scene().destroy(w.object("/Bike1"));
    // The frame lets the destruction take effect. Bike 1 was the current one, so current() turns
    // null instead of pointing at a dead component.
    w.frames(1);
    EXPECT_EQ(s.current(), nullptr);
    EXPECT_EQ(s.bike_count(), 1u);
    // A copy of a bike joins under its own number.
    GameObject& copy = w.scene().instantiate(w.object("/Bike0"));
    // The copy starts with the 0 of Bike0. Its number is changed after it was instantiated, so
    // find has to go by the field's present value.
    copy.get_component<BikeController>()->this_Bike = 3;
    EXPECT_EQ(s.find(3), copy.get_component<BikeController>());
}

TEST_F(BikeTest, CameraFollowsItsTargetFromBehindOrSitsAtTheChosenView) {
    cam->target = &w.object("/Bike1").transform();
    cam->rider = bike1->settings.rider;
    cam->camera_views = bike1->settings.camera_views;
    w.frames(1);
    Transform& c = w.object("/BikeCam").transform();
    // Bike1 stands at x = 10 facing +z, so a distance of 4 behind gives z = -4, and the height of
    // 2 gives y.
    EXPECT_EQ(c.position(), Vec3(10, 2, -4));
    // Looking at the rider, one metre above the bike.
    EXPECT_EQ(c.forward(), (Vec3(10, 1, 0) - Vec3(10, 2, -4)).normalized());

    // Turned round, the camera swings round behind it.
    w.object("/Bike1").transform().set_euler_angles({0, 180, 0});
    w.frames(1);
    EXPECT_EQ(c.position(), Vec3(10, 2, 4));

    cam->switch_view = true;
    w.frames(1);
    // View is a child of the bike and turned with it: its local (0, 2, -5) is now (10, 2, 5) in
    // the world.
    EXPECT_EQ(c.position(), w.object("/Bike1/View").transform().position());
    cam->next_view();
    w.frames(1);
    EXPECT_EQ(cam->view_index(), 1);
    EXPECT_EQ(c.position(), w.object("/Bike1/Side").transform().position());
    // At a chosen view the camera takes over the view's rotation too, instead of looking at the
    // rider.
    EXPECT_EQ(c.rotation(), w.object("/Bike1/Side").transform().rotation());
    cam->next_view();
    EXPECT_EQ(cam->view_index(), 0) << "wraps round";

    // Fewer views after a switch of bikes: the index is brought back into range.
    cam->next_view();
    // The index is 1 at this point, while Bike0 has a single view, so only index 0 is valid after
    // the change.
    cam->camera_views = bike0->settings.camera_views;
    cam->target = &w.object("/Bike0").transform();
    w.frames(1);
    EXPECT_EQ(c.position(), w.object("/Bike0/View").transform().position());
}

TEST_F(BikeTest, CameraWithoutTargetStaysWhereItIs) {
    w.object("/BikeCam").transform().set_position({1, 2, 3});
    w.frames(2);
    EXPECT_EQ(w.object("/BikeCam").transform().position(), Vec3(1, 2, 3));
}

} // namespace
} // namespace hc::test
