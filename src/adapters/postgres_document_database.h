#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/document_database.h"
#include "platform/log.h"
#include "platform/main_loop.h"

namespace vortello {

// The shared server's store: every document a row of one PostgreSQL table, its fields as jsonb, every
// value bound as a parameter. A pool of worker threads, each with its own connection, carries out the
// operations and posts their completions to the main loop. A connection that breaks is opened again
// for the next operation; the one that met the break fails Offline.
//
// Every write takes a transaction lock on each document it touches (in one order, so two writers
// never wait on each other), and a conditional write checks its conditions under those locks: the
// check-and-consume holds against every other process on the same database.
//
// Text values and field names may not hold NUL (jsonb cannot): such a write is Refused and stores
// nothing. Collections and ids may hold any bytes.
//
// The schema must be in place first (ApplyPostgresMigrations).
class PostgresDocumentDatabase : public DocumentDatabase {
public:
    // `connection` is a libpq connection string; `connections` workers (at least one).
    PostgresDocumentDatabase(std::string connection, int connections, MainLoop& mainLoop, Log& log);
    // Runs the operations already issued (their completions are still posted), then closes.
    ~PostgresDocumentDatabase() override;
    PostgresDocumentDatabase(const PostgresDocumentDatabase&) = delete;
    PostgresDocumentDatabase& operator=(const PostgresDocumentDatabase&) = delete;

    void Get(DocumentPath path, GetDone done) override;
    void Set(DocumentPath path, DocumentFields fields, WriteDone done) override;
    void Merge(DocumentPath path, DocumentFields fields, WriteDone done) override;
    void Add(std::string collection, DocumentFields fields, AddDone done) override;
    void Delete(DocumentPath path, WriteDone done) override;
    void Query(DocumentQuery query, QueryDone done) override;
    void Stream(DocumentQuery query, std::shared_ptr<DocumentSink> sink, WriteDone done) override;
    void Commit(ConditionalWrite write, WriteDone done) override;

    // Waits until the workers have run every operation issued so far (their completions are posted,
    // not run). For tests, tools and shutdown; never from a frame.
    void WaitIdle();

    class Session;

private:
    void Enqueue(std::function<void(Session&)> task);
    void Run(Session& session);

    MainLoop& mainLoop_;
    Log& log_;
    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable idle_;
    std::deque<std::function<void(Session&)>> tasks_;
    int busy_ = 0;
    bool stopping_ = false;
    std::vector<std::unique_ptr<Session>> sessions_;
    std::vector<std::thread> workers_;
};

}  // namespace vortello
