/*
 * Lists the distinct collection names over its own read-only SQLite connection, apart from the
 * store's. Success and failure both run down to the same finalize and close, with any failure held
 * in `failure` until then.
 */
#include "collection_names.h"

#include <sqlite3.h>

#include <optional>

namespace vortello::cloudtool {

namespace {

// Must be called while the connection is open, since the error text belongs to it.
Failure Unreadable(sqlite3* db, const std::filesystem::path& database) {
    return Fail(FailureKind::Corrupt,
                "cannot list the collections of " + database.string() + ": " + sqlite3_errmsg(db));
}

}  // namespace

Result<std::vector<std::string>> CollectionNames(const std::filesystem::path& database) {
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    std::vector<std::string> names;
    std::optional<Failure> failure;
    // A failed open skips the prepare but can still leave a handle, which carries the error text
    // and needs closing.
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "SELECT DISTINCT collection FROM documents ORDER BY collection", -1,
                           &statement, nullptr) != SQLITE_OK) {
        failure = Unreadable(db, database);
    } else {
        int code;
        while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, 0));
            // SQLite gives a null pointer for a zero-length value, which std::string must not be
            // built from. The explicit length keeps zero bytes inside names.
            names.emplace_back(bytes == nullptr ? "" : bytes,
                               static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
        }
        if (code != SQLITE_DONE) failure = Unreadable(db, database);
    }
    // Both calls accept null, so this also serves when opening or preparing failed.
    sqlite3_finalize(statement);
    sqlite3_close_v2(db);
    if (failure) return *failure;
    return names;
}

}  // namespace vortello::cloudtool
