// The follow camera rig: look input and the frozen game, tilt limits, smoothing, follow phases,
// auto-targeting, the vehicle view with its line of sight, the pointer lock and the look hint.

#include "platform/physics/rigidbody.hpp"
#include "player/free_look_cam.hpp"
#include "player/player_tps_controller.hpp"
#include "rig_world.hpp"

#include <cmath>
#include <limits>
#include <vector>

namespace hc {
namespace {

using UpdateType = AbstractTargetFollower::UpdateType;

// A rig with a pivot and a camera below it; `fields` go to the FreeLookCam, `more` are further
// root objects (each starting with a comma).
std::string rig_scene(const std::string& fields, const std::string& more = "") {
    return R"({"objects": [{"name": "Rig", "components": [{"type": "FreeLookCam", "fields": {)" +
           fields + R"(}}], "children": [{"name": "Pivot", "rotation": [10, 0, 0], "children": [
               {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -5],
                "components": [{"type": "Camera"}]}]}]})" +
           more + "]}";
}

class CameraRig : public test::RigWorld {
protected:
    ~CameraRig() override { Player_Tps_Controller::switch_camera_towards_car = false; }
    FreeLookCam& rig() { return component<FreeLookCam>("/Rig"); }
    Vec3 rig_position() { return object("/Rig").transform().position(); }
};

TEST_F(CameraRig, CreationFindsCameraAndPivotAndTheFirstRigStaysTheInstance) {
    world.load(rig_scene(R"("m_AutoTargetPlayer": false)",
                         R"(, {"name": "Spare", "components": [{"type": "FreeLookCam"}]})"));
    FreeLookCam& r = rig();
    EXPECT_EQ(r.m_Cam.get(), &object("/Rig/Pivot/Camera").transform());
    EXPECT_EQ(r.m_Pivot.get(), &object("/Rig/Pivot").transform());
    EXPECT_NEAR(r.m_PivotEulers.x, 10, 1e-3f);
    EXPECT_TRUE(r.m_PivotTargetRot == Quat::euler(10, 0, 0));
    EXPECT_EQ(FreeLookCam::cam_script.get(), &r);
    // A rig without a camera below it has no pivot; it still runs without one.
    EXPECT_FALSE(component<FreeLookCam>("/Spare").m_Pivot);
    input().set_axis("Mouse X", 1);
    world.frames(3);
}

TEST_F(CameraRig, LookInputIsIgnoredOnlyWhileTimeStandsStill) {
    world.load(rig_scene(R"("m_AutoTargetPlayer": false, "m_TurnSmoothing": 0)"));
    FreeLookCam& r = rig();
    input().set_axis("Mouse X", 2);
    input().set_axis("Mouse Y", -4);
    struct Case {
        float time_scale;
        bool looks;
    };
    const Case cases[] = {
        {0, false}, {std::numeric_limits<float>::denorm_min(), true}, {1e-6f, true}, {1, true}};
    for (const Case& c : cases) {
        r.m_LookAngle = 0;
        r.m_TiltAngle = 0;
        object("/Rig").transform().set_local_rotation(Quat::identity());
        set_time_scale(c.time_scale);
        world.frames(1);
        SCOPED_TRACE(c.time_scale);
        EXPECT_FLOAT_EQ(r.m_LookAngle, c.looks ? 3.0f : 0.0f);
        EXPECT_FLOAT_EQ(r.m_TiltAngle, c.looks ? 6.0f : 0.0f);
        EXPECT_NEAR(object("/Rig").transform().euler_angles().y, c.looks ? 3.0f : 0.0f, 1e-3f);
    }
}

TEST_F(CameraRig, TiltNeverLeavesItsLimits) {
    world.load(rig_scene(R"("m_AutoTargetPlayer": false, "m_TurnSmoothing": 0)"));
    FreeLookCam& r = rig();
    struct Case {
        bool auto_return;
        float y;
        float tilt;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        // Turning: tilt -= y * 1.5 within [-45, 75].
        {false, 10, -15},
        {false, -10, 15},
        {false, 100, -45},
        {false, -100, 75},
        {false, nan, 0}, // garbage input is no input
        {false, inf, 0},
        // Springing back: the input is the fraction of the way to a limit.
        {true, 0.5f, -22.5f},
        {true, -0.5f, 37.5f},
        {true, 3, -45},
        {true, -3, 75},
        {true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.auto_return << " " << c.y);
        r.m_VerticalAutoReturn = c.auto_return;
        r.m_TiltAngle = 0;
        input().set_axis("Mouse Y", c.y);
        world.frames(1);
        EXPECT_FLOAT_EQ(r.m_TiltAngle, c.tilt);
        EXPECT_TRUE(object("/Rig/Pivot").transform().local_rotation() == Quat::euler(c.tilt, 0, 0));
    }
    // Held input piles up against the limit and stays there.
    r.m_VerticalAutoReturn = false;
    input().set_axis("Mouse Y", -20);
    for (int i = 0; i < 30; ++i) {
        world.frames(1);
        ASSERT_GE(r.m_TiltAngle, -45);
        ASSERT_LE(r.m_TiltAngle, 75);
    }
    EXPECT_FLOAT_EQ(r.m_TiltAngle, 75);
}

