/*
 * Checks how the data folder is located, created or merely accepted, and how files in it are
 * named, written, classified and set aside. Apart from the default-root test, each test works in
 * its own TempFolder and looks at the real file system as well as at return values and
 * StorageError. After a failed operation the tests often check what is left on disk too. The
 * default-root test touches no files and instead swaps environment variables for one scope per
 * case.
 */
#include "platform/storage/data_folder.hpp"
#include "platform/storage/storage_error.hpp"
#include "platform/storage/temp_folder.hpp"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

namespace hc {
namespace {

using test::TempFolder;

// Sets or clears an environment variable for one scope and restores it afterwards.
class EnvScope {
public:
    // The old value is copied into a string before anything changes, because setenv and unsetenv
    // may invalidate the pointer getenv returned. A null value makes the variable absent, which is
    // not the same as setting it to an empty string.
    EnvScope(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvScope() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

private:
    // Just the pointer is kept, so the name must outlive the scope; the callers pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

// An absolute XDG_DATA_HOME wins over HOME. When it is unset, empty or relative, the root falls
// back to .local/share under HOME, so "relative/dir" is ignored and not resolved against the
// working directory.
TEST(DataFolder, DefaultRootFollowsTheDataHomeVariables) {
    const struct {
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/data/xdg", "/home/p", "/data/xdg/herocity"},
        {nullptr, "/home/p", "/home/p/.local/share/herocity"},
        {"", "/home/p", "/home/p/.local/share/herocity"},
        {"relative/dir", "/home/p", "/home/p/.local/share/herocity"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EnvScope xdg("XDG_DATA_HOME", c.xdg);
        EnvScope home("HOME", c.home);
        EXPECT_EQ(DataFolder::default_root(), std::filesystem::path(c.expected));
    }
}

TEST(DataFolder, CreatesItsFolderAndNamesFilesInsideIt) {
    TempFolder temp;
    // Neither "a" nor "b" exists yet, so the constructor has to create missing parents too.
    const DataFolder folder(temp / "a" / "b");
    EXPECT_TRUE(std::filesystem::is_directory(temp / "a" / "b"));
    EXPECT_EQ(folder.file("Pistol.dat"), temp / "a" / "b" / "Pistol.dat");
    const DataFolder again(temp / "a" / "b"); // an existing folder is fine
    EXPECT_EQ(again.root(), folder.root());
}

TEST(DataFolder, AFolderPathHeldByAFileIsAnErrorNamingIt) {
    TempFolder temp;
    test::write_bytes(temp / "plain", std::vector<std::uint8_t>{1, 2, 3});
    try {
        DataFolder folder(temp / "plain");
        ADD_FAILURE() << "made a folder over a file";
    } catch (const StorageError& e) {
        EXPECT_NE(std::string(e.what()).find((temp / "plain").string()), std::string::npos);
    }
    EXPECT_EQ(test::read_bytes(temp / "plain"), (std::vector<std::uint8_t>{1, 2, 3}));
}

// Both kinds of slash, an empty name, an embedded zero byte and the names ending in two dots are
// refused, while a leading or inner dot is accepted. The predicate and file() must agree on each
// name.
TEST(DataFolder, OnlyPlainNamesInsideTheFolderAreAccepted) {
    TempFolder temp;
    const DataFolder folder(temp.path());
    const struct {
        // A std::string is needed for the case with a zero byte: built from a plain literal,
        // "a\0b" would shrink to "a", which is an accepted name.
        std::string name;
        bool safe;
    } cases[] = {
        {"Pistol", true},
        {"Mission 1", true},
        {"a.b", true},
        {".hidden", true},
        {"x..", false},
        {"\\", false},
        {"../up", false},
        {"a/b", false},
        {"..", false},
        {"", false},
        {std::string("a\0b", 3), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(is_safe_file_name(c.name), c.safe);
        if (c.safe) {
            EXPECT_EQ(folder.file(c.name), temp.path() / c.name);
        } else {
            EXPECT_THROW(folder.file(c.name), StorageError);
        }
    }
}

TEST(WriteFileAtomic, ReplacesTheWholeFileAndLeavesNoTemporaryFile) {
    TempFolder temp;
    const auto file = temp / "Pistol.dat";
    // The sizes go from 1000 to 3 to 0 bytes, so overwriting the old contents without dropping the
    // rest would show up as leftover bytes.
    const std::vector<std::uint8_t> first(1000, 0x11);
    const std::vector<std::uint8_t> second = {1, 2, 3};
    write_file_atomic(file, first);
    EXPECT_EQ(test::read_bytes(file), first);
    write_file_atomic(file, second);
    EXPECT_EQ(test::read_bytes(file), second);
    write_file_atomic(file, {});
    EXPECT_TRUE(test::read_bytes(file).empty());
    EXPECT_EQ(temp.names(), std::set<std::string>{"Pistol.dat"});
}

TEST(WriteFileAtomic, AFailedWriteNamesTheFileAndKeepsWhatWasThere) {
    TempFolder temp;
    const auto missing = temp / "no-such-folder" / "Pistol.dat";
    try {
        write_file_atomic(missing, std::vector<std::uint8_t>{1});
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const StorageError& e) {
        // The path searched for is the target the caller gave, so an error naming only a temporary
        // file would not pass.
        EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
    }

    // A folder in the way of the target: the rename fails, the folder and its contents stay.
    std::filesystem::create_directory(temp / "taken.dat");
    test::write_bytes(temp / "taken.dat" / "inner", std::vector<std::uint8_t>{9});
    EXPECT_THROW(write_file_atomic(temp / "taken.dat", std::vector<std::uint8_t>{1}), StorageError);
    EXPECT_EQ(test::read_bytes(temp / "taken.dat" / "inner"), std::vector<std::uint8_t>{9});
    // The listing also shows that no temporary file stays behind after the failed rename.
    EXPECT_EQ(temp.names(), std::set<std::string>{"taken.dat"});
}

TEST(DataFolder, AnExistingFolderIsTakenAsItIsAndAMissingOneIsNotCreated) {
    TempFolder temp;
    EXPECT_EQ(DataFolder::existing(temp.path()).root(), temp.path());
    const auto missing = temp / "missing";
    try {
        DataFolder::existing(missing);
        ADD_FAILURE() << "took a missing folder";
    } catch (const StorageError& e) {
        EXPECT_EQ(std::string(e.what()), "data folder '" + missing.string() + "' does not exist");
    }
    EXPECT_FALSE(std::filesystem::exists(missing));
    test::write_bytes(temp / "file", std::vector<std::uint8_t>{1});
    EXPECT_THROW(DataFolder::existing(temp / "file"), StorageError);
}

// An empty answer covers a missing path as well as a regular file. Following links would hide two
// cases: "link" would look like the plain file it points to and "dangling" like a missing one.
// Opening the pipe for reading would block, since nothing writes to it.
TEST(DataFolder, WhatStandsAtAPathIsToldWithoutOpeningOrFollowingIt) {
    TempFolder temp;
    test::write_bytes(temp / "plain", std::vector<std::uint8_t>{1});
    std::filesystem::create_symlink(temp / "plain", temp / "link");
    std::filesystem::create_symlink(temp / "nowhere", temp / "dangling");
    std::filesystem::create_directory(temp / "folder");
    ASSERT_EQ(::mkfifo((temp / "pipe").c_str(), 0600), 0);
    const struct {
        const char* name;
        const char* why;
    } cases[] = {{"plain", ""},
                 {"missing", ""},
                 {"link", "it is a symbolic link"},
                 {"dangling", "it is a symbolic link"},
                 {"folder", "it is a folder"},
                 {"pipe", "it is a named pipe"}};
    for (const auto& c : cases)
        EXPECT_EQ(not_a_plain_file(temp / c.name), c.why) << c.name;
}

TEST(KeepAside, MovesAFileAndItsCompanionsToTheFirstFreeNameAndNeverReplaces) {
    TempFolder temp;
    const auto file = temp / "store";
    const std::string_view companions[] = {"-wal", "-shm"};
    // Tag and length tell the files apart later: the store gets one byte and its journal two, so
    // {2, 2} is the second journal. No -shm is written, so a listed but absent companion is
    // covered as well.
    auto install = [&](std::uint8_t tag) {
        test::write_bytes(file, std::vector<std::uint8_t>{tag});
        test::write_bytes(temp / ("store-wal"), std::vector<std::uint8_t>{tag, tag});
    };
    install(1);
    EXPECT_EQ(keep_aside(file, companions), temp / "store.corrupt");
    // A free main name whose companion name is taken is skipped as a whole.
    test::write_bytes(temp / "store.corrupt.1-wal", std::vector<std::uint8_t>{9});
    install(2);
    // The first round took store.corrupt and a stray journal blocks suffix .1, so the search goes
    // on to .2, where both names are free.
    EXPECT_EQ(keep_aside(file, companions), temp / "store.corrupt.2");
    EXPECT_EQ(temp.names(),
              (std::set<std::string>{"store.corrupt", "store.corrupt-wal", "store.corrupt.1-wal",
                                     "store.corrupt.2", "store.corrupt.2-wal"}));
    EXPECT_EQ(test::read_bytes(temp / "store.corrupt"), std::vector<std::uint8_t>{1});
    EXPECT_EQ(test::read_bytes(temp / "store.corrupt.2-wal"), (std::vector<std::uint8_t>{2, 2}));
    EXPECT_EQ(test::read_bytes(temp / "store.corrupt.1-wal"), std::vector<std::uint8_t>{9});
    EXPECT_THROW(keep_aside(temp / "missing"), StorageError);
}

} // namespace
} // namespace hc
