/*
 * Replaces files as a whole, moves damaged ones aside without overwriting anything, and guards
 * which names may enter the data folder. write_file_atomic depends on its order: fill a temporary
 * file, flush it, close it, rename it over the target, then flush the folder. The temporary names
 * built by create_temporary are recognised again by is_write_temporary, which
 * remove_stale_temporaries uses to clean up after interrupted runs, so the two must change
 * together. Failures surface as StorageError, except in rename_no_replace, whose errno value tells
 * keep_aside whether to try another name.
 */
#include "platform/storage/data_folder.hpp"

#include "platform/storage/printable.hpp"
#include "platform/storage/storage_error.hpp"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace hc {
namespace {

std::string errno_text(int err) {
    return std::generic_category().message(err);
}

// The error number is a parameter because building the message could itself change errno. Zero
// means that no system call failed, and the message then ends after `what`.
[[noreturn]] void fail(const std::filesystem::path& file, std::string_view what, int err) {
    std::string message = "cannot write " + quote(file.string()) + ": ";
    message += what;
    if (err != 0)
        message += ": " + errno_text(err);
    throw StorageError(message);
}

// Closes a descriptor on every path out; close() errors matter only where checked explicitly.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // Two owners would close the same number twice, and the second close could hit a file opened
    // in between.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Leaves -1 behind, which the destructor skips, so the caller alone has to close the
    // descriptor.
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// Opens a fresh temporary file beside `target`; the name is unique within this process and
// O_EXCL keeps it from ever reusing a file another process made.
Fd create_temporary(const std::filesystem::path& target, std::filesystem::path& temp) {
    // Shared by all calls and atomic, so two threads writing the same target get different names.
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path dir = target.parent_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        // For target save.dat, process 42 and counter 0 this gives .save.dat.tmp.42.0. The file
        // must be in the target's own folder, because rename cannot move a file across file
        // systems.
        const std::string name = "." + target.filename().string() + ".tmp." +
                                 std::to_string(::getpid()) + "." +
                                 std::to_string(counter.fetch_add(1));
        temp = dir.empty() ? std::filesystem::path(name) : dir / name;
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Returning works although copying is deleted: the object is built directly in the caller.
        if (fd >= 0)
            return Fd(fd);
        // A taken name, such as one left by an earlier process with the same number, is worth
        // another try with the next counter value. Other errors would most likely repeat, so they
        // end the search at once.
        if (errno != EEXIST)
            fail(target, "cannot create a temporary file in its folder", errno);
    }
    fail(target, "cannot find a free temporary file name in its folder", 0);
}

// write may accept fewer bytes than offered, so the loop goes on from `done`: if 6 of 10 bytes are
// taken, the next call offers the remaining 4. An empty span writes nothing.
void write_all(int fd, std::span<const std::uint8_t> bytes, const std::filesystem::path& target) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            // A signal arrived before anything was written, so the same range is offered again.
            if (errno == EINTR)
                continue;
            fail(target, "write failed", errno);
        }
        done += static_cast<std::size_t>(n);
    }
}

// A rename changes the folder, not the file, so flushing the file alone does not make the new name
// survive a power loss. A target without a folder part lies in the current folder, hence ".".
void sync_folder(const std::filesystem::path& target) {
    const std::filesystem::path dir =
        target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0)
        fail(target, "cannot open its folder to flush it", errno);
    if (::fsync(fd.get()) != 0)
        fail(target, "cannot flush its folder", errno);
}

bool all_digits(std::string_view s) {
    // all_of is true for an empty range, so the explicit test is what rejects a missing number.
    // isdigit needs the cast because a negative char is outside its domain.
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

constexpr int kMaxCorruptCopies = 10000;

} // namespace

std::string not_a_plain_file(const std::filesystem::path& file) {
    struct stat info {};
    // A missing file gives an empty answer, so a caller about to create it can go ahead. Any other
    // lookup error counts as a reason not to use the file.
    if (::lstat(file.c_str(), &info) != 0)
        return errno == ENOENT ? std::string() : "it cannot be looked at: " + errno_text(errno);
    switch (info.st_mode & S_IFMT) {
    case S_IFREG:
        return {};
    case S_IFLNK:
        return "it is a symbolic link";
    case S_IFDIR:
        return "it is a folder";
    case S_IFIFO:
        return "it is a named pipe";
    case S_IFSOCK:
        return "it is a socket";
    default:
        return "it is a device";
    }
}