TEST_F(CameraRig, SmoothingTurnsPartOfTheWayEachFrame) {
    // A rate of 6 per second over a 1/60 s frame: a tenth of the way.
    world.load(rig_scene(R"("m_AutoTargetPlayer": false, "m_TurnSmoothing": 6)"));
    input().set_axis("Mouse X", 60); // a target 90 degrees round
    world.frames(1);
    EXPECT_NEAR(object("/Rig").transform().euler_angles().y, 9.0f, 0.01f);
    EXPECT_FLOAT_EQ(rig().m_LookAngle, 90);
}

TEST_F(CameraRig, FollowsOnlyInThePhaseItIsSetTo) {
    // Speed 6 over a 1/60 s frame moves a tenth of the way to the target 6 units off.
    const std::string hero = R"(, {"name": "Hero", "tag": "Player", "position": [6, 0, 0]})";
    struct Case {
        const char* type;
        float after_frame;
        float after_manual;
    };
    const Case cases[] = {
        {"FixedUpdate", 0.0f, 0.0f}, // the first frame is shorter than a physics step
        {"LateUpdate", 0.6f, 0.6f},
        {"ManualUpdate", 0.0f, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        world.load(
            rig_scene(std::string(R"("m_MoveSpeed": 6, "m_UpdateType": ")") + c.type + "\"", hero));
        world.frames(1);
        EXPECT_NEAR(rig_position().x, c.after_frame, 1e-4f);
        rig().ManualUpdate();
        EXPECT_NEAR(rig_position().x, c.after_manual, 1e-4f);
    }
    // In the physics step the step is the frame time: 0.12 of the way after the second frame.
    world.load(rig_scene(R"("m_MoveSpeed": 6)", hero));
    world.frames(2);
    EXPECT_NEAR(rig_position().x, 0.72f, 1e-4f);
}

TEST_F(CameraRig, FollowFractionIsClampedToTheWayThere) {
    const std::string hero = R"(, {"name": "Hero", "tag": "Player", "position": [6, 0, 0]})";
    for (float speed : {1000.0f, 60.0f, -5.0f, 0.0f}) {
        SCOPED_TRACE(speed);
        world.load(rig_scene(
            R"("m_UpdateType": "LateUpdate", "m_MoveSpeed": )" + std::to_string(speed), hero));
        world.frames(2);
        EXPECT_NEAR(rig_position().x, speed > 0 ? 6.0f : 0.0f, 1e-4f);
    }
}

TEST_F(CameraRig, AutoTargetingSearchesEveryStepUntilAPlayerIsThere) {
    world.load(rig_scene(R"("m_UpdateType": "LateUpdate", "m_MoveSpeed": 1000)"));
    world.frames(10);
    EXPECT_FALSE(rig().Target());
    EXPECT_TRUE(rig_position() == Vec3{});

    GameObject& hero = scene().create_object("Hero");
    hero.transform().set_position({3, 0, 0});
    hero.set_tag("Player");
    world.frames(1);
    EXPECT_EQ(rig().Target().get(), &hero.transform());
    EXPECT_TRUE(rig_position() == Vec3(3, 0, 0));

    // The target switched off: the next active "Player" takes over.
    GameObject& other = scene().create_object("Other");
    other.transform().set_position({-3, 0, 0});
    other.set_tag("Player");
    hero.set_active(false);
    world.frames(1);
    EXPECT_EQ(rig().Target().get(), &other.transform());
    EXPECT_TRUE(rig_position() == Vec3(-3, 0, 0));

    // Cleared by the player component (no target): found again at the next step.
    rig().SetTarget(nullptr);
    world.frames(1);
    EXPECT_EQ(rig().Target().get(), &other.transform());
}

TEST_F(CameraRig, WithoutAutoTargetingAMissingTargetStaysMissing) {
    world.load(rig_scene(R"("m_AutoTargetPlayer": false, "m_UpdateType": "LateUpdate")",
                         R"(, {"name": "Hero", "tag": "Player", "position": [3, 0, 0]})"));
    world.frames(5);
    EXPECT_FALSE(rig().Target());
    EXPECT_TRUE(rig_position() == Vec3{});
}

TEST_F(CameraRig, StartTakesThePlayerAndItsBody) {
    world.load(rig_scene("", R"(, {"name": "Hero", "tag": "Player", "components": [
        {"type": "Rigidbody", "fields": {"is_kinematic": true, "use_gravity": false}}]})"));
    world.frames(1);
    EXPECT_EQ(rig().Target().get(), &object("/Hero").transform());
    EXPECT_EQ(rig().targetRigidbody.get(), object("/Hero").get_component<Rigidbody>());
}

