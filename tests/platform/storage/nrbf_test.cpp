/*
 * Pins the byte format that nrbf_read and nrbf_write share, using reference files and deliberately
 * damaged copies of them. Decoding a reference file must give the expected record, and encoding
 * that record must give the same bytes back; other records go through the writer and then the
 * reader. The reader reports problems as text with a byte offset in its result, while the writer
 * throws std::invalid_argument. The offsets are tied to the layout of the reference files, so
 * changing those files means recounting them.
 */
#include "platform/storage/nrbf.hpp"
#include "platform/storage/temp_folder.hpp"

#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>

namespace hc {
namespace {

using test::fixture;
using Bytes = std::vector<std::uint8_t>;

// The member order matters: the encoded record is compared byte for byte with a reference file, so
// it must list the members as the file does.
NrbfRecord gun(std::int32_t prize, std::int32_t bullets, std::int32_t clip, std::int32_t damage,
               std::int32_t range, bool equipped) {
    return {"serialized_objects",
            {{"gun_prize_data", prize},
             {"total_bullets_data", bullets},
             {"clip_size_data", clip},
             {"damage_data", damage},
             {"gun_range_data", range},
             {"equipped_or_not", equipped}}};
}

NrbfRecord mission(bool clear) {
    return {"serialized_data", {{"mission_clear_data", clear}}};
}

struct FixtureCase {
    const char* file;
    NrbfRecord record;
};

const std::vector<FixtureCase>& fixture_cases() {
    static const std::vector<FixtureCase> cases = {
        {"Pistol.dat", gun(500, 120, 12, 10, 100, true)},
        {"Rifle.dat", gun(1500, 0, 30, 25, 200, false)},
        {"Mission1.dat", mission(true)},
        {"Mission2.dat", mission(false)},
    };
    return cases;
}

TEST(Nrbf, ReferenceFilesDecodeToTheirValuesAndReencodeByteForByte) {
    for (const FixtureCase& c : fixture_cases()) {
        SCOPED_TRACE(c.file);
        const Bytes bytes = fixture(c.file);
        // The prefix test below loops over the same files and would check nothing on an empty one,
        // so emptiness is ruled out here.
        ASSERT_FALSE(bytes.empty());
        const NrbfReadResult read = nrbf_read(bytes);
        ASSERT_TRUE(read.ok()) << read.error;
        EXPECT_EQ(*read.record, c.record);
        EXPECT_EQ(read.library_name, "GameLogic");
        EXPECT_EQ(nrbf_write(c.record, "GameLogic"), bytes);
    }
}

TEST(Nrbf, EveryPrefixOfAReferenceFileIsReportedTruncatedWhereItEnds) {
    for (const FixtureCase& c : fixture_cases()) {
        const Bytes bytes = fixture(c.file);
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            SCOPED_TRACE(std::string(c.file) + " cut to " + std::to_string(n));
            const NrbfReadResult read = nrbf_read(std::span(bytes).first(n));
            EXPECT_FALSE(read.ok());
            // The expected offset is where the input stops, not where the field began: cut to 35
            // bytes, inside the four-byte object id at 33, the error says 35. Searching back from
            // position 0 tests for a prefix, and the space after the number keeps "byte 1" from
            // matching "byte 10".
            EXPECT_EQ(read.error.rfind("truncated at byte " + std::to_string(n) + " ", 0), 0u)
                << read.error;
        }
    }
}

TEST(Nrbf, RoundTripsExtremeValuesAndLongNames) {
    // 200 and 20000 exceed 127 and 16383, the largest lengths that fit in one and two prefix
    // bytes, so both longer prefix forms are read back.
    const std::string long_name(200, 'n');
    const std::string longer_name(20000, 'm');
    const std::vector<NrbfRecord> records = {
        {"limits",
         {{"min", std::numeric_limits<std::int32_t>::min()},
          {"max", std::numeric_limits<std::int32_t>::max()},
          {"minus_one", -1},
          {"zero", 0},
          {"yes", true},
          {"no", false}}},
        {"no_members", {}},
        {long_name, {{longer_name, 7}}},
        {"h\xc3\xa9ros_\xe2\x82\xac", {{"\xf0\x9f\x94\xab", true}}},
    };
    for (const NrbfRecord& record : records) {
        SCOPED_TRACE(record.class_name.substr(0, 20));
        const Bytes bytes = nrbf_write(record, "Other.Library");
        const NrbfReadResult read = nrbf_read(bytes);
        ASSERT_TRUE(read.ok()) << read.error;
        EXPECT_EQ(*read.record, record);
        EXPECT_EQ(read.library_name, "Other.Library");
    }
}

TEST(Nrbf, LengthsUseSevenBitGroupsLowestFirst) {
    // The class name starts at byte 37 when the library name is "GameLogic".
    const Bytes two = nrbf_write({std::string(200, 'c'), {}}, "GameLogic");
    // The high bit of a length byte says that another follows. 200 is 1 * 128 + 72, so 0x80 + 72 =
    // 0xC8 comes first and then 1. 20000 is 1 * 16384 + 28 * 128 + 32, which gives 0xA0, 0x9C and
    // 0x01.
    EXPECT_EQ(two[37], 0xC8);
    EXPECT_EQ(two[38], 0x01);
    const Bytes three = nrbf_write({std::string(20000, 'c'), {}}, "GameLogic");
    EXPECT_EQ(three[37], 0xA0);
    EXPECT_EQ(three[38], 0x9C);
    EXPECT_EQ(three[39], 0x01);
}

TEST(Nrbf, WriterRefusesRecordsTheReaderWouldReject) {
    EXPECT_THROW(nrbf_write({"", {}}, "GameLogic"), std::invalid_argument);
    EXPECT_THROW(nrbf_write(mission(true), ""), std::invalid_argument);
    EXPECT_THROW(nrbf_write({"c", {{"", 1}}}, "GameLogic"), std::invalid_argument);
    // The repeated name is neither adjacent to the first nor of the same type, so the check has to
    // compare names alone across the whole list.
    EXPECT_THROW(nrbf_write({"c", {{"a", 1}, {"b", 2}, {"a", true}}}, "GameLogic"),
                 std::invalid_argument);
    EXPECT_THROW(nrbf_write({"bad\xff", {}}, "GameLogic"), std::invalid_argument);
}

// Overwrites in place, so all later offsets stay valid. The new bytes must fit between the given
// position and the end.
Bytes patched(Bytes bytes, std::size_t at, std::initializer_list<std::uint8_t> with) {
    std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
}

Bytes replaced(Bytes bytes, std::size_t at, std::size_t count,
               std::initializer_list<std::uint8_t> with) {
    const auto pos = bytes.begin() + static_cast<std::ptrdiff_t>(at);
    bytes.erase(pos, pos + static_cast<std::ptrdiff_t>(count));
    // erase invalidates pos, so the position is computed afresh. Later offsets shift by the
    // difference between the inserted and the removed count.
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), with.begin(), with.end());
    return bytes;
}

