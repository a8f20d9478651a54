/*
 * Builds the same small navigation mesh several times against a temporary cache folder and checks
 * when the cached file is used. The first build writes a file whose name depends on the geometry
 * and settings, and a later build with the same input loads it. The build's stats tell whether the
 * mesh came from the cache and, if not, why. A damaged file or an unusable folder must lead to a
 * normal build with a log entry, not to a failure.
 */
#include "platform/core/log.hpp"
#include "platform/navigation/nav_fixtures.hpp"
#include "platform/navigation/nav_mesh.hpp"
#include "support/test_world.hpp"

#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace hc {
namespace {

using test::ground_with_block;
using test::small_tiles;

// Reads the raw bytes up to the end of the stream. A file that cannot be opened gives an empty
// vector.
std::vector<char> read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Truncating matters for the shortened cases: without it the old tail would remain. The stream is
// closed on return, so the next build sees the whole content.
void write_file(const std::filesystem::path& p, const std::vector<char>& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Stands in for comparing whole meshes: the same query on two equal meshes has to give the same
// corners.
std::vector<Vec3> path_of(const NavMesh& mesh) {
    std::vector<Vec3> corners;
    mesh.find_path({-8, 0, -1}, {8, 0, 1}, kNavAllAreas, corners);
    return corners;
}

// Lists the names directly in the folder, without descending, in no particular order.
std::vector<std::filesystem::path> files_in(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        out.push_back(e.path().filename());
    return out;
}

TEST(NavMeshCache, SecondBuildLoadsTheSameMesh) {
    test::TempDir dir;
    const NavMesh built = NavMesh::build(ground_with_block(), small_tiles(), dir.path());
    EXPECT_FALSE(built.stats().from_cache);
    EXPECT_EQ(built.stats().cache_note, "no cache file");
    ASSERT_TRUE(std::filesystem::exists(built.stats().cache_file));
    EXPECT_EQ(built.stats().cache_file.parent_path(), dir.path());
    // Only the finished file is left: no temporary file beside it.
    EXPECT_EQ(files_in(dir.path()).size(), 1u);

    const NavMesh loaded = NavMesh::build(ground_with_block(), small_tiles(), dir.path());
    EXPECT_TRUE(loaded.stats().from_cache);
    EXPECT_EQ(loaded.stats().cache_note, "");
    EXPECT_EQ(loaded.stats().polygons, built.stats().polygons);
    EXPECT_EQ(loaded.stats().tile_layers, built.stats().tile_layers);
    const auto a = path_of(built), b = path_of(loaded);
    ASSERT_EQ(a.size(), b.size());
    // The corners are compared exactly, since loading must bring back the same data and not just a
    // similar mesh.
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i], b[i]);
}

TEST(NavMeshCache, KeyFollowsGeometryAndSettingsButNotThreads) {
    test::TempDir dir;
    const NavMesh first = NavMesh::build(ground_with_block(), small_tiles(), dir.path());

    NavBuildSettings threads = small_tiles();
    // The thread count changes how the mesh is built, not what comes out, so this build has to
    // find the first file.
    threads.threads = 1;
    EXPECT_TRUE(NavMesh::build(ground_with_block(), threads, dir.path()).stats().from_cache);

    NavGeometry moved = ground_with_block();
    moved.boxes[0].center.x += 1;
    const NavMesh other = NavMesh::build(moved, small_tiles(), dir.path());
    EXPECT_FALSE(other.stats().from_cache);
    EXPECT_NE(other.stats().cache_file, first.stats().cache_file);

    NavBuildSettings radius = small_tiles();
    radius.agent_radius = 0.4f;
    EXPECT_FALSE(NavMesh::build(ground_with_block(), radius, dir.path()).stats().from_cache);
    // One file each for the first build, the moved box and the other radius. The build with one
    // thread added none, and older files are kept.
    EXPECT_EQ(files_in(dir.path()).size(), 3u);
}

TEST(NavMeshCache, DamagedFileIsRebuiltAndReplaced) {
    // The damage edits the bytes in place, and the note is the start of the message expected for
    // it.
    struct Case {
        const char* name;
        std::function<void(std::vector<char>&)> damage;
        const char* note;
    };
    // The offsets 0, 8 and 16 have to match the places of the format mark, version and key in the
    // file header, so a new layout means moving them. The byte in the middle lies beyond the
    // header and is caught by the checksum. The cut is limited to the file's size, so that erasing
    // never starts before the beginning.
    const Case cases[] = {
        {"a flipped byte in the tiles", [](auto& b) { b[b.size() / 2] ^= 0x40; },
         "invalid: checksum mismatch"},
        {"cut short",
         [](auto& b) { b.erase(b.end() - std::min<std::ptrdiff_t>(100, std::ssize(b)), b.end()); },
         "invalid: truncated or padded"},
        {"padded", [](auto& b) { b.push_back(0); }, "invalid: truncated or padded"},
        {"empty", [](auto& b) { b.clear(); }, "invalid: shorter than its header"},
        {"another format", [](auto& b) { b[0] = 'X'; }, "invalid: not a navigation cache file"},
        {"another version", [](auto& b) { b[8] = 99; }, "invalid: other format version"},
        {"another key", [](auto& b) { b[16] ^= 1; }, "invalid: made from other geometry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps a file from one case from serving the next.
        test::TempDir dir;
        const NavMesh built = NavMesh::build(ground_with_block(), small_tiles(), dir.path());
        const auto file = built.stats().cache_file;
        const std::vector<char> good = read_file(file);
        std::vector<char> bad = good;
        c.damage(bad);
        write_file(file, bad);

        // Starts after the first build, so the message found below belongs to the rebuild.
        LogCapture log;
        const NavMesh rebuilt = NavMesh::build(ground_with_block(), small_tiles(), dir.path());
        EXPECT_FALSE(rebuilt.stats().from_cache);
        EXPECT_TRUE(rebuilt.stats().cache_note.starts_with(c.note)) << rebuilt.stats().cache_note;
        EXPECT_TRUE(log.contains("rebuilding it"));
        EXPECT_EQ(rebuilt.stats().polygons, built.stats().polygons);
        // Comparing byte for byte requires that the same input gives the same file, so the format
        // can hold nothing that varies between runs, such as a time.
        EXPECT_EQ(read_file(file), good); // replaced by a good file
        EXPECT_TRUE(
            NavMesh::build(ground_with_block(), small_tiles(), dir.path()).stats().from_cache);
    }
}

TEST(NavMeshCache, UnwritableFolderStillBuilds) {
    test::TempDir dir;
    const auto blocked = dir.path() / "file";
    write_file(blocked, {'x'}); // a file where the folder should be
    LogCapture log;
    // The path names a file, so nothing can be read from or written below it. The build goes on
    // regardless and reports the trouble in the log.
    const NavMesh mesh = NavMesh::build(ground_with_block(), small_tiles(), blocked);
    EXPECT_GT(mesh.stats().polygons, 0);
    EXPECT_TRUE(log.contains("navigation cache"));
}

} // namespace
} // namespace hc
