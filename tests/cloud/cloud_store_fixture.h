/*
 * Gives cloud tests a real SQLite store whose asynchronous operations can be called like plain
 * functions. The wrappers pass their operation to Finish, which starts it, waits for the worker,
 * runs the main loop once and returns the answer, checking on the way that it came in that very
 * frame. Open has to be called before them, because the database pointer is empty until then.
 * Opening again uses the same file in the same folder, so a test can close and reopen a store.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "adapters/capturing_log.h"
#include "adapters/queued_main_loop.h"
#include "adapters/sqlite_document_database.h"
#include "adapters/temporary_folder.h"

namespace vortello::testing {

// A file that cannot be opened reads as an empty string, the same as an empty file.
inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    // The stream is a temporary, so it is flushed and closed by the end of this statement and the
    // file can be read as soon as the function returns.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A cloud store on a real database file in a folder of its own, and the main loop it answers on.
struct CloudStore {
    // Members are destroyed in reverse order: the database goes first, while the log, the loop and
    // the folder it was opened with still exist.
    TemporaryFolder folder{"vortello-cloud"};
    QueuedMainLoop loop;
    CapturingLog log;
    std::unique_ptr<SqliteDocumentDatabase> database;

    std::filesystem::path File() const { return folder.Path() / "cloud.db"; }

    SqliteDocumentDatabase& Open(const std::filesystem::path& seed = {}) {
        // Without this reset the new database would be built on the file while the old one still
        // had it open.
        database.reset();
        database = std::make_unique<SqliteDocumentDatabase>(File(), seed, loop, log);
        return *database;
    }

    // Starts an operation with a completion that keeps its answer, lets the worker finish, then runs
    // one frame. The answer must come in that frame: never inside the call, never before the frame.
    template <class Answer, class Start>
    Answer Finish(DocumentDatabase& on, Start start) {
        // Empty until the completion runs, which tells "no answer yet" apart from an answer that
        // reports a failure.
        std::optional<Answer> answer;
        start(on, [&answer](Answer given) { answer.emplace(std::move(given)); });
        EXPECT_FALSE(answer.has_value()) << "answered inside the call";
        database->WaitIdle();
        EXPECT_FALSE(answer.has_value()) << "answered before the main loop ran";
        loop.Drain();
        EXPECT_TRUE(answer.has_value()) << "no answer in the frame after the work was done";
        // The expectation above does not stop the test; for a missing answer value() throws
        // std::bad_optional_access.
        return std::move(answer.value());
    }

    Result<DocumentSnapshot> Get(const DocumentPath& path) {
        // Capturing by reference is enough in these wrappers: Finish calls the lambda before it
        // returns.
        return Finish<Result<DocumentSnapshot>>(*database,
                                                [&](DocumentDatabase& db, auto done) { db.Get(path, done); });
    }
    Status Set(const DocumentPath& path, const DocumentFields& fields) {
        return Finish<Status>(*database,
                              [&](DocumentDatabase& db, auto done) { db.Set(path, fields, done); });
    }
    Status Merge(const DocumentPath& path, const DocumentFields& fields) {
        return Finish<Status>(*database,
                              [&](DocumentDatabase& db, auto done) { db.Merge(path, fields, done); });
    }
    Result<std::string> Add(const std::string& collection, const DocumentFields& fields) {
        return Finish<Result<std::string>>(
            *database, [&](DocumentDatabase& db, auto done) { db.Add(collection, fields, done); });
    }
    Status Delete(const DocumentPath& path) {
        return Finish<Status>(*database, [&](DocumentDatabase& db, auto done) { db.Delete(path, done); });
    }
    Result<QueryResult> Query(const DocumentQuery& query) {
        return Finish<Result<QueryResult>>(*database,
                                           [&](DocumentDatabase& db, auto done) { db.Query(query, done); });
    }
    Status Stream(const DocumentQuery& query, std::shared_ptr<DocumentSink> sink) {
        return Finish<Status>(*database,
                              [&](DocumentDatabase& db, auto done) { db.Stream(query, sink, done); });
    }
    Status Commit(const ConditionalWrite& write) {
        return Finish<Status>(*database, [&](DocumentDatabase& db, auto done) { db.Commit(write, done); });
    }

    // The fields of a document that must exist.
    DocumentFields Fields(const DocumentPath& path) {
        Result<DocumentSnapshot> got = Get(path);
        EXPECT_TRUE(got.Ok() && got.Value().exists) << path.collection << "/" << path.id;
        // A failed read gives empty fields, since there is no value to take them from.
        return got.Ok() ? got.Value().document.fields : DocumentFields{};
    }
};

}  // namespace vortello::testing