Bytes text(const char* s) {
    return Bytes(s, s + std::strlen(s));
}

TEST(Nrbf, MalformedStreamsAreRejectedWithTheirOffset) {
    const Bytes pistol = fixture("Pistol.dat");
    const Bytes mission1 = fixture("Mission1.dat");
    Bytes trailing = pistol;
    trailing.push_back(0x0B);
    Bytes duplicate = pistol;
    // Byte 94 holds the length of the third name, "clip_size_data", and its text starts at 95.
    // Both names have 14 characters, so the length byte stays right and the duplicate is the only
    // thing wrong.
    std::memcpy(duplicate.data() + 95, "gun_prize_data", 14);

    // Pistol.dat is 190 bytes long: library record at 17, class record at 32, class name at 37,
    // member count at 56, names from 60, type bytes from 152, values from 168. Replacing the
    // one-byte name length with five bytes makes it 194, the offset in the truncation case. A huge
    // member count makes the reader go on taking names until byte 152, where a type byte reads as
    // length zero. For equal ids the root id at byte 1 is patched too, or the root check would
    // answer first.
    const struct {
        const char* what;
        Bytes bytes;
        std::string error;
    } cases[] = {
        {"empty input", {}, "truncated at byte 0 while reading stream header"},
        {"text", text("hello world"), "unsupported record type 0x68 at byte 0"},
        {"no stream header", patched(pistol, 0, {0x01}), "unsupported record type 0x01 at byte 0"},
        {"stream version 2.0", patched(pistol, 9, {2}), "unsupported stream version 2.0 at byte 9"},
        {"no library record", patched(pistol, 17, {0x0D}),
         "unsupported record type 0x0d at byte 17"},
        {"zero library id", patched(pistol, 18, {0}), "library id 0 at byte 18 is not positive"},
        {"class without types", patched(pistol, 32, {0x04}),
         "unsupported record type 0x04 at byte 32"},
        {"object id not the root", patched(pistol, 33, {5}),
         "object id 5 at byte 33 is not the root id 1"},
        {"object id equal to the library id", patched(patched(pistol, 1, {2}), 33, {2}),
         "object id 2 at byte 33 is not a positive id distinct from the library id"},
        {"overlong length prefix", replaced(pistol, 37, 1, {0xFF, 0xFF, 0xFF, 0xFF, 0x7F}),
         "bad string length prefix at byte 37 in class name"},
        {"class name longer than the input",
         replaced(pistol, 37, 1, {0xFF, 0xFF, 0xFF, 0xFF, 0x07}),
         "truncated at byte 194 while reading class name"},
        {"class name not UTF-8", patched(pistol, 38, {0xFF}),
         "invalid UTF-8 at byte 38 in class name"},
        {"negative member count", patched(pistol, 56, {0xFF, 0xFF, 0xFF, 0xFF}),
         "negative member count -1 at byte 56"},
        {"member count beyond the input", patched(pistol, 56, {0xFF, 0xFF, 0xFF, 0x7F}),
         "empty member name at byte 152"},
        {"duplicate member name", duplicate, "duplicate member name 'gun_prize_data' at byte 94"},
        {"string member", patched(pistol, 154, {1}),
         "unsupported binary type 1 for member 'clip_size_data' at byte 154"},
        {"Int64 member", patched(pistol, 160, {9}),
         "unsupported primitive type 9 for member 'clip_size_data' at byte 160"},
        {"class names another library", patched(pistol, 164, {3}),
         "class library id 3 at byte 164 does not name library 2"},
        {"boolean out of range", patched(pistol, 188, {7}),
         "boolean value 7 at byte 188 for member 'equipped_or_not'"},
        {"mission boolean out of range", patched(mission1, 82, {2}),
         "boolean value 2 at byte 82 for member 'mission_clear_data'"},
        {"no message end", patched(pistol, 189, {0x0A}),
         "unsupported record type 0x0a at byte 189 (expected message end)"},
        {"trailing bytes", trailing, "trailing bytes after message end at byte 190"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const NrbfReadResult read = nrbf_read(c.bytes);
        EXPECT_FALSE(read.ok());
        EXPECT_EQ(read.error.rfind(c.error, 0), 0u) << read.error;
    }
}

} // namespace
} // namespace hc
