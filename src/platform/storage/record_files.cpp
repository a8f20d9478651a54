/*
 * Reads, writes and lists record files, sorting failures by whether the file on disk may be
 * replaced. read and list share read_whole, whose state says if the file is missing, unreadable or
 * present; read then decodes the bytes, compares them with the expected shape and moves a bad file
 * aside. blocked_ ties read to write: read enters names whose file had to stay in place and write
 * refuses them, so a name must be read before its first write for that protection to apply.
 */
#include "platform/storage/record_files.hpp"

#include "platform/core/log.hpp"
#include "platform/storage/data_folder.hpp"
#include "platform/storage/printable.hpp"
#include "platform/storage/storage_error.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace hc {
namespace {

constexpr std::string_view kExtension = ".dat";

std::string in_quotes(std::string_view text) {
    return quote(text);
}
std::string in_quotes(const std::filesystem::path& file) {
    return quote(file.string());
}
// std::string converts to both string_view and path, so without this exact overload a call with a
// std::string would be ambiguous.
std::string in_quotes(const std::string& text) {
    return quote(text);
}

enum class FileState { present, missing, unreadable };

struct FileBytes {
    FileState state = FileState::missing;
    std::vector<std::uint8_t> bytes;
    std::string error; // unreadable: the system's reason; present: a content fault found early
};

FileBytes read_whole(const std::filesystem::path& file) {
    FileBytes out;
    // Not blocking, so a named pipe in the file's place is opened and refused rather than
    // waited on; not following a link, which could lead outside the folder.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        const int err = errno;
        // Only ENOENT counts as missing; after a permission error, say, a file may well exist and
        // must not be overwritten, so that is unreadable.
        out.state = err == ENOENT ? FileState::missing : FileState::unreadable;
        out.error = err == ELOOP ? "it is a symbolic link" : std::generic_category().message(err);
        return out;
    }
    struct stat info {};
    // Checked on the open descriptor, so the file tested is the very one read below even if the
    // path is replaced meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        out.state = FileState::unreadable;
        const std::string why = not_a_plain_file(file);
        out.error = why.empty() ? "not a regular file" : why;
        return out;
    }
    out.state = FileState::present;
    // Sized from the file, one byte over so growth since fstat shows; never past the cap.
    const auto expected = static_cast<std::size_t>(std::max<off_t>(info.st_size, 0));
    // A 300-byte file gets 301 bytes: once 300 are in, the next read returns 0 into the spare byte
    // and the loop ends without growing. An empty file still gets one byte.
    out.bytes.resize(std::min(expected, kMaxRecordFileSize) + 1);
    std::size_t size = 0;
    for (;;) {
        if (size == out.bytes.size()) {
            if (size > kMaxRecordFileSize)
                break;
            // size is at least 1 here, so doubling makes progress. The limit of cap plus one lets
            // a file of exactly the cap reach its end, while one byte more proves it too large.
            out.bytes.resize(std::min(size * 2, kMaxRecordFileSize + 1));
        }
        const ssize_t n = ::read(fd, out.bytes.data() + size, out.bytes.size() - size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            out.state = FileState::unreadable;
            out.error = std::generic_category().message(errno);
            break;
        }
        if (n == 0)
            break;
        size += static_cast<std::size_t>(n);
    }
    ::close(fd);
    out.bytes.resize(size);
    // Too large is a content fault, so the state stays present and read moves the file aside
    // instead of blocking its name.
    if (out.state == FileState::present && size > kMaxRecordFileSize)
        out.error = "larger than " + std::to_string(kMaxRecordFileSize) + " bytes";
    return out;
}

const char* type_name(NrbfType type) {
    return type == NrbfType::Int32 ? "Int32" : "Boolean";
}

// Empty when `record` is exactly the expected class and members, else what differs.
std::string shape_mismatch(const NrbfRecord& record, std::string_view class_name,
                           std::span<const NrbfMemberShape> expected) {
    if (record.class_name != class_name)
        return "class " + in_quotes(record.class_name) + ", expected " + in_quotes(class_name);
    // The counts have to match before the loop, which indexes record.members by the positions of
    // expected.
    if (record.members.size() != expected.size())
        return std::to_string(record.members.size()) + " members, expected " +
               std::to_string(expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const NrbfMember& m = record.members[i];
        if (m.name != expected[i].name)
            return "member " + std::to_string(i + 1) + " is " + in_quotes(m.name) + ", expected " +
                   in_quotes(expected[i].name);
        if (nrbf_type_of(m) != expected[i].type)
            return "member " + in_quotes(m.name) + " is " + type_name(nrbf_type_of(m)) +
                   ", expected " + type_name(expected[i].type);
    }
    return {};
}

} // namespace

RecordFiles::RecordFiles(std::filesystem::path folder, std::string library_name)
    : folder_(std::move(folder)), library_(std::move(library_name)) {}

