#pragma once
// The preference store: a persistent map from string keys to 32-bit integers or strings, kept
// in a database file in the data folder. There is no save step: every write is committed to
// disk before it returns and is seen by the next read, from this or any other process.
// One store object serves one thread.
//
// A store is opened in one of two ways. `open` is for a run of the game: it creates a missing
// store and sets a damaged one aside. `inspect` is for looking: it creates, moves and writes
// nothing.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace hc {

// The store's file name inside the data folder.
inline constexpr std::string_view kPrefStoreFileName = "preferences.sqlite";

struct PrefEntry {
    std::string key;
    std::variant<std::int32_t, std::string> value;
    bool operator==(const PrefEntry&) const = default;
};

class PrefStore {
public:
    // Opens the store in `file`, creating it when the file does not exist. A store of ours
    // that fails the database's own quick check is damaged: it is kept aside with its journal
    // as FILE.corrupt (never deleted; see keep_aside), a line is logged and a fresh store is
    // started. Throws StorageError naming the file and what failed when it cannot be opened or
    // created, or when it is something else: a symbolic link or other non-regular file, not a
    // database, another program's database, a newer version's store. Such a file is left
    // exactly as it was.
    static std::unique_ptr<PrefStore> open(const std::filesystem::path& file);

    // Opens an existing store for reading only; null when there is no file. Refuses what `open`
    // refuses, and a damaged store too, with a StorageError; changes nothing on disk.
    static std::unique_ptr<PrefStore> inspect(const std::filesystem::path& file);

    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    const std::filesystem::path& file() const;

    // A key that is missing or holds the other type reads as `fallback`. Reads and writes
    // throw StorageError when the database itself fails (disk error, lock held too long).
    std::int32_t get_int(std::string_view key, std::int32_t fallback = 0) const;
    std::string get_string(std::string_view key, std::string_view fallback = {}) const;
    bool has(std::string_view key) const;

    // A key holds one value: writing replaces whatever the key held, of either type.
    void set_int(std::string_view key, std::int32_t value);
    void set_string(std::string_view key, std::string_view value);
    void remove(std::string_view key);

    // Adds `amount` to the integer under `key` (0 when missing or of the other type),
    // saturating at the 32-bit limits, and returns the sum. The read and the write are one
    // transaction: a change made meanwhile by another process is never lost.
    std::int32_t add_int(std::string_view key, std::int32_t amount);

    // Every key with its value, sorted by key (byte order).
    std::vector<PrefEntry> entries() const;

    // The first failure a read or write of this store reported (the text of the StorageError
    // it threw); empty while there was none. A caller that swallowed the error can still see
    // that the store stopped working.
    const std::string& failure() const;

    struct Impl; // the connection and its statements (pref_store_impl.hpp)

private:
    explicit PrefStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace hc