// ".NAME.tmp.PID.N" (write_file_atomic) or "navmesh-HEX16.bin.tmpPID-N" (the navigation cache).
bool is_write_temporary(std::string_view name) {
    if (name.starts_with('.')) {
        // The last ".tmp." is the separator, because the target's own name may contain one:
        // .a.tmp.b.tmp.42.0 splits before 42. An index below 2 would leave no character for NAME.
        const auto tmp = name.rfind(".tmp.");
        if (tmp == std::string_view::npos || tmp < 2)
            return false;
        const std::string_view tail = name.substr(tmp + 5);
        // Splitting at the first dot allows exactly two numbers: in 42.0.1 the second part is 0.1,
        // which is not all digits.
        const auto dot = tail.find('.');
        return dot != std::string_view::npos && all_digits(tail.substr(0, dot)) &&
               all_digits(tail.substr(dot + 1));
    }
    constexpr std::string_view kNavPrefix = "navmesh-";
    constexpr std::string_view kNavMiddle = ".bin.tmp";
    // The shortest length considered is 8 + 16 + 8 = 32 characters, which also keeps the fixed
    // offsets below inside the name.
    if (!name.starts_with(kNavPrefix) || name.size() < kNavPrefix.size() + 16 + kNavMiddle.size())
        return false;
    const std::string_view hex = name.substr(kNavPrefix.size(), 16);
    if (!std::all_of(hex.begin(), hex.end(),
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }))
        return false;
    std::string_view rest = name.substr(kNavPrefix.size() + 16);
    if (!rest.starts_with(kNavMiddle))
        return false;
    rest.remove_prefix(kNavMiddle.size());
    const auto dash = rest.find('-');
    return dash != std::string_view::npos && all_digits(rest.substr(0, dash)) &&
           all_digits(rest.substr(dash + 1));
}

bool is_safe_file_name(std::string_view name) {
    if (name.empty())
        return false;
    // The length 3 is given explicitly because the set contains a NUL; built from the bare
    // literal, the view would stop before it.
    if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
        return false;
    // Two dots are refused anywhere, so a..b is turned down as well as "..", while a single
    // leading dot as in .lock passes.
    return name.find("..") == std::string_view::npos;
}

DataFolder::DataFolder(std::filesystem::path root) : root_(std::move(root)) {
    std::error_code ec;
    std::filesystem::create_directories(root_, ec);
    if (ec)
        throw StorageError("cannot create data folder " + quote(root_.string()) + ": " +
                           ec.message());
    // is_directory follows links, so a root that is a link to a folder is accepted.
    if (!std::filesystem::is_directory(root_, ec))
        throw StorageError("data folder " + quote(root_.string()) + " is not a folder");
}

// The tag selects this constructor, which only looks. stat follows links, so a linked root is
// accepted here as it is by the creating constructor.
DataFolder::DataFolder(std::filesystem::path root, Existing) : root_(std::move(root)) {
    struct stat info {};
    if (::stat(root_.c_str(), &info) != 0)
        throw StorageError("data folder " + quote(root_.string()) +
                           (errno == ENOENT ? std::string(" does not exist")
                                            : ": cannot be looked at: " + errno_text(errno)));
    if (!S_ISDIR(info.st_mode))
        throw StorageError("data folder " + quote(root_.string()) + " is not a folder");
}

DataFolder DataFolder::existing(std::filesystem::path root) {
    return DataFolder(std::move(root), Existing{});
}

int DataFolder::remove_stale_temporaries() const {
    int removed = 0;
    std::error_code ec;
    // A folder that cannot be opened or read further ends the loop without throwing, and the count
    // so far is returned.
    for (std::filesystem::directory_iterator it(root_, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code kind;
        // is_regular_file follows links, so the separate is_symlink test is needed to leave a link
        // to a regular file alone. A file is counted only if unlink succeeded.
        if (is_write_temporary(name) && it->is_regular_file(kind) && !it->is_symlink(kind) &&
            ::unlink(it->path().c_str()) == 0)
            ++removed;
    }
    return removed;
}

std::filesystem::path DataFolder::default_root() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid for this variable and are ignored.
    if (xdg != nullptr && xdg[0] == '/')
        return std::filesystem::path(xdg) / "herocity";
    const char* home = std::getenv("HOME");
    // An empty HOME is treated like an unset one; used as it is, it would give a path relative to
    // the current folder.
    if (home != nullptr && home[0] != '\0')
        return std::filesystem::path(home) / ".local" / "share" / "herocity";
    // Holds the strings that `entry` points to, so the path must be built from pw_dir before this
    // buffer goes away.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // The call also returns 0 when the account has no entry; only a null `found` shows that.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] != '\0')
        return std::filesystem::path(found->pw_dir) / ".local" / "share" / "herocity";
    throw StorageError("no data folder: neither XDG_DATA_HOME nor HOME is set and the account "
                       "has no home folder");
}

