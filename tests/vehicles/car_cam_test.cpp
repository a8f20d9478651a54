// The chase camera (settling behind its target, the shorter way round, the line of sight, the
// switch) and the tyre spinner.

#include "vehicle_world.hpp"
#include "vehicles/car_cam.hpp"
#include "vehicles/rotate_tryes.hpp"

namespace hc::test {
namespace {

// A target turned 90 degrees, a wall 3 m behind its raised pivot on layer "Buildings", and the
// camera; `cam` goes into the CarCam's fields.
std::string cam_scene(const std::string& cam, const std::string& camera_rotation = "[0, 0, 0]") {
    return R"({"objects": [
        {"name": "Target", "position": [0, 0, 0], "rotation": [0, 90, 0]},
        {"name": "Wall", "layer": "Buildings", "position": [-3, 1, 0],
         "components": [{"type": "BoxCollider", "fields": {"size": [0.2, 10, 10]}}]},
        {"name": "Camera", "rotation": )" +
           camera_rotation + R"(,
         "components": [{"type": "CarCam", "fields": {"target": "/Target")" +
           cam + R"(}}]}]})";
}

class ChaseCamera : public VehicleWorld {
protected:
    Transform& cam() { return transform("/Camera"); }
};

TEST_F(ChaseCamera, SettlesBehindAndAboveItsTargetWhenTheWayIsClear) {
    world.load(cam_scene(""));
    seconds(5);
    const Vec3 e = cam().euler_angles();
    EXPECT_NEAR(e.x, 20, 0.05f) << "pitched down by Angle";
    EXPECT_NEAR(e.y, 90, 0.05f);
    EXPECT_NEAR(e.z, 0, 1e-3f);
    // 5 m back along its own view from 1 m above the target: the empty mask sees no wall.
    const Vec3 back = cam().rotation() * Vec3::back();
    EXPECT_TRUE(near(cam().position(), Vec3{0, 1, 0} + back * 5, 1e-3f));
}

TEST_F(ChaseCamera, ComesInFrontOfAWallOnItsMask) {
    world.load(cam_scene(R"(, "lineOfSightMask": 8192, "Angle": 0)")); // the Buildings layer
    seconds(5);
    // Looking along +x from 1 m up, the wall's face is 2.9 m behind the pivot.
    EXPECT_TRUE(near(cam().position(), {-2.9f, 1, 0}, 1e-3f));
}

TEST_F(ChaseCamera, TurnsTheShorterWayRoundAndHoldsStillWhileSwitched) {
    world.load(cam_scene("", "[0, 300, 0]"));
    frames(1);
    const float yaw = cam().euler_angles().y;
    EXPECT_GT(yaw, 300) << "from 300 towards 90 through 360, not back through 180";

    component<CarCam>("/Camera").Switch = true;
    const Vec3 at = cam().position();
    const Quat facing = cam().rotation();
    frames(30);
    EXPECT_EQ(cam().position(), at);
    EXPECT_TRUE(cam().rotation() == facing);
}

TEST(TyreSpinner, TurnsEachTyreAboutItsOwnAxis) {
    TestWorld world;
    register_vehicle_types();
    world.load(R"({"objects": [{"name": "Display", "rotation": [0, 0, 90],
        "components": [{"type": "rotate_tryes", "fields": {"trye_speed": 90,
            "tryes": ["/Display/Front", "/Display/Back", null]}}],
        "children": [{"name": "Front", "rotation": [0, 45, 0]}, {"name": "Back"}]}]})");
    world.seconds(1);
    EXPECT_TRUE(world.object("/Display/Front").transform().local_rotation() ==
                Quat::euler(0, 45, 0) * Quat::euler(90, 0, 0));
    EXPECT_TRUE(world.object("/Display/Back").transform().local_rotation() ==
                Quat::euler(90, 0, 0));
}

} // namespace
} // namespace hc::test
