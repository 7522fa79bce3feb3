#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/result.h"

// The SQLite store's prepared statements and how it names a failure of SQLite.
namespace vortello::sqlite_store {

// A failure of SQLite while `doing`, of the kind a caller acts on, with the system's own cause where
// SQLite gives one.
Failure FailureOf(sqlite3* db, int code, const std::string& doing);

// One prepared statement, reset after every use.
class Statement {
public:
    Statement(sqlite3* db, std::string_view sql) {
        prepared_ = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()),
                                       SQLITE_PREPARE_PERSISTENT, &statement_, nullptr);
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Prepared() const { return prepared_ == SQLITE_OK; }
    int PrepareCode() const { return prepared_; }

    void Blob(int index, std::string_view bytes) {
        // A zero-length blob still binds as a blob (not NULL) with a non-null pointer.
        sqlite3_bind_blob(statement_, index, bytes.empty() ? "" : bytes.data(),
                          static_cast<int>(bytes.size()), SQLITE_STATIC);
    }
    void Text(int index, std::string_view text) {
        sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    void Int(int index, std::int64_t value) { sqlite3_bind_int64(statement_, index, value); }

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return sqlite3_step(statement_); }
    std::string_view Column(int index) const {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, index));
        return {bytes == nullptr ? "" : bytes,
                static_cast<std::size_t>(sqlite3_column_bytes(statement_, index))};
    }
    bool IsNull(int index) const { return sqlite3_column_type(statement_, index) == SQLITE_NULL; }
    void Reset() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }

private:
    sqlite3_stmt* statement_ = nullptr;
    int prepared_ = SQLITE_OK;
};

// Resets a statement when the step that used it ends, however it ends.
class Use {
public:
    explicit Use(Statement& statement) : statement_(statement) {}
    ~Use() { statement_.Reset(); }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    Statement* operator->() { return &statement_; }
    Statement& operator*() { return statement_; }

private:
    Statement& statement_;
};

}  // namespace vortello::sqlite_store
