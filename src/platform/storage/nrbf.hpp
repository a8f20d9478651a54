#pragma once
// A writer and strict reader for the subset of the MS-NRBF binary object stream that record
// files use: one object of one class whose members are all Int32 or Boolean primitives.
//
// Stream layout (integers little-endian, strings as 7-bit-length-prefixed UTF-8):
//   0x00 SerializedStreamHeader  root id 1, header id -1, major 1, minor 0
//   0x0C BinaryLibrary           library id 2, library name
//   0x05 ClassWithMembersAndTypes object id 1, class name, member count, member names,
//                                one binary type per member (0 = primitive), one primitive
//                                type per member (8 = Int32, 1 = Boolean), library id 2,
//                                then the member values (4 bytes / 1 byte 0 or 1)
//   0x0B MessageEnd

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace hc {

// Values are the primitive type codes of the format.
enum class NrbfType : std::uint8_t { Boolean = 1, Int32 = 8 };

struct NrbfMember {
    std::string name;
    std::variant<std::int32_t, bool> value;
    bool operator==(const NrbfMember&) const = default;
};

struct NrbfRecord {
    std::string class_name;
    std::vector<NrbfMember> members;
    bool operator==(const NrbfRecord&) const = default;
};

inline NrbfType nrbf_type_of(const NrbfMember& member) {
    return std::holds_alternative<bool>(member.value) ? NrbfType::Boolean : NrbfType::Int32;
}

// Either a decoded record (and the library name it names) or an error text that gives the
// byte offset where the stream stops making sense.
struct NrbfReadResult {
    std::optional<NrbfRecord> record;
    std::string library_name;
    std::string error;
    bool ok() const { return record.has_value(); }
};

// Encodes one record as a complete stream. Names longer than the format can carry
// (2^31 - 1 bytes) and more than 2^31 - 1 members are not representable and throw
// std::length_error.
std::vector<std::uint8_t> nrbf_write(const NrbfRecord& record, std::string_view library_name);

// Decodes a stream written in exactly the layout above and nothing else: any other record
// type, primitive type, id, version, an out-of-range Boolean, duplicate member names, a short
// stream or bytes after the message end are errors. Never reads outside `bytes`.
NrbfReadResult nrbf_read(std::span<const std::uint8_t> bytes);

} // namespace hc
