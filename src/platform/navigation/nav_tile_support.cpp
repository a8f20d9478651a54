/*
 * Turns one stored tile-cache layer into finished Detour tile data, and supplies the memory,
 * compressor and polygon-flag objects that this needs. A build unpacks the layer, splits it into
 * regions, traces contours, makes polygons, gives them flags and packs the result into a Blob. The
 * intermediate results live in the arena, which each build resets first, so one arena must not
 * serve two builds at once. The Blob is allocated apart from the arena and outlives the next
 * reset.
 */
#include "platform/navigation/nav_detail.hpp"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace hc::nav_detail {

void DetourFree::operator()(unsigned char* p) const {
    dtFree(p);
}
void DetourFree::operator()(dtNavMesh* p) const {
    dtFreeNavMesh(p);
}
void DetourFree::operator()(dtNavMeshQuery* p) const {
    dtFreeNavMeshQuery(p);
}
void DetourFree::operator()(dtTileCache* p) const {
    dtFreeTileCache(p);
}
// The arena, compressor and mesh process are made with plain new by the make functions below, so
// they go back through delete and not through a Detour free function.
void DetourFree::operator()(dtTileCacheAlloc* p) const {
    delete p;
}
void DetourFree::operator()(dtTileCacheCompressor* p) const {
    delete p;
}
void DetourFree::operator()(dtTileCacheMeshProcess* p) const {
    delete p;
}

// Copies the bytes into memory from dtAlloc, the allocator dtCreateNavMeshData also uses for its
// output, so both kinds of Blob are freed the same way. Size zero gives an empty Blob.
Blob make_blob(const void* bytes, std::size_t size) {
    Blob b;
    if (size == 0)
        return b;
    auto* p = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
    if (!p)
        throw NavMeshError("navigation: out of memory");
    std::memcpy(p, bytes, size);
    b.data.reset(p);
    b.size = static_cast<int>(size);
    return b;
}

namespace {

// Bump allocation from one buffer that grows to the largest need seen; what does not fit is
// taken from the heap until the next reset.
class Arena final : public dtTileCacheAlloc {
public:
    ~Arena() override { release_overflow(); }

    // Ends the life of every pointer handed out so far. The buffer is replaced only here, when
    // nothing in it is still needed: a peak of 4000 bytes over a capacity of 1000 gives a new
    // buffer of 5000.
    void reset() override {
        release_overflow();
        if (peak_ > capacity_) {
            capacity_ = peak_ + peak_ / 4;
            buffer_ = std::make_unique<unsigned char[]>(capacity_);
        }
        top_ = 0;
        peak_ = 0;
    }

    void* alloc(const size_t size) override {
        // Rounds up to a multiple of 16 so that the next block stays aligned: 20 bytes take 32.
        const std::size_t n = (size + 15) & ~std::size_t{15};
        // Counted before the fit test, so that a request that goes to the heap still makes the
        // next reset enlarge the buffer.
        peak_ = std::max(peak_, top_ + n);
        if (top_ + n <= capacity_) {
            void* p = buffer_.get() + top_;
            top_ += n;
            return p;
        }
        void* p = std::malloc(n);
        if (p)
            overflow_.push_back(p);
        return p;
    }

    void free(void*) override {} // everything goes at the next reset

private:
    void release_overflow() {
        for (void* p : overflow_)
            std::free(p);
        overflow_.clear();
    }

