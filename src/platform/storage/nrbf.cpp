/*
 * Turns one record of named bool and 32-bit integer members into a byte stream and back.
 * nrbf_write checks the names, computes the size and fills a Writer; nrbf_read moves a Reader once
 * from front to back. Both keep the same order: header, library, then a class record with all
 * names, all binary types, all primitive types, the library id and all values, then the end byte.
 * A bad record makes the writer throw standard exceptions, while bad input raises ReadFault inside
 * the reader and comes back as result.error. The reader accepts other ids than the writer uses, as
 * long as they are positive and distinct.
 */
#include "platform/storage/nrbf.hpp"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace hc {
namespace {

// Record types and fixed values of the stream layout this module speaks.
constexpr std::uint8_t kStreamHeader = 0x00;
constexpr std::uint8_t kClassWithMembersAndTypes = 0x05;
constexpr std::uint8_t kMessageEnd = 0x0B;
constexpr std::uint8_t kBinaryLibrary = 0x0C;
constexpr std::uint8_t kBinaryTypePrimitive = 0x00;
// Used for the header's root id and for the class record, which must agree. It must also differ
// from kLibraryId, or read_class would refuse the stream.
constexpr std::int32_t kObjectId = 1;
constexpr std::int32_t kHeaderId = -1;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kMajorVersion = 1;
constexpr std::int32_t kMinorVersion = 0;
// The largest length the Reader's prefix can express: 31 bits, spread over at most five bytes.
constexpr std::size_t kMaxStringLength = static_cast<std::size_t>(INT32_MAX);

// Accepts well-formed UTF-8 only: no overlong forms, surrogates or code points past U+10FFFF.
// Returns the offset of the first bad byte, or npos.
std::size_t find_bad_utf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // `extra` counts the continuation bytes, and `min` is the smallest code point that needs
        // this many bytes; a smaller result means an overlong form.
        std::size_t extra = 0;
        std::uint32_t cp = 0;
        std::uint32_t min = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            // For C3 A9 the lead gives 3, and the next byte makes it (3 << 6) | 0x29 = 0xE9, which
            // is above the minimum 0x80 and accepted.
            extra = 1, cp = c & 0x1Fu, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, cp = c & 0x0Fu, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, cp = c & 0x07u, min = 0x10000;
        } else {
            // A continuation byte with no lead before it, or a byte from 0xF8 up, cannot start a
            // character.
            return i;
        }
        // The lead and its `extra` followers must fit in what is left; this keeps s[i + k] below
        // inside the string.
        if (s.size() - i <= extra)
            return i;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                return i;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        // C0 80 decodes to 0 and fails the minimum, ED A0 80 gives the surrogate 0xD800, and F4 90
        // 80 80 gives 0x110000, past the last code point.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return i;
        i += extra + 1;
    }
    return std::string_view::npos;
}

std::string hex_byte(std::uint8_t b) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", static_cast<unsigned>(b));
    return text;
}

// ---- writing ----

class Writer {
public:
    // The size is only a reservation: a wrong estimate costs a reallocation or some memory, not
    // correct output.
    explicit Writer(std::size_t size) { out_.reserve(size); }
    void byte(std::uint8_t b) { out_.push_back(b); }
    void int32(std::int32_t v) {
        // Low byte first: 258 becomes 02 01 00 00, and -1 becomes four ff bytes. The unsigned copy
        // keeps the shifts free of sign bits.
        const auto u = static_cast<std::uint32_t>(v);
        for (int shift = 0; shift < 32; shift += 8)
            out_.push_back(static_cast<std::uint8_t>(u >> shift));
    }
    void string(std::string_view s) {
        // Seven bits per byte, lowest first, with the top bit set while more follow: 300 gives AC
        // 02. The cast to 32 bits loses nothing because check_name has already limited the length.
        auto n = static_cast<std::uint32_t>(s.size());
        while (n >= 0x80) {
            out_.push_back(static_cast<std::uint8_t>(n | 0x80));
            n >>= 7;
        }
        out_.push_back(static_cast<std::uint8_t>(n));
        out_.insert(out_.end(), s.begin(), s.end());
    }
    // Moves the buffer out, so this has to be the last call on the Writer.
    std::vector<std::uint8_t> take() { return std::move(out_); }

private:
    std::vector<std::uint8_t> out_;
};

// Must count the prefix just as Writer::string writes it: 127 characters take 1 + 127 bytes, 128
// take 2 + 128.
std::size_t string_size(std::string_view s) {
    std::size_t prefix = 1;
    for (std::size_t n = s.size(); n >= 0x80; n >>= 7)
        ++prefix;
    return prefix + s.size();
}

