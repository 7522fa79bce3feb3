#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/document_database.h"
#include "platform/log.h"
#include "platform/main_loop.h"

namespace vortello {

// The embedded cloud: every document in one SQLite file (WAL, synchronous=FULL, so a write is
// reported done only once it is on disk), as JSON, with indexes for the game's queries. One worker
// thread owns the connection and does all disk I/O; completions are posted to the main loop.
//
// Opening happens on the worker, before the first operation:
// - No file: a new database is built beside it from the seed file (when one is named), and only a
//   complete one takes the file's name, so a crash while seeding leaves no half-made database. A log
//   and index ("-wal", "-shm") left by an earlier file of that name are moved aside first (kept,
//   named with the time, and logged), so they are never replayed onto the new database.
// - A file that cannot be opened, is no SQLite database, fails the integrity check or holds another
//   format is never written: Problem() says why, with the system's cause where there is one (a full
//   disk, a link to nothing); it is logged at error level too, and every
//   operation fails Offline or Corrupt.
// - A large file (64 MB and more) answers first: its whole-file check runs on the worker once the
//   operations already asked are answered, or before the first write, whichever comes first; a
//   damaged one is then left as it is and every later operation fails as above.
// `file` ":memory:" keeps a database for this object's lifetime only (tests, tools).
class SqliteDocumentDatabase : public DocumentDatabase {
public:
    // `idSeed` makes the ids of added documents repeat from run to run (tests, the simulator);
    // without it they are unpredictable.
    SqliteDocumentDatabase(std::filesystem::path file, std::filesystem::path seed, MainLoop& mainLoop,
                           Log& log, std::optional<std::uint64_t> idSeed = std::nullopt);
    // Runs the operations already issued (their completions are still posted), then closes.
    ~SqliteDocumentDatabase() override;
    SqliteDocumentDatabase(const SqliteDocumentDatabase&) = delete;
    SqliteDocumentDatabase& operator=(const SqliteDocumentDatabase&) = delete;

    void Get(DocumentPath path, GetDone done) override;
    void Set(DocumentPath path, DocumentFields fields, WriteDone done) override;
    void Merge(DocumentPath path, DocumentFields fields, WriteDone done) override;
    void Add(std::string collection, DocumentFields fields, AddDone done) override;
    void Delete(DocumentPath path, WriteDone done) override;
    void Query(DocumentQuery query, QueryDone done) override;
    void Stream(DocumentQuery query, std::shared_ptr<DocumentSink> sink, WriteDone done) override;
    void Commit(ConditionalWrite write, WriteDone done) override;

    // Why the database cannot be used, once opening has failed; nullopt while it opens or is open.
    // Any thread.
    std::optional<Failure> Problem() const;
    // Waits until the worker has run every operation issued so far (their completions are posted, not
    // run). For tests, tools and shutdown; never from a frame.
    void WaitIdle();

    class Store;

private:
    void Enqueue(std::function<void(Store&)> task);
    void Run();

    MainLoop& mainLoop_;
    std::unique_ptr<Store> store_;
    mutable std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable idle_;
    std::deque<std::function<void(Store&)>> tasks_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace vortello