// Has to pass before the name is joined to folder_: joining an absolute path would replace the
// folder, and .. would climb out of it.
bool RecordFiles::accept_name(std::string_view name, std::string_view action) const {
    if (is_safe_file_name(name))
        return true;
    log::error("record files: refused to " + std::string(action) + " record name " +
               in_quotes(name) + ": a record name must be a plain file name inside " +
               in_quotes(folder_));
    return false;
}

bool RecordFiles::write(std::string_view name, const NrbfRecord& record) {
    if (!accept_name(name, "write"))
        return false;
    const std::filesystem::path file = folder_ / (std::string(name) + std::string(kExtension));
    // The refusal holds until a later read finds the file missing or valid, which takes the name
    // out of blocked_.
    if (blocked_.contains(name)) {
        log::error("record files: not writing " + in_quotes(file) +
                   ": the unreadable file there could not be moved aside");
        return false;
    }
    try {
        // The record is encoded in full before write_file_atomic is called, so one that cannot be
        // encoded leaves the existing file untouched.
        write_file_atomic(file, nrbf_write(record, library_));
        return true;
    } catch (const StorageError& e) {
        log::error(std::string("record files: ") + e.what());
    } catch (const std::logic_error& e) {
        log::error("record files: cannot encode the record for " + in_quotes(file) + ": " +
                   e.what());
    }
    return false;
}

RecordRead RecordFiles::read(std::string_view name, std::string_view class_name,
                             std::span<const NrbfMemberShape> expected) {
    if (!accept_name(name, "read"))
        return {};
    const std::filesystem::path file = folder_ / (std::string(name) + std::string(kExtension));
    FileBytes in = read_whole(file);
    if (in.state == FileState::missing) {
        // With the file gone there is nothing left to protect, so the owner may write again.
        unblock(name);
        return {};
    }
    if (in.state == FileState::unreadable) {
        // An unreadable file may still hold a good record, for instance behind a permission error,
        // so it is not moved aside.
        blocked_.emplace(name);
        log::error("record files: cannot read " + in_quotes(file) + " (" + in.error +
                   "); it is left in place and will not be overwritten");
        return {};
    }
    std::string problem = in.error;
    NrbfReadResult decoded;
    // A fault found while reading skips decoding, since the bytes of an oversized file were cut
    // short.
    if (problem.empty()) {
        decoded = nrbf_read(in.bytes);
        problem =
            decoded.ok() ? shape_mismatch(*decoded.record, class_name, expected) : decoded.error;
    }
    if (!problem.empty()) {
        move_aside(file, name, problem);
        return {};
    }
    unblock(name);
    return {true, std::move(*decoded.record)};
}

void RecordFiles::unblock(std::string_view name) {
    if (const auto it = blocked_.find(name); it != blocked_.end())
        blocked_.erase(it);
}

// keep_aside reports failure by throwing StorageError; only then is the name blocked, since after
// a successful move a new file destroys nothing.
void RecordFiles::move_aside(const std::filesystem::path& file, std::string_view name,
                             std::string_view problem) {
    try {
        const std::filesystem::path to = keep_aside(file);
        log::error("record files: " + in_quotes(file) + " is not a valid record: " +
                   std::string(problem) + "; moved aside to " + in_quotes(to));
    } catch (const StorageError& e) {
        blocked_.emplace(name);
        log::error("record files: " + in_quotes(file) +
                   " is not a valid record: " + std::string(problem) + "; " + e.what() +
                   "; it is left in place and will not be overwritten");
    }
}

std::vector<RecordListing> RecordFiles::list() const {
    std::vector<RecordListing> out;
    std::error_code ec;
    // An error ends the loop instead of throwing; entries gathered before it are still returned.
    for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string file_name = it->path().filename().string();
        // a.dat is listed as a; a bare .dat has no name and is skipped, as is a.dat.corrupt, which
        // ends differently.
        if (file_name.size() <= kExtension.size() || !file_name.ends_with(kExtension))
            continue;
        RecordListing listing;
        listing.name = file_name.substr(0, file_name.size() - kExtension.size());
        FileBytes in = read_whole(it->path());
        if (in.state != FileState::present || !in.error.empty()) {
            listing.error = in.state == FileState::missing ? "removed while listing" : in.error;
        } else {
            NrbfReadResult decoded = nrbf_read(in.bytes);
            listing.record = std::move(decoded.record);
            listing.error = std::move(decoded.error);
        }
        out.push_back(std::move(listing));
    }
    if (ec)
        log::error("record files: cannot list " + in_quotes(folder_) + ": " + ec.message());
    std::sort(out.begin(), out.end(),
              [](const RecordListing& a, const RecordListing& b) { return a.name < b.name; });
    return out;
}

} // namespace hc
