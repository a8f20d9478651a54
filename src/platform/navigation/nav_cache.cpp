// Cache files: the built tiles behind a header carrying the geometry key and a checksum. A file
// is trusted only when every check passes; otherwise the caller rebuilds and replaces it.

#include "platform/navigation/nav_detail.hpp"

#include <DetourNavMesh.h>
#include <DetourTileCacheBuilder.h>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace hc::nav_detail {
namespace {

// Identifies the file type and is compared as eight raw bytes, so it carries no terminating zero
// and must not be passed to string functions.
constexpr char kMagic[8] = {'H', 'C', 'N', 'A', 'V', 'M', 'S', 'H'};
// 3: box tops voxelized in the cell of their surface, cells from a whole number of cell
// heights (older files hold meshes laid up to a cell too low).
constexpr std::uint32_t kFormatVersion = 3;

// Copied byte for byte to and from the start of the file, so field order, widths and byte order
// are part of the format. The fields add up to 40 bytes with no padding. Changing them calls for a
// new kFormatVersion.
struct FileHeader {
    char magic[8];
    std::uint32_t version;
    std::uint32_t header_size;
    std::uint64_t key;
    std::uint64_t payload_size;
    std::uint64_t checksum;
};

// Stands before the data of each tile and gives the byte lengths of the two blobs that follow it.
// A polygons value of 0 marks a tile that has a layer but no polygons.
struct TileSizes {
    std::int32_t layer;
    std::int32_t polygons;
};

// Chains values into one hash: the result of each add is the seed of the next, so the order of
// calls matters as much as the values. Reordering the adds in cache_key would orphan the existing
// files.
class KeyHash {
public:
    template <class T> void add(const T& v) {
        // Padding bytes have no defined value, so hashing a type that has them could give two keys
        // for equal data. Float fails this test as well, which is why it has its own overload.
        static_assert(std::is_trivially_copyable_v<T> &&
                      std::has_unique_object_representations_v<T>);
        h_ = hash_bytes(&v, sizeof v, h_);
    }
    // Hashes the bit pattern, so 0.0 and -0.0 give different keys although they compare equal.
    void add(float v) { add(std::bit_cast<std::uint32_t>(v)); }
    void add(Vec3 v) { add(v.x), add(v.y), add(v.z); }
    void add(Quat q) { add(q.x), add(q.y), add(q.z), add(q.w); }
    template <class T> void add_span(const std::vector<T>& v) {
        // The length goes in first so that neighbouring lists cannot run together: {1, 2} then {3}
        // must not hash like {1} then {2, 3}.
        add(static_cast<std::uint64_t>(v.size()));
        if (!v.empty())
            h_ = hash_bytes(v.data(), v.size() * sizeof(T), h_);
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 0x6e61766d65736800ull;
};

void append(std::vector<unsigned char>& out, const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    out.insert(out.end(), b, b + n);
}

// write may accept fewer bytes than offered, so the loop moves on by what was taken: if 60 of 100
// bytes go out, the next call offers the remaining 40. A call interrupted by a signal is repeated;
// other errors throw.
void write_all(int fd, const unsigned char* p, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), "write");
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

bool power_of_two(std::int32_t v) {
    // The sign test is needed because the lowest negative value, cast to unsigned, has exactly one
    // bit set and would pass.
    return v > 0 && std::has_single_bit(static_cast<std::uint32_t>(v));
}

// Range checks on the grid description read from a file, made before the tile loop relies on its
// limits.
bool sane(const MeshParams& p) {
    const float fs[] = {p.origin[0],       p.origin[1],       p.origin[2],      p.bounds_max[0],
                        p.bounds_max[1],   p.bounds_max[2],   p.cell_size,      p.cell_height,
                        p.walkable_height, p.walkable_radius, p.walkable_climb, p.max_edge_error};
    for (float f : fs)
        if (!std::isfinite(f))
            return false;
    // Dividing bounds tiles_x * tiles_y to 1048576 without computing a product that could
    // overflow: with tiles_y at 1024, tiles_x may be at most 1024. The tests for at least 1 come
    // first, so the divisor is never zero.
    return p.cell_size > 0 && p.cell_height > 0 && p.tile_size >= 16 && p.tile_size < 256 &&
           p.tiles_x >= 1 && p.tiles_y >= 1 && p.tiles_x <= (1 << 20) / p.tiles_y &&
           power_of_two(p.max_tiles) && power_of_two(p.max_polys) && p.max_obstacles >= 1 &&
           p.max_obstacles <= 65535 && p.polygons > 0;
}

} // namespace

