/*
 * Checks how game records are written to and read from one ".dat" file per name, and what happens
 * to files that cannot be used. Tests place raw bytes or reference files in a temporary folder,
 * call the record reader with an expected class name and member shape, then compare the result,
 * the folder's contents and the captured log. Three outcomes are kept apart: a missing file is
 * silent, a file with bad content is moved aside with one log line, and something that cannot be
 * read at all stays where it is. The shapes and sample records at the top have to agree member by
 * member, or the round trips fail.
 */
#include "platform/core/log.hpp"
#include "platform/storage/record_files.hpp"
#include "platform/storage/temp_folder.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace hc {
namespace {

using test::fixture;
using test::TempFolder;
using Bytes = std::vector<std::uint8_t>;

// Order counts as well as name and type: members are compared by position, as the "member 3 is"
// message further down shows.
constexpr NrbfMemberShape kGunShape[] = {
    {"gun_prize_data", NrbfType::Int32}, {"total_bullets_data", NrbfType::Int32},
    {"clip_size_data", NrbfType::Int32}, {"damage_data", NrbfType::Int32},
    {"gun_range_data", NrbfType::Int32}, {"equipped_or_not", NrbfType::Boolean},
};
constexpr NrbfMemberShape kMissionShape[] = {{"mission_clear_data", NrbfType::Boolean}};

// Only the price and the equipped flag vary; the other values are fixed, so two guns built with
// the same arguments compare equal.
NrbfRecord gun(std::int32_t prize, bool equipped) {
    return {"serialized_objects",
            {{"gun_prize_data", prize},
             {"total_bullets_data", 120},
             {"clip_size_data", 12},
             {"damage_data", 10},
             {"gun_range_data", 100},
             {"equipped_or_not", equipped}}};
}

NrbfRecord mission(bool clear) {
    return {"serialized_data", {{"mission_clear_data", clear}}};
}

class RecordFilesTest : public ::testing::Test {
protected:
    // Writes the bytes directly, going round RecordFiles::write, so that a test can plant content
    // the writer would not produce.
    void install(const std::string& name, const Bytes& bytes) {
        test::write_bytes(folder_ / (name + ".dat"), bytes);
    }
    // Must stay declared before files_, which is built from its path; members are initialised in
    // declaration order.
    TempFolder folder_;
    RecordFiles files_{folder_.path()};
    LogCapture log_;
};

TEST_F(RecordFilesTest, AMissingFileIsNotLoaded) {
    const RecordRead read = files_.read("Pistol", "serialized_objects", kGunShape);
    EXPECT_FALSE(read.loaded);
    // A record that was never saved is a normal state, so it is not logged, and reading must not
    // create a file.
    EXPECT_TRUE(log_.lines().empty());
    EXPECT_TRUE(folder_.names().empty());
}

TEST_F(RecordFilesTest, WrittenRecordsReadBackExactly) {
    EXPECT_TRUE(files_.write("Pistol", gun(500, true)));
    EXPECT_TRUE(files_.write("Rifle", gun(1500, false)));
    EXPECT_TRUE(files_.write("Mission1", mission(false)));
    EXPECT_TRUE(files_.write("Pistol", gun(650, false))); // rewritten whole

    const RecordRead pistol = files_.read("Pistol", "serialized_objects", kGunShape);
    ASSERT_TRUE(pistol.loaded);
    // The second write wins completely: the price is 650 and the flag false, with nothing left of
    // the 500 and true written first.
    EXPECT_EQ(pistol.record, gun(650, false));
    const RecordRead m = files_.read("Mission1", "serialized_data", kMissionShape);
    ASSERT_TRUE(m.loaded);
    EXPECT_EQ(m.record, mission(false));
    // Four writes leave three files, so the rewrite replaced its file and no temporary file stayed
    // behind.
    EXPECT_EQ(folder_.names(), (std::set<std::string>{"Mission1.dat", "Pistol.dat", "Rifle.dat"}));
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(RecordFilesTest, ReferenceFilesLoadAndTheDefaultLibraryReproducesThem) {
    for (const char* name : {"Pistol", "Mission1"}) {
        SCOPED_TRACE(name);
        const Bytes bytes = fixture(std::string(name) + ".dat");
        install(name, bytes);
        // Building a std::string makes this compare the text; two char pointers would compare
        // addresses.
        const bool is_gun = name == std::string("Pistol");
        const RecordRead read = is_gun ? files_.read(name, "serialized_objects", kGunShape)
                                       : files_.read(name, "serialized_data", kMissionShape);
        ASSERT_TRUE(read.loaded);
        ASSERT_TRUE(files_.write(name, read.record));
        // Comparing whole files covers what the decoded record does not show, such as the library
        // name that files_ writes by default.
        EXPECT_EQ(test::read_bytes(folder_ / (std::string(name) + ".dat")), bytes);
    }
}

Bytes with_trailing_byte(Bytes bytes) {
    bytes.push_back(0);
    return bytes;
}

// Keeps the first n bytes. n must not exceed the size, or the end iterator would run past the
// data.
Bytes cut(const Bytes& bytes, std::size_t n) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
}

// Each row breaks a file or an expectation in one way and names the text the log must contain.
// Content that does not decode and content that decodes to the wrong class or members are treated
// alike: moved aside, logged once and reported as not loaded.
TEST_F(RecordFilesTest, UnusableFilesAreMovedAsideLoggedAndReadAsMissing) {
    const Bytes pistol = fixture("Pistol.dat");
    const Bytes mission1 = fixture("Mission1.dat");
    // Differs from kGunShape only in the third member, "clip_size" instead of "clip_size_data", so
    // the message must name member 3, counting from 1.
    const NrbfMemberShape renamed[] = {
        {"gun_prize_data", NrbfType::Int32}, {"total_bullets_data", NrbfType::Int32},
        {"clip_size", NrbfType::Int32},      {"damage_data", NrbfType::Int32},
        {"gun_range_data", NrbfType::Int32}, {"equipped_or_not", NrbfType::Boolean},
    };
    const NrbfMemberShape retyped[] = {{"mission_clear_data", NrbfType::Int32}};
    const NrbfMemberShape two[] = {{"mission_clear_data", NrbfType::Boolean},
                                   {"reward", NrbfType::Int32}};
    // The rows hold views of the shapes, so the arrays above have to live as long as this table.
    const struct {
        const char* what;
        Bytes bytes;
        std::string_view class_name;
        std::span<const NrbfMemberShape> shape;
        std::string problem;
    } cases[] = {
        {"cut in the header", cut(pistol, 10), "serialized_objects", kGunShape,
         "truncated at byte 10"},
        {"cut in the member count", cut(pistol, 57), "serialized_objects", kGunShape,
         "truncated at byte 57 while reading member count"},
        {"cut in the values", cut(pistol, 180), "serialized_objects", kGunShape,
         "truncated at byte 180 while reading value of member 'damage_data'"},
        {"cut before message end", cut(pistol, 189), "serialized_objects", kGunShape,
         "truncated at byte 189 while reading message end"},
        {"empty file", {}, "serialized_objects", kGunShape, "truncated at byte 0"},
        {"far too large", Bytes(kMaxRecordFileSize + 1, 0), "serialized_objects", kGunShape,
         "larger than 1048576 bytes"},
        {"garbage", Bytes(64, 0xEE), "serialized_objects", kGunShape,
         "unsupported record type 0xee at byte 0"},
        {"trailing bytes", with_trailing_byte(pistol), "serialized_objects", kGunShape,
         "trailing bytes after message end at byte 190"},
        {"wrong class", mission1, "serialized_objects", kGunShape,
         "class 'serialized_data', expected 'serialized_objects'"},
        {"wrong member name", pistol, "serialized_objects", renamed,
         "member 3 is 'clip_size_data', expected 'clip_size'"},
        {"wrong member type", mission1, "serialized_data", retyped,
         "member 'mission_clear_data' is Boolean, expected Int32"},
        {"wrong member count", mission1, "serialized_data", two, "1 members, expected 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the count of one log line below would include the lines of earlier rows.
        log_.clear();
        install("Pistol", c.bytes);
        // A good neighbour is installed in each round to show that one bad file does not affect
        // the others.
        install("Mission2", fixture("Mission2.dat"));

        const RecordRead read = files_.read("Pistol", c.class_name, c.shape);
        EXPECT_FALSE(read.loaded);
        ASSERT_EQ(log_.lines().size(), 1u);
        const std::string& line = log_.lines()[0];
        EXPECT_NE(line.find((folder_ / "Pistol.dat").string()), std::string::npos) << line;
        EXPECT_NE(line.find(c.problem), std::string::npos) << line;
        EXPECT_NE(line.find("Pistol.dat.corrupt"), std::string::npos) << line;

        // The original name is free again and the bytes survive under the ".corrupt" name, so
        // nothing is lost by the move.
        EXPECT_EQ(folder_.names(), (std::set<std::string>{"Mission2.dat", "Pistol.dat.corrupt"}));
        EXPECT_EQ(test::read_bytes(folder_ / "Pistol.dat.corrupt"), c.bytes);
        EXPECT_TRUE(files_.read("Mission2", "serialized_data", kMissionShape).loaded);

        // The owner then writes a fresh record, which reads back.
        ASSERT_TRUE(files_.write("Pistol", gun(500, true)));
        EXPECT_TRUE(files_.read("Pistol", "serialized_objects", kGunShape).loaded);
        // A leftover copy would make the next round's file take a numbered name, and the exact set
        // of names above would no longer match.
        std::filesystem::remove(folder_ / "Pistol.dat.corrupt");
    }
}

TEST_F(RecordFilesTest, EarlierCorruptCopiesAreKept) {
    for (int round = 0; round < 3; ++round) {
        // Each round plants one byte more than the last (1, 2, 3), so the size of a copy tells
        // which round it came from.
        install("Mission1", Bytes(static_cast<std::size_t>(round + 1), 0xEE));
        EXPECT_FALSE(files_.read("Mission1", "serialized_data", kMissionShape).loaded);
    }
    EXPECT_EQ(folder_.names(),
              (std::set<std::string>{"Mission1.dat.corrupt", "Mission1.dat.corrupt.1",
                                     "Mission1.dat.corrupt.2"}));
    // The first copy still has 1 byte and the one ending in ".2" has 3, so later copies take the
    // next free number and do not replace earlier ones.
    EXPECT_EQ(test::read_bytes(folder_ / "Mission1.dat.corrupt"), Bytes(1, 0xEE));
    EXPECT_EQ(test::read_bytes(folder_ / "Mission1.dat.corrupt.2"), Bytes(3, 0xEE));
    EXPECT_TRUE(log_.contains("moved aside to '" + (folder_ / "Mission1.dat.corrupt.2").string()));
}

TEST_F(RecordFilesTest, AFileThatCannotBeReadIsNeitherMovedNorOverwritten) {
    // A folder under the record's name stands for a path that exists but cannot be read as a file.
    std::filesystem::create_directory(folder_ / "Pistol.dat");
    EXPECT_FALSE(files_.read("Pistol", "serialized_objects", kGunShape).loaded);
    EXPECT_TRUE(log_.contains("cannot read '" + (folder_ / "Pistol.dat").string()));
    // The write has to fail too: what could not be read may still matter, so it must not be
    // replaced.
    EXPECT_FALSE(files_.write("Pistol", gun(1, true)));
    EXPECT_TRUE(std::filesystem::is_directory(folder_ / "Pistol.dat"));
}

TEST_F(RecordFilesTest, APipeOrALinkInPlaceOfARecordIsRefusedAtOnceAndLeftAlone) {
    // Holds the target of the link in a second folder, so that any write through the link would
    // show up there.
    TempFolder outside;
    test::write_bytes(outside / "Pistol.dat", fixture("Pistol.dat"));
    const struct {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
        const char* why;
    } cases[] = {
        {"a named pipe", [](const auto& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
         "it is a named pipe"},
        {"a link to a record outside",
         [&](const auto& f) { std::filesystem::create_symlink(outside / "Pistol.dat", f); },
         "it is a symbolic link"},
        {"a dangling link",
         [&](const auto& f) { std::filesystem::create_symlink(outside / "none.dat", f); },
         "it is a symbolic link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log_.clear();
        const auto file = folder_ / "Pistol.dat";
        // Removing a link deletes the link and not its target, so the outside record survives from
        // one row to the next.
        std::filesystem::remove(file);
        c.make(file);
        // Reading would wait for a writer of the pipe for ever; it is refused instead.
        EXPECT_FALSE(files_.read("Pistol", "serialized_objects", kGunShape).loaded);
        // Counted before the write below, which may log lines of its own.
        ASSERT_EQ(log_.lines().size(), 1u);
        EXPECT_NE(log_.lines()[0].find("cannot read '" + file.string() + "' (" + c.why + ")"),
                  std::string::npos)
            << log_.lines()[0];
        EXPECT_FALSE(files_.write("Pistol", gun(1, true)));
        // Listing has to cope with the same entry without blocking on the pipe, and gives the bare
        // reason as its error.
        const auto listed = files_.list();
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed[0].error, c.why);
        EXPECT_EQ(folder_.names(), std::set<std::string>{"Pistol.dat"});
        // For the dangling link this proves that the write did not create "none.dat" through it.
        EXPECT_EQ(outside.names(), std::set<std::string>{"Pistol.dat"});
        EXPECT_EQ(test::read_bytes(outside / "Pistol.dat"), fixture("Pistol.dat"));
    }
}

TEST_F(RecordFilesTest, NamesFromAFileAreEscapedInItsOneLine) {
    NrbfRecord odd = mission(true);
    odd.class_name = "serialized\ndata";
    // Writing does not compare the class name with anything, so the odd name reaches the file and
    // is only met on reading.
    ASSERT_TRUE(files_.write("Mission1", odd));
    EXPECT_FALSE(files_.read("Mission1", "serialized_data", kMissionShape).loaded);
    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_EQ(log_.lines()[0].find('\n'), std::string::npos) << log_.lines()[0];
    // The doubled backslash means the log holds a backslash followed by n, not a line break.
    EXPECT_NE(log_.lines()[0].find("class 'serialized\\ndata'"), std::string::npos)
        << log_.lines()[0];
}

TEST_F(RecordFilesTest, NamesThatCouldLeaveTheFolderAreRefused) {
    TempFolder outside;
    // The record folder is nested one level down, so a name such as "../escape" would land in the
    // outer folder, where the check after the loop sees it.
    const std::filesystem::path inner = outside / "data";
    std::filesystem::create_directory(inner);
    RecordFiles files(inner);
    // Length 7 keeps the NUL and the letters after it; a plain literal would stop at "Pis", a
    // harmless name.
    const std::string nul_name("Pis\0tol", 7);
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {"", "''"},
        {"..", "'..'"},
        {"../escape", "'../escape'"},
        {"a/b", "'a/b'"},
        {"/tmp/abs", "'/tmp/abs'"},
        {"..\\up", "'..\\up'"},
        {"win\\path", "'win\\path'"},
        {"x..y", "'x..y'"},
        {nul_name, "'Pis\\0tol'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        log_.clear();
        EXPECT_FALSE(files.write(c.name, mission(true)));
        EXPECT_FALSE(files.read(c.name, "serialized_data", kMissionShape).loaded);
        // One line for each call, in call order: the write's refusal first, then the read's.
        ASSERT_EQ(log_.lines().size(), 2u);
        EXPECT_NE(log_.lines()[0].find("refused to write record name " + c.shown),
                  std::string::npos)
            << log_.lines()[0];
        EXPECT_NE(log_.lines()[1].find("refused to read record name " + c.shown), std::string::npos)
            << log_.lines()[1];
    }
    EXPECT_EQ(outside.names(), std::set<std::string>{"data"});
    EXPECT_TRUE(std::filesystem::is_empty(inner));
}

TEST_F(RecordFilesTest, ListingDecodesEveryRecordFileAndChangesNothing) {
    install("Pistol", fixture("Pistol.dat"));
    install("Mission1", fixture("Mission1.dat"));
    install("Broken", cut(fixture("Rifle.dat"), 100));
    test::write_bytes(folder_ / "notes.txt", Bytes{1});
    test::write_bytes(folder_ / "Old.dat.corrupt", Bytes{1});
    const std::set<std::string> before = folder_.names();

    const std::vector<RecordListing> listing = files_.list();
    // Only the three names ending in ".dat" count; the text file and the earlier corrupt copy are
    // skipped.
    ASSERT_EQ(listing.size(), 3u);
    EXPECT_EQ(listing[0].name, "Broken");
    EXPECT_FALSE(listing[0].record);
    // rfind with position 0 matches only at the start, so this checks a prefix.
    EXPECT_EQ(listing[0].error.rfind("truncated at byte 100", 0), 0u) << listing[0].error;
    EXPECT_EQ(listing[1].name, "Mission1");
    ASSERT_TRUE(listing[1].record);
    EXPECT_EQ(*listing[1].record, mission(true));
    EXPECT_EQ(listing[2].name, "Pistol");
    ASSERT_TRUE(listing[2].record);
    EXPECT_EQ(listing[2].record->class_name, "serialized_objects");
    // Unlike a read, listing leaves the broken file under its own name.
    EXPECT_EQ(folder_.names(), before);
}

TEST_F(RecordFilesTest, TheConfiguredLibraryNameIsWritten) {
    RecordFiles files(folder_.path(), "Other");
    ASSERT_TRUE(files.write("Mission1", mission(true)));
    // Decodes the file directly, because the library name is checked here on the raw read result.
    const NrbfReadResult read = nrbf_read(test::read_bytes(folder_ / "Mission1.dat"));
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.library_name, "Other");
    EXPECT_EQ(files_.library_name(), kDefaultRecordLibrary);
}

} // namespace
} // namespace hc
