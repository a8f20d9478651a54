#pragma once
// The saved-state service of a run: the application data folder, its preference store and its
// record files.

#include "platform/core/service.hpp"
#include "platform/storage/data_folder.hpp"
#include "platform/storage/pref_store.hpp"
#include "platform/storage/record_files.hpp"

#include <filesystem>
#include <memory>
#include <string>

namespace hc {

class Storage : public Service {
public:
    static constexpr std::string_view kServiceName = "Storage";
    // Opens (creating when missing) the folder and the store in it; throws StorageError.
    Storage(const std::filesystem::path& data_dir, std::string record_library);
    ~Storage() override;

    PrefStore& prefs() { return *prefs_; }
    RecordFiles& records() { return records_; }
    const DataFolder& folder() const { return folder_; }

    // The storage of the running game, for the static preference operations; null when none.
    static Storage* current() { return current_; }

private:
    DataFolder folder_;
    std::unique_ptr<PrefStore> prefs_;
    RecordFiles records_;
    Storage* previous_ = nullptr;
    static inline Storage* current_ = nullptr;
};

} // namespace hc
