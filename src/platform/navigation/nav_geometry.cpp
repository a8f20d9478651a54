/*
 * Appends triangles to shared vertex, index and area arrays; each call adds its own vertices, so
 * nothing is welded or deduplicated.
 */
#include "platform/navigation/nav_types.hpp"

namespace hc {

void NavGeometry::add_triangle(Vec3 a, Vec3 b, Vec3 c, std::uint8_t area) {
    // Keep the per-triangle areas in step with the triangles already present.
    areas.resize(triangle_count(), 0);
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    indices.insert(indices.end(), {base, base + 1, base + 2});
    areas.push_back(area);
}

void NavGeometry::add_ground(float x0, float z0, float x1, float z1, float y, std::uint8_t area) {
    areas.resize(triangle_count(), 0);
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), {{x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}});
    // With x0 < x1 and z0 < z1 both triangles face up; base 4 gives 4, 5, 6 and 4, 6, 7.
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    areas.insert(areas.end(), {area, area});
}

} // namespace hc
