/*
 * Presents a scene object to the Navigation service as an obstacle. Enabling registers it, and
 * disabling or destroying it takes it out through nav_. In between, world_shape() turns the local
 * fields and the current transform into a world-space description, and the service keeps the
 * resulting handle in carved_ or standing_.
 */
#include "platform/navigation/nav_mesh_obstacle.hpp"

#include "platform/core/scene.hpp"
#include "platform/core/transform.hpp"
#include "platform/navigation/navigation.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace hc {
namespace {

// In enumerator order: cylinder is 0, box is 1.
constexpr std::array<std::string_view, 2> kShapeNames{"cylinder", "box"};

Vec3 abs3(Vec3 v) {
    return {std::abs(v.x), std::abs(v.y), std::abs(v.z)};
}

} // namespace

std::span<const std::string_view> enum_names(NavMeshObstacleShape) {
    return kShapeNames;
}

NavMeshObstacle::~NavMeshObstacle() {
    if (nav_)
        nav_->remove(*this);
}

void NavMeshObstacle::describe(TypeBuilder<NavMeshObstacle>& b) {
    b.field("shape", &NavMeshObstacle::shape)
        .field("center", &NavMeshObstacle::center)
        .field("size", &NavMeshObstacle::size)
        .field("radius", &NavMeshObstacle::radius)
        .field("height", &NavMeshObstacle::height)
        .field("carve", &NavMeshObstacle::carve)
        .field("move_threshold", &NavMeshObstacle::move_threshold);
    b.validate(&NavMeshObstacle::validate);
}

std::string NavMeshObstacle::validate(const Component& c) {
    const auto& o = static_cast<const NavMeshObstacle&>(c);
    const float values[] = {o.size.x, o.size.y, o.size.z, o.radius, o.height, o.move_threshold};
    for (float v : values)
        if (!std::isfinite(v) || v < 0)
            return "obstacle sizes, radius, height and move threshold >= 0";
    if (!o.center.finite())
        return "a finite obstacle centre";
    return {};
}

NavObstacleDesc NavMeshObstacle::world_shape() const {
    // Mirrored objects have negative scale, and NavMesh refuses negative sizes, hence the absolute
    // values.
    const Transform& t = transform();
    const Vec3 s = abs3(t.lossy_scale());
    NavObstacleDesc d;
    d.shape =
        shape == NavMeshObstacleShape::box ? NavObstacleShape::box : NavObstacleShape::cylinder;
    d.center = t.transform_point(center);
    d.size = scale(size, s);
    // A cylinder stays round under uneven scale by taking the larger side: radius 0.5 at scale (2,
    // 1, 3) becomes 1.5.
    d.radius = radius * std::max(s.x, s.z);
    d.height = height * s.y;
    const Vec3 f = t.forward();
    // Only the heading survives; pitch and roll are dropped. Forward (1, 0, 0) gives 90 degrees,
    // and a forward pointing straight up or down has no heading, so it gives 0.
    d.yaw = (f.x == 0 && f.z == 0) ? 0.0f : std::atan2(f.x, f.z) * kRad2Deg;
    d.move_threshold = move_threshold;
    return d;
}

bool NavMeshObstacle::in_navigation() const {
    return static_cast<bool>(carved_) || static_cast<bool>(standing_);
}

void NavMeshObstacle::on_enable() {
    if (Navigation* n = scene().service<Navigation>())
        n->add(*this);
}

void NavMeshObstacle::on_disable() {
    if (nav_)
        nav_->remove(*this);
}

} // namespace hc
