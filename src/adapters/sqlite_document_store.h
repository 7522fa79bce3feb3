#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "adapters/sqlite_document_database.h"
#include "adapters/sqlite_document_sql.h"
#include "adapters/sqlite_statement.h"

namespace vortello {

// The connection and everything done on it; used by the worker thread only, apart from Problem().
class SqliteDocumentDatabase::Store {
public:
    Store(std::filesystem::path file, std::filesystem::path seed, MainLoop& mainLoop, Log& log,
          std::optional<std::uint64_t> idSeed)
        : file_(std::move(file)),
          seed_(std::move(seed)),
          mainLoop_(mainLoop),
          log_(log),
          random_(idSeed ? *idSeed : std::random_device{}()) {}
    ~Store() { Close(); }

    void Open();
    // A large file is checked whole after opening, once the first operations are answered: the worker
    // runs the check when it has nothing else to do, or before anything is written.
    bool CheckPending() const { return checkPending_; }
    void CheckWholeFile();
    std::optional<Failure> Problem() const {
        std::lock_guard lock(problemMutex_);
        return problem_;
    }

    Result<DocumentSnapshot> Get(const DocumentPath& path);
    Status Set(const DocumentPath& path, const DocumentFields& fields);
    Status Merge(const DocumentPath& path, const DocumentFields& fields);
    Result<std::string> Add(const std::string& collection, const DocumentFields& fields);
    Status Delete(const DocumentPath& path);
    Result<QueryResult> Query(const DocumentQuery& query);
    Status Stream(const DocumentQuery& query, DocumentSink& sink);
    Status Commit(const ConditionalWrite& write);

    void PostLog(LogLevel level, std::string line) {
        mainLoop_.Post([&log = log_, level, line = std::move(line)] { log.Write(level, line); });
    }

private:
    std::optional<Failure> OpenFile();
    std::optional<Failure> OpenExisting(const std::filesystem::path& path);
    std::optional<Failure> CreateSeeded();
    std::optional<Failure> LinkInPlace(const std::filesystem::path& building);
    void SetAsideLeftovers();
    std::optional<Failure> Initialise();
    enum class WholeCheck { Now, Later };
    std::optional<Failure> Check(sqlite3* db, WholeCheck wholeCheck);
    std::optional<Failure> Usable();
    std::optional<Failure> FinishOpening();
    std::optional<Failure> Exec(sqlite3* db, const char* sql, const std::string& doing);
    std::optional<Failure> Prepare();
    void Close();
    void Unavailable(Failure failure);

    std::optional<Failure> WriteSet(const DocumentPath& path, const DocumentFields& fields);
    std::optional<Failure> WriteMerge(const DocumentPath& path, const DocumentFields& fields);
    std::optional<Failure> WriteDelete(const DocumentPath& path);
    std::optional<Failure> Apply(const DocumentWrite& write);
    std::optional<Failure> Read(const DocumentPath& path, std::optional<sqlite_store::Stored>& document);
    // `only`: the fields to read, all when empty (see ReadPlainFields).
    std::optional<Failure> Parse(const DocumentPath& path, std::string_view body,
                                 sqlite_store::Stored& document, const std::vector<std::string>& only = {});
    std::optional<Failure> Holds(const WriteCondition& condition);
    Status Transaction(const std::function<std::optional<Failure>()>& steps);
    // The prepared statement of the query, of its covering index when there is one.
    sqlite_store::Statement& QueryStatement(const DocumentQuery& query, const sqlite_store::CoveredRead* covered);
    // True when every document was handed over in the stored order, which was the query's.
    Result<bool> StreamInStoredOrder(const DocumentQuery& query, DocumentSink& sink);
    DocumentFields Decode(const DocumentPath& path, const DocumentJson& body);
    Failure Error(int code, const std::string& doing) const {
        return sqlite_store::FailureOf(db_, code, doing);
    }

    std::filesystem::path file_;
    std::filesystem::path seed_;
    MainLoop& mainLoop_;
    Log& log_;
    std::mt19937_64 random_;
    sqlite3* db_ = nullptr;
    mutable std::mutex problemMutex_;
    std::optional<Failure> problem_;
    bool checkPending_ = false;
    std::unique_ptr<sqlite_store::Statement> select_, upsert_, insert_, merge_, delete_, begin_, commit_,
        rollback_;
    std::map<std::string, std::unique_ptr<sqlite_store::Statement>> queries_;
    std::string sql_;  // the text of the last query's statement
};

}  // namespace vortello
