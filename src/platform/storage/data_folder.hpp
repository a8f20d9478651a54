#pragma once
// The application data folder: one flat folder holding the preference store and the record
// files. Files in it are always written whole (write_file_atomic), never patched in place.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace hc {

// True when `name` can only name an entry directly inside a folder: not empty, no '/' or '\\',
// no "..", no NUL. Outside input passes this check before it becomes part of a path.
bool is_safe_file_name(std::string_view name);

// Empty when `file` is missing or a regular file; otherwise why it cannot be used as one ("it
// is a symbolic link", "it is a named pipe", ...). Looks without opening and without following
// a link: opening a named pipe waits for a writer, and a link leads outside the folder.
std::string not_a_plain_file(const std::filesystem::path& file);

class DataFolder {
public:
    // Creates the folder (and its parents) when missing; throws StorageError naming it when it
    // cannot be created or exists as something other than a folder.
    explicit DataFolder(std::filesystem::path root);

    // The folder as it is, for inspection: throws StorageError naming it when it is missing
    // or not a folder, and creates nothing.
    static DataFolder existing(std::filesystem::path root);

    // $XDG_DATA_HOME/herocity when that variable holds an absolute path, otherwise
    // $HOME/.local/share/herocity (the account's home folder when HOME is unset).
    static std::filesystem::path default_root();

    const std::filesystem::path& root() const { return root_; }

    // The path of `name` inside the folder; throws StorageError for a name that fails
    // is_safe_file_name.
    std::filesystem::path file(std::string_view name) const;

    // Removes the temporary files that writes interrupted by a crash or a kill left behind
    // (write_file_atomic's and the navigation cache's, and nothing else); returns how many.
    // Only safe while no other process writes into the folder (see DataFolderLock).
    int remove_stale_temporaries() const;

private:
    struct Existing {};
    DataFolder(std::filesystem::path root, Existing);
    std::filesystem::path root_;
};

// True for the names of the temporary files write_file_atomic and the navigation cache
// write beside their targets.
bool is_write_temporary(std::string_view name);

// Replaces `target` with `bytes` so that a crash at any moment leaves either the old file or
// the new one: writes a temporary file beside it, flushes it to disk, renames it over the
// target and flushes the folder. Throws StorageError naming the target on failure (the
// temporary file is removed and the old file is left as it was).
void write_file_atomic(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);

// Moves `from` to `to` unless `to` exists; returns 0 or an errno value (EEXIST when taken).
int rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to);

// Keeps a damaged file aside, never deleting it: renames it to FILE.corrupt, or FILE.corrupt.1
// and so on when taken, and each companion FILE+SUFFIX that exists to the new name + SUFFIX.
// Returns the new name; throws StorageError naming the file when it cannot be moved.
std::filesystem::path keep_aside(const std::filesystem::path& file,
                                 std::span<const std::string_view> companion_suffixes = {});

} // namespace hc
