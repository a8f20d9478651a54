// Opening the preference store on what a data folder may really hold: damaged stores, links and
// pipes in its place, several processes at once, a full disk.

#include "platform/core/log.hpp"
#include "platform/storage/pref_store.hpp"
#include "platform/storage/storage_error.hpp"
#include "platform/storage/temp_folder.hpp"

#include <csignal>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hc {
namespace {

using test::TempFolder;
using ::testing::HasSubstr;
using ::testing::Not;
using Bytes = std::vector<std::uint8_t>;

// Gives a test its own folder and a path for the store in it. Nothing exists at that path at
// first, so the test decides what open and inspect will find.
class PrefStoreOpen : public ::testing::Test {
protected:
    TempFolder folder_;
    // Members are initialised in declaration order, so folder_ has to stay above file_.
    std::filesystem::path file_ = folder_ / "prefs.sqlite";

    // A closed store of several pages.
    Bytes make_store() {
        {
            // The inner scope closes the store before its file is read. SQLite can hold recent
            // writes in the -wal journal while a connection is open, and the main file alone would
            // then be incomplete.
            auto store = PrefStore::open(file_);
            // 300 values of 40 characters plus their keys come to more than three pages of 4096
            // bytes, so the damage tests have enough pages to cut and overwrite.
            for (int i = 0; i < 300; ++i)
                store->set_string("key " + std::to_string(i), std::string(40, 'v'));
            store->set_int("money", 80000);
        }
        return test::read_bytes(file_);
    }

