#pragma once
// The saved-state service of a run: the application data folder, held for the run, its
// preference store and its record files.

#include "platform/core/service.hpp"
#include "platform/storage/data_folder.hpp"
#include "platform/storage/data_folder_lock.hpp"
#include "platform/storage/pref_store.hpp"
#include "platform/storage/record_files.hpp"

#include <filesystem>
#include <memory>
#include <string>

namespace hc {

class Storage : public Service {
public:
    static constexpr std::string_view kServiceName = "Storage";
    // Opens (creating when missing) the folder, locks it for the run, removes the temporary
    // files interrupted writes left there and opens the store in it; throws StorageError.
    Storage(const std::filesystem::path& data_dir, std::string record_library);
    ~Storage() override;
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    PrefStore& prefs() { return *prefs_; }
    const PrefStore& prefs() const { return *prefs_; }
    RecordFiles& records() { return records_; }
    const DataFolder& folder() const { return folder_; }

    // The storage of the running game, for the static preference operations: the newest
    // storage still alive, null when none is. A storage leaves this as it is destroyed,
    // whatever the order.
    static Storage* current();

private:
    DataFolder folder_;
    DataFolderLock lock_;
    std::unique_ptr<PrefStore> prefs_;
    RecordFiles records_;
};

} // namespace hc
