// The program on a data folder in the states a player's machine can leave it in: held by
// another run, locked by another program, with pipes, links, damage and leftovers in it, on a
// full disk. Each run ends with status 0 or 2 and, for 2, one line on the error stream; what was
// saved is neither lost nor changed.

#include "platform/storage/data_folder_lock.hpp"
#include "program_runner.hpp"
#include "support/test_world.hpp"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>

namespace hc::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Every entry of a folder: a regular file's bytes, or what else stands there. The store's
// journal files come and go with its connections and are left out.
std::map<std::string, std::string> contents(const fs::path& folder) {
    // A sorted map makes two snapshots compare equal whatever order the directory was read in.
    std::map<std::string, std::string> out;
    // With an error code, a folder that cannot be opened gives an empty map instead of an
    // exception.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        // The lock file is matched by its whole name and the journals by suffix, so any of them
        // appearing or going during a run does not count as a change.
        if (name.ends_with("-wal") || name.ends_with("-shm") || name == ".lock")
            continue;
        // The link test comes first because is_regular_file follows links and would report the
        // target. The "file " prefix keeps a file that holds the text "link" apart from a real
        // link. A pipe falls under "other" and is not opened, since reading one without a writer
        // would block the test.
        out[name] = e.is_symlink()        ? "link"
                    : e.is_regular_file() ? "file " + read_file(e.path())
                                          : "other";
    }
    return out;
}

// The paths are built from tmp, and data is used for store, so the members must stay declared in
// this order.
struct Folders {
    TempDir tmp;
    fs::path data = tmp.path() / "data";
    fs::path outside = tmp.path() / "outside";
    fs::path store = data / "preferences.sqlite";

    // A data folder after one whole run of the game.
    void played() {
        // ASSERT_EQ needs a function returning void. When it fails it leaves only this method; the
        // arrange step that called it still goes on.
        const RunResult r =
            run({"play", "--data-dir", data.string(), "--scenes", HEROCITY_SCENES_DIR}, tmp.path());
        ASSERT_EQ(r.status, 0) << r.err;
    }
};

