/*
 * Prints the stored preferences and then the record files of a data folder. An unreadable record
 * becomes a line of the listing, while a storage error ends the command with exit code 2 and a
 * message on stderr; lines printed before it remain.
 */
#include "app/commands.hpp"
#include "app/records_text.hpp"
#include "platform/storage/data_folder.hpp"
#include "platform/storage/pref_store.hpp"
#include "platform/storage/printable.hpp"
#include "platform/storage/record_files.hpp"
#include "platform/storage/storage_error.hpp"

#include <cstdio>
#include <string>
#include <variant>
#include <vector>

namespace hc {

// Inspecting changes nothing: no folder or store is created, nothing is moved aside, and no
// lock is taken, so it also reads the folder of a running game.
int run_saves(const AppOptions& options) {
    try {
        // A folder given in the options takes precedence over the default one.
        const auto root = options.data_dir.empty() ? DataFolder::default_root() : options.data_dir;
        const DataFolder folder = DataFolder::existing(root);
        const auto file = folder.file(kPrefStoreFileName);
        auto prefs = PrefStore::inspect(file);
        std::printf("preferences in %s:%s\n", printable(file.string()).c_str(),
                    prefs ? "" : " none yet");
        // Missing preferences are no error: the heading says "none yet", the loop runs over an
        // empty list and the records still follow.
        for (const PrefEntry& e : prefs ? prefs->entries() : std::vector<PrefEntry>{}) {
            // A value that is not an integer must be text, or std::get below would throw.
            if (const auto* i = std::get_if<std::int32_t>(&e.value))
                std::printf("  \"%s\" = %d\n", printable(e.key).c_str(), *i);
            else
                std::printf("  \"%s\" = \"%s\"\n", printable(e.key).c_str(),
                            printable(std::get<std::string>(e.value)).c_str());
        }
        RecordFiles records(folder.root());
        std::printf("record files:\n");
        for (const RecordListing& r : records.list())
            std::printf("  %s\n", record_line(r).c_str());
    } catch (const StorageError& e) {
        std::fprintf(stderr, "herocity: %s\n", printable(e.what()).c_str());
        return 2;
    }
    return 0;
}

} // namespace hc