// Runs before the first byte is written, so a bad name never leaves half a stream. Its limits
// match what Reader::string and the empty-name checks accept, so names that pass here can be read
// back.
void check_name(std::string_view what, std::string_view name) {
    if (name.size() > kMaxStringLength)
        throw std::length_error(std::string(what) + " is too long for a record stream");
    if (name.empty())
        throw std::invalid_argument(std::string(what) + " is empty");
    if (find_bad_utf8(name) != std::string_view::npos)
        throw std::invalid_argument(std::string(what) + " is not valid UTF-8");
}

// ---- reading ----

struct ReadFault {
    // Becomes the error text of the result unchanged, so it must make sense on its own.
    std::string text;
};

// Keeps pos_ at or below the input size: need() runs before each step forward and throws before
// anything is read.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> in) : in_(in) {}

    std::size_t pos() const { return pos_; }
    bool at_end() const { return pos_ == in_.size(); }

    [[noreturn]] void fault(std::string text) const { throw ReadFault{std::move(text)}; }

    void need(std::size_t n, std::string_view what) const {
        // Subtracting cannot wrap because pos_ never passes the end, whereas pos_ + n could
        // overflow for a huge n. The message names the end of the input, where the data ran out,
        // not the start of the item.
        if (in_.size() - pos_ < n)
            fault("truncated at byte " + std::to_string(in_.size()) + " while reading " +
                  std::string(what));
    }
    std::uint8_t byte(std::string_view what) {
        need(1, what);
        return in_[pos_++];
    }
    std::int32_t int32(std::string_view what) {
        need(4, what);
        std::uint32_t u = 0;
        // Each byte is widened to unsigned before the shift, so a top byte of 0x80 or more does
        // not shift into a sign bit.
        for (int k = 0; k < 4; ++k)
            u |= static_cast<std::uint32_t>(in_[pos_ + static_cast<std::size_t>(k)]) << (8 * k);
        pos_ += 4;
        return static_cast<std::int32_t>(u);
    }
    void record_type(std::uint8_t expected, std::string_view what) {
        // Saved before byte() moves on, so the message points at the type byte itself.
        const std::size_t at = pos_;
        const std::uint8_t type = byte(what);
        if (type != expected)
            fault("unsupported record type " + hex_byte(type) + " at byte " + std::to_string(at) +
                  " (expected " + std::string(what) + ")");
    }
    // A length-prefixed string: a 7-bit variable length of at most five bytes, then that many
    // bytes, which must be UTF-8. The length is checked against the input before any copy.
    std::string string(std::string_view what) {
        const std::size_t at = pos_;
        std::uint32_t length = 0;
        for (int k = 0;; ++k) {
            const std::uint8_t b = byte(what);
            // The fifth byte supplies bits 28 to 30, so at most three bits may be set. This caps
            // the length at INT32_MAX and also refuses a continuation bit here, which guarantees
            // that the loop ends.
            if (k == 4 && b > 0x07)
                fault("bad string length prefix at byte " + std::to_string(at) + " in " +
                      std::string(what));
            // Undoes the Writer's prefix: AC 02 gives 0x2C + (2 << 7) = 300.
            length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * k);
            if ((b & 0x80) == 0)
                break;
        }
        need(length, what);
        std::string s(reinterpret_cast<const char*>(in_.data() + pos_), length);
        // pos_ still marks the start of the text here, so adding `bad` gives the position in the
        // whole input.
        if (const std::size_t bad = find_bad_utf8(s); bad != std::string::npos)
            fault("invalid UTF-8 at byte " + std::to_string(pos_ + bad) + " in " +
                  std::string(what));
        pos_ += length;
        return s;
    }

private:
    std::span<const std::uint8_t> in_;
    std::size_t pos_ = 0;
};

std::string in_quotes(std::string_view name) {
    return "'" + std::string(name) + "'";
}

// Sorting keeps a forged stream with very many members from costing quadratic time.
void check_unique_names(const Reader& r, const std::vector<NrbfMember>& members,
                        const std::vector<std::size_t>& offsets) {
    // Sorts indexes instead of members, because the types and values that follow are matched to
    // the members by stream order.
    std::vector<std::size_t> order(members.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Equal names are ordered by index, so in each equal pair the right-hand one is the later in
    // the stream, which makes it the repeat.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return members[a].name != members[b].name ? members[a].name < members[b].name : a < b;
    });
    // Of all repeated names, report the repeat that comes first in the stream.
    std::size_t first_repeat = members.size();
    // For the names b, a, b, a the sorted indexes are 1, 3, 0, 2. The repeats are 3 and 2, and the
    // smaller one is reported: the second b. Without a repeat the value stays at members.size().
    for (std::size_t k = 1; k < order.size(); ++k)
        if (members[order[k - 1]].name == members[order[k]].name)
            first_repeat = std::min(first_repeat, order[k]);
    if (first_repeat < members.size())
        r.fault("duplicate member name " + in_quotes(members[first_repeat].name) + " at byte " +
                std::to_string(offsets[first_repeat]));
}

