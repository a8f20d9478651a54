#include "platform/storage/data_folder_lock.hpp"

#include "platform/storage/printable.hpp"
#include "platform/storage/storage_error.hpp"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace hc {

DataFolderLock::DataFolderLock(const DataFolder& folder) {
    const std::filesystem::path file = folder.file(kLockFileName);
    // No link is followed and nothing but a regular file is opened: a named pipe would block.
    if (const std::string why = not_a_plain_file(file); !why.empty())
        throw StorageError("cannot lock data folder " + quote(folder.root().string()) +
                           ": its lock file " + quote(file.string()) + " is unusable (" + why +
                           ")");
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd_ < 0)
        throw StorageError("cannot lock data folder " + quote(folder.root().string()) +
                           ": cannot open its lock file " + quote(file.string()) + ": " +
                           std::generic_category().message(errno));
    // flock, not fcntl: the lock belongs to this open file, so the game's own other opens of
    // files in the folder (the store's locks are fcntl locks) never release it.
    int rc = 0;
    while ((rc = ::flock(fd_, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        const int err = errno;
        ::close(fd_);
        fd_ = -1;
        if (err == EWOULDBLOCK)
            throw StorageError("data folder " + quote(folder.root().string()) +
                               " is in use by another run of the game");
        throw StorageError("cannot lock data folder " + quote(folder.root().string()) + ": " +
                           std::generic_category().message(err));
    }
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace hc
