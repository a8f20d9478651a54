/*
 * Checks the object that ties a run to its storage folder: which instance counts as current, the
 * exclusive hold on the folder, and the clean-up done on construction. Tests control lifetimes
 * through unique_ptr, since building and destroying a Storage is what changes the current one and
 * takes or frees the folder. Data written through one instance is read back by a later one on the
 * same folder.
 */
#include "platform/core/log.hpp"
#include "platform/storage/storage.hpp"
#include "platform/storage/storage_error.hpp"
#include "platform/storage/temp_folder.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace hc {
namespace {

using test::TempFolder;
using ::testing::HasSubstr;

TEST(Storage, CurrentIsTheNewestLiveStorageWhicheverEndsFirst) {
    for (const bool older_ends_first : {true, false}) {
        SCOPED_TRACE(older_ends_first ? "older ends first" : "newer ends first");
        // Two folders are needed, because a second Storage on the same folder would be refused.
        TempFolder a;
        TempFolder b;
        // In the second round this also shows that the first round left no stale pointer.
        EXPECT_EQ(Storage::current(), nullptr);
        auto older = std::make_unique<Storage>(a.path(), "GameLogic");
        EXPECT_EQ(Storage::current(), older.get());
        auto newer = std::make_unique<Storage>(b.path(), "GameLogic");
        EXPECT_EQ(Storage::current(), newer.get());
        if (older_ends_first) {
            older.reset();
            // Ending the older one must not disturb the newer; in the other order, current falls
            // back to the older.
            EXPECT_EQ(Storage::current(), newer.get());
            newer.reset();
        } else {
            newer.reset();
            EXPECT_EQ(Storage::current(), older.get());
            older.reset();
        }
        EXPECT_EQ(Storage::current(), nullptr) << "no store left behind once both are gone";
    }
}

TEST(Storage, ASecondRunOnTheSameFolderIsRefusedUntilTheFirstEnds) {
    TempFolder folder;
    auto first = std::make_unique<Storage>(folder.path(), "GameLogic");
    first->prefs().set_int("money", 5);
    try {
        Storage second(folder.path(), "GameLogic");
        ADD_FAILURE() << "two runs held one folder";
    } catch (const StorageError& e) {
        EXPECT_THAT(e.what(), HasSubstr("'" + folder.path().string() + "'"));
        EXPECT_THAT(e.what(), HasSubstr("in use by another run"));
    }
    // The failed constructor must not leave itself registered as current.
    EXPECT_EQ(Storage::current(), first.get());
    // Looking takes no lock.
    auto look = PrefStore::inspect(folder / std::string(kPrefStoreFileName));
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->get_int("money"), 5);

    // Ending the first run frees the folder, so the next constructor succeeds and finds the 5
    // already saved.
    first.reset();
    Storage again(folder.path(), "GameLogic");
    EXPECT_EQ(again.prefs().get_int("money"), 5);
}

TEST(Storage, StartingRemovesOnlyTheTemporaryFilesOfInterruptedWrites) {
    TempFolder folder;
    // Two patterns are covered: a hidden name with ".tmp." and two numbers, and a navmesh name
    // with a 16-digit key followed by "tmp", a number, a dash and a number.
    const std::vector<std::string> stale = {".Pistol.dat.tmp.4242.0", ".Mission1.dat.tmp.17.205",
                                            "navmesh-0123456789abcdef.bin.tmp4242-3"};
    const std::vector<std::string> kept = {
        "Pistol.dat",
        "Pistol.dat.tmp.4242.0",                // not hidden: not ours
        ".Pistol.dat.tmp.x.0",                  // not a process number
        ".Pistol.dat.tmp.4242.0.bak",           //
        ".tmp.1.2",                             // no target name
        "navmesh-0123.bin.tmp4242-3",           // not a cache key
        "navmesh-0123456789abcdef.bin",         // the cache itself
        "navmesh-0123456789abcdef.bin.tmp4242", //
        "notes.txt",
    };
    for (const auto& name : stale)
        test::write_bytes(folder / name, std::vector<std::uint8_t>{1, 2});
    for (const auto& name : kept)
        test::write_bytes(folder / name, std::vector<std::uint8_t>{3});
    // Only regular files go: a folder or a link of that name stays, and so does a link's target.
    TempFolder outside;
    test::write_bytes(outside / "target", std::vector<std::uint8_t>{4});
    std::filesystem::create_directory(folder / ".Rifle.dat.tmp.1.1");
    std::filesystem::create_symlink(outside / "target", folder / ".Rivolver.dat.tmp.1.1");

    // The capture has to exist before the Storage, whose constructor does the removing and
    // logging.
    LogCapture log;
    Storage storage(folder.path(), "GameLogic");
    const std::set<std::string> names = folder.names();
    for (const auto& name : stale)
        EXPECT_FALSE(names.contains(name)) << name;
    for (const auto& name : kept)
        EXPECT_TRUE(names.contains(name)) << name;
    EXPECT_TRUE(names.contains(".Rifle.dat.tmp.1.1"));
    EXPECT_TRUE(names.contains(".Rivolver.dat.tmp.1.1"));
    EXPECT_EQ(test::read_bytes(outside / "target"), std::vector<std::uint8_t>{4});
    // The count is 3, one for each stale name; the folder and the link with matching names are not
    // included. The lambda runs only on failure and prints what was logged.
    EXPECT_TRUE(log.contains("removed 3 temporary files left by an interrupted write")) << [&] {
        std::string all;
        for (const auto& l : log.lines())
            all += l + "\n";
        return all;
    }();
}

} // namespace
} // namespace hc
