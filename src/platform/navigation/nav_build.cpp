// The tiled build: geometry is checked, bucketed by tile and voxelized; each tile becomes
// height layers and the polygons built from them, on a pool of threads.

#include "platform/navigation/nav_detail.hpp"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>
#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <mutex>
#include <string>
#include <thread>

namespace hc::nav_detail {
namespace {

// std::to_string writes six decimals, so 2.500000 becomes 2.5. The point ends the stripping of
// zeros, which is why 10.000000 becomes 10 and not 1.
std::string fmt(float v) {
    std::string s = std::to_string(v);
    while (s.size() > 1 && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s;
}

// A box made ready for voxelizing: the inverse rotation takes world directions into the box's own
// space, and the world bounds choose the tiles and cells to visit.
struct BoxPrep {
    Vec3 center, half;
    Quat rotation, inverse;
    Vec3 lo, hi;               // world bounds
    unsigned char top_area[6]; // per face (+x, -x, +y, -y, +z, -z): walkable area or null
};

// Checked geometry in flat arrays: three floats per vertex, three indices and one area per
// triangle. The worker threads share it without a lock because it does not change once prepare has
// returned.
struct Prepared {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas; // the library's ids after the slope test
    std::vector<BoxPrep> boxes;
    // Starts inside out, so the first point passed to grow sets both corners.
    Vec3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
    int walkable = 0; // walkable triangles and box faces
};

void grow(Prepared& p, Vec3 v) {
    p.lo = {std::min(p.lo.x, v.x), std::min(p.lo.y, v.y), std::min(p.lo.z, v.z)};
    p.hi = {std::max(p.hi.x, v.x), std::max(p.hi.y, v.y), std::max(p.hi.z, v.z)};
}

// Copies the geometry into the flat form and throws NavMeshError at the first fault, naming the
// item by its index. cos_slope is the cosine of the steepest walkable slope, so a larger value
// means a stricter test.
Prepared prepare(const NavGeometry& g, float cos_slope) {
    const auto bad = [](const std::string& what) {
        throw NavMeshError("navigation geometry: " + what);
    };
    if (g.indices.size() % 3 != 0)
        bad(std::to_string(g.indices.size()) + " indices is not a whole number of triangles");
    const std::size_t tris = g.triangle_count();
    if (!g.areas.empty() && g.areas.size() != tris)
        bad(std::to_string(g.areas.size()) + " areas for " + std::to_string(tris) + " triangles");
    Prepared p;
    p.verts.reserve(g.vertices.size() * 3);
    for (std::size_t i = 0; i < g.vertices.size(); ++i) {
        const Vec3 v = g.vertices[i];
        if (!v.finite())
            bad("vertex " + std::to_string(i) + " is not finite");
        p.verts.insert(p.verts.end(), {v.x, v.y, v.z});
    }
    p.tris.reserve(g.indices.size());
    p.areas.reserve(tris);
    // Vertices that no triangle uses are left out of the bounds; a stray one far away would
    // otherwise add empty tiles.
    std::vector<bool> used(g.vertices.size(), false);
    for (std::size_t t = 0; t < tris; ++t) {
        const std::uint8_t area = g.areas.empty() ? 0 : g.areas[t];
        if (area >= kNavAreaCount && area != kNavNotWalkable)
            bad("triangle " + std::to_string(t) + " has area " + std::to_string(area) +
                " (areas are 0 to 15, or not walkable)");
        Vec3 v[3];
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t idx = g.indices[t * 3 + k];
            if (idx >= g.vertices.size())
                bad("triangle " + std::to_string(t) + " uses vertex " + std::to_string(idx) +
                    " of " + std::to_string(g.vertices.size()));
            v[k] = g.vertices[idx];
            p.tris.push_back(static_cast<int>(idx));
            used[idx] = true;
        }
        // Either winding counts: the caller has said which triangles are ground.
        const Vec3 n = cross(v[1] - v[0], v[2] - v[0]);
        const float len = n.magnitude();
        // Comparing against cos_slope * len saves normalizing. With a 45 degree limit (cosine
        // about 0.707), a normal of length 2 with y 1.6 passes, as 1.6 is above 1.41. A triangle
        // with almost no area has no usable normal and counts as not walkable.
        const bool walkable =
            area != kNavNotWalkable && len > 1e-12f && std::abs(n.y) >= cos_slope * len;
        // Steep or forbidden triangles stay in with the null area, because they still fill space
        // and block the agent.
        p.areas.push_back(walkable ? to_detour_area(area) : kNullArea);
        p.walkable += walkable ? 1 : 0;
    }
    for (std::size_t i = 0; i < g.vertices.size(); ++i)
        if (used[i])
            grow(p, g.vertices[i]);

    for (std::size_t i = 0; i < g.boxes.size(); ++i) {
        const NavBox& b = g.boxes[i];
        if (!b.center.finite() || !b.half_extents.finite() || !b.rotation.finite())
            bad("box " + std::to_string(i) + " is not finite");
        if (b.half_extents.x < 0 || b.half_extents.y < 0 || b.half_extents.z < 0)
            bad("box " + std::to_string(i) + " has a negative size");
        if (b.area >= kNavAreaCount && b.area != kNavNotWalkable)
            bad("box " + std::to_string(i) + " has area " + std::to_string(b.area));
        BoxPrep bp;
        bp.center = b.center;
        bp.half = b.half_extents;
        // Brought to unit length so that the axes below are unit vectors. A quaternion of nearly
        // zero length cannot be divided and is replaced by a default Quat.
        const float qn = std::sqrt(dot(b.rotation, b.rotation));
        bp.rotation = qn > 1e-6f ? Quat{b.rotation.x / qn, b.rotation.y / qn, b.rotation.z / qn,
                                        b.rotation.w / qn}
                                 : Quat{};
        bp.inverse = bp.rotation.inverse();
        const Vec3 axes[3] = {bp.rotation * Vec3{1, 0, 0}, bp.rotation * Vec3{0, 1, 0},
                              bp.rotation * Vec3{0, 0, 1}};
        // Each world half size adds up what the three box axes contribute to it. Half extents (2,
        // 1, 1) turned 90 degrees about y give (1, 1, 2).
        const Vec3 ext{std::abs(axes[0].x) * bp.half.x + std::abs(axes[1].x) * bp.half.y +
                           std::abs(axes[2].x) * bp.half.z,
                       std::abs(axes[0].y) * bp.half.x + std::abs(axes[1].y) * bp.half.y +
                           std::abs(axes[2].y) * bp.half.z,
                       std::abs(axes[0].z) * bp.half.x + std::abs(axes[1].z) * bp.half.y +
                           std::abs(axes[2].z) * bp.half.z};
        bp.lo = bp.center - ext;
        bp.hi = bp.center + ext;
        for (int f = 0; f < 6; ++f) {
            // f / 2 picks the axis and an odd f flips it, so face 3 is -y. The sign matters here,
            // unlike for triangles: a face pointing down is not ground.
            const Vec3 normal = axes[f / 2] * (f % 2 == 0 ? 1.0f : -1.0f);
            const bool walkable = b.area != kNavNotWalkable && normal.y >= cos_slope;
            bp.top_area[f] = walkable ? to_detour_area(b.area) : kNullArea;
            p.walkable += walkable ? 1 : 0;
        }
        grow(p, bp.lo);
        grow(p, bp.hi);
        p.boxes.push_back(bp);
    }
    // Stops before any tile is built when the slope and area tests have left no ground.
    if (p.walkable == 0)
        bad("nothing is walkable: " + std::to_string(tris) + " triangles and " +
            std::to_string(g.boxes.size()) +
            " boxes, none with a walkable area and a slope the agent can walk");
    return p;
}

struct Config {
    // Horizontal and vertical cell size, in the units of the geometry.
    float cs, ch;
    int tile_size, border;
    int walkable_height, walkable_climb, walkable_radius; // cells
    int tiles_x, tiles_y;
    float origin[3];
    float top; // world y of the highest geometry
};

// Recast objects must go back through the free function that matches their type. The overloads let
// one deleter serve all three kinds of unique_ptr, so an exception halfway through a tile leaks
// none of them.
struct HeightfieldFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcHeightfieldLayerSet* p) const { rcFreeHeightfieldLayerSet(p); }
};

