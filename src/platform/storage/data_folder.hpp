#pragma once
// The application data folder: one flat folder holding the preference store and the record
// files. Files in it are always written whole (write_file_atomic), never patched in place.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace hc {

// True when `name` can only name an entry directly inside a folder: not empty, no '/' or '\\',
// no "..", no NUL. Outside input passes this check before it becomes part of a path.
bool is_safe_file_name(std::string_view name);

class DataFolder {
public:
    // Creates the folder (and its parents) when missing; throws StorageError naming it when it
    // cannot be created or exists as something other than a folder.
    explicit DataFolder(std::filesystem::path root);

    // $XDG_DATA_HOME/herocity when that variable holds an absolute path, otherwise
    // $HOME/.local/share/herocity (the account's home folder when HOME is unset).
    static std::filesystem::path default_root();

    const std::filesystem::path& root() const { return root_; }

    // The path of `name` inside the folder; throws StorageError for a name that fails
    // is_safe_file_name.
    std::filesystem::path file(std::string_view name) const;

private:
    std::filesystem::path root_;
};

// Replaces `target` with `bytes` so that a crash at any moment leaves either the old file or
// the new one: writes a temporary file beside it, flushes it to disk, renames it over the
// target and flushes the folder. Throws StorageError naming the target on failure (the
// temporary file is removed and the old file is left as it was).
void write_file_atomic(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);

} // namespace hc
