#pragma once
// Small navigation fixtures: a 20 m square of ground with a 4 m by 4 m, 2 m high block in the
// middle, and the helpers the tests share.

#include "platform/navigation/nav_mesh.hpp"

#include <algorithm>
#include <cmath>

namespace hc::test {

inline constexpr float kBlockHalf = 2.0f; // the block covers |x| <= 2, |z| <= 2

inline NavGeometry ground(float half = 10) {
    NavGeometry g;
    g.add_ground(-half, -half, half, half);
    return g;
}

inline NavGeometry ground_with_block() {
    NavGeometry g = ground();
    g.add_box({{0, 1, 0}, {kBlockHalf, 1, kBlockHalf}});
    return g;
}

// Small tiles so that even the small fixtures span several of them.
inline NavBuildSettings small_tiles() {
    NavBuildSettings s;
    s.tile_size = 24;
    return s;
}

// Horizontal distance from a point to an axis-aligned footprint centred on the origin
// (negative inside).
inline float footprint_distance(Vec3 p, float half_x, float half_z) {
    const float dx = std::abs(p.x) - half_x, dz = std::abs(p.z) - half_z;
    if (dx <= 0 && dz <= 0)
        return std::max(dx, dz);
    return std::hypot(std::max(dx, 0.0f), std::max(dz, 0.0f));
}

} // namespace hc::test