// Another program's connection holding the store's write lock.
class StoreWriter {
public:
    // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first
    // write. The lock is thus already held when the constructor returns, though nothing has been
    // written.
    explicit StoreWriter(const fs::path& store) {
        EXPECT_EQ(sqlite3_open(store.c_str(), &db_), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // The transaction wrote nothing, so the rollback only gives up the lock and leaves the store
    // as it was. This happens when the test drops the object, after the run and its checks.
    ~StoreWriter() {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }
    // A copy would share the handle and close it a second time.
    StoreWriter(const StoreWriter&) = delete;
    StoreWriter& operator=(const StoreWriter&) = delete;

private:
    sqlite3* db_ = nullptr;
};

// One row of the table below, filled in by position, so new fields belong at the end with a
// default. The callbacks take the Folders of the running test because the temporary path is not
// known when the table is built.
struct Fault {
    // The test name is made from this as well, so two labels must still differ once everything but
    // letters and digits has become an underscore.
    const char* label;
    // Prepares the folders; what it returns stays alive during the run.
    std::function<std::shared_ptr<void>(Folders&)> arrange;
    // Called after arrange, so the arguments may name files that arrange has just made.
    std::function<std::vector<std::string>(Folders&)> args;
    int status;
    // For status 2: text the one error line holds after "herocity: ".
    std::function<std::string(Folders&)> line;
    // False where the run is meant to change the folder (verify says how).
    bool folder_unchanged = true;
    // Called last, whatever the status; a row that needs no further checks leaves it empty.
    std::function<void(Folders&, const RunResult&)> verify = nullptr;
    RunLimits limits = {};
};

// GoogleTest finds this by argument lookup and prints the label for a failed row instead of the
// bytes of the struct.
void PrintTo(const Fault& f, std::ostream* os) {
    *os << f.label;
}

// Has the signature of Fault::args, so rows pass it by name; rows with a script call it and append
// their own options.
std::vector<std::string> play(Folders& f) {
    return {"play", "--data-dir", f.data.string(), "--scenes", HEROCITY_SCENES_DIR};
}
std::vector<std::string> saves(Folders& f) {
    return {"saves", "--data-dir", f.data.string()};
}
// Gives an arrange lambda with nothing to keep alive the return type shared_ptr<void> without
// spelling it out.
std::shared_ptr<void> nothing() {
    return nullptr;
}
// Quotes by hand because the program's messages use single quotes, while streaming a path would
// put double ones.
std::string in_quotes(const fs::path& p) {
    return "'" + p.string() + "'";
}

class Faults : public ::testing::TestWithParam<Fault> {};

// Each row goes through the same steps: arrange the fault, take a snapshot, run the program, check
// status and error stream, compare the folder, then let the row verify the rest.
TEST_P(Faults, EndWithStatusZeroOrTwoAndOneLineAndKeepWhatWasSaved) {
    const Fault& fault = GetParam();
    // Declared before held, so what arrange returned is destroyed first, while the folders it
    // refers to still exist.
    Folders f;
    fs::create_directories(f.outside);
    std::shared_ptr<void> held = fault.arrange(f);
    // Taken after arrange, so the fault itself belongs to the expected state: a store replaced by
    // a link must still be a link afterwards. A missing folder counts as an empty map.
    const auto before = fs::exists(f.data) ? contents(f.data) : decltype(contents(f.data)){};

    const RunResult r = run(fault.args(f), f.tmp.path(), fault.limits);
    EXPECT_EQ(r.status, fault.status) << r.out << r.err;
    if (fault.status == 0) {
        EXPECT_EQ(r.err, "");
    } else {
        const std::vector<std::string> err = lines_of(r.err);
        // Must stop the test here, since err[0] below does not exist when nothing was printed.
        ASSERT_EQ(err.size(), 1u) << r.err;
        EXPECT_THAT(err[0], ::testing::StartsWith("herocity: "));
        // line is called for status 2 only, which is why the rows with status 0 can pass nullptr;
        // calling an empty std::function throws.
        EXPECT_THAT(err[0], HasSubstr(fault.line(f)));
    }
    // If the folder was missing before the run, before is empty, so a folder the run created may
    // hold nothing but the names that contents skips.
    if (fault.folder_unchanged && fs::exists(f.data)) {
        EXPECT_EQ(contents(f.data), before);
    }
    // The link rows point at a file that does not exist in here. Opening the store through such a
    // link would create that file and make this check fail.
    EXPECT_TRUE(fs::is_empty(f.outside)) << "nothing is written outside the data folder";
    if (fault.verify)
        fault.verify(f, r);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Faults,
    ::testing::Values(
        Fault{"a second play on a folder a run holds",
              [](Folders& f) -> std::shared_ptr<void> {
                  f.played();
                  // The lock is taken after the first run has ended, or that run would itself find
                  // the folder held. shared_ptr<void> remembers the real type, so the lock's own
                  // destructor runs when held goes.
                  return std::make_shared<DataFolderLock>(DataFolder(f.data));
              },
              play, 2,
              [](Folders& f) {
                  return "data folder " + in_quotes(f.data) +
                         " is in use by another run of the game";
              }},
        Fault{"saves reads a folder a run holds",
              [](Folders& f) -> std::shared_ptr<void> {
                  f.played();
                  return std::make_shared<DataFolderLock>(DataFolder(f.data));
              },
              saves, 0, nullptr, true,
              [](Folders&, const RunResult& r) {
                  // The amount is left open; a number here shows that the store was read while the
                  // lock was held.
                  EXPECT_THAT(r.out, ::testing::ContainsRegex("\"money\" = [0-9]+"));
              }},
        Fault{"the store locked by another program past the busy wait",
              [](Folders& f) -> std::shared_ptr<void> {
                  f.played();
                  return std::make_shared<StoreWriter>(f.store);
              },
              play, 2,
              [](Folders& f) {
                  // The failure comes at a write, which the other connection's lock blocks.
                  // folder_unchanged keeps its default, so the refused run must also leave the
                  // records beside the store alone.
                  return "preference store " + in_quotes(f.store) +
                         ": writing key 'savesplash' "
                         "failed: database is locked";
              }},
        Fault{"a named pipe in place of a record",
              [](Folders& f) {
                  f.played();
                  // mkfifo fails on a name that is taken, so the record has to go first. Opening
                  // the pipe to read would wait for a writer that never comes, so the run must
                  // notice what it is before that.
                  fs::remove(f.data / "Pistol.dat");
                  EXPECT_EQ(::mkfifo((f.data / "Pistol.dat").c_str(), 0600), 0);
                  return nothing();
              },
              play, 0, nullptr, false,
              [](Folders& f, const RunResult& r) {
                  // An unreadable record does not end the run: the message goes to the normal
                  // output and the status stays 0.
                  EXPECT_THAT(r.out, HasSubstr("cannot read " + in_quotes(f.data / "Pistol.dat") +
                                               " (it is a named pipe)"));
                  EXPECT_EQ(fs::status(f.data / "Pistol.dat").type(), fs::file_type::fifo);
              }},
        Fault{"a named pipe in place of the navigation cache",
              [](Folders& f) {
                  f.played();
                  // The rest of the cache's name is not fixed here, so it is found by its prefix.
                  for (const auto& e : fs::directory_iterator(f.data))
                      if (e.path().filename().string().starts_with("navmesh-")) {
                          fs::remove(e.path());
                          EXPECT_EQ(::mkfifo(e.path().c_str(), 0600), 0);
                      }
                  return nothing();
              },
              play, 0, nullptr, false,
              [](Folders& f, const RunResult&) {
                  // Rebuilt and written whole in its place.
                  int caches = 0;
                  for (const auto& e : fs::directory_iterator(f.data))
                      if (e.path().filename().string().starts_with("navmesh-")) {
                          EXPECT_TRUE(e.is_regular_file()) << e.path();
                          ++caches;
                      }
                  // Guards both ways: with no cache the loop would check nothing and pass, and two
                  // would mean the new one was written beside the old name.
                  EXPECT_EQ(caches, 1);
              }},
        Fault{"a named pipe as the input script",
              [](Folders& f) {
                  EXPECT_EQ(::mkfifo((f.tmp.path() / "script.json").c_str(), 0600), 0);
                  return nothing();
              },
              [](Folders& f) {
                  std::vector<std::string> a = play(f);
                  a.insert(a.end(), {"--script", (f.tmp.path() / "script.json").string()});
                  return a;
              },
              2,
              [](Folders& f) {
                  // The path stands without quotes, and the "/" after it is the place within the
                  // file, here the whole document.
                  return (f.tmp.path() / "script.json").string() +
                         ": /: a readable input script, not a named pipe";
              }},
        Fault{"a named pipe in place of a scene file",
              [](Folders& f) {
                  f.played();
                  const fs::path scenes = f.tmp.path() / "scenes";
                  // Works on a copy so that the shipped scenes are not touched; the data folder
                  // has already been played with them, so the pipe is the only thing new to this
                  // run.
                  fs::copy(HEROCITY_SCENES_DIR, scenes);
                  fs::remove(scenes / "Menu.json");
                  EXPECT_EQ(::mkfifo((scenes / "Menu.json").c_str(), 0600), 0);
                  return nothing();
              },
              [](Folders& f) {
                  // play() always names the shipped scenes, so the arguments are written out here.
                  return std::vector<std::string>{"play", "--data-dir", f.data.string(), "--scenes",
                                                  (f.tmp.path() / "scenes").string()};
              },
              2,
              [](Folders& f) {
                  return (f.tmp.path() / "scenes" / "Menu.json").string() +
                         ": /: a readable scene file, not a named pipe";
              }},
        Fault{"an input script whose name holds a newline", [](Folders&) { return nothing(); },
              [](Folders& f) {
                  std::vector<std::string> a = play(f);
                  a.insert(a.end(), {"--script", (f.tmp.path() / "my\nscript.json").string()});
                  return a;
              },
              2,
              [](Folders& f) {
                  // The name holds a real newline, but the message must show a backslash and an n.
                  // Printed raw, it would split the message in two and break the one-line check.
                  return (f.tmp.path() / "my\\nscript.json").string() +
                         ": /: a readable input script";
              }},
        Fault{"the store a link to a file outside",
              [](Folders& f) {
                  f.played();
                  fs::remove(f.store);
                  // The target does not exist, so a program that followed the link would have to
                  // create it in the outside folder.
                  fs::create_symlink(f.outside / "stolen.sqlite", f.store);
                  return nothing();
              },
              play, 2,
              [](Folders& f) {
                  return "cannot open preference store " + in_quotes(f.store) +
                         ": it is a symbolic link; the file was left untouched";
              }},
        Fault{"saves on a store that is a link",
              [](Folders& f) {
                  f.played();
                  fs::remove(f.store);
                  fs::create_symlink(f.outside / "stolen.sqlite", f.store);
                  return nothing();
              },
              saves, 2,
              [](Folders&) { return "it is a symbolic link; the file was left untouched"; }},
        Fault{"a damaged store",
              [](Folders& f) {
                  f.played();
                  // Cutting the file keeps the header that marks it as an SQLite database but
                  // loses the pages after it, so the damage shows only when the content is read.
                  fs::resize_file(f.store, 4096);
                  return nothing();
              },
              play, 0, nullptr, false,
              [](Folders& f, const RunResult& r) {
                  EXPECT_THAT(r.out, HasSubstr(in_quotes(f.store) + " is damaged"));
                  EXPECT_THAT(r.out,
                              HasSubstr("kept as " + in_quotes(f.store.string() + ".corrupt")));
                  // The same size as after the cut: the damaged file was set aside whole, not
                  // repaired or emptied.
                  EXPECT_EQ(fs::file_size(f.store.string() + ".corrupt"), 4096u);
                  // A fresh store: the consent is asked again, as on a first play.
                  EXPECT_THAT(r.out, HasSubstr("panel shown: Consent")) << "a fresh store";
              }},
        Fault{"saves on a damaged store",
              [](Folders& f) {
                  f.played();
                  // The same damage as above, but saves only reports it: the folder must stay
                  // unchanged, so no ".corrupt" copy may appear either.
                  fs::resize_file(f.store, 4096);
                  return nothing();
              },
              saves, 2,
              [](Folders& f) { return "preference store " + in_quotes(f.store) + " is damaged"; }},
        Fault{"saves on a folder that does not exist", [](Folders&) { return nothing(); }, saves, 2,
              [](Folders& f) { return "data folder " + in_quotes(f.data) + " does not exist"; },
              true, [](Folders& f, const RunResult&) { EXPECT_FALSE(fs::exists(f.data)); }},
        Fault{"temporary files of interrupted writes",
              [](Folders& f) {
                  f.played();
                  // The first two names carry numbers after "tmp", in the two forms ".tmp.4242.0"
                  // and ".tmp4242-0". The third ends in a plain ".tmp", so it must be kept, and
                  // the count reported below is 2, not 3.
                  write_file(f.data / ".Pistol.dat.tmp.4242.0", "half a record");
                  write_file(f.data / "navmesh-0123456789abcdef.bin.tmp4242-0", "half a mesh");
                  write_file(f.data / ".notes.tmp", "mine");
                  return nothing();
              },
              play, 0, nullptr, false,
              [](Folders& f, const RunResult& r) {
                  EXPECT_THAT(r.out, HasSubstr("removed 2 temporary files"));
                  EXPECT_FALSE(fs::exists(f.data / ".Pistol.dat.tmp.4242.0"));
                  EXPECT_FALSE(fs::exists(f.data / "navmesh-0123456789abcdef.bin.tmp4242-0"));
                  EXPECT_EQ(read_file(f.data / ".notes.tmp"), "mine");
              }},
        Fault{"a full disk when the store is created", [](Folders&) { return nothing(); }, play, 2,
              [](Folders& f) {
                  // The text stops before the reason, which is left unchecked.
                  return "preference store " + in_quotes(f.store) + ": cannot create the store: ";
              },
              false,
              [](Folders& f, const RunResult&) {
                  // What the failed creation left is no obstacle once there is room again.
                  const RunResult again = run(play(f), f.tmp.path());
                  // This run is given no limits and the same folder, so it meets whatever the
                  // limited run left behind.
                  EXPECT_EQ(again.status, 0) << again.err;
              },
              RunLimits{2048}}),
    [](const ::testing::TestParamInfo<Fault>& info) {
        // GoogleTest allows only letters, digits and underscores here: "a damaged store" becomes
        // "a_damaged_store". The cast is needed because isalnum is undefined for negative char
        // values.
        std::string name = info.param.label;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

} // namespace
} // namespace hc::test
