/*
 * Exercises a file-backed key-value store through its public calls: reading with fallbacks,
 * writing, removing, listing and opening. Each test gets its own folder from the fixture, and the
 * stores it opens are locals of the test body, so they close before that folder is removed. Some
 * tests open the same file again, in turn, side by side or from a forked child, to show that the
 * data lives in the file and not in one object. The last three check that a refused open throws a
 * StorageError and leaves the disk as it was.
 */
#include "platform/storage/pref_store.hpp"
#include "platform/storage/storage_error.hpp"
#include "platform/storage/temp_folder.hpp"

#include <gtest/gtest.h>
#include <limits>
#include <sys/wait.h>
#include <unistd.h>

namespace hc {
namespace {

using test::TempFolder;

class PrefStoreTest : public ::testing::Test {
protected:
    // Each call uses the same path, so two live results are two connections to one file.
    std::unique_ptr<PrefStore> open() { return PrefStore::open(folder_ / "prefs.sqlite"); }
    TempFolder folder_;
};

TEST_F(PrefStoreTest, MissingKeysReadAsTheFallback) {
    auto store = open();
    EXPECT_EQ(store->get_int("money"), 0);
    EXPECT_EQ(store->get_int("Target", 4), 4);
    EXPECT_EQ(store->get_string("Combo2"), "");
    EXPECT_EQ(store->get_string("Clothes_save", "default"), "default");
    EXPECT_FALSE(store->has("money"));
    // Reading with a fallback must not store the fallback, so the list is still empty here.
    EXPECT_TRUE(store->entries().empty());
}

TEST_F(PrefStoreTest, AKeyHoldsOneValueOfOneType) {
    auto store = open();
    store->set_string("k", "text");
    store->set_int("k", 42);
    EXPECT_EQ(store->get_int("k", -1), 42);
    // Asking for the other type gives the fallback; the stored 42 is not converted to text.
    EXPECT_EQ(store->get_string("k", "fallback"), "fallback");

    store->set_string("k", "again");
    EXPECT_EQ(store->get_int("k", -1), -1);
    EXPECT_EQ(store->get_string("k"), "again");
    EXPECT_EQ(store->entries(), (std::vector<PrefEntry>{{"k", std::string("again")}}));

    // An empty string is a value, not an absent key.
    store->set_string("empty", "");
    EXPECT_TRUE(store->has("empty"));
    EXPECT_EQ(store->get_string("empty", "fallback"), "");

    store->remove("k");
    EXPECT_FALSE(store->has("k"));
    EXPECT_EQ(store->get_string("k", "gone"), "gone");
    store->remove("never-written");
}

TEST_F(PrefStoreTest, KeysAndValuesAreStoredVerbatim) {
    auto store = open();
    // The explicit length 29 keeps the NUL at index 24 and the tail behind it. The quote and the
    // SQL text would break a statement that had the key pasted into it.
    const std::string odd_key = std::string("a'; DROP TABLE prefs; --\0tail", 29);
    // Length 17 is the 16 written bytes plus the literal's own terminator, so the value has one
    // NUL inside and another at its end.
    const std::string odd_value = std::string("line\nwith\0nul \xc3\xa9", 17);
    store->set_string(odd_key, odd_value);
    store->set_int("min", std::numeric_limits<std::int32_t>::min());
    store->set_int("max", std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(store->get_string(odd_key), odd_value);
    // These 24 characters are the part of the key before its NUL; finding them would mean keys are
    // cut there.
    EXPECT_FALSE(store->has(std::string_view(odd_key).substr(0, 24)));
    EXPECT_EQ(store->get_int("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store->get_int("max"), std::numeric_limits<std::int32_t>::max());
}

TEST_F(PrefStoreTest, EntriesAreSortedByKey) {
    auto store = open();
    store->set_int("b", 2);
    store->set_string("a", "one");
    store->set_int("c", 3);
    store->set_string("B", "upper");
    // The order is by byte value, so "B" (0x42) comes before "a" (0x61).
    const std::vector<PrefEntry> expected = {
        {"B", std::string("upper")}, {"a", std::string("one")}, {"b", 2}, {"c", 3}};
    EXPECT_EQ(store->entries(), expected);
}

TEST_F(PrefStoreTest, ValuesSurviveReopening) {
    {
        auto store = open();
        store->set_int("money", 80000);
        store->set_string("Combo3", "Combo3");
        store->set_int("gone", 1);
        store->remove("gone");
    }
    auto store = open();
    EXPECT_EQ(store->get_int("money"), 80000);
    EXPECT_EQ(store->get_string("Combo3"), "Combo3");
    EXPECT_FALSE(store->has("gone"));
}

TEST_F(PrefStoreTest, WritesAreVisibleToAnotherConnectionAtOnce) {
    auto first = open();
    auto second = open();
    // The second connection reads before the first write, so a value it had cached would show up
    // as a stale 0 below.
    EXPECT_EQ(second->get_int("money"), 0);
    first->set_int("money", 5);
    EXPECT_EQ(second->get_int("money"), 5);
    second->set_int("money", second->get_int("money") + 10);
    EXPECT_EQ(first->get_int("money"), 15);
    second->set_string("money", "text");
    EXPECT_EQ(first->get_int("money", -1), -1);
    first->remove("money");
    EXPECT_FALSE(second->has("money"));
}

TEST_F(PrefStoreTest, WritesAreVisibleAcrossProcesses) {
    // The child is forked before this process opens the store, so it carries no database
    // state over the fork; it waits on a pipe until the parent's first write is committed.
    const auto file = folder_ / "prefs.sqlite";
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child has to leave through _exit: returning would run the fixture's destructor and
    // delete the folder the parent still uses.
    if (pid == 0) {
        ::close(go[1]);
        char byte = 0;
        // Exit codes tell the failures apart: 4 no byte arrived, 3 the parent's value was wrong, 2
        // an exception, 0 success.
        int status = 4;
        if (::read(go[0], &byte, 1) == 1) {
            try {
                auto child = PrefStore::open(file);
                status = child->get_int("from_parent") == 7 ? 0 : 3;
                child->set_int("from_child", 9);
                child->set_string("from_parent", "replaced");
            } catch (...) {
                status = 2;
            }
        }
        ::_exit(status);
    }
    ::close(go[0]);
    auto store = open();
    store->set_int("from_parent", 7);
    // The child is still blocked on the pipe, so its key cannot exist yet.
    EXPECT_EQ(store->get_int("from_child", -1), -1);
    ASSERT_EQ(::write(go[1], "g", 1), 1);
    ::close(go[1]);
    int status = 0;
    // Waiting for the child to exit guarantees that its writes are finished before they are read
    // below.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(store->get_int("from_child"), 9);
    EXPECT_EQ(store->get_string("from_parent"), "replaced");
}

TEST_F(PrefStoreTest, AFileThatIsNotAStoreIsRefusedAndLeftUntouched) {
    const std::vector<std::uint8_t> text = {'n', 'o', 't', ' ', 'a', ' ', 'd', 'b', '\n'};
    std::vector<std::uint8_t> big(8192, 0xAB);
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {{"notes.txt", text}, {"noise.bin", big}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = folder_ / c.name;
        test::write_bytes(file, c.bytes);
        try {
            PrefStore::open(file);
            ADD_FAILURE() << "opened a file that is not a store";
        } catch (const StorageError& e) {
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("not a preference store"), std::string::npos)
                << e.what();
        }
        EXPECT_EQ(test::read_bytes(file), c.bytes);
    }
    // The exact set also shows that the refused opens left no side files behind.
    EXPECT_EQ(folder_.names(), (std::set<std::string>{"notes.txt", "noise.bin"}));
}

TEST_F(PrefStoreTest, ADatabaseOfAnotherKindIsRefusedAndLeftUntouched) {
    const auto file = folder_ / "other.sqlite";
    {
        auto store = PrefStore::open(file);
        store->set_int("k", 1);
    }
    // Another program's mark in the header's application id field (bytes 68-71) makes the
    // file a database of another kind.
    auto bytes = test::read_bytes(file);
    ASSERT_GE(bytes.size(), 72u);
    bytes[68] = 0x12;
    test::write_bytes(file, bytes);
    const auto before = test::read_bytes(file);
    try {
        PrefStore::open(file);
        ADD_FAILURE() << "opened another program's database";
    } catch (const StorageError& e) {
        EXPECT_NE(std::string(e.what()).find("database of another kind"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(test::read_bytes(file), before);
}

TEST_F(PrefStoreTest, AnUnopenableFileIsAnErrorNamingIt) {
    const auto file = folder_ / "missing-folder" / "prefs.sqlite";
    try {
        PrefStore::open(file);
        ADD_FAILURE() << "opened a file in a missing folder";
    } catch (const StorageError& e) {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(folder_ / "missing-folder"));
}

} // namespace
} // namespace hc