// Solid columns where the box crosses each cell's vertical centre line; the face a column
// leaves the box through decides whether its top is walkable.
void voxelize_box(rcContext& ctx, rcHeightfield& hf, const BoxPrep& b, int climb) {
    const float cs = hf.cs, ch = hf.ch;
    // The cell range is clipped to the tile. A box wholly outside ends with its first cell beyond
    // its last, and the loops do not run.
    const int x0 = std::max(0, static_cast<int>(std::floor((b.lo.x - hf.bmin[0]) / cs)));
    const int x1 = std::min(hf.width - 1, static_cast<int>(std::floor((b.hi.x - hf.bmin[0]) / cs)));
    const int z0 = std::max(0, static_cast<int>(std::floor((b.lo.z - hf.bmin[2]) / cs)));
    const int z1 =
        std::min(hf.height - 1, static_cast<int>(std::floor((b.hi.z - hf.bmin[2]) / cs)));
    // World up seen from inside the box. There the sides are aligned with the axes, so each pair
    // of faces can be tested by itself.
    const Vec3 dir = b.inverse * Vec3{0, 1, 0};
    const float half[3] = {b.half.x, b.half.y, b.half.z};
    const float d[3] = {dir.x, dir.y, dir.z};
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            // The line starts at world y 0 and its direction has unit length, so the distances
            // enter and leave are world heights.
            const Vec3 at{hf.bmin[0] + (x + 0.5f) * cs, 0, hf.bmin[2] + (z + 0.5f) * cs};
            const Vec3 o3 = b.inverse * (at - b.center);
            const float o[3] = {o3.x, o3.y, o3.z};
            float enter = -INFINITY, leave = INFINITY;
            int leave_face = 2;
            bool hit = true;
            for (int k = 0; k < 3 && hit; ++k) {
                // The line runs along this pair of faces and cannot cross them: it lies between
                // them for its whole length or misses the box. Dividing by such a small number
                // would give useless distances.
                if (std::abs(d[k]) < 1e-7f) {
                    hit = std::abs(o[k]) <= half[k];
                    continue;
                }
                // For an upright box centred at y 5 with half height 2, o is -5 and d is 1, so t0
                // is 3 and t1 is 7. Upside down, o is 5 and d is -1, which gives 7 and 3, hence
                // the swap below.
                float t0 = (-half[k] - o[k]) / d[k], t1 = (half[k] - o[k]) / d[k];
                // Read from the sign of d and not from t0 and t1, so the swap does not affect it.
                // An upside-down box is left through face 3, its -y side, and that face's area
                // marks the top.
                int face1 = k * 2 + (d[k] > 0 ? 0 : 1); // leaving through +k when going up +k
                if (t0 > t1)
                    std::swap(t0, t1);
                enter = std::max(enter, t0);
                // The line is out of the box as soon as it passes the nearest of the far faces, so
                // the smallest t1 wins and brings its face along.
                if (t1 < leave) {
                    leave = t1;
                    leave_face = face1;
                }
            }
            // A line that misses the box, or has no length inside it, adds no column.
            if (!hit || leave <= enter)
                continue;
            // Heights in cells above the tile's floor. With ch 0.25 and a floor at 0, a box from 0
            // to 1 gives lo 0 and hi 4, so smin is 0 and smax 5.
            const float lo = (enter - hf.bmin[1]) / ch, hi = (leave - hf.bmin[1]) / ch;
            const int smin =
                std::clamp(static_cast<int>(std::floor(lo)), 0, RC_SPAN_MAX_HEIGHT - 1);
            // The top cell is the one the surface lies in, as the triangle rasterizer makes
            // it: the mesh is then laid at the surface (rounded down to a cell), not a cell
            // under it. A surface a rounding error under a cell boundary counts as on it.
            const int smax = std::clamp(static_cast<int>(std::floor(hi + 1e-3f)) + 1, smin + 1,
                                        RC_SPAN_MAX_HEIGHT);
            // rcAddSpan merges the column with any it overlaps. Where the two tops are within
            // climb cells of each other, the higher area id is kept.
            rcAddSpan(&ctx, hf, x, z, static_cast<unsigned short>(smin),
                      static_cast<unsigned short>(smax), b.top_area[leave_face], climb);
        }
    }
}

