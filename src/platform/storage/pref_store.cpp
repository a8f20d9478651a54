#include "platform/storage/pref_store.hpp"

#include "platform/storage/storage_error.hpp"

#include <algorithm>
#include <limits>
#include <sqlite3.h>

namespace hc {
namespace {

// Marks the file as ours in the database header, so another program's database is refused
// rather than altered.
constexpr std::int32_t kApplicationId = 0x48435046; // "HCPF"
constexpr std::int32_t kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 5000;

constexpr const char* kCreateTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL,"
    " value CHECK (typeof(value) IN ('integer', 'text'))) WITHOUT ROWID";

struct DbClose {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, DbClose>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalize>;

std::string in_quotes(const std::filesystem::path& file) {
    return "'" + file.string() + "'";
}

// Resets a cached statement when a use ends, so no read transaction outlives the call and the
// next read sees every commit made since.
class Use {
public:
    explicit Use(sqlite3_stmt* s) : s_(s) {}
    ~Use() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    sqlite3_stmt* get() const { return s_; }

private:
    sqlite3_stmt* s_;
};

// The text is not copied: it outlives the statement's use, whose end clears the bindings.
// An empty view may have no data pointer, which would bind NULL instead of empty text.
void bind_text(sqlite3_stmt* s, int index, std::string_view text) {
    const char* data = text.empty() ? "" : text.data();
    sqlite3_bind_text64(s, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string column_string(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    const int size = sqlite3_column_bytes(s, column);
    return text == nullptr ? std::string() : std::string(text, static_cast<std::size_t>(size));
}

// Values only ever come from set_int; a wider integer put there by another tool saturates.
std::int32_t column_int32(sqlite3_stmt* s, int column) {
    const sqlite3_int64 v = sqlite3_column_int64(s, column);
    return static_cast<std::int32_t>(std::clamp<sqlite3_int64>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

} // namespace

struct PrefStore::Impl {
    std::filesystem::path file;
    Db db;
    // Declared after the connection so they are finalized before it closes.
    Stmt select_value;
    Stmt upsert;
    Stmt erase;
    Stmt select_all;

    [[noreturn]] void fail(std::string_view what) const {
        throw StorageError("preference store " + in_quotes(file) + ": " + std::string(what) + ": " +
                           sqlite3_errmsg(db.get()));
    }

    Stmt prepare(const char* sql) const {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) !=
            SQLITE_OK) {
            sqlite3_finalize(s);
            return nullptr;
        }
        return Stmt(s);
    }

    void exec(const char* sql, std::string_view what) const {
        if (sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(what);
    }

    // Runs a statement that yields one integer (the pragmas and counts used while opening);
    // returns SQLITE_OK or the failing result code.
    int query_int(const char* sql, std::int64_t& out) const {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(db.get(), sql, -1, &raw, nullptr);
        Stmt s(raw);
        if (rc != SQLITE_OK)
            return rc;
        rc = sqlite3_step(s.get());
        if (rc != SQLITE_ROW)
            return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
        out = sqlite3_column_int64(s.get(), 0);
        return SQLITE_OK;
    }

    // Steps a write statement to completion; every write is its own committed transaction.
    void run_write(sqlite3_stmt* s, std::string_view key, std::string_view what) const {
        if (sqlite3_step(s) != SQLITE_DONE)
            fail(std::string(what) + " key '" + std::string(key) + "' failed");
    }

    void refuse(std::string_view why) const {
        throw StorageError("cannot open preference store " + in_quotes(file) + ": " +
                           std::string(why) + "; the file was left untouched");
    }

    void check_or_create_schema();
};

void PrefStore::Impl::check_or_create_schema() {
    std::int64_t app_id = 0;
    std::int64_t objects = 0;
    // The first read of the file: a file that is not a database fails here, before anything
    // has been written to it.
    int rc = query_int("PRAGMA application_id", app_id);
    if (rc == SQLITE_OK)
        rc = query_int("SELECT count(*) FROM sqlite_master", objects);
    if ((rc & 0xFF) == SQLITE_NOTADB || (rc & 0xFF) == SQLITE_CORRUPT)
        refuse("it is not a preference store (not a database file)");
    if (rc != SQLITE_OK)
        fail("cannot read the file");
    if (sqlite3_db_readonly(db.get(), "main") == 1)
        refuse("it cannot be written (read-only file or folder)");
    if (app_id != kApplicationId && (app_id != 0 || objects != 0))
        refuse("it is a database of another kind");

    if (app_id == 0) {
        // A new, empty file: create the table. Another process may be doing the same right
        // now, so decide again under the write lock.
        exec("BEGIN IMMEDIATE", "cannot start creating the store");
        try {
            if (query_int("PRAGMA application_id", app_id) != SQLITE_OK ||
                query_int("SELECT count(*) FROM sqlite_master", objects) != SQLITE_OK)
                fail("cannot read the file");
            if (app_id == 0 && objects == 0) {
                exec(kCreateTable, "cannot create the store");
                exec(("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str(),
                     "cannot mark the store");
                exec(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str(),
                     "cannot mark the store");
            }
            exec("COMMIT", "cannot commit the new store");
        } catch (...) {
            sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        if (app_id != 0 && app_id != kApplicationId)
            refuse("it is a database of another kind");
    }

    std::int64_t version = 0;
    if (query_int("PRAGMA user_version", version) != SQLITE_OK)
        fail("cannot read the store version");
    if (version > kSchemaVersion)
        refuse("it was written by a newer version (store version " + std::to_string(version) + ")");
    std::int64_t tables = 0;
    if (query_int("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'",
                  tables) != SQLITE_OK ||
        tables != 1)
        refuse("it is marked as a preference store but has no preference table");
}

std::unique_ptr<PrefStore> PrefStore::open(const std::filesystem::path& file) {
    auto impl = std::make_unique<Impl>();
    impl->file = file;
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE |
                                       SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
                                   nullptr);
    impl->db.reset(raw);
    if (rc != SQLITE_OK) {
        const std::string why = raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        throw StorageError("cannot open preference store " + in_quotes(file) + ": " + why);
    }
    sqlite3* db = impl->db.get();
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // The file could have been edited by hand: run no SQL functions from its schema and allow
    // no writes that could corrupt it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);

    impl->check_or_create_schema();
    // Write-ahead logging with a full sync on every commit: one flush per write, and readers in
    // other processes never wait for a writer. Staying in the file's current journal mode when
    // the folder cannot hold the shared-memory file is still durable.
    sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    impl->exec("PRAGMA synchronous = FULL", "cannot enable full sync");

    impl->select_value = impl->prepare("SELECT value FROM prefs WHERE key = ?1");
    impl->upsert = impl->prepare("INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)");
    impl->erase = impl->prepare("DELETE FROM prefs WHERE key = ?1");
    impl->select_all = impl->prepare("SELECT key, value FROM prefs ORDER BY key");
    if (!impl->select_value || !impl->upsert || !impl->erase || !impl->select_all)
        impl->refuse("its preference table has an unexpected shape");
    return std::unique_ptr<PrefStore>(new PrefStore(std::move(impl)));
}

PrefStore::PrefStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PrefStore::~PrefStore() = default;

const std::filesystem::path& PrefStore::file() const {
    return impl_->file;
}

std::int32_t PrefStore::get_int(std::string_view key, std::int32_t fallback) const {
    Use use(impl_->select_value.get());
    bind_text(use.get(), 1, key);
    const int rc = sqlite3_step(use.get());
    if (rc == SQLITE_ROW)
        return sqlite3_column_type(use.get(), 0) == SQLITE_INTEGER ? column_int32(use.get(), 0)
                                                                   : fallback;
    if (rc != SQLITE_DONE)
        impl_->fail("reading key '" + std::string(key) + "' failed");
    return fallback;
}

std::string PrefStore::get_string(std::string_view key, std::string_view fallback) const {
    Use use(impl_->select_value.get());
    bind_text(use.get(), 1, key);
    const int rc = sqlite3_step(use.get());
    if (rc == SQLITE_ROW && sqlite3_column_type(use.get(), 0) == SQLITE_TEXT)
        return column_string(use.get(), 0);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        impl_->fail("reading key '" + std::string(key) + "' failed");
    return std::string(fallback);
}

bool PrefStore::has(std::string_view key) const {
    Use use(impl_->select_value.get());
    bind_text(use.get(), 1, key);
    const int rc = sqlite3_step(use.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        impl_->fail("reading key '" + std::string(key) + "' failed");
    return rc == SQLITE_ROW;
}

void PrefStore::set_int(std::string_view key, std::int32_t value) {
    Use use(impl_->upsert.get());
    bind_text(use.get(), 1, key);
    sqlite3_bind_int(use.get(), 2, value);
    impl_->run_write(use.get(), key, "writing");
}

void PrefStore::set_string(std::string_view key, std::string_view value) {
    Use use(impl_->upsert.get());
    bind_text(use.get(), 1, key);
    bind_text(use.get(), 2, value);
    impl_->run_write(use.get(), key, "writing");
}

void PrefStore::remove(std::string_view key) {
    Use use(impl_->erase.get());
    bind_text(use.get(), 1, key);
    impl_->run_write(use.get(), key, "removing");
}

std::vector<PrefEntry> PrefStore::entries() const {
    std::vector<PrefEntry> out;
    Use use(impl_->select_all.get());
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) {
        PrefEntry entry{column_string(use.get(), 0), std::int32_t{0}};
        const int type = sqlite3_column_type(use.get(), 1);
        if (type == SQLITE_INTEGER)
            entry.value = column_int32(use.get(), 1);
        else if (type == SQLITE_TEXT)
            entry.value = column_string(use.get(), 1);
        else
            continue; // the table's check admits only the two types
        out.push_back(std::move(entry));
    }
    if (rc != SQLITE_DONE)
        impl_->fail("listing the keys failed");
    return out;
}

} // namespace hc