    // The message of the StorageError `f` throws; empty (and a failure) when it throws none.
    template <class F> std::string error_of(F&& f) {
        try {
            f();
        } catch (const StorageError& e) {
            return e.what();
        }
        ADD_FAILURE() << "no error";
        return {};
    }
};

Bytes truncated(Bytes b, std::size_t n) {
    b.resize(n);
    return b;
}

// Pages count from 0, so page 2 is bytes 8192 to 12287. The input must reach at least to the end
// of the page.
Bytes with_page_overwritten(Bytes b, std::size_t page) {
    std::fill(b.begin() + static_cast<std::ptrdiff_t>(page * 4096),
              b.begin() + static_cast<std::ptrdiff_t>((page + 1) * 4096), 0xEE);
    return b;
}

TEST_F(PrefStoreOpen, ADamagedStoreIsKeptAsideAndAFreshOneStarted) {
    const Bytes whole = make_store();
    // Four whole pages make every case below real damage: the longest cut keeps 3 * 4096 + 1000 =
    // 13288 bytes, less than 16384, and page 2 lies inside the file.
    ASSERT_GE(whole.size(), 4u * 4096);
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"cut to its first page", truncated(whole, 4096)},
        {"cut in half", truncated(whole, whole.size() / 2)},
        {"cut inside a page", truncated(whole, 3 * 4096 + 1000)},
        {"a page overwritten", with_page_overwritten(whole, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case left a fresh store and a .corrupt file. If that stayed, the next
        // damaged store would be kept under a numbered name and the checks for plain .corrupt
        // would fail.
        for (const auto& name : folder_.names())
            std::filesystem::remove(folder_ / name);
        test::write_bytes(file_, c.bytes);

        // Looking at it says so and touches nothing.
        EXPECT_THAT(error_of([&] { PrefStore::inspect(file_); }), HasSubstr("is damaged"));
        EXPECT_EQ(folder_.names(), std::set<std::string>{"prefs.sqlite"});
        EXPECT_EQ(test::read_bytes(file_), c.bytes);

        LogCapture log;
        auto store = PrefStore::open(file_);
        // Stops the test unless there is exactly one line, since the checks that follow index into
        // the list.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_THAT(log.lines()[0], HasSubstr("'" + file_.string() + "' is damaged"));
        EXPECT_THAT(log.lines()[0], HasSubstr("kept as '" + file_.string() + ".corrupt'"));
        EXPECT_EQ(test::read_bytes(folder_ / "prefs.sqlite.corrupt"), c.bytes);
        EXPECT_TRUE(store->entries().empty()) << "the fresh store starts empty";
        store->set_int("money", 1);
        EXPECT_EQ(store->get_int("money"), 1);
    }
}

TEST_F(PrefStoreOpen, EveryDamagedStoreIsKeptNoneReplaced) {
    const Bytes whole = make_store();
    for (int round = 0; round < 3; ++round) {
        // A journal left by the previous round would not belong to the file written next. Removing
        // a file that is absent is not an error here.
        std::filesystem::remove(file_.string() + "-wal");
        std::filesystem::remove(file_.string() + "-shm");
        // The rounds leave 4096, 4097 and 4098 bytes, so the size of the last kept file shows that
        // it came from the last round.
        test::write_bytes(file_, truncated(whole, 4096 + static_cast<std::size_t>(round)));
        LogCapture log;
        PrefStore::open(file_);
    }
    for (const char* name :
         {"prefs.sqlite.corrupt", "prefs.sqlite.corrupt.1", "prefs.sqlite.corrupt.2"})
        EXPECT_TRUE(folder_.names().contains(name)) << name;
    EXPECT_EQ(test::read_bytes(folder_ / "prefs.sqlite.corrupt.2").size(), 4096u + 2);
}

TEST_F(PrefStoreOpen, LinksAndOtherNonRegularFilesAreRefusedAndLeftAlone) {
    TempFolder outside;
    const auto elsewhere = outside / "elsewhere.sqlite";
    {
        auto other = PrefStore::open(elsewhere);
        other->set_int("money", 7);
    }
    const Bytes outside_bytes = test::read_bytes(elsewhere);
    const struct {
        const char* what;
        std::function<void()> make;
        const char* why;
    } cases[] = {
        {"a link to a store outside", [&] { std::filesystem::create_symlink(elsewhere, file_); },
         "it is a symbolic link"},
        {"a dangling link", [&] { std::filesystem::create_symlink(outside / "new.sqlite", file_); },
         "it is a symbolic link"},
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0); },
         "it is a named pipe"},
        {"a folder", [&] { std::filesystem::create_directory(file_); }, "it is a folder"},
        {"a journal linked outside",
         [&] {
             make_store();
             std::filesystem::create_symlink(outside / "new-wal", file_.string() + "-wal");
         },
         "journal '"},
        {"a journal without its store",
         [&] { test::write_bytes(file_.string() + "-wal", Bytes(100, 1)); }, "it is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder case needs remove_all. On a symbolic link it removes the link and leaves the
        // target alone, so the store outside survives the clearing.
        for (const auto& name : folder_.names())
            std::filesystem::remove_all(folder_ / name);
        c.make();
        const std::set<std::string> before = folder_.names();
        // Opening runs first and inspecting second on the same obstacle, which works because a
        // refusal must change nothing. Both have to give the same kind of message.
        for (const bool inspect : {false, true}) {
            const std::string e = error_of([&] {
                if (inspect)
                    PrefStore::inspect(file_);
                else
                    PrefStore::open(file_);
            });
            EXPECT_THAT(e, HasSubstr("'" + file_.string() + "'"));
            EXPECT_THAT(e, HasSubstr(c.why));
            EXPECT_THAT(e, HasSubstr("left untouched"));
        }
        EXPECT_EQ(folder_.names(), before);
        // Had a dangling link been followed, "new.sqlite" or "new-wal" would have appeared in the
        // outside folder.
        EXPECT_EQ(outside.names(), std::set<std::string>{"elsewhere.sqlite"});
        EXPECT_EQ(test::read_bytes(elsewhere), outside_bytes);
    }
}