std::filesystem::path DataFolder::file(std::string_view name) const {
    if (!is_safe_file_name(name))
        throw StorageError("refused file name " + quote(name) + " in data folder " +
                           quote(root_.string()));
    return root_ / std::filesystem::path(std::string(name));
}

void write_file_atomic(const std::filesystem::path& target, std::span<const std::uint8_t> bytes) {
    std::filesystem::path temp;
    // Stays outside the try block: if this throws, there is no temporary file to remove.
    Fd fd = create_temporary(target, temp);
    try {
        write_all(fd.get(), bytes, target);
        // Must come before the rename, or a crash could leave the target's name on a file whose
        // contents never reached the disk.
        if (::fsync(fd.get()) != 0)
            fail(target, "cannot flush the new contents to disk", errno);
        // A failing close can report a lost write on some file systems.
        if (::close(fd.release()) != 0)
            fail(target, "closing the new contents failed", errno);
        // rename swaps the name in one step, so someone opening the target gets the old file or
        // the new one, never a mixture.
        if (::rename(temp.c_str(), target.c_str()) != 0)
            fail(target, "cannot replace it with the new contents", errno);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    // Runs after the replacement, so when this throws the target already has its new contents.
    sync_folder(target);
}

int rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    // These three values mean that the flag is not supported, and only they lead to the link
    // fallback. Others, such as EEXIST and ENOENT, go back to keep_aside, which handles both.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    // File systems without the flag: a hard link fails on an existing target just the same.
    if (::link(from.c_str(), to.c_str()) != 0)
        return errno;
    ::unlink(from.c_str());
    return 0;
}

std::filesystem::path keep_aside(const std::filesystem::path& file,
                                 std::span<const std::string_view> companion_suffixes) {
    const std::string base = file.string() + ".corrupt";
    // lstat makes a dangling link count as taken. So does a name that cannot be looked up, because
    // only ENOENT shows that it is free.
    auto taken = [](const std::string& name) {
        struct stat info {};
        return ::lstat(name.c_str(), &info) == 0 || errno != ENOENT;
    };
    // For x the names tried are x.corrupt, x.corrupt.1 and so on up to x.corrupt.9999.
    for (int k = 0; k < kMaxCorruptCopies; ++k) {
        const std::string to = k == 0 ? base : base + "." + std::to_string(k);
        // The companions must land beside it under free names too, or a later open of the
        // kept copy would pair it with someone else's journal.
        bool free = !taken(to);
        for (std::string_view suffix : companion_suffixes)
            free = free && !taken(to + std::string(suffix));
        if (!free)
            continue;
        if (const int err = rename_no_replace(file, to); err != 0) {
            // Another process took the name after the check above. Nothing has moved yet, so the
            // next number can be tried.
            if (err == EEXIST)
                continue;
            throw StorageError("cannot move " + quote(file.string()) + " aside to " + quote(to) +
                               ": " + errno_text(err));
        }
        // The suffix goes after the new name: with suffix -wal, x-wal becomes x.corrupt-wal.
        // ENOENT just means that this companion does not exist. By now the main file has moved, so
        // an error here leaves it under its new name.
        for (std::string_view suffix : companion_suffixes) {
            const std::string from = file.string() + std::string(suffix);
            const int err = rename_no_replace(from, to + std::string(suffix));
            if (err != 0 && err != ENOENT)
                throw StorageError("cannot move " + quote(from) + " aside to " +
                                   quote(to + std::string(suffix)) + ": " + errno_text(err));
        }
        return to;
    }
    throw StorageError("cannot move " + quote(file.string()) + " aside: every name up to " +
                       quote(base + "." + std::to_string(kMaxCorruptCopies - 1)) + " is taken");
}

} // namespace hc
