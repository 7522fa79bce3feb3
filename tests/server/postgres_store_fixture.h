/*
 * Turns the asynchronous PostgreSQL document store into calls a test can make one after another.
 * Each wrapper hands Finish a lambda that starts one store operation; Finish waits for the
 * workers, drains the main loop and returns the answer. The connection string, loop and log stay
 * put while Open swaps the store, so a reopened store works on the same database.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "adapters/capturing_log.h"
#include "adapters/postgres_document_database.h"
#include "adapters/postgres_migrations.h"
#include "adapters/queued_main_loop.h"
#include "server/postgres_cluster.h"

namespace vortello::testing {

// The cluster of this test process, started on first use.
inline PostgresCluster& SharedCluster() {
    static PostgresCluster cluster;
    return cluster;
}

// A PostgreSQL store on a database of its own, with the schema applied, and the main loop it answers on.
struct PostgresStore {
    explicit PostgresStore(const std::string& name = "cloud")
        : connection(SharedCluster().CreateDatabase(name)) {
        // The tables must exist before a store works on them, so this precedes Open. A failure is
        // recorded but does not stop the construction.
        const Status migrated = ApplyPostgresMigrations(connection, log);
        EXPECT_TRUE(migrated.Ok()) << migrated.Error().reason;
        Open();
    }

    PostgresDocumentDatabase& Open() {
        // The old store goes first; otherwise it would still exist, with its connections, while
        // its successor is built.
        database.reset();
        database = std::make_unique<PostgresDocumentDatabase>(connection, 2, loop, log);
        return *database;
    }

    // Starts an operation, lets the workers finish, then runs one frame: the answer must come in that
    // frame, never inside the call, never before the frame.
    template <class Answer, class Start>
    Answer Finish(Start start) {
        std::optional<Answer> answer;
        // The callback writes to a local of this call, so it must have run before Finish returns.
        start(*database, [&answer](Answer given) { answer.emplace(std::move(given)); });
        EXPECT_FALSE(answer.has_value()) << "answered inside the call";
        database->WaitIdle();
        EXPECT_FALSE(answer.has_value()) << "answered before the main loop ran";
        loop.Drain();
        EXPECT_TRUE(answer.has_value()) << "no answer in the frame after the work was done";
        // With no answer, value() throws std::bad_optional_access, which ends the test here.
        return std::move(answer.value());
    }

    Result<DocumentSnapshot> Get(const DocumentPath& path) {
        return Finish<Result<DocumentSnapshot>>([&](DocumentDatabase& db, auto done) { db.Get(path, done); });
    }
    Status Set(const DocumentPath& path, const DocumentFields& fields) {
        return Finish<Status>([&](DocumentDatabase& db, auto done) { db.Set(path, fields, done); });
    }
    Status Merge(const DocumentPath& path, const DocumentFields& fields) {
        return Finish<Status>([&](DocumentDatabase& db, auto done) { db.Merge(path, fields, done); });
    }
    Result<std::string> Add(const std::string& collection, const DocumentFields& fields) {
        return Finish<Result<std::string>>([&](DocumentDatabase& db, auto done) { db.Add(collection, fields, done); });
    }
    Status Delete(const DocumentPath& path) {
        return Finish<Status>([&](DocumentDatabase& db, auto done) { db.Delete(path, done); });
    }
    Result<QueryResult> Query(const DocumentQuery& query) {
        return Finish<Result<QueryResult>>([&](DocumentDatabase& db, auto done) { db.Query(query, done); });
    }
    Status Commit(const ConditionalWrite& write) {
        return Finish<Status>([&](DocumentDatabase& db, auto done) { db.Commit(write, done); });
    }
    DocumentFields Fields(const DocumentPath& path) {
        Result<DocumentSnapshot> got = Get(path);
        EXPECT_TRUE(got.Ok() && got.Value().exists) << path.collection << "/" << path.id;
        return got.Ok() ? got.Value().document.fields : DocumentFields{};
    }

    // Members are destroyed in reverse order: connection, loop and log come before database, so
    // they outlive the store that was built on them.
    std::string connection;
    QueuedMainLoop loop;
    CapturingLog log;
    std::unique_ptr<PostgresDocumentDatabase> database;
};

}  // namespace vortello::testing
