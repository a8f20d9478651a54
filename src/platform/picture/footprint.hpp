#pragma once
// The ground footprint of a collider or a group of them: their corners (or rims) seen from
// above, wrapped in a convex outline.

#include "platform/picture/picture.hpp"

#include <vector>

namespace hc {

class Collider;

// Adds the points whose outline from above is the collider's footprint.
void add_footprint_points(const Collider& collider, std::vector<GroundPoint>& points);
// The convex outline of the points, counter-clockwise; fewer than three points stay as they are.
std::vector<GroundPoint> convex_outline(std::vector<GroundPoint> points);

} // namespace hc
