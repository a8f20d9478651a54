#pragma once
// Holds a data folder for one run of the game. A second run on the same folder would
// interleave its writes with this one's (and a cash change in one would be lost to the other),
// so it is refused at once; reading the folder (inspection) takes no lock.

#include "platform/storage/data_folder.hpp"

#include <string_view>

namespace hc {

// The lock file inside the data folder; it stays there between runs.
inline constexpr std::string_view kLockFileName = ".lock";

class DataFolderLock {
public:
    // Throws StorageError naming the folder when another process holds it or the lock file
    // cannot be opened. The lock ends with the object or the process.
    explicit DataFolderLock(const DataFolder& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    int fd_ = -1;
};

} // namespace hc