    // operator new[] aligns to 16 bytes here, enough for every structure the library places.
    std::unique_ptr<unsigned char[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t top_ = 0;
    std::size_t peak_ = 0;
    std::vector<void*> overflow_;
};

// Stores layers uncompressed: both directions are a bounds-checked copy, so the largest compressed
// size is the input size itself.
class PassThrough final : public dtTileCacheCompressor {
public:
    int maxCompressedSize(const int size) override { return size; }
    dtStatus compress(const unsigned char* in, const int size, unsigned char* out, const int max,
                      int* out_size) override {
        return copy(in, size, out, max, out_size);
    }
    dtStatus decompress(const unsigned char* in, const int size, unsigned char* out, const int max,
                        int* out_size) override {
        return copy(in, size, out, max, out_size);
    }

private:
    static dtStatus copy(const unsigned char* in, int size, unsigned char* out, int max,
                         int* out_size) {
        if (size < 0 || size > max)
            return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(out, in, static_cast<std::size_t>(size));
        *out_size = size;
        return DT_SUCCESS;
    }
};

class AreaFlags final : public dtTileCacheMeshProcess {
public:
    void process(dtNavMeshCreateParams* params, unsigned char* areas,
                 unsigned short* flags) override {
        for (int i = 0; i < params->polyCount; ++i) {
            const int a = areas[i];
            // Area bytes in the mesh are one above the area index, as 0 means unwalkable in the
            // tile cache. Byte 1 (area 0) gives flag 0x0001 and byte 16 (area 15) gives 0x8000,
            // the top bit of the short. Other bytes get no flag, and Detour's standard filter
            // passes no polygon without one.
            flags[i] =
                (a >= 1 && a <= kNavAreaCount) ? static_cast<unsigned short>(1u << (a - 1)) : 0;
        }
    }
};

// Frees the intermediate results on every path out.
struct LayerBuild {
    dtTileCacheAlloc& alloc;
    dtTileCacheLayer* layer = nullptr;
    dtTileCacheContourSet* contours = nullptr;
    dtTileCachePolyMesh* mesh = nullptr;
    ~LayerBuild() {
        dtFreeTileCacheLayer(&alloc, layer);
        dtFreeTileCacheContourSet(&alloc, contours);
        dtFreeTileCachePolyMesh(&alloc, mesh);
    }
};

} // namespace

DetourPtr<dtTileCacheAlloc> make_arena() {
    return DetourPtr<dtTileCacheAlloc>(new Arena());
}
DetourPtr<dtTileCacheCompressor> make_compressor() {
    return DetourPtr<dtTileCacheCompressor>(new PassThrough());
}
DetourPtr<dtTileCacheMeshProcess> make_mesh_process() {
    return DetourPtr<dtTileCacheMeshProcess>(new AreaFlags());
}

Blob build_layer_polygons(dtTileCacheAlloc& arena, dtTileCacheCompressor& compressor,
                          dtTileCacheMeshProcess& process, const MeshParams& params,
                          const Blob& layer) {
    arena.reset();
    LayerBuild b{arena};
    const auto fail = [](const char* step) {
        throw NavMeshError(std::string("navigation: building a tile failed at ") + step);
    };
    // Whole voxels, rounded down: a climb of 0.75 m with cells 0.2 m high gives 3.
    const int climb = static_cast<int>(params.walkable_climb / params.cell_height);
    if (dtStatusFailed(dtDecompressTileCacheLayer(&arena, &compressor, layer.data.get(), layer.size,
                                                  &b.layer)))
        fail("decompression");
    if (dtStatusFailed(dtBuildTileCacheRegions(&arena, *b.layer, climb)))
        fail("regions");
    b.contours = dtAllocTileCacheContourSet(&arena);
    if (!b.contours || dtStatusFailed(dtBuildTileCacheContours(&arena, *b.layer, climb,
                                                               params.max_edge_error, *b.contours)))
        fail("contours");
    b.mesh = dtAllocTileCachePolyMesh(&arena);
    if (!b.mesh || dtStatusFailed(dtBuildTileCachePolyMesh(&arena, *b.contours, *b.mesh)))
        fail("polygons");
    // A layer with nothing to walk on is no error and gives an empty Blob. It has to leave here,
    // since dtCreateNavMeshData fails without polygons.
    if (b.mesh->npolys == 0)
        return {};

    const dtTileCacheLayerHeader& h = *b.layer->header;
    dtNavMeshCreateParams p{};
    p.verts = b.mesh->verts;
    p.vertCount = b.mesh->nverts;
    p.polys = b.mesh->polys;
    p.polyAreas = b.mesh->areas;
    p.polyFlags = b.mesh->flags;
    p.polyCount = b.mesh->npolys;
    p.nvp = DT_VERTS_PER_POLYGON;
    p.walkableHeight = params.walkable_height;
    p.walkableRadius = params.walkable_radius;
    p.walkableClimb = params.walkable_climb;
    p.tileX = h.tx;
    p.tileY = h.ty;
    p.tileLayer = h.tlayer;
    p.cs = params.cell_size;
    p.ch = params.cell_height;
    // Without the tree, Detour tests a tile's polygons one after the other.
    p.buildBvTree = false;
    dtVcopy(p.bmin, h.bmin);
    dtVcopy(p.bmax, h.bmax);
    // Must run before the tile data is made, which copies the flags written here through
    // p.polyFlags.
    process.process(&p, b.mesh->areas, b.mesh->flags);

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size))
        fail("tile data");
    Blob out;
    out.data.reset(data);
    out.size = size;
    return out;
}

} // namespace hc::nav_detail
