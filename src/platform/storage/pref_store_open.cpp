// Opening the preference store: what stands at the path, whose database it is, whether it is
// whole, and creating the table in a new one.

#include "platform/core/log.hpp"
#include "platform/storage/data_folder.hpp"
#include "platform/storage/pref_store.hpp"
#include "platform/storage/pref_store_impl.hpp"
#include "platform/storage/printable.hpp"
#include "platform/storage/storage_error.hpp"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hc {
namespace {

constexpr int kBusyTimeoutMs = 5000;
// The files the database keeps beside the store; they move aside with it.
constexpr std::string_view kJournalSuffixes[] = {"-wal", "-shm", "-journal"};

constexpr const char* kCreateTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL,"
    " value CHECK (typeof(value) IN ('integer', 'text'))) WITHOUT ROWID";
// One statement, so both values come from one snapshot: read separately, a store being created
// by another process at that moment could show its table without its mark.
constexpr const char* kReadMark =
    "SELECT application_id, (SELECT count(*) FROM sqlite_master) FROM pragma_application_id";

enum class Mode { play, inspect };

std::string store_name(const std::filesystem::path& file) {
    return "preference store " + quote(file.string());
}

[[noreturn]] void refuse(const std::filesystem::path& file, std::string_view why) {
    throw StorageError("cannot open " + store_name(file) + ": " + std::string(why) +
                       "; the file was left untouched");
}

bool is_there(const std::filesystem::path& file) {
    struct stat info {};
    return ::lstat(file.c_str(), &info) == 0;
}

// True when the file's database header carries our mark. Read without the database's locks,
// so a header being written by another process may read as not ours; that only means the
// damage check below is skipped for this open.
bool marked_as_ours(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::array<unsigned char, 100> header{};
    std::size_t got = 0;
    while (got < header.size()) {
        const ssize_t n = ::read(fd, header.data() + got, header.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got < header.size() || std::memcmp(header.data(), "SQLite format 3", 16) != 0)
        return false;
    const std::uint32_t id = (std::uint32_t{header[68]} << 24) | (std::uint32_t{header[69]} << 16) |
                             (std::uint32_t{header[70]} << 8) | std::uint32_t{header[71]};
    return id == static_cast<std::uint32_t>(kPrefApplicationId);
}

bool is_damage(int rc) {
    return (rc & 0xFF) == SQLITE_CORRUPT || (rc & 0xFF) == SQLITE_NOTADB;
}

std::unique_ptr<PrefStore::Impl> connect(const std::filesystem::path& file, Mode mode) {
    auto impl = std::make_unique<PrefStore::Impl>();
    impl->file = file;
    int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOFOLLOW;
    if (mode == Mode::play)
        flags |= SQLITE_OPEN_CREATE;
    sqlite3* raw = nullptr;
    const bool existed = is_there(file);
    const int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
    impl->db.reset(raw);
    if (rc != SQLITE_OK) {
        const std::string why = raw != nullptr ? impl->reason() : sqlite3_errstr(rc);
        throw StorageError(std::string(existed ? "cannot open " : "cannot create ") +
                           store_name(file) + ": " + why);
    }
    sqlite3* db = impl->db.get();
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // The file could have been edited by hand: run no SQL functions from its schema and allow
    // no writes that could corrupt it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    if (mode == Mode::inspect)
        impl->exec("PRAGMA query_only = 1", "cannot make the connection read-only");
    return impl;
}

// Empty when the database's quick check finds the store whole; otherwise what it found.
std::string damage_found(const PrefStore::Impl& impl) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(impl.db.get(), "PRAGMA quick_check(3)", -1, &raw, nullptr);
    Stmt s(raw);
    std::string found;
    while (rc == SQLITE_OK && (rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
        const std::string row = text != nullptr ? text : "";
        if (row != "ok")
            found += (found.empty() ? "" : "; ") + printable(row);
        rc = SQLITE_OK;
    }
    if (rc == SQLITE_DONE || rc == SQLITE_OK)
        return found;
    if (is_damage(rc))
        return printable(sqlite3_errmsg(impl.db.get()));
    impl.fail("cannot check the store");
}

// Checks the table and marks of an opened store; in play mode creates them in a new one.
void check_or_create_schema(PrefStore::Impl& impl, Mode mode, bool existed) {
    const std::filesystem::path& file = impl.file;
    std::int64_t app_id = 0;
    std::int64_t objects = 0;
    // The first read of the file: a file that is not a database fails here, before anything
    // has been written to it.
    const int rc = impl.query_ints(kReadMark, app_id, &objects);
    if (is_damage(rc))
        refuse(file, "it is not a preference store (not a database file)");
    if (rc != SQLITE_OK)
        impl.fail(existed ? "cannot read it" : "cannot create it");
    if (app_id != kPrefApplicationId && (app_id != 0 || objects != 0))
        refuse(file, "it is a database of another kind");
    if (mode == Mode::play && sqlite3_db_readonly(impl.db.get(), "main") == 1)
        refuse(file, "it cannot be written (read-only file or folder)");

    if (app_id == 0) {
        if (mode == Mode::inspect)
            refuse(file, "it is an empty database, not yet a preference store");
        // A new, empty file: create the table. Another process may be doing the same right
        // now, so decide again under the write lock.
        impl.exec("BEGIN IMMEDIATE", "cannot start creating the store");
        try {
            if (impl.query_ints(kReadMark, app_id, &objects) != SQLITE_OK)
                impl.fail("cannot create the store");
            if (app_id == 0 && objects == 0) {
                impl.exec(kCreateTable, "cannot create the store");
                impl.exec(("PRAGMA application_id = " + std::to_string(kPrefApplicationId)).c_str(),
                          "cannot create the store");
                impl.exec(("PRAGMA user_version = " + std::to_string(kPrefSchemaVersion)).c_str(),
                          "cannot create the store");
                app_id = kPrefApplicationId;
            }
            impl.exec("COMMIT", "cannot create the store");
        } catch (...) {
            sqlite3_exec(impl.db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        if (app_id != kPrefApplicationId)
            refuse(file, "it is a database of another kind");
    }

    std::int64_t version = 0;
    if (impl.query_ints("PRAGMA user_version", version) != SQLITE_OK)
        impl.fail("cannot read the store version");
    if (version > kPrefSchemaVersion)
        refuse(file,
               "it was written by a newer version (store version " + std::to_string(version) + ")");
    std::int64_t tables = 0;
    if (impl.query_ints(
            "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", tables) !=
            SQLITE_OK ||
        tables != 1)
        refuse(file, "it is marked as a preference store but has no preference table");
}

// What stands at the store's path and beside it must be plain files (or nothing): a link
// would lead the writes outside the data folder, a named pipe would block the first read.
void refuse_unusable_paths(const std::filesystem::path& file) {
    if (const std::string why = not_a_plain_file(file); !why.empty())
        refuse(file, why);
    for (std::string_view suffix : kJournalSuffixes) {
        const std::filesystem::path companion = file.string() + std::string(suffix);
        if (const std::string why = not_a_plain_file(companion); !why.empty())
            refuse(file, "its journal " + quote(companion.string()) + " is unusable (" + why + ")");
    }
    // A journal without its store would be replayed into a new, empty one.
    if (!is_there(file)) {
        const std::filesystem::path wal = file.string() + "-wal";
        std::error_code ec;
        if (std::filesystem::exists(wal, ec) && std::filesystem::file_size(wal, ec) > 0 && !ec)
            refuse(file, "it is missing but its journal " + quote(wal.string()) + " is there");
    }
}

std::unique_ptr<PrefStore::Impl> open_store(const std::filesystem::path& file, Mode mode) {
    refuse_unusable_paths(file);
    bool existed = is_there(file);
    if (!existed && mode == Mode::inspect)
        return nullptr;
    const bool ours = existed && marked_as_ours(file);
    auto impl = connect(file, mode);
    if (ours) {
        if (const std::string damage = damage_found(*impl); !damage.empty()) {
            if (mode == Mode::inspect)
                throw StorageError(store_name(file) + " is damaged (" + damage + ")");
            impl.reset(); // closed before its files move
            const std::filesystem::path aside = keep_aside(file, kJournalSuffixes);
            log::error(store_name(file) + " is damaged (" + damage + "); it is kept as " +
                       quote(aside.string()) + " and a fresh store is started");
            refuse_unusable_paths(file);
            existed = false;
            impl = connect(file, mode);
        }
    }
    if (mode == Mode::inspect && !ours) {
        // An empty file is no store yet, as good as none.
        std::int64_t app_id = 0;
        std::int64_t objects = 0;
        if (impl->query_ints(kReadMark, app_id, &objects) == SQLITE_OK && app_id == 0 &&
            objects == 0)
            return nullptr;
    }
    check_or_create_schema(*impl, mode, existed);
    if (mode == Mode::play) {
        // Write-ahead logging with a full sync on every commit: one flush per write, and
        // readers in other processes never wait for a writer. Staying in the file's current
        // journal mode when the folder cannot hold the shared-memory file is still durable.
        sqlite3_exec(impl->db.get(), "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        impl->exec("PRAGMA synchronous = FULL", "cannot enable full sync");
    }
    impl->select_value = impl->prepare("SELECT value FROM prefs WHERE key = ?1");
    impl->upsert = impl->prepare("INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)");
    impl->erase = impl->prepare("DELETE FROM prefs WHERE key = ?1");
    impl->select_all = impl->prepare("SELECT key, value FROM prefs ORDER BY key");
    if (!impl->select_value || !impl->upsert || !impl->erase || !impl->select_all)
        refuse(file, "its preference table has an unexpected shape");
    return impl;
}

} // namespace

std::unique_ptr<PrefStore> PrefStore::open(const std::filesystem::path& file) {
    return std::unique_ptr<PrefStore>(new PrefStore(open_store(file, Mode::play)));
}

std::unique_ptr<PrefStore> PrefStore::inspect(const std::filesystem::path& file) {
    auto impl = open_store(file, Mode::inspect);
    if (!impl)
        return nullptr;
    return std::unique_ptr<PrefStore>(new PrefStore(std::move(impl)));
}

} // namespace hc
