/*
 * Links a collider component to the physics service and answers geometric questions about it.
 * Enabling registers it with the scene's service, and later changes reach the world only while
 * live_ holds an id. bounds() and closest_point() work from the current transform and the derived
 * type's shape(), scaled first, without asking the world.
 */
#include "platform/physics/collider.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/physics_pose.hpp"
#include "platform/physics/rigidbody.hpp"

namespace hc {

namespace {

bool usable(float v) {
    return std::isfinite(v) && v >= 0;
}

} // namespace

Collider::~Collider() {
    // The service resets live_ in its own destructor, so a collider that outlives it finds null
    // here and makes no call.
    if (Physics* p = live_.physics)
        p->remove_collider(*this);
}

void Collider::on_enable() {
    if (Physics* p = scene().service<Physics>())
        p->add_collider(*this);
}

void Collider::on_disable() {
    if (Physics* p = live_.physics)
        p->remove_collider(*this);
}

void Collider::set_trigger(bool on) {
    // Stored even while out of the world, where there is no id to update.
    is_trigger = on;
    if (live_.id)
        live_.physics->world_.set_trigger(live_.id, on);
}

void Collider::shape_changed() {
    if (live_.id)
        live_.physics->refresh_shape(*this);
}

Bounds Collider::bounds() const {
    const Transform& t = transform();
    const ShapeDesc s = scaled_shape(shape(), t.lossy_scale());
    Vec3 half{};
    switch (s.kind) {
    case ShapeKind::box:
        half = s.size * 0.5f;
        break;
    case ShapeKind::sphere:
        half = {s.radius, s.radius, s.radius};
        break;
    case ShapeKind::capsule: {
        half = {s.radius, s.radius, s.radius};
        // The height includes the caps, so half of it is the reach, but never less than the
        // radius: height 2 with radius 0.5 gives 1, height 0.5 gives 0.5, a sphere.
        const float along = std::max(s.radius, s.height * 0.5f);
        (s.direction == Axis::x ? half.x : s.direction == Axis::y ? half.y : half.z) = along;
        break;
    }
    }
    // The box of the rotated shape box: each world axis gets |R| times the half extents.
    const Quat r = t.rotation();
    // The rotated axes are the columns of R. Half extents (2,1,1) turned 45 degrees about z reach
    // 0.707 * 2 + 0.707 * 1 = 2.12 along world x.
    const Vec3 ax = r * Vec3::right(), ay = r * Vec3::up(), az = r * Vec3::forward();
    const Vec3 ext{std::abs(ax.x) * half.x + std::abs(ay.x) * half.y + std::abs(az.x) * half.z,
                   std::abs(ax.y) * half.x + std::abs(ay.y) * half.y + std::abs(az.y) * half.z,
                   std::abs(ax.z) * half.x + std::abs(ay.z) * half.y + std::abs(az.z) * half.z};
    const Vec3 c = t.position() + r * s.center;
    return {c - ext, c + ext};
}

Vec3 Collider::closest_point(Vec3 p) const {
    const Transform& t = transform();
    const ShapeDesc s = scaled_shape(shape(), t.lossy_scale());
    const Quat r = t.rotation();
    const Vec3 centre = t.position() + r * s.center;
    // Undoes only rotation and position; the scale is already in s, so lengths here are world
    // lengths.
    const Vec3 q = r.inverse() * (p - centre); // in the shape's frame
    Vec3 c = q;
    switch (s.kind) {
    case ShapeKind::box: {
        const Vec3 h = s.size * 0.5f;
        c = {std::clamp(q.x, -h.x, h.x), std::clamp(q.y, -h.y, h.y), std::clamp(q.z, -h.z, h.z)};
        break;
    }
    case ShapeKind::sphere:
        // Points inside stay as they are, which also keeps a point at the very centre, with no
        // direction, from being normalized.
        if (q.sqr_magnitude() > s.radius * s.radius)
            c = q.normalized() * s.radius;
        break;
    case ShapeKind::capsule: {
        // Half the length of the segment between the cap centres, 0 when the capsule is no longer
        // than it is thick. For height 2, radius 0.5 along y it is 0.5: the point (3,4.5,0) clamps
        // to (0,0.5,0), the offset (3,4,0) has length 5, and the result is (0.3,0.9,0).
        const float half = std::max(0.0f, s.height * 0.5f - s.radius);
        Vec3 core{};
        float& along = s.direction == Axis::x ? core.x : s.direction == Axis::y ? core.y : core.z;
        along = std::clamp(s.direction == Axis::x   ? q.x
                           : s.direction == Axis::y ? q.y
                                                    : q.z,
                           -half, half);
        if ((q - core).sqr_magnitude() > s.radius * s.radius)
            c = core + (q - core).normalized() * s.radius;
        break;
    }
    }
    return centre + r * c;
}

std::string Collider::validate_shape(const ShapeDesc& s) {
    // Reports the first problem found, and tests only the fields the kind uses. Zero sizes pass,
    // and radius and height are not compared with each other.
    if (!s.center.finite())
        return "center: three finite numbers";
    switch (s.kind) {
    case ShapeKind::box:
        if (!usable(s.size.x) || !usable(s.size.y) || !usable(s.size.z))
            return "size: three finite numbers >= 0";
        break;
    case ShapeKind::sphere:
        if (!usable(s.radius))
            return "radius: a finite number >= 0";
        break;
    case ShapeKind::capsule:
        if (!usable(s.radius))
            return "radius: a finite number >= 0";
        if (!usable(s.height))
            return "height: a finite number >= 0";
        break;
    }
    return {};
}

} // namespace hc