// Runs one tile through the whole chain: solid columns, filters, open space, erosion, layers, then
// compressed data and polygons per layer. The context, arena, compressor and mesh process are
// scratch objects of the calling thread, so two threads must not pass the same ones. Any step that
// fails throws, and the tile yields nothing.
std::vector<TileLayer> build_tile(int tx, int ty, const Prepared& g, const Config& c,
                                  const MeshParams& params, const std::vector<int>& tris,
                                  const std::vector<int>& boxes, rcContext& ctx,
                                  dtTileCacheAlloc& arena, dtTileCacheCompressor& comp,
                                  dtTileCacheMeshProcess& proc) {
    std::vector<TileLayer> out;
    const int size = c.tile_size + c.border * 2;
    const float span = static_cast<float>(c.tile_size) * c.cs;
    // The field reaches past the tile by the border on each side. With 64 cells of 0.25 m and a
    // border of 5, tile 1 starts 16 m from the origin, but its field starts at 14.75 m and is 74
    // cells wide.
    float bmin[3] = {c.origin[0] + tx * span - c.border * c.cs, c.origin[1],
                     c.origin[2] + ty * span - c.border * c.cs};
    float bmax[3] = {bmin[0] + size * c.cs, c.top, bmin[2] + size * c.cs};

    std::unique_ptr<rcHeightfield, HeightfieldFree> hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, size, size, bmin, bmax, c.cs, c.ch))
        throw NavMeshError("navigation: out of memory for a tile heightfield");
    for (int t : tris) {
        const float* v0 = &g.verts[static_cast<std::size_t>(g.tris[t * 3]) * 3];
        const float* v1 = &g.verts[static_cast<std::size_t>(g.tris[t * 3 + 1]) * 3];
        const float* v2 = &g.verts[static_cast<std::size_t>(g.tris[t * 3 + 2]) * 3];
        if (!rcRasterizeTriangle(&ctx, v0, v1, v2, g.areas[t], *hf, c.walkable_climb))
            throw NavMeshError("navigation: out of memory rasterizing a tile");
    }
    for (int b : boxes)
        voxelize_box(ctx, *hf, g.boxes[b], c.walkable_climb);

    // This filter comes first because it makes low obstacles walkable again, while the next two
    // take walkability away at ledges and under low ceilings. Run later, it could hand back ground
    // they had ruled out.
    rcFilterLowHangingWalkableObstacles(&ctx, c.walkable_climb, *hf);
    rcFilterLedgeSpans(&ctx, c.walkable_height, c.walkable_climb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, c.walkable_height, *hf);

    std::unique_ptr<rcCompactHeightfield, HeightfieldFree> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, c.walkable_height, c.walkable_climb, *hf, *chf))
        throw NavMeshError("navigation: out of memory compacting a tile");
    // Nothing below reads the solid columns, so their memory is freed before the layers are built.
    hf.reset();
    // Pulls the ground back from walls and edges by the agent's radius, so that paths can treat
    // the agent as a point. The border is three cells wider than this radius, so the erosion
    // starting at the field's outer rim ends before the tile proper.
    if (!rcErodeWalkableArea(&ctx, c.walkable_radius, *chf))
        throw NavMeshError("navigation: eroding a tile failed");
    std::unique_ptr<rcHeightfieldLayerSet, HeightfieldFree> lset(rcAllocHeightfieldLayerSet());
    // A layer holds one height per cell, so floors above one another, such as a bridge and the
    // road below it, end up in separate layers.
    if (!lset || !rcBuildHeightfieldLayers(&ctx, *chf, c.border, c.walkable_height, *lset))
        throw NavMeshError("navigation: splitting a tile into layers failed");

    for (int i = 0; i < lset->nlayers; ++i) {
        const rcHeightfieldLayer& l = lset->layers[i];
        dtTileCacheLayerHeader h{};
        h.magic = DT_TILECACHE_MAGIC;
        h.version = DT_TILECACHE_VERSION;
        h.tx = tx;
        h.ty = ty;
        h.tlayer = i;
        // A span's top is rounded up to the next cell, and a surface on a cell boundary gets a
        // whole cell on top: lowering the layer by one cell puts such surfaces exactly where
        // they are and every other one less than a cell below.
        dtVcopy(h.bmin, l.bmin);
        dtVcopy(h.bmax, l.bmax);
        h.bmin[1] -= c.ch;
        h.bmax[1] -= c.ch;
        // The sizes fit a byte because validate_settings keeps the tile with both borders under
        // 256 cells.
        h.width = static_cast<unsigned char>(l.width);
        h.height = static_cast<unsigned char>(l.height);
        h.minx = static_cast<unsigned char>(l.minx);
        h.maxx = static_cast<unsigned char>(l.maxx);
        h.miny = static_cast<unsigned char>(l.miny);
        h.maxy = static_cast<unsigned char>(l.maxy);
        h.hmin = static_cast<unsigned short>(l.hmin);
        h.hmax = static_cast<unsigned short>(l.hmax);
        unsigned char* data = nullptr;
        int data_size = 0;
        if (dtStatusFailed(
                dtBuildTileCacheLayer(&comp, &h, l.heights, l.areas, l.cons, &data, &data_size)))
            throw NavMeshError("navigation: storing a tile layer failed");
        TileLayer layer;
        // The buffer was allocated by the library, and from here on the layer owns it.
        layer.layer.data.reset(data);
        layer.layer.size = data_size;
        layer.polygons = build_layer_polygons(arena, comp, proc, params, layer.layer);
        out.push_back(std::move(layer));
    }
    return out;
}

} // namespace

