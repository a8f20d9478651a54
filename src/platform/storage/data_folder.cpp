#include "platform/storage/data_folder.hpp"

#include "platform/storage/storage_error.hpp"

#include <atomic>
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

[[noreturn]] void fail(const std::filesystem::path& file, std::string_view what, int err) {
    std::string message = "cannot write '" + file.string() + "': ";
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
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// Opens a fresh temporary file beside `target`; the name is unique within this process and
// O_EXCL keeps it from ever reusing a file another process made.
Fd create_temporary(const std::filesystem::path& target, std::filesystem::path& temp) {
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path dir = target.parent_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = "." + target.filename().string() + ".tmp." +
                                 std::to_string(::getpid()) + "." +
                                 std::to_string(counter.fetch_add(1));
        temp = dir.empty() ? std::filesystem::path(name) : dir / name;
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return Fd(fd);
        if (errno != EEXIST)
            fail(target, "cannot create a temporary file in its folder", errno);
    }
    fail(target, "cannot find a free temporary file name in its folder", 0);
}

void write_all(int fd, std::span<const std::uint8_t> bytes, const std::filesystem::path& target) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(target, "write failed", errno);
        }
        done += static_cast<std::size_t>(n);
    }
}

void sync_folder(const std::filesystem::path& target) {
    const std::filesystem::path dir =
        target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0)
        fail(target, "cannot open its folder to flush it", errno);
    if (::fsync(fd.get()) != 0)
        fail(target, "cannot flush its folder", errno);
}

} // namespace

bool is_safe_file_name(std::string_view name) {
    if (name.empty())
        return false;
    if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
        return false;
    return name.find("..") == std::string_view::npos;
}

DataFolder::DataFolder(std::filesystem::path root) : root_(std::move(root)) {
    std::error_code ec;
    std::filesystem::create_directories(root_, ec);
    if (ec)
        throw StorageError("cannot create data folder '" + root_.string() + "': " + ec.message());
    if (!std::filesystem::is_directory(root_, ec))
        throw StorageError("data folder '" + root_.string() + "' is not a folder");
}

std::filesystem::path DataFolder::default_root() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid for this variable and are ignored.
    if (xdg != nullptr && xdg[0] == '/')
        return std::filesystem::path(xdg) / "herocity";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return std::filesystem::path(home) / ".local" / "share" / "herocity";
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] != '\0')
        return std::filesystem::path(found->pw_dir) / ".local" / "share" / "herocity";
    throw StorageError("no data folder: neither XDG_DATA_HOME nor HOME is set and the account "
                       "has no home folder");
}

std::filesystem::path DataFolder::file(std::string_view name) const {
    if (!is_safe_file_name(name))
        throw StorageError("refused file name '" + std::string(name) + "' in data folder '" +
                           root_.string() + "'");
    return root_ / std::filesystem::path(std::string(name));
}

void write_file_atomic(const std::filesystem::path& target, std::span<const std::uint8_t> bytes) {
    std::filesystem::path temp;
    Fd fd = create_temporary(target, temp);
    try {
        write_all(fd.get(), bytes, target);
        if (::fsync(fd.get()) != 0)
            fail(target, "cannot flush the new contents to disk", errno);
        // A failing close can report a lost write on some file systems.
        if (::close(fd.release()) != 0)
            fail(target, "closing the new contents failed", errno);
        if (::rename(temp.c_str(), target.c_str()) != 0)
            fail(target, "cannot replace it with the new contents", errno);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    sync_folder(target);
}

} // namespace hc