TEST_F(PrefStoreOpen, InspectingCreatesNothingAndWritesNothing) {
    EXPECT_EQ(PrefStore::inspect(file_), nullptr) << "no store yet";
    test::write_bytes(file_, {});
    EXPECT_EQ(PrefStore::inspect(file_), nullptr) << "an empty file is no store yet";
    std::filesystem::remove(file_);
    EXPECT_TRUE(folder_.names().empty());

    const Bytes bytes = make_store();
    {
        auto look = PrefStore::inspect(file_);
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(look->get_int("money"), 80000);
        EXPECT_EQ(look->entries().size(), 301u);
        EXPECT_THROW(look->set_int("money", 1), StorageError);
        EXPECT_THROW(look->add_int("money", 1), StorageError);
        EXPECT_EQ(look->get_int("money"), 80000);
    }
    EXPECT_EQ(folder_.names(), std::set<std::string>{"prefs.sqlite"});
    EXPECT_EQ(test::read_bytes(file_), bytes);
}

// Runs `child` in a forked process that starts when released, returning its exit status.
class Children {
public:
    template <class F> void start(F child) {
        // The pipe is a starting gate. The child blocks reading it until run() writes one byte, so
        // all children can be forked first and then compete for the store at nearly the same
        // moment.
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(go[1]);
            char byte = 0;
            int status = 100;
            // If the gate closes without a byte, the work is skipped and the status stays 100,
            // which no result of the child function used here equals. The process then leaves
            // through _exit and does not return into its copy of the test.
            if (::read(go[0], &byte, 1) == 1)
                status = child();
            ::_exit(status);
        }
        ::close(go[0]);
        gates_.push_back(go[1]);
        pids_.push_back(pid);
    }
    // Releases every child at once and waits for them; the exit statuses in start order.
    std::vector<int> run() {
        // Releasing and waiting are separate loops: waiting inside this one would run the children
        // one after another. The gates are closed here but stay in the list, so run() is meant to
        // be called once.
        for (int gate : gates_) {
            EXPECT_EQ(::write(gate, "g", 1), 1);
            ::close(gate);
        }
        std::vector<int> out;
        for (pid_t pid : pids_) {
            int status = 0;
            EXPECT_EQ(::waitpid(pid, &status, 0), pid);
            // A child killed by a signal reports 128 plus the signal number, so signal 9 gives 137
            // and cannot pass for success.
            out.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        }
        return out;
    }

private:
    std::vector<int> gates_;
    std::vector<pid_t> pids_;
};

TEST_F(PrefStoreOpen, ProcessesCreatingAndAddingAtOnceLoseNothing) {
    constexpr int kProcesses = 6;
    constexpr int kAdds = 50;
    // Each child: 0 done, 2 the store refused or failed, 3 anything else.
    Children children;
    // The parent opens no store before forking, because an SQLite connection must not be carried
    // across a fork. The file does not exist yet either, so the children also race to create it.
    for (int i = 0; i < kProcesses; ++i)
        children.start([&] {
            // Everything is caught because an exception leaving this function would miss the _exit
            // in start() and unwind the child's copy of the test.
            try {
                auto store = PrefStore::open(file_);
                for (int k = 0; k < kAdds; ++k)
                    store->add_int("money", 1);
                return 0;
            } catch (const StorageError& e) {
                std::fprintf(stderr, "child: %s\n", e.what());
                return 2;
            } catch (...) {
                return 3;
            }
        });
    EXPECT_EQ(children.run(), std::vector<int>(kProcesses, 0));
    // 6 * 50 = 300. If two processes could read the same old value and both write it back plus
    // one, the sum would come out lower.
    EXPECT_EQ(PrefStore::open(file_)->get_int("money"), kProcesses * kAdds);
}

TEST_F(PrefStoreOpen, AddingSaturatesAndReplacesAStringValue) {
    auto store = PrefStore::open(file_);
    // 2147483000 + 1000 is 2147484000, above the 32-bit maximum, so the result stops at
    // 2147483647. Subtracting that same number then gives exactly 0. A string value and a missing
    // key both count as 0 before the addition.
    store->set_int("money", 2147483000);
    EXPECT_EQ(store->add_int("money", 1000), 2147483647);
    EXPECT_EQ(store->add_int("money", -2147483647), 0);
    store->set_string("text", "x");
    EXPECT_EQ(store->add_int("text", 5), 5);
    EXPECT_EQ(store->add_int("new", -3), -3);
    EXPECT_EQ(store->get_int("new"), -3);
}

