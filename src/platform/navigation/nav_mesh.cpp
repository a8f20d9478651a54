/*
 * Turns built tiles, read from a cache file or freshly computed, into a live Detour mesh, tile
 * cache and query object, then answers nearest-point and path questions on them. Building goes
 * through one adoption step whichever source the tiles came from, and a refused cache file falls
 * back to a full build. The lookups share the one query object and its search nodes, although they
 * are const, so they must not run at the same time.
 */
#include "platform/navigation/nav_mesh.hpp"

#include "platform/core/log.hpp"
#include "platform/navigation/nav_mesh_impl.hpp"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <algorithm>
#include <chrono>
#include <cmath>

namespace hc {
namespace {

// A path search that uses up these nodes still returns its best route so far, which find_path then
// reports as partial.
constexpr int kQueryNodes = 4096;
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 512;

// Collects the point nearest the centre over every polygon the search box touches.
class NearestCollector final : public dtPolyQuery {
public:
    NearestCollector(const dtNavMeshQuery& q, const float* centre) : query_(q), centre_(centre) {}

    // One search may call this several times with batches of polygons, so the best result carries
    // over between calls. On equal distances the earlier polygon stays.
    void process(const dtMeshTile*, dtPoly** polys, dtPolyRef* refs, int count) override {
        for (int i = 0; i < count; ++i) {
            float closest[3];
            if (dtStatusFailed(query_.closestPointOnPoly(refs[i], centre_, closest, nullptr)))
                continue;
            const float d = dtVdistSqr(centre_, closest);
            if (d < best_distance) {
                best_distance = d;
                best_ref = refs[i];
                best_area = polys[i]->getArea();
                dtVcopy(best, closest);
            }
        }
    }