// Mixes eight bytes at a time in the manner of MurmurHash64A, then the remaining one to seven
// bytes. Words are read in the machine's byte order, so the result is tied to it. For 20 bytes the
// loop takes two words and the tail takes four bytes.
std::uint64_t hash_bytes(const void* data, std::size_t size, std::uint64_t seed) {
    constexpr std::uint64_t m = 0xc6a4a7935bd1e995ull;
    constexpr int r = 47;
    // The size enters the start value because the tail is filled up with zeros: three bytes and
    // the same three followed by a zero would otherwise give the same result.
    std::uint64_t h = seed ^ (size * m);
    const auto* p = static_cast<const unsigned char*>(data);
    const std::size_t words = size / 8;
    for (std::size_t i = 0; i < words; ++i) {
        std::uint64_t k;
        // memcpy instead of a pointer cast, since the data need not be aligned to eight bytes.
        std::memcpy(&k, p + i * 8, 8);
        k *= m;
        k ^= k >> r;
        k *= m;
        h ^= k;
        h *= m;
    }
    const std::size_t tail = size & 7;
    if (tail) {
        std::uint64_t k = 0;
        std::memcpy(&k, p + words * 8, tail);
        h ^= k;
        h *= m;
    }
    h ^= h >> r;
    h *= m;
    h ^= h >> r;
    return h;
}

// Covers the geometry, the settings and the layouts stored raw in the file, so a change to any of
// them leads to another file name. A new setting or geometry field that affects the built tiles
// must be added here, or old files would still match.
std::uint64_t cache_key(const NavGeometry& g, const NavBuildSettings& s) {
    KeyHash k;
    k.add(kFormatVersion);
    k.add(static_cast<std::uint32_t>(sizeof(MeshParams)));
    k.add(static_cast<std::uint32_t>(DT_NAVMESH_VERSION));
    k.add(static_cast<std::uint32_t>(DT_TILECACHE_VERSION));
    k.add(static_cast<std::uint64_t>(g.vertices.size()));
    // Vertices go in one component at a time through the float overload, whereas indices and areas
    // are hashed as whole blocks.
    for (const Vec3& v : g.vertices)
        k.add(v);
    k.add_span(g.indices);
    k.add_span(g.areas);
    k.add(static_cast<std::uint64_t>(g.boxes.size()));
    for (const NavBox& b : g.boxes) {
        k.add(b.center), k.add(b.half_extents), k.add(b.rotation);
        k.add(b.area);
    }
    k.add(s.cell_size), k.add(s.cell_height), k.add(s.agent_height), k.add(s.agent_radius);
    k.add(s.agent_max_climb), k.add(s.agent_max_slope), k.add(s.max_edge_error);
    // The casts fix the width that is hashed, whatever integer type the settings use.
    k.add(static_cast<std::int32_t>(s.tile_size)),
        k.add(static_cast<std::int32_t>(s.max_obstacles));
    return k.value();
}

std::filesystem::path cache_file(const std::filesystem::path& dir, std::uint64_t key) {
    char name[40];
    // The key is padded to 16 hex digits, so 0xff gives navmesh-00000000000000ff.bin. That is 28
    // characters and the terminator, well within the buffer.
    std::snprintf(name, sizeof name, "navmesh-%016llx.bin", static_cast<unsigned long long>(key));
    return dir / name;
}

