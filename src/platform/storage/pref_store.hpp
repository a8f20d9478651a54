#pragma once
// The preference store: a persistent map from string keys to 32-bit integers or strings, kept
// in a database file in the data folder. There is no save step: every write is committed to
// disk before it returns and is seen by the next read, from this or any other process.
// One store object serves one thread.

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
    // Opens the store in `file`, creating it when the file does not exist. Throws StorageError
    // naming the file when it cannot be opened, or when it exists and is not a preference
    // store (some other file or database); such a file is left exactly as it was.
    static std::unique_ptr<PrefStore> open(const std::filesystem::path& file);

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

    // Every key with its value, sorted by key (byte order).
    std::vector<PrefEntry> entries() const;

private:
    struct Impl;
    explicit PrefStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace hc