    float best_distance = INFINITY;
    dtPolyRef best_ref = 0;
    unsigned char best_area = 0;
    float best[3] = {0, 0, 0};

private:
    const dtNavMeshQuery& query_;
    const float* centre_;
};

dtQueryFilter make_filter(std::uint32_t mask) {
    dtQueryFilter f;
    // A polygon passes when it shares at least one flag with the mask, so mask 0 matches nothing,
    // and bits above 15 are dropped.
    f.setIncludeFlags(nav_detail::filter_flags(mask));
    f.setExcludeFlags(0);
    return f;
}

} // namespace

NavMesh::Impl::~Impl() = default;

// Returns false when the library refuses the data, so that a bad cache file can be replaced, and
// throws when memory runs out. After false the object is half filled and must be discarded.
bool NavMesh::Impl::adopt(nav_detail::BuiltMesh& built) {
    const nav_detail::MeshParams& p = built.params;
    arena = nav_detail::make_arena();
    compressor = nav_detail::make_compressor();
    process = nav_detail::make_mesh_process();
    mesh.reset(dtAllocNavMesh());
    cache.reset(dtAllocTileCache());
    query.reset(dtAllocNavMeshQuery());
    if (!mesh || !cache || !query)
        throw NavMeshError("navigation: out of memory");

    dtNavMeshParams np{};
    dtVcopy(np.orig, p.origin);
    // Tile size in world units, for instance 64 cells of 0.25 give 16. The tile cache below gets
    // the same origin and cell counts, so both grids line up.
    np.tileWidth = static_cast<float>(p.tile_size) * p.cell_size;
    np.tileHeight = np.tileWidth;
    np.maxTiles = p.max_tiles;
    np.maxPolys = p.max_polys;
    if (dtStatusFailed(mesh->init(&np)))
        return false;

    dtTileCacheParams tp{};
    dtVcopy(tp.orig, p.origin);
    tp.cs = p.cell_size;
    tp.ch = p.cell_height;
    tp.width = p.tile_size;
    tp.height = p.tile_size;
    tp.walkableHeight = p.walkable_height;
    tp.walkableRadius = p.walkable_radius;
    tp.walkableClimb = p.walkable_climb;
    tp.maxSimplificationError = p.max_edge_error;
    tp.maxTiles = p.max_tiles;
    tp.maxObstacles = p.max_obstacles;
    if (dtStatusFailed(cache->init(&tp, arena.get(), compressor.get(), process.get())))
        return false;

    for (nav_detail::TileLayer& t : built.tiles) {
        dtCompressedTileRef ref = 0;
        // The flag hands the buffer over only if the call succeeds. After a failure the blob still
        // owns it, so release() has to come after the check, or the buffer would leak or be freed
        // twice.
        if (dtStatusFailed(cache->addTile(t.layer.data.get(), t.layer.size,
                                          DT_COMPRESSEDTILE_FREE_DATA, &ref)))
            return false;
        t.layer.data.release(); // the tile cache frees it now
        if (t.polygons.data) {
            if (dtStatusFailed(mesh->addTile(t.polygons.data.get(), t.polygons.size,
                                             DT_TILE_FREE_DATA, 0, nullptr)))
                return false;
            t.polygons.data.release();
        }
    }
    if (dtStatusFailed(query->init(mesh.get(), kQueryNodes)))
        throw NavMeshError("navigation: out of memory for queries");
    params = p;
    return true;
}

NavMesh NavMesh::build(const NavGeometry& geometry, const NavBuildSettings& settings,
                       const std::filesystem::path& cache_dir) {
    const auto start = std::chrono::steady_clock::now();
    nav_detail::validate_settings(settings);
    auto impl = std::make_unique<Impl>();
    impl->settings = settings;

    std::uint64_t key = 0;
    if (!cache_dir.empty()) {
        key = nav_detail::cache_key(geometry, settings);
        impl->stats.cache_file = nav_detail::cache_file(cache_dir, key);
        nav_detail::BuiltMesh cached;
        std::string why;
        if (nav_detail::read_cache(impl->stats.cache_file, key, cached, why)) {
            if (impl->adopt(cached)) {
                impl->stats.from_cache = true;
            } else {
                why = "invalid: tiles refused";
                // The refused attempt may have left some tiles in place, so the build starts over
                // with a fresh object and its settings and file name are filled in again.
                impl = std::make_unique<Impl>();
                impl->settings = settings;
                impl->stats.cache_file = nav_detail::cache_file(cache_dir, key);
            }
        }
        impl->stats.cache_note = why;
        // Other reasons are only kept in the statistics, without a warning.
        if (why.starts_with("invalid"))
            log::warning("navigation cache " + impl->stats.cache_file.string() + " is " + why +
                         "; rebuilding it");
    }
    if (!impl->stats.from_cache) {
        nav_detail::BuiltMesh built = nav_detail::build_tiles(geometry, settings);
        if (!cache_dir.empty()) {
            try {
                // Must run before adopt(), which empties the blobs. A failed write costs only the
                // time of building again on the next start.
                nav_detail::write_cache(impl->stats.cache_file, key, built);
            } catch (const std::exception& e) {
                log::warning(e.what());
            }
        }
        if (!impl->adopt(built))
            throw NavMeshError("navigation: the built tiles were refused");
    }
    const nav_detail::MeshParams& p = impl->params;
    impl->stats.tiles_x = p.tiles_x;
    impl->stats.tiles_y = p.tiles_y;
    impl->stats.polygons = p.polygons;
    int layers = 0;
    // The count covers every slot, used or not; an empty slot has no header.
    for (int i = 0; i < impl->cache->getTileCount(); ++i)
        layers += impl->cache->getTile(i)->header ? 1 : 0;
    impl->stats.tile_layers = layers;
    impl->stats.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return NavMesh(std::move(impl));
}

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// A moved-from mesh has no impl left and may only be assigned to or destroyed.
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;
NavMesh::~NavMesh() = default;

const NavBuildStats& NavMesh::stats() const {
    return impl_->stats;
}
const NavBuildSettings& NavMesh::settings() const {
    return impl_->settings;
}
Vec3 NavMesh::bounds_min() const {
    const auto& o = impl_->params.origin;
    return {o[0], o[1], o[2]};
}
Vec3 NavMesh::bounds_max() const {
    const auto& b = impl_->params.bounds_max;
    return {b[0], b[1], b[2]};
}

bool NavMesh::nearest_point(Vec3 position, float max_distance, std::uint32_t area_mask,
                            NavPoint& out) const {
    // NaN needs its own test because it compares false with 0; infinity is accepted as no limit.
    if (!position.finite() || std::isnan(max_distance) || max_distance < 0)
        return false;
    // An unlimited search still only needs to reach across the mesh.
    const Vec3 lo = bounds_min(), hi = bounds_max();
    // Includes the distance to the mesh's centre so that far positions still reach it: 300 away
    // from the centre of a 100 wide mesh, reach is 301 and the box half-size at most 602.
    const float reach =
        std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z, distance(position, (lo + hi) * 0.5f)}) +
        1.0f;
    const float r = std::min(max_distance, reach * 2);
    const float centre[3] = {position.x, position.y, position.z};
    const float half[3] = {r, r, r};
    const dtQueryFilter filter = make_filter(area_mask);
    NearestCollector nearest(*impl_->query, centre);
    impl_->query->queryPolygons(centre, half, &filter, &nearest);
    // The search box reaches further at its corners than the radius: with max_distance 5 a corner
    // lies about 8.66 away, so hits there are dropped here.
    if (!nearest.best_ref || nearest.best_distance > max_distance * max_distance)
        return false;
    out.position = {nearest.best[0], nearest.best[1], nearest.best[2]};
    out.distance = std::sqrt(nearest.best_distance);
    // Undoes the shift of one used in storage: library area 3 is area 2, with mask 4.
    out.area = nearest.best_area - 1;
    out.mask = 1u << out.area;
    return true;
}

