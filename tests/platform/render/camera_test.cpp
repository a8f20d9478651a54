/*
 * Checks the camera's conversions between world and screen space, its view planes, the choice of
 * the main camera and the limits on its scene fields. Most tests pose a camera in code through the
 * fixture and compare its answers with values worked out by hand for one screen size; the main
 * camera and field limit tests load scene text instead. A screen point holds pixels in x and y and
 * the depth along the view direction in z, so a projected point can be fed straight back into the
 * inverse.
 */
#include "platform/render/camera.hpp"
#include "platform/render/render_types.hpp"
#include "support/test_world.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace hc::test {
namespace {

// Compares axis by axis with one tolerance, which therefore covers pixels in x and y and world
// units of depth in z when the vectors are screen points.
void expect_near(Vec3 a, Vec3 b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

class CameraTest : public ::testing::Test {
protected:
    // Registration comes before any test loads scene text that names "Camera". The pixel values
    // below rest on this size: the centre is (400, 300) and the aspect 4/3.
    void SetUp() override {
        register_render_types();
        world.runtime().settings().set_screen_size(800, 600);
    }
    // Angles are in degrees. The near and far planes keep their defaults, so a test that depends
    // on them sets them on the returned camera. The reference is good only until the camera's
    // object is destroyed.
    Camera& camera_at(Vec3 position, Vec3 euler, float fov = 60) {
        GameObject& o = world.scene().create_object("Cam");
        o.transform().set_position(position);
        o.transform().set_euler_angles(euler);
        Camera& c = o.add_component<Camera>();
        c.field_of_view = fov;
        return c;
    }
    TestWorld world;
};

TEST_F(CameraTest, ProjectsKnownPointsToPixelsFromTheBottomLeft) {
    // A camera at the origin looking along +z with a 90 degree vertical view: at depth d the
    // screen spans +-d vertically and +-d * 4/3 horizontally.
    Camera& c = camera_at({}, {}, 90);
    struct Case {
        Vec3 world, screen;
        const char* what;
    };
    // For the last row, depth 15 gives a half width of 15 * 4/3 = 20, so x = -5 lies a quarter of
    // the way to the left edge: 400 - 100 = 300.
    const Case cases[] = {
        {{0, 0, 10}, {400, 300, 10}, "straight ahead is the centre"},
        {{0, 10, 10}, {400, 600, 10}, "top edge"},
        {{0, -10, 10}, {400, 0, 10}, "bottom edge"},
        {{40.0f / 3, 0, 10}, {800, 300, 10}, "right edge"},
        {{-5, 0, 15}, {400 - 5.0f / 20 * 400 * 1.0f, 300, 15}, "left of centre"},
    };
    for (const Case& k : cases)
        expect_near(c.world_to_screen_point(k.world), k.screen, 1e-2f, k.what);
    EXPECT_FLOAT_EQ(c.aspect(), 800.0f / 600.0f);
}

TEST_F(CameraTest, ScreenAndWorldRoundTripFromManyPoses) {
    struct Pose {
        Vec3 position, euler;
        float fov;
    };
    // The poses include looking straight down, a pure 90 degree roll and all three angles at once,
    // where a wrong rotation order or sign would show.
    const Pose poses[] = {
        {{0, 0, 0}, {0, 0, 0}, 60},       {{10, 2, -3}, {0, 90, 0}, 60},
        {{-4, 8, 1}, {30, -45, 0}, 45},   {{0, 50, 0}, {90, 0, 0}, 70},
        {{3, 1, 2}, {-20, 170, 15}, 100}, {{0, 0, 0}, {0, 0, 90}, 30},
    };
    const Vec3 screens[] = {{400, 300, 5}, {0, 0, 1}, {800, 600, 250}, {123, 456, 0.5f}};
    for (const Pose& p : poses) {
        Camera& c = camera_at(p.position, p.euler, p.fov);
        for (Vec3 s : screens) {
            // Unprojecting first lets each case choose its pixel and depth directly; projecting
            // the result must then give the same three numbers.
            const Vec3 w = c.screen_to_world_point(s);
            // The depth is measured along the view direction.
            EXPECT_NEAR(dot(w - p.position, c.transform().forward()), s.z, 1e-3f * s.z);
            // The tolerance grows with depth: 0.5 at depth 250, but never below 0.002 for the near
            // points.
            expect_near(c.world_to_screen_point(w), s, 2e-3f * std::max(1.0f, s.z), "round trip");
        }
        // Each pose has its own camera object; it is destroyed and a frame is run before the next
        // one is made.
        world.scene().destroy(c.game_object());
        world.frames(1);
    }
}

TEST_F(CameraTest, ForwardIsPlusZAndRightIsPlusX) {
    // Turned 90 degrees about y the camera looks along +x; its right is then -z.
    Camera& c = camera_at({}, {0, 90, 0});
    Vec3 ahead = c.world_to_screen_point({10, 0, 0});
    expect_near(ahead, {400, 300, 10}, 1e-3f, "ahead");
    // One unit to the right at depth 10 with a 60 degree view is 1 / 7.70 of the half width, so x
    // lands near 452.
    EXPECT_GT(c.world_to_screen_point({10, 0, -1}).x, 400) << "-z is to the right";
    EXPECT_GT(c.world_to_screen_point({10, 1, 0}).y, 300) << "+y is up";
}

TEST_F(CameraTest, APointBehindTheCameraHasNegativeDepthAndMirroredPlace) {
    Camera& c = camera_at({}, {});
    const Vec3 front = c.world_to_screen_point({2, 1, 10});
    const Vec3 back = c.world_to_screen_point({2, 1, -10});
    EXPECT_LT(back.z, 0);
    // The depth keeps its sign instead of becoming a distance, which is how a caller can tell this
    // point from one in front.
    EXPECT_NEAR(back.z, -10, 1e-4f);
    // Through the centre: the pinhole turns it round both axes.
    EXPECT_NEAR(back.x - 400, -(front.x - 400), 1e-2f);
    EXPECT_NEAR(back.y - 300, -(front.y - 300), 1e-2f);
    // A point in the camera's own plane stays finite.
    const Vec3 beside = c.world_to_screen_point({1, 0, 0});
    EXPECT_TRUE(beside.finite());
    EXPECT_EQ(beside.z, 0);
}

TEST_F(CameraTest, RaysStartOnTheNearPlaneAndPassThroughTheScreenPoint) {
    Camera& c = camera_at({1, 2, 3}, {10, 30, 0});
    // The ray's origin is expected at this depth, not at the camera's position.
    c.near_clip_plane = 0.5f;
    const Vec3 s{200, 450, 0};
    const Ray r = c.screen_point_to_ray(s);
    EXPECT_NEAR(r.direction.magnitude(), 1, 1e-5f);
    EXPECT_NEAR(dot(r.origin - Vec3{1, 2, 3}, c.transform().forward()), 0.5f, 1e-4f);
    const Vec3 far_point = c.screen_to_world_point({s.x, s.y, 40});
    // Stepping by the distance to the far point reaches it only if the direction has unit length
    // and the point really lies on the ray.
    const Vec3 along = r.origin + r.direction * distance(r.origin, far_point);
    expect_near(along, far_point, 1e-3f, "on the ray");
    const Vec3 centre = c.screen_point_to_ray({400, 300, 0}).direction;
    expect_near(centre, c.transform().forward(), 1e-5f, "centre ray is the view direction");
}

TEST_F(CameraTest, ViewPlanesSortBoxesInsideOutsideAndStraddling) {
    Camera& c = camera_at({}, {}, 60);
    c.near_clip_plane = 1;
    c.far_clip_plane = 100;
    // The planes are taken after both clip distances are set, since the near and far rows below
    // depend on 1 and 100.
    const auto planes = c.frustum_planes();
    // Every plane faces the inside: a point straight ahead is on the positive side of all.
    for (const Plane& p : planes)
        EXPECT_GT(p.signed_distance({0, 0, 50}), 0);
    auto box = [](Vec3 centre, float half) {
        return Bounds{centre - Vec3{half, half, half}, centre + Vec3{half, half, half}};
    };
    struct Case {
        Bounds b;
        bool visible;
        const char* what;
    };
    // At depth 20 the view reaches 20 * tan 30 = 11.55 up and 15.4 sideways. The box at y 11.5
    // spans 10.5 to 12.5 and so crosses the top plane. The last box has all its corners outside
    // the view, so testing corners alone would wrongly reject it.
    const Case cases[] = {
        {box({0, 0, 20}, 1), true, "inside"},
        {box({0, 0, -20}, 1), false, "behind"},
        {box({0, 0, 0.2f}, 0.1f), false, "before the near plane"},
        {box({0, 0, 150}, 1), false, "beyond the far plane"},
        {box({0, 0, 100}, 1), true, "straddling the far plane"},
        {box({0, 0, 1}, 0.5f), true, "straddling the near plane"},
        {box({60, 0, 20}, 1), false, "far to the right"},
        {box({0, -40, 20}, 1), false, "far below"},
        {box({0, 11.5f, 20}, 1), true, "straddling the top"},
        {box({0, 0, 0}, 500), true, "enclosing the camera"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(Camera::test_planes_aabb(planes, k.b), k.visible) << k.what;
}

TEST_F(CameraTest, PlanesFollowTheCameraPose) {
    Camera& c = camera_at({5, 0, 5}, {0, 180, 0});
    const auto planes = c.frustum_planes();
    // From z = 5 facing -z, this box lies 18 to 20 units ahead, while the other lies 8 to 10 units
    // behind.
    const Bounds ahead{{4, -1, -15}, {6, 1, -13}}; // looking along -z now
    const Bounds old_ahead{{4, -1, 13}, {6, 1, 15}};
    EXPECT_TRUE(Camera::test_planes_aabb(planes, ahead));
    EXPECT_FALSE(Camera::test_planes_aabb(planes, old_ahead));
}

TEST_F(CameraTest, MainCameraIsTheFirstActiveTaggedObjectWithAnEnabledCamera) {
    // Each object before Main fails exactly one condition, so dropping any single check would pick
    // the wrong object or none.
    world.load(R"({"objects": [
        {"name": "Untagged", "components": [{"type": "Camera"}]},
        {"name": "Inactive", "tag": "MainCamera", "active": false, "components": [{"type": "Camera"}]},
        {"name": "Disabled", "tag": "MainCamera", "components": [{"type": "Camera", "enabled": false}]},
        {"name": "NoCamera", "tag": "MainCamera"},
        {"name": "Main", "tag": "MainCamera", "components": [{"type": "Camera"}]}
    ]})");
    Scene& s = world.scene();
    ASSERT_NE(Camera::main(s), nullptr);
    EXPECT_EQ(&Camera::main(s)->game_object(), &world.object("/Main"));

    world.object("/Main").set_active(false);
    EXPECT_EQ(Camera::main(s), nullptr) << "only inactive or disabled cameras are tagged";
    // The steps build on each other: Main stays inactive from here on, which lets Disabled and
    // later Inactive become the answer. NoCamera keeps its tag throughout and must be passed over
    // each time.
    world.object("/Disabled").get_component<Camera>()->set_enabled(true);
    EXPECT_EQ(&Camera::main(s)->game_object(), &world.object("/Disabled"));
    world.object("/Disabled").set_tag("Untagged");
    EXPECT_EQ(Camera::main(s), nullptr);
    world.object("/Inactive").set_active(true);
    EXPECT_EQ(&Camera::main(s)->game_object(), &world.object("/Inactive"));
}

TEST_F(CameraTest, SceneDataMustGiveAUsableViewVolume) {
    struct Case {
        const char* fields;
        const char* message;
    };
    // The rows sit on the limits themselves, which are excluded: 0 and 180 degrees, a near
    // distance of 0, and a far distance equal to the near one.
    const Case cases[] = {
        {R"({"field_of_view": 0})",
         "test.json: /objects/0/components/0: field_of_view: an angle in degrees above 0 and "
         "below 180"},
        {R"({"field_of_view": 180})",
         "test.json: /objects/0/components/0: field_of_view: an angle in degrees above 0 and "
         "below 180"},
        {R"({"near_clip_plane": 0})",
         "test.json: /objects/0/components/0: near_clip_plane: a distance above 0"},
        {R"({"near_clip_plane": 5, "far_clip_plane": 5})",
         "test.json: /objects/0/components/0: far_clip_plane: a distance beyond near_clip_plane"},
    };
    for (const Case& k : cases) {
        try {
            // The fields are spliced into the one component of the one object, which is why each
            // message points to /objects/0/components/0.
            world.load(
                std::string(
                    R"({"objects": [{"name": "C", "components": [{"type": "Camera", "fields": )") +
                k.fields + "}]}]}");
            ADD_FAILURE() << "accepted " << k.fields;
        } catch (const SceneLoadError& e) {
            // The whole text is compared, so rewording a message or changing its path format fails
            // here.
            EXPECT_EQ(std::string(e.what()), k.message);
        }
    }
    // A valid scene must still load into the same world after the four rejected ones.
    world.load(R"({"objects": [{"name": "C", "components": [{"type": "Camera", "fields":
        {"field_of_view": 40, "near_clip_plane": 0.1, "far_clip_plane": 300}}]}]})");
    const Camera* c = world.object("/C").get_component<Camera>();
    EXPECT_FLOAT_EQ(c->field_of_view, 40);
    EXPECT_FLOAT_EQ(c->far_clip_plane, 300);
}

TEST_F(CameraTest, ProjectionUsesTheCurrentScreenSize) {
    Camera& c = camera_at({}, {});
    // The size changes after the camera exists, so a camera that stored the size or aspect when it
    // was created would still answer (400, 300).
    world.runtime().settings().set_screen_size(1920, 1080);
    expect_near(c.world_to_screen_point({0, 0, 3}), {960, 540, 3}, 1e-3f, "centre");
    EXPECT_FLOAT_EQ(c.aspect(), 1920.0f / 1080.0f);
}

} // namespace
} // namespace hc::test
