#include "platform/picture/picture.hpp"

#include <algorithm>
#include <cmath>

namespace hc {

namespace {

struct Extent {
    double lo_x = INFINITY, lo_z = INFINITY, hi_x = -INFINITY, hi_z = -INFINITY;
    void add(GroundPoint p) {
        if (!std::isfinite(p.x) || !std::isfinite(p.z))
            return;
        lo_x = std::min(lo_x, double{p.x});
        lo_z = std::min(lo_z, double{p.z});
        hi_x = std::max(hi_x, double{p.x});
        hi_z = std::max(hi_z, double{p.z});
    }
    bool empty() const { return lo_x > hi_x; }
};

// Widens [lo, hi] about its middle to at least `size`.
void widen(double& lo, double& hi, double size) {
    if (hi - lo >= size)
        return;
    const double mid = (lo + hi) / 2;
    lo = mid - size / 2;
    hi = mid + size / 2;
}

// The width of the column beside the map, at the default size.
constexpr double kLegendColumn = 200;

} // namespace

PictureView fit_view(const Picture& p, int long_side) {
    long_side = std::clamp(long_side, kMinPictureSize, kMaxPictureSize);
    Extent e;
    for (const auto& a : p.areas)
        for (GroundPoint q : a.outline)
            e.add(q);
    for (const auto& path : p.paths)
        for (GroundPoint q : path.nodes)
            e.add(q);
    for (const auto& c : p.cars)
        for (GroundPoint q : c.outline)
            e.add(q);
    for (const auto& d : p.characters)
        e.add(d.at);
    for (const auto& m : p.marks)
        e.add(m.at);
    for (GroundPoint q : p.trail)
        e.add(q);
    if (p.player)
        e.add(*p.player);
    if (e.empty())
        e = {-50, -50, 50, 50};

    double w = e.hi_x - e.lo_x, h = e.hi_z - e.lo_z;
    const double margin = 0.03 * std::max({w, h, 1.0}) + 2.0;
    e.lo_x -= margin, e.hi_x += margin, e.lo_z -= margin, e.hi_z += margin;
    // A long thin city still leaves the column beside it room for the legend.
    const double longest = std::max(e.hi_x - e.lo_x, e.hi_z - e.lo_z);
    widen(e.lo_z, e.hi_z, 0.5 * longest);
    widen(e.lo_x, e.hi_x, 0.25 * longest);
    w = e.hi_x - e.lo_x;
    h = e.hi_z - e.lo_z;

    PictureView v;
    v.unit = std::max(1.0, long_side / double{kDefaultPictureSize});
    const int column = static_cast<int>(std::lround(kLegendColumn * v.unit));
    // The larger scale at which the map and the column fit in long_side by long_side; then one
    // side is exactly long_side.
    v.scale = std::min(long_side / h, (long_side - column) / w);
    v.map_width = std::max(1, static_cast<int>(std::lround(w * v.scale)));
    v.width = v.map_width + column;
    v.height = std::max(1, static_cast<int>(std::lround(h * v.scale)));
    v.left = e.lo_x;
    v.top = e.hi_z;
    return v;
}

} // namespace hc
