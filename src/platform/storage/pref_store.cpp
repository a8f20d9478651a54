/*
 * Serves reads and writes of the preference table through statements prepared once and kept in
 * Impl. A call borrows its statement through a Use guard, binds the key, steps, and copies any
 * result out before the guard resets the statement. Step codes other than a row or normal
 * completion go to Impl::fail, which builds the message from the connection's last error,
 * remembers the first one and throws. add_int runs a read and a write inside one explicit
 * transaction, while the other writes rely on SQLite committing each statement by itself.
 */
#include "platform/storage/pref_store.hpp"

#include "platform/core/math.hpp"
#include "platform/storage/pref_store_impl.hpp"
#include "platform/storage/printable.hpp"
#include "platform/storage/storage_error.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <sqlite3.h>
#include <system_error>

namespace hc {

namespace pref_detail {
void DbClose::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}
void StmtFinalize::operator()(sqlite3_stmt* s) const {
    sqlite3_finalize(s);
}
} // namespace pref_detail

namespace {

// Resets a cached statement when a use ends, so no read transaction outlives the call and the
// next read sees every commit made since.
class Use {
public:
    explicit Use(sqlite3_stmt* s) : s_(s) {}
    ~Use() {
        // The return code is ignored because reset only repeats the error of the last step, which
        // the caller has already examined.
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    // A copy would reset the statement a second time, possibly while another use is in progress.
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
    // The text is fetched before its size: sqlite3_column_text may convert the value, and the byte
    // count must describe the converted form. Building the string from that count keeps embedded
    // zero bytes.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    const int size = sqlite3_column_bytes(s, column);
    return text == nullptr ? std::string() : std::string(text, static_cast<std::size_t>(size));
}

// Values only ever come from set_int; a wider integer put there by another tool saturates.
std::int32_t column_int32(sqlite3_stmt* s, int column) {
    const sqlite3_int64 v = sqlite3_column_int64(s, column);
    // For example, a stored 3000000000 reads as 2147483647 instead of wrapping to a negative
    // number.
    return static_cast<std::int32_t>(std::clamp<sqlite3_int64>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::string key_text(std::string_view key) {
    return "key " + quote(key);
}

} // namespace

// What a file error of the database was doing, which its text ("disk I/O error") leaves out.
const char* io_step(int extended_code) {
    switch (extended_code) {
    case SQLITE_IOERR_READ:
    case SQLITE_IOERR_SHORT_READ:
        return "reading";
    case SQLITE_IOERR_WRITE:
        return "writing";
    case SQLITE_IOERR_FSYNC:
    case SQLITE_IOERR_DIR_FSYNC:
        return "flushing to disk";
    case SQLITE_IOERR_TRUNCATE:
        return "truncating";
    case SQLITE_IOERR_SHMOPEN:
    case SQLITE_IOERR_SHMSIZE:
    case SQLITE_IOERR_SHMMAP:
        return "setting up its shared memory file";
    case SQLITE_IOERR_LOCK:
    case SQLITE_IOERR_RDLOCK:
    case SQLITE_IOERR_UNLOCK:
        return "locking";
    default:
        return nullptr;
    }
}

// Must run before another call on the connection replaces its error state. A failed write with a
// system error reads like "disk I/O error (writing: Input/output error)"; without a known step
// only the system's text stands in the parentheses, and with neither they are omitted.
std::string PrefStore::Impl::reason() const {
    if (!db)
        return "no connection";
    std::string out = sqlite3_errmsg(db.get());
    const char* step = io_step(sqlite3_extended_errcode(db.get()));
    const int err = sqlite3_system_errno(db.get());
    if (step != nullptr || err != 0) {
        out += " (";
        out += step != nullptr ? step : "";
        if (err != 0)
            out += std::string(step != nullptr ? ": " : "") + std::generic_category().message(err);
        out += ")";
    }
    return out;
}

void PrefStore::Impl::fail(std::string_view what) const {
    std::string message =
        "preference store " + quote(file.string()) + ": " + std::string(what) + ": " + reason();
    // Later failures do not overwrite the first. The member is mutable so that const reads can
    // record one too.
    if (failure.empty())
        failure = message;
    throw StorageError(message);
}

void PrefStore::Impl::exec(const char* sql, std::string_view what) const {
    if (sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(what);
}

// Returns the code instead of throwing, so the opening code can tell a damaged file from other
// failures. The outputs are assigned only when a row arrives.
int PrefStore::Impl::query_ints(const char* sql, std::int64_t& a, std::int64_t* b) const {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db.get(), sql, -1, &raw, nullptr);
    Stmt s(raw);
    if (rc != SQLITE_OK)
        return rc;
    rc = sqlite3_step(s.get());
    // Finishing without a row becomes SQLITE_ERROR, so a caller never takes untouched outputs for
    // a result.
    if (rc != SQLITE_ROW)
        return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
    a = sqlite3_column_int64(s.get(), 0);
    if (b != nullptr)
        *b = sqlite3_column_int64(s.get(), 1);
    return SQLITE_OK;
}

Stmt PrefStore::Impl::prepare(const char* sql) const {
    sqlite3_stmt* s = nullptr;
    // The persistent flag tells SQLite that the statement will be kept for a long time. Failure
    // yields null, which the opening code tests for all four statements.
    if (sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(s);
        return nullptr;
    }
    return Stmt(s);
}

PrefStore::PrefStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl type, which the public
// header only declares.
PrefStore::~PrefStore() = default;

const std::filesystem::path& PrefStore::file() const {
    return impl_->file;
}

const std::string& PrefStore::failure() const {
    return impl_->failure;
}

std::int32_t PrefStore::get_int(std::string_view key, std::int32_t fallback) const {
    Use use(impl_->select_value.get());
    bind_text(use.get(), 1, key);
    const int rc = sqlite3_step(use.get());
    // The type is tested before the value is read, since SQLite would otherwise convert text such
    // as "12" to the integer 12.
    if (rc == SQLITE_ROW)
        return sqlite3_column_type(use.get(), 0) == SQLITE_INTEGER ? column_int32(use.get(), 0)
                                                                   : fallback;
    // SQLITE_DONE means the key is missing, which is an ordinary outcome and gives the fallback.
    if (rc != SQLITE_DONE)
        impl_->fail("reading " + key_text(key) + " failed");
    return fallback;
}

std::string PrefStore::get_string(std::string_view key, std::string_view fallback) const {
    Use use(impl_->select_value.get());
    bind_text(use.get(), 1, key);
    const int rc = sqlite3_step(use.get());
    // A row holding an integer fails this test but also passes the error check below, so it ends
    // at the fallback.
    if (rc == SQLITE_ROW && sqlite3_column_type(use.get(), 0) == SQLITE_TEXT)
        return column_string(use.get(), 0);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        impl_->fail("reading " + key_text(key) + " failed");
    return std::string(fallback);
}

bool PrefStore::has(std::string_view key) const {
    Use use(impl_->select_value.get());
    bind_text(use.get(), 1, key);
    const int rc = sqlite3_step(use.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        impl_->fail("reading " + key_text(key) + " failed");
    return rc == SQLITE_ROW;
}

void PrefStore::set_int(std::string_view key, std::int32_t value) {
    Use use(impl_->upsert.get());
    bind_text(use.get(), 1, key);
    sqlite3_bind_int(use.get(), 2, value);
    // Outside a transaction, SQLITE_DONE means the change is already committed; within add_int it
    // becomes permanent only at COMMIT.
    if (sqlite3_step(use.get()) != SQLITE_DONE)
        impl_->fail("writing " + key_text(key) + " failed");
}

void PrefStore::set_string(std::string_view key, std::string_view value) {
    Use use(impl_->upsert.get());
    bind_text(use.get(), 1, key);
    // An empty value is bound as empty text; a NULL would be rejected by the table's type check.
    bind_text(use.get(), 2, value);
    if (sqlite3_step(use.get()) != SQLITE_DONE)
        impl_->fail("writing " + key_text(key) + " failed");
}

void PrefStore::remove(std::string_view key) {
    Use use(impl_->erase.get());
    bind_text(use.get(), 1, key);
    // Deleting a key that does not exist also ends in SQLITE_DONE, so it is not an error.
    if (sqlite3_step(use.get()) != SQLITE_DONE)
        impl_->fail("removing " + key_text(key) + " failed");
}

std::int32_t PrefStore::add_int(std::string_view key, std::int32_t amount) {
    // Taking the write lock first: with a plain read first, two processes could both read the
    // old value and the later commit would drop the other's change.
    impl_->exec("BEGIN IMMEDIATE", "changing " + key_text(key) + " failed");
    try {
        // get_int resets its statement before returning, so no read is pending when the write
        // starts. With 2147483640 stored and an amount of 10, the sum stops at 2147483647.
        const std::int32_t sum = sat_add(get_int(key, 0), amount);
        set_int(key, sum);
        // Kept inside the try block so that a failed commit is rolled back too, rather than
        // leaving the transaction open for the next call.
        impl_->exec("COMMIT", "changing " + key_text(key) + " failed");
        return sum;
    } catch (...) {
        // Called directly, not through exec, so a failing rollback cannot replace the original
        // exception. SQLite may already have rolled back by itself after some errors.
        sqlite3_exec(impl_->db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

std::vector<PrefEntry> PrefStore::entries() const {
    std::vector<PrefEntry> out;
    Use use(impl_->select_all.get());
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) {
        // The key is copied at once because the next step invalidates the column's memory. The
        // zero is a placeholder until the type is known.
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
    // The loop stops on any code but a row, so an error midway throws here instead of returning a
    // partial list.
    if (rc != SQLITE_DONE)
        impl_->fail("listing the keys failed");
    return out;
}

} // namespace hc