void read_header(Reader& r, std::int32_t& root_id) {
    r.record_type(kStreamHeader, "stream header");
    root_id = r.int32("stream header root id");
    // Read only to move past it; any value is accepted.
    r.int32("stream header id");
    const std::size_t at = r.pos();
    const std::int32_t major = r.int32("stream header major version");
    const std::int32_t minor = r.int32("stream header minor version");
    if (major != kMajorVersion || minor != kMinorVersion)
        r.fault("unsupported stream version " + std::to_string(major) + "." +
                std::to_string(minor) + " at byte " + std::to_string(at));
}

void read_class(Reader& r, NrbfRecord& record, std::int32_t root_id, std::int32_t library_id) {
    r.record_type(kClassWithMembersAndTypes, "class record");
    std::size_t at = r.pos();
    const std::int32_t object_id = r.int32("object id");
    // The stream holds a single object, so it has to be the one the header calls the root.
    if (object_id != root_id)
        r.fault("object id " + std::to_string(object_id) + " at byte " + std::to_string(at) +
                " is not the root id " + std::to_string(root_id));
    // Equality with the root id is not enough, because the header itself may carry zero, a
    // negative number or the library's id.
    if (object_id <= 0 || object_id == library_id)
        r.fault("object id " + std::to_string(object_id) + " at byte " + std::to_string(at) +
                " is not a positive id distinct from the library id");
    at = r.pos();
    record.class_name = r.string("class name");
    if (record.class_name.empty())
        r.fault("empty class name at byte " + std::to_string(at));
    at = r.pos();
    const std::int32_t count = r.int32("member count");
    if (count < 0)
        r.fault("negative member count " + std::to_string(count) + " at byte " +
                std::to_string(at));

    // Every member takes at least one byte, so a count beyond the input is caught by the
    // reads below; the reservation is capped so a forged count cannot allocate much.
    const auto n = static_cast<std::size_t>(count);
    record.members.reserve(std::min<std::size_t>(n, 64));
    std::vector<std::size_t> name_offsets;
    name_offsets.reserve(std::min<std::size_t>(n, 64));
    for (std::size_t i = 0; i < n; ++i) {
        at = r.pos();
        std::string name = r.string("member name");
        if (name.empty())
            r.fault("empty member name at byte " + std::to_string(at));
        // The zero is a placeholder for an integer. The primitive type loop swaps in a bool where
        // needed, and the kind held then tells the value loop how many bytes to read.
        record.members.push_back({std::move(name), std::int32_t{0}});
        name_offsets.push_back(at);
    }
    // Done once all names are in, since it compares the whole list, and before the types, so a
    // repeated name is reported ahead of a bad type.
    check_unique_names(r, record.members, name_offsets);
    // The type bytes form two separate columns: the binary types of all members come before the
    // first primitive type, so the two loops cannot be merged.
    for (const NrbfMember& m : record.members) {
        at = r.pos();
        const std::uint8_t type = r.byte("binary type");
        if (type != kBinaryTypePrimitive)
            r.fault("unsupported binary type " + std::to_string(type) + " for member " +
                    in_quotes(m.name) + " at byte " + std::to_string(at));
    }
    for (NrbfMember& m : record.members) {
        at = r.pos();
        const std::uint8_t type = r.byte("primitive type");
        if (type == static_cast<std::uint8_t>(NrbfType::Boolean))
            m.value = false;
        else if (type != static_cast<std::uint8_t>(NrbfType::Int32))
            r.fault("unsupported primitive type " + std::to_string(type) + " for member " +
                    in_quotes(m.name) + " at byte " + std::to_string(at));
    }
    at = r.pos();
    const std::int32_t class_library = r.int32("class library id");
    // The class must point to the one library record read before it.
    if (class_library != library_id)
        r.fault("class library id " + std::to_string(class_library) + " at byte " +
                std::to_string(at) + " does not name library " + std::to_string(library_id));
    for (NrbfMember& m : record.members) {
        at = r.pos();
        const std::string what = "value of member " + in_quotes(m.name);
        if (std::holds_alternative<bool>(m.value)) {
            const std::uint8_t b = r.byte(what);
            // Only 0 and 1 are accepted, so a value that is read and written again gives the same
            // byte.
            if (b > 1)
                r.fault("boolean value " + std::to_string(b) + " at byte " + std::to_string(at) +
                        " for member " + in_quotes(m.name));
            m.value = b == 1;
        } else {
            m.value = r.int32(what);
        }
    }
}

} // namespace