// Throws std::invalid_argument for bad settings, whereas faults in the geometry raise
// NavMeshError, so a caller can tell the two apart.
void validate_settings(const NavBuildSettings& s) {
    const auto bad = [](const std::string& what) {
        throw std::invalid_argument("navigation settings: " + what);
    };
    const float values[] = {s.cell_size,       s.cell_height,     s.agent_height,  s.agent_radius,
                            s.agent_max_climb, s.agent_max_slope, s.max_edge_error};
    // NaN is not below zero by comparison, so the finite test is needed as well.
    for (float v : values)
        if (!std::isfinite(v) || v < 0)
            bad("every size must be finite and not negative");
    if (s.cell_size <= 0 || s.cell_height <= 0)
        bad("cell size and cell height must be above zero");
    if (s.agent_height < 3 * s.cell_height)
        bad("agent height " + fmt(s.agent_height) + " m is less than three cell heights");
    // At 90 degrees the cosine reaches 0, and upright walls would pass the slope test.
    if (s.agent_max_slope >= 90)
        bad("the steepest walkable slope must be below 90 degrees");
    // Must match the border that build_tiles computes. A radius of 0.5 m with 0.25 m cells gives 2
    // + 3 = 5, so tile sizes from 16 to 245 are accepted.
    const int border = static_cast<int>(std::ceil(s.agent_radius / s.cell_size)) + 3;
    if (s.tile_size < 16 || s.tile_size + 2 * border > 255)
        bad("tile size " + std::to_string(s.tile_size) + " must be at least 16 and, with a " +
            std::to_string(border) + "-cell border on each side, under 256 cells");
    if (s.max_obstacles < 1 || s.max_obstacles > 65535)
        bad("obstacle capacity must be 1 to 65535");
    if (s.threads < 0)
        bad("thread count must not be negative");
}

