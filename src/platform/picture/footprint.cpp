/*
 * Turns colliders into points on the ground plane and wraps those points in one convex polygon.
 * add_footprint_points moves the collider's shape into world space and then drops the height, so a
 * tilted box still casts its true footprint. It appends without clearing, which lets a caller
 * gather several colliders before one call to convex_outline.
 */
#include "platform/picture/footprint.hpp"

#include "platform/core/transform.hpp"
#include "platform/physics/collider.hpp"

#include <algorithm>
#include <cmath>

namespace hc {

namespace {

constexpr int kRimPoints = 20;

float largest_abs(Vec3 v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

// The points lie on the circle itself, so the polygon through them falls about 1.2% of the radius
// short between neighbours.
void add_rim(Vec3 centre, float radius, std::vector<GroundPoint>& points) {
    for (int i = 0; i < kRimPoints; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / kRimPoints;
        points.push_back({centre.x + radius * std::cos(a), centre.z + radius * std::sin(a)});
    }
}

Vec3 axis_vector(Axis a) {
    return a == Axis::x ? Vec3::right() : a == Axis::y ? Vec3::up() : Vec3::forward();
}

// Positive when o, a, b turn counter-clockwise with x right and z up: (0,0), (1,0), (0,1) gives 1.
// Zero means they are collinear.
float cross(GroundPoint o, GroundPoint a, GroundPoint b) {
    return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
}

} // namespace

void add_footprint_points(const Collider& collider, std::vector<GroundPoint>& points) {
    const Transform& t = collider.transform();
    const ShapeDesc s = collider.shape();
    switch (s.kind) {
    case ShapeKind::box:
        // The low three bits of i pick the signs: i = 5 gives +x, -y, +z.
        for (int i = 0; i < 8; ++i) {
            const Vec3 corner{(i & 1 ? 0.5f : -0.5f) * s.size.x, (i & 2 ? 0.5f : -0.5f) * s.size.y,
                              (i & 4 ? 0.5f : -0.5f) * s.size.z};
            const Vec3 w = t.transform_point(s.center + corner);
            points.push_back({w.x, w.z});
        }
        break;
    case ShapeKind::sphere:
        add_rim(t.transform_point(s.center), s.radius * largest_abs(t.lossy_scale()), points);
        break;
    case ShapeKind::capsule: {
        // The two cap centres, each with its rim: their outline is the capsule's from above.
        const float half = std::max(0.0f, s.height * 0.5f - s.radius);
        const Vec3 along = axis_vector(s.direction) * half;
        const float r = s.radius * largest_abs(t.lossy_scale());
        add_rim(t.transform_point(s.center + along), r, points);
        add_rim(t.transform_point(s.center - along), r, points);
        break;
    }
    }
}

std::vector<GroundPoint> convex_outline(std::vector<GroundPoint> points) {
    // Monotone chain.
    if (points.size() < 3)
        return points;
    std::sort(points.begin(), points.end(),
              [](GroundPoint a, GroundPoint b) { return a.x != b.x ? a.x < b.x : a.z < b.z; });
    std::vector<GroundPoint> hull(2 * points.size());
    std::size_t k = 0;
    for (const GroundPoint& p : points) {
        // Popping on zero as well drops duplicates and points along an edge.
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0)
            --k;
        hull[k++] = p;
    }
    // lower keeps this pass from popping the finished lower chain.
    for (std::size_t i = points.size() - 1, lower = k + 1; i > 0; --i) {
        const GroundPoint& p = points[i - 1];
        while (k >= lower && cross(hull[k - 2], hull[k - 1], p) <= 0)
            --k;
        hull[k++] = p;
    }
    // The last point repeats the first; collinear input leaves just its two ends.
    hull.resize(k > 1 ? k - 1 : k);
    return hull;
}

} // namespace hc
