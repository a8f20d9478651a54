#include "platform/render/camera.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/settings.hpp"

#include <cmath>

namespace hc {

namespace {
// Keeps a divisor away from zero without changing its sign (a point in the camera's own plane
// projects far off screen instead of to infinity).
float away_from_zero(float v) {
    constexpr float tiny = 1e-6f;
    if (std::fabs(v) >= tiny)
        return v;
    return v < 0 ? -tiny : tiny;
}
} // namespace

float Camera::aspect() const {
    const Settings& s = scene().settings();
    return static_cast<float>(s.screen_width()) / static_cast<float>(s.screen_height());
}

float Camera::tan_half_fov() const {
    const float fov = std::isfinite(field_of_view) ? std::clamp(field_of_view, 1e-3f, 179.0f) : 60;
    return std::tan(0.5f * fov * kDeg2Rad);
}

Vec3 Camera::world_to_screen_point(Vec3 world) const {
    const Transform& t = transform();
    const Vec3 v = t.rotation().inverse() * (world - t.position());
    const Settings& s = scene().settings();
    const float w = static_cast<float>(s.screen_width());
    const float h = static_cast<float>(s.screen_height());
    const float ty = tan_half_fov();
    const float tx = ty * (w / h);
    const float depth = away_from_zero(v.z);
    const float nx = v.x / (depth * tx);
    const float ny = v.y / (depth * ty);
    return {(nx + 1) * 0.5f * w, (ny + 1) * 0.5f * h, v.z};
}

Vec3 Camera::screen_point_at_unit_depth(Vec3 screen) const {
    const Settings& s = scene().settings();
    const float w = static_cast<float>(s.screen_width());
    const float h = static_cast<float>(s.screen_height());
    const float ty = tan_half_fov();
    const float tx = ty * (w / h);
    return {(2 * screen.x / w - 1) * tx, (2 * screen.y / h - 1) * ty, 1};
}

Vec3 Camera::screen_to_world_point(Vec3 screen) const {
    const Transform& t = transform();
    return t.position() + t.rotation() * (screen_point_at_unit_depth(screen) * screen.z);
}

Ray Camera::screen_point_to_ray(Vec3 screen) const {
    const Transform& t = transform();
    // The direction through the point at depth 1 in camera space; the ray starts where it
    // crosses the near plane.
    const Quat r = t.rotation();
    const Vec3 through = r * screen_point_at_unit_depth(screen);
    const float near = near_clip_plane > 0 && std::isfinite(near_clip_plane) ? near_clip_plane : 0;
    return Ray{t.position() + through * near, through.normalized()};
}

std::array<Plane, 6> Camera::frustum_planes() const {
    const Transform& t = transform();
    const Quat r = t.rotation();
    const Vec3 eye = t.position();
    const float ty = tan_half_fov();
    const float tx = ty * aspect();
    // Side planes pass through the eye; in camera space a point is inside the left plane when
    // x + z * tx >= 0, and so on.
    auto through_eye = [&](Vec3 local_normal) {
        const Vec3 n = r * local_normal.normalized();
        return Plane{n, -dot(n, eye)};
    };
    const Vec3 fwd = r * Vec3::forward();
    return {
        through_eye({1, 0, tx}),
        through_eye({-1, 0, tx}),
        through_eye({0, 1, ty}),
        through_eye({0, -1, ty}),
        Plane{fwd, -dot(fwd, eye) - near_clip_plane},
        Plane{-fwd, dot(fwd, eye) + far_clip_plane},
    };
}

bool Camera::test_planes_aabb(const std::array<Plane, 6>& planes, const Bounds& box) {
    for (const Plane& p : planes) {
        // The corner furthest along the normal: if even it is behind, the whole box is.
        const Vec3 far_corner{p.normal.x >= 0 ? box.max.x : box.min.x,
                              p.normal.y >= 0 ? box.max.y : box.min.y,
                              p.normal.z >= 0 ? box.max.z : box.min.z};
        if (p.signed_distance(far_corner) < 0)
            return false;
    }
    return true;
}

Camera* Camera::main(const Scene& scene) {
    auto usable = [](const GameObject& o) {
        const auto* c = o.get_component<Camera>();
        return c && c->enabled();
    };
    GameObject* o = scene.find_with_tag_if("MainCamera", usable);
    return o ? o->get_component<Camera>() : nullptr;
}

std::string Camera::validate(const Component& c) {
    const auto& cam = static_cast<const Camera&>(c);
    if (!(cam.field_of_view > 0 && cam.field_of_view < 180))
        return "field_of_view: an angle in degrees above 0 and below 180";
    if (!(cam.near_clip_plane > 0) || !std::isfinite(cam.near_clip_plane))
        return "near_clip_plane: a distance above 0";
    if (!(cam.far_clip_plane > cam.near_clip_plane) || !std::isfinite(cam.far_clip_plane))
        return "far_clip_plane: a distance beyond near_clip_plane";
    return {};
}

} // namespace hc