NavPathStatus NavMesh::find_path(Vec3 from, Vec3 to, std::uint32_t area_mask,
                                 std::vector<Vec3>& corners) const {
    corners.clear();
    if (!from.finite() || !to.finite())
        return NavPathStatus::none;
    const dtNavMeshQuery& q = *impl_->query;
    const dtQueryFilter filter = make_filter(area_mask);
    // Endpoints snap to the mesh within 2 m sideways and one agent height up or down; if either
    // finds no polygon there is no path.
    const float half[3] = {2, impl_->settings.agent_height, 2};
    const float a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z};
    float start[3], end[3];
    dtPolyRef start_ref = 0, end_ref = 0;
    q.findNearestPoly(a, half, &filter, &start_ref, start);
    q.findNearestPoly(b, half, &filter, &end_ref, end);
    if (!start_ref || !end_ref)
        return NavPathStatus::none;
    dtPolyRef polys[kMaxPathPolys];
    int count = 0;
    if (dtStatusFailed(
            q.findPath(start_ref, end_ref, start, end, &filter, polys, &count, kMaxPathPolys)) ||
        count == 0)
        return NavPathStatus::none;
    // The search also succeeds when it can't reach the goal, ending at the polygon it found
    // closest, or when the route is cut at kMaxPathPolys. Either way the last polygon differs from
    // the goal's.
    const bool complete = polys[count - 1] == end_ref;
    // The corner search needs an end point on the corridor's last polygon, so the goal is pulled
    // back to the nearest point there.
    if (!complete)
        q.closestPointOnPoly(polys[count - 1], b, end, nullptr);
    float points[kMaxCorners * 3];
    int n = 0;
    q.findStraightPath(start, end, polys, count, points, nullptr, nullptr, &n, kMaxCorners);
    for (int i = 0; i < n; ++i)
        corners.push_back({points[i * 3], points[i * 3 + 1], points[i * 3 + 2]});
    return complete ? NavPathStatus::complete : NavPathStatus::partial;
}

// Fewer than two corners give 0; (0,0,0), (3,0,4), (3,0,10) give 5 + 6 = 11.
float NavMesh::path_length(const std::vector<Vec3>& corners) {
    float sum = 0;
    for (std::size_t i = 1; i < corners.size(); ++i)
        sum += distance(corners[i - 1], corners[i]);
    return sum;
}

} // namespace hc
