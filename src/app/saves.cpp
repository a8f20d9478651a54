#include "app/commands.hpp"
#include "app/records_text.hpp"
#include "platform/storage/data_folder.hpp"
#include "platform/storage/pref_store.hpp"
#include "platform/storage/record_files.hpp"
#include "platform/storage/storage_error.hpp"

#include <cstdio>
#include <string>
#include <variant>

namespace hc {

int run_saves(const AppOptions& options) {
    const auto root = options.data_dir.empty() ? DataFolder::default_root() : options.data_dir;
    try {
        DataFolder folder(root);
        auto prefs = PrefStore::open(folder.file(kPrefStoreFileName));
        std::printf("preferences in %s:\n", prefs->file().string().c_str());
        for (const PrefEntry& e : prefs->entries()) {
            if (const auto* i = std::get_if<std::int32_t>(&e.value))
                std::printf("  \"%s\" = %d\n", e.key.c_str(), *i);
            else
                std::printf("  \"%s\" = \"%s\"\n", e.key.c_str(),
                            std::get<std::string>(e.value).c_str());
        }
        RecordFiles records(folder.root());
        std::printf("record files:\n");
        for (const RecordListing& r : records.list())
            std::printf("  %s\n", record_line(r).c_str());
    } catch (const StorageError& e) {
        std::fprintf(stderr, "herocity: %s\n", e.what());
        return 2;
    }
    return 0;
}

} // namespace hc
