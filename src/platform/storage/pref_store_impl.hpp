#pragma once
// The inside of PrefStore, shared by its opening (pref_store_open.cpp) and its reads and
// writes (pref_store.cpp). The database library stays behind forward declarations.

#include "platform/storage/pref_store.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace hc {

// Marks the file as ours in the database header, so another program's database is refused
// rather than altered.
inline constexpr std::int32_t kPrefApplicationId = 0x48435046; // "HCPF"
inline constexpr std::int32_t kPrefSchemaVersion = 1;

namespace pref_detail {
struct DbClose {
    void operator()(sqlite3* db) const;
};
struct StmtFinalize {
    void operator()(sqlite3_stmt* s) const;
};
} // namespace pref_detail

using Db = std::unique_ptr<sqlite3, pref_detail::DbClose>;
using Stmt = std::unique_ptr<sqlite3_stmt, pref_detail::StmtFinalize>;

struct PrefStore::Impl {
    std::filesystem::path file;
    Db db;
    // Declared after the connection so they are finalized before it closes.
    Stmt select_value;
    Stmt upsert;
    Stmt erase;
    Stmt select_all;
    mutable std::string failure;

    // What the database reported last, with the system's reason when it gave one.
    std::string reason() const;
    // Throws StorageError "preference store 'FILE': WHAT: REASON", kept as the failure.
    [[noreturn]] void fail(std::string_view what) const;
    void exec(const char* sql, std::string_view what) const;
    // Runs a statement that yields one row of integers; returns SQLITE_OK or the failing code.
    int query_ints(const char* sql, std::int64_t& a, std::int64_t* b = nullptr) const;
    Stmt prepare(const char* sql) const;
};

} // namespace hc
