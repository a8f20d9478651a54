#pragma once
// A line through a list of points, as state (two points unless scene data says otherwise).

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

#include <vector>

namespace hc {

class LineRenderer : public Component {
public:
    std::vector<Vec3> positions{Vec3{}, Vec3{0, 0, 1}};

    // Out-of-range indices do nothing (set) or read the zero vector (get).
    void set_position(int index, Vec3 p);
    Vec3 get_position(int index) const;
    int position_count() const { return static_cast<int>(positions.size()); }
    // Resizes the point list; new points are at the origin. Negative counts mean 0.
    void set_position_count(int count);

    static void describe(TypeBuilder<LineRenderer>& b) {
        b.field("positions", &LineRenderer::positions);
    }
};

} // namespace hc