// Returns true with `out` filled, or false with the reason in `why` and `out` untouched. Checks
// run from the outside in: file, header, checksum, grid, then each tile, and each one makes the
// reads after it possible.
bool read_cache(const std::filesystem::path& file, std::uint64_t key, BuiltMesh& out,
                std::string& why) {
    // A named pipe in its place would block the read; a link could lead out of the folder.
    struct stat info {};
    if (::lstat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        why = "invalid: not a regular file";
        return false;
    }
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) {
        why = "no cache file";
        return false;
    }
    std::vector<unsigned char> bytes;
    unsigned char chunk[1 << 16];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + n);
    // fread returns 0 both at the end of the file and on an error, so the stream is asked which it
    // was before it is closed.
    const bool read_error = std::ferror(f) != 0;
    std::fclose(f);
    if (read_error) {
        why = "invalid: unreadable";
        return false;
    }
    const auto invalid = [&](const char* what) {
        why = std::string("invalid: ") + what;
        return false;
    };
    FileHeader h;
    if (bytes.size() < sizeof h)
        return invalid("shorter than its header");
    std::memcpy(&h, bytes.data(), sizeof h);
    // The version is tested before the key, which also depends on it; an older file is thus
    // reported as another format and not as other geometry.
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0)
        return invalid("not a navigation cache file");
    if (h.version != kFormatVersion || h.header_size != sizeof h)
        return invalid("other format version");
    if (h.key != key)
        return invalid("made from other geometry or settings");
    // Cannot wrap, since the file is known to hold at least a header. Equality catches missing
    // bytes and extra ones alike.
    if (h.payload_size != bytes.size() - sizeof h)
        return invalid("truncated or padded");
    const unsigned char* p = bytes.data() + sizeof h;
    const unsigned char* end = bytes.data() + bytes.size();
    // The key seeds the checksum, so a payload placed behind a header with a different key fails
    // here too.
    if (hash_bytes(p, h.payload_size, key) != h.checksum)
        return invalid("checksum mismatch");

    BuiltMesh mesh;
    std::uint32_t count = 0;
    if (static_cast<std::size_t>(end - p) < sizeof mesh.params + sizeof count)
        return invalid("no grid description");
    std::memcpy(&mesh.params, p, sizeof mesh.params);
    p += sizeof mesh.params;
    std::memcpy(&count, p, sizeof count);
    p += sizeof count;
    const MeshParams& mp = mesh.params;
    // The tile count is held to max_tiles before it is used to reserve memory.
    if (!sane(mp) || count == 0 || count > static_cast<std::uint32_t>(mp.max_tiles))
        return invalid("bad grid description");
    mesh.tiles.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        TileSizes sizes;
        if (static_cast<std::size_t>(end - p) < sizeof sizes)
            return invalid("tile list cut short");
        std::memcpy(&sizes, p, sizeof sizes);
        p += sizeof sizes;
        // Negative or tiny sizes are refused before the casts, where a negative value would turn
        // into a huge one. Both blobs must fit in what is left: with 300 bytes remaining, 200 for
        // the layer and 120 for the polygons is refused.
        if (sizes.layer < static_cast<std::int32_t>(sizeof(dtTileCacheLayerHeader)) ||
            sizes.polygons < 0 ||
            static_cast<std::size_t>(end - p) <
                static_cast<std::size_t>(sizes.layer) + static_cast<std::size_t>(sizes.polygons))
            return invalid("tile sizes out of range");
        dtTileCacheLayerHeader lh;
        std::memcpy(&lh, p, sizeof lh);
        // Width and height are single bytes in Detour's header, so the product stays small. The
        // size test below asks for three bytes per cell after the header: a 48 by 48 layer needs
        // at least 6912. A zero width or height is refused as well, as maxx or maxy cannot be
        // below it.
        const int cells = lh.width * lh.height;
        if (lh.magic != DT_TILECACHE_MAGIC || lh.version != DT_TILECACHE_VERSION || lh.tx < 0 ||
            lh.tx >= mp.tiles_x || lh.ty < 0 || lh.ty >= mp.tiles_y || lh.tlayer < 0 ||
            lh.tlayer >= 256 || lh.maxx >= lh.width || lh.maxy >= lh.height ||
            sizes.layer < static_cast<std::int32_t>(sizeof lh) + cells * 3)
            return invalid("bad tile layer");
        TileLayer layer;
        layer.layer = make_blob(p, static_cast<std::size_t>(sizes.layer));
        p += sizes.layer;
        if (sizes.polygons > 0) {
            dtMeshHeader mh;
            if (sizes.polygons < static_cast<std::int32_t>(sizeof mh))
                return invalid("bad tile polygons");
            std::memcpy(&mh, p, sizeof mh);
            // The polygons must belong to the same tile position and layer number as the layer
            // read just before them.
            if (mh.magic != DT_NAVMESH_MAGIC || mh.version != DT_NAVMESH_VERSION || mh.x != lh.tx ||
                mh.y != lh.ty || mh.layer != lh.tlayer || mh.polyCount <= 0 ||
                mh.polyCount > mp.max_polys)
                return invalid("bad tile polygons");
            layer.polygons = make_blob(p, static_cast<std::size_t>(sizes.polygons));
            p += sizes.polygons;
        }
        mesh.tiles.push_back(std::move(layer));
    }
    // The tile sizes must use up the payload exactly.
    if (p != end)
        return invalid("trailing bytes");
    out = std::move(mesh);
    return true;
}

