#pragma once
// Internal to the navigation module: the built tile data shared by the builder, the cache and
// the mesh. The library's types appear here only as forward declarations.

#include "platform/navigation/nav_types.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtTileCache;
struct dtTileCacheAlloc;
struct dtTileCacheCompressor;
struct dtTileCacheMeshProcess;

namespace hc::nav_detail {

// Frees what the library allocated (or what is handed to it, which it frees the same way).
struct DetourFree {
    void operator()(unsigned char* p) const;
    void operator()(dtNavMesh* p) const;
    void operator()(dtNavMeshQuery* p) const;
    void operator()(dtTileCache* p) const;
    void operator()(dtTileCacheAlloc* p) const;
    void operator()(dtTileCacheCompressor* p) const;
    void operator()(dtTileCacheMeshProcess* p) const;
};
template <class T> using DetourPtr = std::unique_ptr<T, DetourFree>;

struct Blob {
    DetourPtr<unsigned char> data;
    int size = 0;
};
Blob make_blob(const void* bytes, std::size_t size);

// One stacked surface of one tile: its height layer and the polygons built from it (no
// polygons when the layer is too small to hold any).
struct TileLayer {
    Blob layer;
    Blob polygons;
};

// Everything that describes the grid; stored verbatim in cache files.
struct MeshParams {
    float origin[3];
    float bounds_max[3];
    float cell_size, cell_height;
    float walkable_height, walkable_radius, walkable_climb; // m
    float max_edge_error;
    std::int32_t tile_size; // cells
    std::int32_t tiles_x, tiles_y;
    std::int32_t max_tiles; // tile slots, a power of two
    std::int32_t max_polys; // polygons per tile, a power of two
    std::int32_t max_obstacles;
    std::int32_t polygons; // over all tiles, for statistics
};

struct BuiltMesh {
    MeshParams params{};
    std::vector<TileLayer> tiles;
};

// The tiled build on a pool of threads. Throws NavMeshError / std::invalid_argument.
BuiltMesh build_tiles(const NavGeometry& geometry, const NavBuildSettings& settings);
void validate_settings(const NavBuildSettings& settings);

// Cache files.
std::uint64_t hash_bytes(const void* data, std::size_t size, std::uint64_t seed);
std::uint64_t cache_key(const NavGeometry& geometry, const NavBuildSettings& settings);
std::filesystem::path cache_file(const std::filesystem::path& dir, std::uint64_t key);
// False with `why` set when the file is missing or fails a check.
bool read_cache(const std::filesystem::path& file, std::uint64_t key, BuiltMesh& out,
                std::string& why);
// Throws std::runtime_error naming the file when it cannot be written.
void write_cache(const std::filesystem::path& file, std::uint64_t key, const BuiltMesh& mesh);

// The tile cache's helpers: a growing scratch arena, a pass-through compressor (layers are
// small and loading must not wait on decompression) and the step that turns areas into flags.
DetourPtr<dtTileCacheAlloc> make_arena();
DetourPtr<dtTileCacheCompressor> make_compressor();
DetourPtr<dtTileCacheMeshProcess> make_mesh_process();
// Area index a (0..15) is stored as the library's area a + 1 and polygon flag 1 << a.
inline constexpr unsigned char kNullArea = 0;
inline unsigned char to_detour_area(std::uint8_t area) {
    return area < kNavAreaCount ? static_cast<unsigned char>(area + 1) : kNullArea;
}
inline unsigned short filter_flags(std::uint32_t mask) {
    return static_cast<unsigned short>(mask & 0xffffu);
}

// Builds the polygons of one layer exactly as the tile cache rebuilds a carved tile, so tiles
// built up front and tiles rebuilt later agree. Returns an empty blob when the layer holds no
// polygon; throws NavMeshError when the library fails.
Blob build_layer_polygons(dtTileCacheAlloc& arena, dtTileCacheCompressor& compressor,
                          dtTileCacheMeshProcess& process, const MeshParams& params,
                          const Blob& layer);

} // namespace hc::nav_detail
