#pragma once
// Internal to the navigation module: what a NavMesh holds.

#include "platform/navigation/nav_detail.hpp"
#include "platform/navigation/nav_mesh.hpp"

#include <vector>

namespace hc {

struct NavMesh::Impl {
    NavBuildSettings settings;
    NavBuildStats stats;
    nav_detail::MeshParams params{};

    // The tile cache keeps pointers to these three; they go after it.
    nav_detail::DetourPtr<dtTileCacheAlloc> arena;
    nav_detail::DetourPtr<dtTileCacheCompressor> compressor;
    nav_detail::DetourPtr<dtTileCacheMeshProcess> process;
    nav_detail::DetourPtr<dtNavMesh> mesh;
    nav_detail::DetourPtr<dtTileCache> cache;
    nav_detail::DetourPtr<dtNavMeshQuery> query;

    struct Obstacle {
        NavObstacleDesc desc;   // as last set
        NavObstacleDesc carved; // as last handed to the tile cache
        std::uint32_t generation = 1;
        unsigned int ref = 0; // the tile cache's obstacle, 0 when none
        bool alive = false;
        bool dirty = false;   // desc differs from what is carved
        bool refused = false; // the tile cache is full; reported once
    };
    std::vector<Obstacle> obstacles = std::vector<Obstacle>(1); // slot 0 is never used
    std::vector<std::uint32_t> free_obstacles;
    std::vector<std::uint32_t> dirty_obstacles;
    std::size_t live_obstacles = 0;
    bool tiles_pending = false;

    ~Impl();
    // Hands the built tiles to the library; false when it refuses one (a bad cache file).
    bool adopt(nav_detail::BuiltMesh& built);
    Obstacle* find(NavObstacleId id);
    const Obstacle* find(NavObstacleId id) const;
    void mark_dirty(std::uint32_t index);
    // Issues queued obstacle changes to the tile cache while it has room for requests.
    void issue_obstacles();
};

} // namespace hc
