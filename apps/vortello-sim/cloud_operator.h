#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "adapters/memory_settings.h"
#include "adapters/queued_main_loop.h"
#include "adapters/remote_document_database.h"
#include "adapters/sqlite_document_database.h"
#include "platform/document_database.h"
#include "platform/log.h"
#include "platform/result.h"

namespace vortello::sim {

// The operator's own connection to the game's cloud file, or to the shared server with the operator's
// key: what it writes the game reads, and no fault set up for the game reaches it. Each operation is finished before it returns, on a main
// loop of its own, so the game's queue and frames are left alone.
class CloudOperator {
public:
    // `idSeed`: the ids of added documents repeat from run to run; the game's store should have
    // another, so that the two do not draw the same ids.
    CloudOperator(std::filesystem::path file, std::filesystem::path seed, Log& log, std::uint64_t idSeed)
        : file_(std::make_unique<SqliteDocumentDatabase>(std::move(file), std::move(seed), loop_, log, idSeed)) {}
    CloudOperator(std::string server, std::string operatorKey, Log& log)
        : remote_(std::make_unique<RemoteDocumentDatabase>(
              RemoteDocumentDatabase::Options{.address = std::move(server), .operatorKey = std::move(operatorKey)},
              noSettings_, loop_, log)) {}

    Status Set(const DocumentPath& path, const DocumentFields& fields);
    Result<std::string> Add(const std::string& collection, const DocumentFields& fields);
    Result<DocumentSnapshot> Get(const DocumentPath& path);
    Result<QueryResult> Query(const DocumentQuery& query);
    Status Delete(const DocumentPath& path);

private:
    template <class Answer, class Start>
    Answer Finish(Start start);

    DocumentDatabase& Store();

    QueuedMainLoop loop_;
    MemorySettings noSettings_;
    std::unique_ptr<SqliteDocumentDatabase> file_;
    std::unique_ptr<RemoteDocumentDatabase> remote_;
};

}  // namespace vortello::sim
