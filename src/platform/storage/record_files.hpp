#pragma once
// Record files: one small MS-NRBF file per gun and per mission, NAME.dat in the data folder,
// always written whole. A file that cannot be read as the record its owner expects is moved
// aside (NAME.dat.corrupt, never deleted) and reads as missing, so the owner writes a fresh one.

#include "platform/storage/nrbf.hpp"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hc {

inline constexpr std::string_view kDefaultRecordLibrary = "GameLogic";
// Records are a few hundred bytes; a larger file is not one and is not read whole.
inline constexpr std::size_t kMaxRecordFileSize = std::size_t{1} << 20;

// One member an owner expects, in order.
struct NrbfMemberShape {
    std::string_view name;
    NrbfType type;
};

struct RecordRead {
    bool loaded = false; // false: no usable file; the owner writes a fresh record
    NrbfRecord record;   // when loaded: exactly the expected class and members
};

struct RecordListing {
    std::string name;                 // the file name without ".dat"
    std::optional<NrbfRecord> record; // the decoded record, or empty with `error` set
    std::string error;
};

class RecordFiles {
public:
    // `folder` must exist (see DataFolder); `library_name` is written into every record.
    explicit RecordFiles(std::filesystem::path folder,
                         std::string library_name = std::string(kDefaultRecordLibrary));

    const std::filesystem::path& folder() const { return folder_; }
    const std::string& library_name() const { return library_; }

    // Replaces NAME.dat with `record`. Returns false, after logging why, when the name is
    // refused, the record cannot be encoded or the file cannot be written.
    bool write(std::string_view name, const NrbfRecord& record);

    // Reads NAME.dat as one record of `class_name` with exactly the `expected` members.
    RecordRead read(std::string_view name, std::string_view class_name,
                    std::span<const NrbfMemberShape> expected);

    // Every NAME.dat in the folder, sorted by name, decoded without expectations; changes
    // nothing.
    std::vector<RecordListing> list() const;

private:
    bool accept_name(std::string_view name, std::string_view action) const;
    void unblock(std::string_view name);
    void move_aside(const std::filesystem::path& file, std::string_view name,
                    std::string_view problem);

    std::filesystem::path folder_;
    std::string library_;
    // Names whose existing file could be neither read nor moved aside; writing them would
    // destroy that file, so writes are refused for the rest of the run.
    std::set<std::string, std::less<>> blocked_;
};

} // namespace hc
