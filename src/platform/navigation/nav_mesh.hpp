#pragma once
// The navigation mesh: built tile by tile from static geometry on every core, cached on disk,
// queried for nearest points and paths, and carved by dynamic obstacles.
//
// Tiles are kept as compact height layers beside the polygons. A dynamic obstacle (cylinder or
// box turned about y) marks its footprint, grown by the build's agent radius just as static
// walls are kept that far away, as not walkable in the layers it touches, and those tiles are
// rebuilt from their layers: paths and agents then go around it. Carving happens in
// update_obstacles() (a crowd calls it every update), a few tiles at a time.
//
// Cache: with a cache folder, the built tiles are written to navmesh-<key>.bin there, the key
// being a hash of the geometry and the build settings. A later build with the same key loads
// that file instead; a file that fails any check (size, format, key, checksum, tile headers) is
// ignored and replaced. Files are written whole: a temporary file, then a rename.
//
// Not thread-safe: queries share scratch state.

#include "platform/navigation/nav_types.hpp"

#include <filesystem>
#include <memory>
#include <vector>

namespace hc {

class NavMesh {
public:
    // Builds the mesh (or loads it from `cache_dir` when a valid cache file is there). Throws
    // NavMeshError for geometry that cannot make a mesh (bad indices or areas, non-finite
    // vertices, nothing walkable) and std::invalid_argument for bad settings.
    static NavMesh build(const NavGeometry& geometry, const NavBuildSettings& settings = {},
                         const std::filesystem::path& cache_dir = {});

    NavMesh(NavMesh&&) noexcept;
    NavMesh& operator=(NavMesh&&) noexcept;
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;
    ~NavMesh();

    const NavBuildStats& stats() const;
    const NavBuildSettings& settings() const;
    // Bounds of the built geometry.
    Vec3 bounds_min() const;
    Vec3 bounds_max() const;

    // The mesh point nearest `position` no farther than `max_distance` on an area in
    // `area_mask`; false (and `out` untouched) when there is none.
    bool nearest_point(Vec3 position, float max_distance, std::uint32_t area_mask,
                       NavPoint& out) const;
    // The corners of the shortest path between the mesh points nearest `from` and `to`
    // (within 2 m across, the agent height up and down), start and end included.
    NavPathStatus find_path(Vec3 from, Vec3 to, std::uint32_t area_mask,
                            std::vector<Vec3>& corners) const;
    // Length of a path's corners.
    static float path_length(const std::vector<Vec3>& corners);

    // Dynamic obstacles. Throws std::invalid_argument for a non-finite or negative size or
    // position. Changes take effect at the next update_obstacles().
    NavObstacleId add_obstacle(const NavObstacleDesc& desc);
    void remove_obstacle(NavObstacleId id);
    bool valid(NavObstacleId id) const;
    const NavObstacleDesc& obstacle(NavObstacleId id) const;
    void set_obstacle(NavObstacleId id, const NavObstacleDesc& desc);
    void set_obstacle_pose(NavObstacleId id, Vec3 center, float yaw_degrees);
    void set_obstacle_enabled(NavObstacleId id, bool on);
    std::size_t obstacle_count() const;
    // Applies pending obstacle changes and rebuilds at most `max_tiles` affected tiles; true
    // once every change is carved in.
    bool update_obstacles(int max_tiles = 64);

    struct Impl;
    Impl& impl() const { return *impl_; }

private:
    explicit NavMesh(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace hc