// Checks the input, lays a grid of tiles over its bounds, hands each tile the geometry near it and
// builds the tiles in parallel. The limits on tiles and polygons are worked out last, since they
// depend on how many layers and polygons came out.
BuiltMesh build_tiles(const NavGeometry& geometry, const NavBuildSettings& s) {
    validate_settings(s);
    const Prepared g = prepare(geometry, std::cos(s.agent_max_slope * kDeg2Rad));

    Config c{};
    c.cs = s.cell_size;
    c.ch = s.cell_height;
    c.tile_size = s.tile_size;
    // Height and radius round up and climb rounds down, so the mesh does not promise passage the
    // agent lacks. With 0.2 m cell heights, a 1.9 m agent needs 10 cells and a 0.5 m climb counts
    // as 2.
    c.walkable_height = static_cast<int>(std::ceil(s.agent_height / s.cell_height));
    c.walkable_climb = static_cast<int>(std::floor(s.agent_max_climb / s.cell_height));
    c.walkable_radius = static_cast<int>(std::ceil(s.agent_radius / s.cell_size));
    c.border = c.walkable_radius + 3;
    c.origin[0] = g.lo.x;
    // Cells start at a whole number of cell heights, so that surfaces at such heights (the
    // usual ground at 0) lie on a cell boundary and the mesh is laid exactly on them.
    c.origin[1] = std::floor(g.lo.y / s.cell_height) * s.cell_height;
    c.origin[2] = g.lo.z;
    c.top = g.hi.y;
    // Keeps cells free above the highest surface for the agent's height, plus one because a
    // column's top is rounded up.
    if ((g.hi.y - c.origin[1]) / s.cell_height > RC_SPAN_MAX_HEIGHT - c.walkable_height - 1)
        throw NavMeshError("navigation geometry: spans " + fmt(g.hi.y - g.lo.y) +
                           " m from bottom to top, more than cells of " + fmt(s.cell_height) +
                           " m can hold");
    const float span = static_cast<float>(s.tile_size) * s.cell_size;
    // Kept as double until the limit is checked, since a huge extent would not fit an int. With 16
    // m tiles, 100 m needs 7. Geometry without width in one direction gives 0, which is raised to
    // 1 below.
    const double tiles_x = std::ceil((g.hi.x - g.lo.x) / span),
                 tiles_y = std::ceil((g.hi.z - g.lo.z) / span);
    if (tiles_x * tiles_y > (1 << 20))
        throw NavMeshError("navigation geometry: " + fmt(g.hi.x - g.lo.x) + " m by " +
                           fmt(g.hi.z - g.lo.z) + " m needs too many tiles; use larger cells");
    c.tiles_x = std::max(1, static_cast<int>(tiles_x));
    c.tiles_y = std::max(1, static_cast<int>(tiles_y));

    MeshParams params{};
    std::copy(c.origin, c.origin + 3, params.origin);
    params.bounds_max[0] = g.hi.x;
    params.bounds_max[1] = g.hi.y;
    params.bounds_max[2] = g.hi.z;
    params.cell_size = s.cell_size;
    params.cell_height = s.cell_height;
    // The agent's sizes go in as given, not as the rounded cell counts held in Config.
    params.walkable_height = s.agent_height;
    params.walkable_radius = s.agent_radius;
    params.walkable_climb = s.agent_max_climb;
    params.max_edge_error = s.max_edge_error;
    params.tile_size = s.tile_size;
    params.tiles_x = c.tiles_x;
    params.tiles_y = c.tiles_y;
    params.max_obstacles = s.max_obstacles;

    // Bucket triangles and boxes by the tiles (with borders) their bounds touch.
    const int tile_count = c.tiles_x * c.tiles_y;
    std::vector<std::vector<int>> tile_tris(tile_count), tile_boxes(tile_count);
    // Matches the border of a tile's heightfield, so a tile also receives the neighbouring
    // geometry its border covers. With 16 m tiles and a 1.25 m pad, an item from 15 to 15.5 m goes
    // to tiles 0 and 1. Without the pad, tile 1 would erode and filter its edge as if the item
    // were not there.
    const float pad = c.border * c.cs;
    const auto bucket = [&](Vec3 lo, Vec3 hi, int item, std::vector<std::vector<int>>& into) {
        const int tx0 = std::max(0, static_cast<int>(std::floor((lo.x - pad - g.lo.x) / span)));
        const int tx1 =
            std::min(c.tiles_x - 1, static_cast<int>(std::floor((hi.x + pad - g.lo.x) / span)));
        const int ty0 = std::max(0, static_cast<int>(std::floor((lo.z - pad - g.lo.z) / span)));
        const int ty1 =
            std::min(c.tiles_y - 1, static_cast<int>(std::floor((hi.z + pad - g.lo.z) / span)));
        for (int ty = ty0; ty <= ty1; ++ty)
            for (int tx = tx0; tx <= tx1; ++tx)
                into[ty * c.tiles_x + tx].push_back(item);
    };
    for (std::size_t t = 0; t < g.areas.size(); ++t) {
        Vec3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
        for (int k = 0; k < 3; ++k) {
            const float* v = &g.verts[static_cast<std::size_t>(g.tris[t * 3 + k]) * 3];
            lo = {std::min(lo.x, v[0]), std::min(lo.y, v[1]), std::min(lo.z, v[2])};
            hi = {std::max(hi.x, v[0]), std::max(hi.y, v[1]), std::max(hi.z, v[2])};
        }
        bucket(lo, hi, static_cast<int>(t), tile_tris);
    }
    for (std::size_t b = 0; b < g.boxes.size(); ++b)
        bucket(g.boxes[b].lo, g.boxes[b].hi, static_cast<int>(b), tile_boxes);

    // One slot per tile. A worker writes just the slots it has claimed, so no lock is needed, and
    // the order of the output does not depend on which thread finishes first.
    std::vector<std::vector<TileLayer>> results(tile_count);
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::mutex error_mutex;
    std::string error;
    // Each worker makes its own scratch objects once and reuses them for every tile it claims. The
    // shared counter gives out each index once, so a thread that drew quick tiles simply takes
    // more.
    const auto work = [&] {
        rcContext ctx(false);
        auto arena = make_arena();
        auto comp = make_compressor();
        auto proc = make_mesh_process();
        for (;;) {
            const int i = next.fetch_add(1);
            // After a failure no further tile is started, but tiles already under way run to their
            // end.
            if (i >= tile_count || failed.load())
                return;
            try {
                // Undoes the row by row numbering used for the buckets: with 7 tiles across, index
                // 9 is column 2 of row 1.
                results[i] = build_tile(i % c.tiles_x, i / c.tiles_x, g, c, params, tile_tris[i],
                                        tile_boxes[i], ctx, *arena, *comp, *proc);
            } catch (const std::exception& e) {
                std::lock_guard lock(error_mutex);
                // The first failure sets the flag and keeps its message; later ones find the flag
                // set and are dropped. An exception must not leave a thread's function, as that
                // would end the program, so the text is thrown again after the join.
                if (!failed.exchange(true))
                    error = e.what();
            }
        }
    };
    // hardware_concurrency may return 0 when the count is unknown, and the clamp turns that into
    // one thread. More threads than tiles would have nothing to do.
    int threads = s.threads > 0 ? s.threads : static_cast<int>(std::thread::hardware_concurrency());
    threads = std::clamp(threads, 1, tile_count);
    {
        // The count starts at 1 because the calling thread works as well. Leaving this block joins
        // the pool, so results and error can be read below without the lock.
        std::vector<std::jthread> pool;
        for (int t = 1; t < threads; ++t)
            pool.emplace_back(work);
        work();
    }
    if (failed)
        throw NavMeshError(error);

    BuiltMesh out;
    int max_polys = 1;
    for (auto& tile : results)
        for (auto& layer : tile) {
            // A layer can come out without polygon data. It is still stored and still counts
            // towards the tile bits below.
            if (layer.polygons.data) {
                const auto* h = reinterpret_cast<const dtMeshHeader*>(layer.polygons.data.get());
                params.polygons += h->polyCount;
                max_polys = std::max(max_polys, h->polyCount);
            }
            out.tiles.push_back(std::move(layer));
        }
    // prepare has shown just that some surface is flat enough; the filters and the erosion may
    // still have removed all of it.
    if (params.polygons == 0)
        throw NavMeshError("navigation geometry: no walkable surface is large enough for an "
                           "agent of radius " +
                           fmt(s.agent_radius) + " m and height " + fmt(s.agent_height) + " m");
    // Polygon references are 32 bits: 10 for the salt, the rest for tile and polygon. Leave
    // room for carving to split a tile into more polygons than it was built with.
    const auto tiles = static_cast<unsigned>(std::max<std::size_t>(1, out.tiles.size()));
    // The exponent of the next power of two: 100 tile layers round up to 128, which takes 7 bits.
    const int tile_bits = std::countr_zero(std::bit_ceil(tiles));
    // Doubled for the carving room: 40 polygons become 80, round up to 128 and need 7 bits.
    const int need_poly_bits =
        std::countr_zero(std::bit_ceil(static_cast<unsigned>(max_polys) * 2u));
    if (tile_bits + need_poly_bits > 22)
        throw NavMeshError("navigation geometry: " + std::to_string(out.tiles.size()) +
                           " tile layers of up to " + std::to_string(max_polys) +
                           " polygons do not fit polygon references; use larger cells or tiles");
    params.max_tiles = 1 << tile_bits;
    // Polygons get every bit the tiles leave over, not just those needed: with 7 tile bits, 15
    // remain, or 32768 polygons per tile.
    params.max_polys = 1 << (22 - tile_bits);
    out.params = params;
    return out;
}

} // namespace hc::nav_detail