// Writes the layout read_cache expects: header, grid parameters, tile count, then sizes and blobs
// per tile. Failures handled below surface as a runtime_error naming the file.
void write_cache(const std::filesystem::path& file, std::uint64_t key, const BuiltMesh& mesh) {
    std::vector<unsigned char> payload;
    std::size_t total = sizeof mesh.params + 4;
    for (const TileLayer& t : mesh.tiles)
        total += sizeof(TileSizes) + static_cast<std::size_t>(t.layer.size + t.polygons.size);
    payload.reserve(total);
    append(payload, &mesh.params, sizeof mesh.params);
    const auto count = static_cast<std::uint32_t>(mesh.tiles.size());
    append(payload, &count, sizeof count);
    for (const TileLayer& t : mesh.tiles) {
        const TileSizes sizes{t.layer.size, t.polygons.size};
        append(payload, &sizes, sizeof sizes);
        append(payload, t.layer.data.get(), static_cast<std::size_t>(t.layer.size));
        if (t.polygons.size > 0)
            append(payload, t.polygons.data.get(), static_cast<std::size_t>(t.polygons.size));
    }
    FileHeader h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.version = kFormatVersion;
    h.header_size = sizeof h;
    h.key = key;
    h.payload_size = payload.size();
    // Must use the same seed as read_cache and be taken once the payload is complete.
    h.checksum = hash_bytes(payload.data(), payload.size(), key);

    // Whole files only: write a temporary file beside the target, flush it, rename it over.
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path dir = file.parent_path();
    // The process id separates processes and the counter separates calls within one, so two
    // writers do not share a temporary file. It lies in the target's folder because a rename
    // cannot cross file systems.
    const std::filesystem::path temp =
        file.string() + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    try {
        std::filesystem::create_directories(dir);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            throw std::system_error(errno, std::generic_category(), "open");
        try {
            write_all(fd, reinterpret_cast<const unsigned char*>(&h), sizeof h);
            write_all(fd, payload.data(), payload.size());
            // The data must reach the disk before the rename; otherwise a power cut could leave
            // the final name on an incomplete file.
            if (::fsync(fd) != 0)
                throw std::system_error(errno, std::generic_category(), "fsync");
        } catch (...) {
            ::close(fd);
            throw;
        }
        // Outside the inner try, so a failing close is not followed by a second close of the same
        // descriptor.
        if (::close(fd) != 0)
            throw std::system_error(errno, std::generic_category(), "close");
        std::filesystem::rename(temp, file);
        // Flushes the folder entry so the rename itself lasts. Its result is ignored, as the new
        // file is already in place by then.
        const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
    } catch (const std::exception& e) {
        // The error_code overload keeps a failed removal from throwing and hiding the first error.
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        throw std::runtime_error("navigation cache " + file.string() + ": " + e.what());
    }
}

} // namespace hc::nav_detail
