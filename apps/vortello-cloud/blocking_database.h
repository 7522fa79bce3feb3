#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "adapters/queued_main_loop.h"
#include "adapters/sqlite_document_database.h"
#include "platform/document_database.h"
#include "platform/log.h"

namespace vortello::cloudtool {

// The game's SQLite store, asked one operation at a time: the tool is not a game, so it may wait.
// Each call issues the operation, waits for the store's worker and runs the completion it posted
// (with any log lines before it) by draining the main-loop queue itself.
class BlockingDatabase {
public:
    BlockingDatabase(std::filesystem::path file, std::filesystem::path seed, Log& log);

    // Why the database cannot be used (it is left as it was), once opening has ended.
    std::optional<Failure> Problem();

    Result<DocumentSnapshot> Get(DocumentPath path);
    Status Set(DocumentPath path, DocumentFields fields);
    Status Merge(DocumentPath path, DocumentFields fields);
    Result<std::string> Add(std::string collection, DocumentFields fields);
    Status Delete(DocumentPath path);
    Result<QueryResult> Query(DocumentQuery query);
    Status Commit(ConditionalWrite write);

    // A commit in two halves, so the caller can prepare the next one while the store writes: no other
    // call in between.
    void StartCommit(ConditionalWrite write);
    Status FinishCommit();

private:
    template <class Answer, class Start>
    Answer Wait(Start start);

    QueuedMainLoop mainLoop_;
    SqliteDocumentDatabase database_;
    std::optional<Status> pending_;
    bool committing_ = false;
};

}  // namespace vortello::cloudtool