std::vector<std::uint8_t> nrbf_write(const NrbfRecord& record, std::string_view library_name) {
    check_name("library name", library_name);
    check_name("class name", record.class_name);
    if (record.members.size() > static_cast<std::size_t>(INT32_MAX))
        throw std::length_error("too many members for a record stream");
    // Views into the record's own strings, sorted apart from the members so that the stream keeps
    // the caller's order. Sorting puts equal names side by side, where adjacent_find sees them.
    std::vector<std::string_view> names;
    names.reserve(record.members.size());
    // The header takes 1 + 4 * 4 = 17 bytes. The library and class records each open with a type
    // byte and an id, 5 bytes. The rest is the member count, the class's library id and the end
    // byte.
    std::size_t size =
        17 + 5 + string_size(library_name) + 5 + string_size(record.class_name) + 4 + 4 + 1;
    for (const NrbfMember& m : record.members) {
        check_name("member name", m.name);
        names.push_back(m.name);
        // Each member adds its name, two type bytes and its value: a bool called "on" takes 3 + 2
        // + 1 = 6 bytes.
        size += string_size(m.name) + 2 + (nrbf_type_of(m) == NrbfType::Int32 ? 4 : 1);
    }
    std::sort(names.begin(), names.end());
    if (std::adjacent_find(names.begin(), names.end()) != names.end())
        throw std::invalid_argument("duplicate member name '" +
                                    std::string(*std::adjacent_find(names.begin(), names.end())) +
                                    "'");

    Writer w(size);
    w.byte(kStreamHeader);
    w.int32(kObjectId);
    w.int32(kHeaderId);
    w.int32(kMajorVersion);
    w.int32(kMinorVersion);
    w.byte(kBinaryLibrary);
    w.int32(kLibraryId);
    w.string(library_name);
    w.byte(kClassWithMembersAndTypes);
    w.int32(kObjectId);
    w.string(record.class_name);
    w.int32(static_cast<std::int32_t>(record.members.size()));
    // Names, types and values go out in separate passes, all in member order, because the reader
    // matches them by position alone.
    for (const NrbfMember& m : record.members)
        w.string(m.name);
    for (std::size_t i = 0; i < record.members.size(); ++i)
        w.byte(kBinaryTypePrimitive);
    for (const NrbfMember& m : record.members)
        w.byte(static_cast<std::uint8_t>(nrbf_type_of(m)));
    // Repeats the id from the library record; read_class refuses the class if the two differ.
    w.int32(kLibraryId);
    for (const NrbfMember& m : record.members) {
        if (const bool* b = std::get_if<bool>(&m.value))
            w.byte(*b ? 1 : 0);
        else
            w.int32(std::get<std::int32_t>(m.value));
    }
    w.byte(kMessageEnd);
    return w.take();
}

NrbfReadResult nrbf_read(std::span<const std::uint8_t> bytes) {
    NrbfReadResult result;
    Reader r(bytes);
    try {
        std::int32_t root_id = 0;
        read_header(r, root_id);
        r.record_type(kBinaryLibrary, "library record");
        const std::size_t at = r.pos();
        const std::int32_t library_id = r.int32("library id");
        // Checked before the class is read, because read_class compares its own ids with this one.
        if (library_id <= 0)
            r.fault("library id " + std::to_string(library_id) + " at byte " + std::to_string(at) +
                    " is not positive");
        const std::size_t name_at = r.pos();
        std::string library_name = r.string("library name");
        if (library_name.empty())
            r.fault("empty library name at byte " + std::to_string(name_at));
        NrbfRecord record;
        read_class(r, record, root_id, library_id);
        r.record_type(kMessageEnd, "message end");
        // The stream must fill the input exactly, so extra data after the end byte is an error
        // rather than ignored.
        if (!r.at_end())
            r.fault("trailing bytes after message end at byte " + std::to_string(r.pos()));
        // Filled in only after the last check, so a fault never leaves a half-read record or a
        // library name in the result.
        result.record = std::move(record);
        result.library_name = std::move(library_name);
    } catch (const ReadFault& fault) {
        // Only ReadFault becomes an error text; other exceptions, such as a failed allocation,
        // pass on to the caller.
        result.error = fault.text;
    }
    return result;
}

} // namespace hc
