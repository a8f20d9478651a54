#pragma once
// A perspective camera: vertical field of view, clip planes, projections between the world and
// the screen (pixels from the bottom-left, screen size from the scene's settings) and the six
// view planes. The camera looks along its transform's forward axis (+z), y up, x right.

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

#include <array>
#include <string>

namespace hc {

class Scene;

struct Ray {
    Vec3 origin{};
    Vec3 direction{0, 0, 1}; // unit length
    Vec3 get_point(float distance) const { return origin + direction * distance; }
};

// The points p with dot(normal, p) + distance == 0; the normal side is positive.
struct Plane {
    Vec3 normal{0, 1, 0};
    float distance = 0;
    float signed_distance(Vec3 p) const { return dot(normal, p) + distance; }
    bool get_side(Vec3 p) const { return signed_distance(p) > 0; }
};

class Camera : public Component {
public:
    float field_of_view = 60; // vertical, degrees
    float near_clip_plane = 0.3f;
    float far_clip_plane = 1000;

    // x, y in pixels from the bottom-left of the screen; z the depth along the view direction
    // (negative behind the camera, where x and y come out mirrored as a pinhole would).
    Vec3 world_to_screen_point(Vec3 world) const;
    // x, y in pixels; z the depth in front of the camera.
    Vec3 screen_to_world_point(Vec3 screen) const;
    // From the near plane through the screen point, away from the camera.
    Ray screen_point_to_ray(Vec3 screen) const;
    // Left, right, bottom, top, near, far; normals point into the view volume.
    std::array<Plane, 6> frustum_planes() const;
    // True when the box is inside or crosses every plane (conservative: it may be visible).
    static bool test_planes_aabb(const std::array<Plane, 6>& planes, const Bounds& box);
    // The first active object tagged "MainCamera" that has an enabled Camera, or null.
    static Camera* main(const Scene& scene);
    // Screen width over height.
    float aspect() const;

    static void describe(TypeBuilder<Camera>& b) {
        b.field("field_of_view", &Camera::field_of_view)
            .field("near_clip_plane", &Camera::near_clip_plane)
            .field("far_clip_plane", &Camera::far_clip_plane);
        b.validate(&Camera::validate);
    }
    // Scene data must give a usable view volume.
    static std::string validate(const Component& c);

private:
    // tan of half the vertical field of view, kept away from 0 and infinity.
    float tan_half_fov() const;
    // The camera-space point a screen point (pixels) shows at depth 1.
    Vec3 screen_point_at_unit_depth(Vec3 screen) const;
};

} // namespace hc