// The vehicle view behind a car at (0, 0, 10) facing +z: look point (0, 1, 10), the camera
// straight back along -z. A wall on "Buildings" has its near face 3 units behind the look point.
std::string car_scene(const std::string& mask, const std::string& car_rotation = "[0, 0, 0]") {
    return rig_scene(R"("m_AutoTargetPlayer": false, "m_Target": "#car", "Angle": 0,
                        "lineOfSightMask": )" +
                         mask,
                     R"(, {"name": "Car", "id": "car", "position": [0, 0, 10], "rotation": )" +
                         car_rotation + R"(},
                        {"name": "Wall", "layer": "Buildings", "position": [0, 1, 6.5],
                         "components": [{"type": "BoxCollider", "fields": {"size": [4, 4, 1]}}]})");
}

TEST_F(CameraRig, VehicleViewIsPulledInByAWallOnTheMaskOnly) {
    const int buildings = 1 << 13;
    const int vehicles = 1 << 14;
    struct Case {
        int mask;
        float reach;
    };
    const Case cases[] = {{0, 5}, {buildings, 3}, {vehicles, 5}, {buildings | vehicles, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        world.load(car_scene(std::to_string(c.mask)));
        Player_Tps_Controller::switch_camera_towards_car = true;
        for (int i = 0; i < 5; ++i) {
            world.frames(1);
            ASSERT_NEAR(rig_position().z, 10 - c.reach, 1e-3f);
            ASSERT_NEAR(rig_position().y, 1, 1e-3f);
        }
        EXPECT_TRUE(object("/Rig/Pivot").transform().local_rotation() == Quat::identity());
    }
}

TEST_F(CameraRig, VehicleViewSwingsBehindTheCarTheShortWayRound) {
    world.load(car_scene("0", "[0, -10, 0]"));
    FreeLookCam& r = rig();
    r.Angle = 20;
    Player_Tps_Controller::switch_camera_towards_car = true;
    world.frames(1);
    // From yaw 0 towards 350: downwards through 359, not up through 180.
    const float first_yaw = object("/Rig").transform().euler_angles().y;
    EXPECT_GT(first_yaw, 340);
    EXPECT_LT(first_yaw, 360);
    world.seconds(4);
    const Transform& t = object("/Rig").transform();
    EXPECT_NEAR(t.euler_angles().x, 20, 0.05f);
    EXPECT_NEAR(t.euler_angles().y, 350, 0.05f);
    EXPECT_NEAR(distance(t.position(), Vec3(0, 1, 10)), 5, 1e-3f);
    // Behind and above: the rig's forward points at the look point.
    EXPECT_NEAR(dot((Vec3(0, 1, 10) - t.position()).normalized(), t.forward()), 1, 1e-4f);
}

TEST_F(CameraRig, PointerLockFollowsTheRig) {
    world.load(rig_scene(R"("m_AutoTargetPlayer": false, "m_LockCursor": true)"));
    EXPECT_TRUE(input().cursor_locked());
    EXPECT_FALSE(input().cursor_visible());

    // Something freed the pointer; releasing the first button takes it back.
    input().set_cursor(false, true);
    input().press_mouse_button(0);
    world.frames(1);
    EXPECT_FALSE(input().cursor_locked());
    input().release_mouse_button(0);
    world.frames(1);
    EXPECT_TRUE(input().cursor_locked());
    EXPECT_FALSE(input().cursor_visible());

    rig().set_enabled(false);
    EXPECT_FALSE(input().cursor_locked());
    EXPECT_TRUE(input().cursor_visible());

    input().set_cursor(true, false);
    world.load(rig_scene(R"("m_AutoTargetPlayer": false)"));
    EXPECT_FALSE(input().cursor_locked());
    EXPECT_TRUE(input().cursor_visible());
}

TEST_F(CameraRig, FirstLookDuringTheTutorialHidesTheHintOnce) {
    fakes.tutorial = true;
    const std::vector<std::int32_t>& steps = fakes.tutorial_steps;
    const std::string scene =
        rig_scene(R"("m_AutoTargetPlayer": false, "rotate_cam_guide": "#guide")",
                  R"(, {"name": "Guide", "id": "guide"})");

    world.load(scene);
    input().set_axis("Mouse Y", 1); // tilting alone is not looking round
    world.frames(2);
    EXPECT_TRUE(object("/Guide").active_self());
    input().set_axis("Mouse X", 0.5f);
    world.frames(3);
    EXPECT_FALSE(object("/Guide").active_self());
    EXPECT_EQ(steps, std::vector<std::int32_t>{4});

    fakes.tutorial = false;
    world.load(scene);
    world.frames(2);
    EXPECT_TRUE(object("/Guide").active_self());
    EXPECT_EQ(steps.size(), 1u);
}

} // namespace
} // namespace hc