// In a child process whose files may not grow past `limit` bytes (a full disk), runs `act`
// and sends back the error it reports, or "none".
std::string error_with_file_limit(rlim_t limit, const std::function<void()>& act) {
    int out[2];
    EXPECT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(out[0]);
        // Going past the limit raises SIGXFSZ, which would kill the child. With the signal ignored
        // the write fails with an error instead, and the store can report it.
        std::signal(SIGXFSZ, SIG_IGN);
        // An ordinary process cannot raise a lowered hard limit again, so this happens in the
        // forked child and the test process keeps its own. The limit does not apply to pipes, so
        // the message still gets through.
        const rlimit lim{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        std::string text = "none";
        try {
            act();
        } catch (const StorageError& e) {
            text = e.what();
        }
        const ssize_t n = ::write(out[1], text.data(), text.size());
        ::_exit(n == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    ::close(out[1]);
    std::string text;
    char buffer[512];
    // Reads until the child's end of the pipe closes, which can be seen because the parent has
    // closed its own write end. Waiting for the child first could hang if a long message filled
    // the pipe.
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return text;
}

TEST_F(PrefStoreOpen, AFullDiskIsReportedAsAWriteFailureAndKeepsWhatWasCommitted) {
    // Creating a store on a full disk says it cannot create it, not that it cannot read it.
    const std::string create = error_with_file_limit(1000, [&] { PrefStore::open(file_); });
    EXPECT_THAT(create, HasSubstr("'" + file_.string() + "'"));
    // The limit of 1000 bytes is smaller than one 4096-byte page, so not even the first page of a
    // new store can be written.
    EXPECT_THAT(create, HasSubstr("cannot create"));
    EXPECT_THAT(create, Not(HasSubstr("read")));
    std::filesystem::remove(file_);

    make_store();
    const std::string key = "line\nbreak";
    // The child sends "LAST-WRITTEN-VALUE MESSAGE".
    const std::string write = error_with_file_limit(64 * 1024, [&] {
        auto store = PrefStore::open(file_);
        // Repeated commits of one key make the journal grow, so the limit should be reached long
        // before the loop ends. When the write of i fails, i - 1 is the last value whose write
        // returned normally.
        for (int i = 0; i < 100000; ++i) {
            try {
                store->set_int(key, i);
            } catch (const StorageError& e) {
                // What the store remembers is what it threw.
                throw StorageError(std::to_string(i - 1) + " " +
                                   (store->failure() == e.what() ? e.what() : "other failure"));
            }
        }
    });
    const auto space = write.find(' ');
    // A child that hit no error sends "none", which has no space, so the test stops here before
    // trying to parse a number. The first space is the separator; later ones belong to the
    // message.
    ASSERT_NE(space, std::string::npos) << write;
    const int last = std::stoi(write.substr(0, space));
    const std::string message = write.substr(space + 1);
    EXPECT_THAT(message, HasSubstr("preference store '" + file_.string() +
                                   "': writing key 'line\\nbreak' failed: "));
    EXPECT_EQ(message.find('\n'), std::string::npos) << "one line";
    auto store = PrefStore::open(file_);
    EXPECT_GT(last, 0);
    // The parent reopens the store without the limit. The default of -1 would show that the key
    // was lost altogether, while a smaller number would mean a lost commit.
    EXPECT_EQ(store->get_int(key, -1), last) << "every committed write is still there";
    EXPECT_EQ(store->get_int("money"), 80000);
}

TEST_F(PrefStoreOpen, AReadOnlyFolderIsReportedAsOne) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into read-only folders";
    // Without write permission on the folder no file can be created in it. The error is kept in a
    // string and the mode restored before the checks, so the folder is writable again when the
    // fixture is torn down.
    ASSERT_EQ(::chmod(folder_.path().c_str(), 0555), 0);
    const std::string e = error_of([&] { PrefStore::open(file_); });
    ::chmod(folder_.path().c_str(), 0755);
    EXPECT_THAT(e, HasSubstr("cannot create"));
    EXPECT_THAT(e, HasSubstr("Permission denied"));
}

} // namespace
} // namespace hc
