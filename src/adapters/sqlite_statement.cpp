#include "adapters/sqlite_statement.h"

#include <cstring>

namespace vortello::sqlite_store {

namespace {

// SQLite names an operating system failure only by its kind ("disk I/O error"); the system's own
// cause (a full disk, a missing permission) is what tells the player or operator what to do.
std::string SystemCause(sqlite3* db, int code) {
    const int kind = code & 0xff;
    if (db == nullptr || (kind != SQLITE_IOERR && kind != SQLITE_CANTOPEN && kind != SQLITE_FULL)) return "";
    const int error = sqlite3_system_errno(db);
    return error != 0 ? std::string(" (") + std::strerror(error) + ")" : "";
}

}  // namespace

Failure FailureOf(sqlite3* db, int code, const std::string& doing) {
    const std::string reason =
        doing + ": " + (db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code)) + SystemCause(db, code);
    switch (code & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
        case SQLITE_ERROR:
            return Fail(FailureKind::Corrupt, reason);
        case SQLITE_CONSTRAINT:
        case SQLITE_TOOBIG:
            return Fail(FailureKind::Refused, reason);
        default:
            return Fail(FailureKind::Offline, reason);
    }
}

}  // namespace vortello::sqlite_store
