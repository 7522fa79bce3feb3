/*
 * Stores documents as jsonb rows keyed by collection and id, and runs requests on worker threads
 * that each own one connection. A public call queues a task and returns; a worker runs its SQL
 * inside Session::Attempt, which turns exceptions into Failures, and then posts the caller's
 * callback to the main loop. Set, Merge and Delete are one-write Commits, and Query is a Stream
 * into a list. Commit locks each document it names before it checks conditions and writes, while
 * Add takes no lock and lets the insert detect a taken id. One mutex guards the task queue, the
 * busy count and the stop flag.
 */
#include "adapters/postgres_document_database.h"

#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <pqxx/pqxx>
#include <string_view>
#include <utility>

#include "adapters/hexadecimal.h"
#include "documents/document_json.h"

namespace vortello {

namespace {

// How many random ids Add tries before it reports that none was free.
constexpr int kAddAttempts = 16;
constexpr std::size_t kAddedIdLength = 20;

// Fields the schema has an index for are named in the SQL text itself, so the planner can use the
// index; any other field name is a bound parameter like every value.
constexpr std::array<std::string_view, 6> kIndexedFields{"android", "ios", "facebook", "appleId", "user", "used"};

std::string PathText(const DocumentPath& path) {
    return "\"" + path.collection + "/" + path.id + "\"";
}

// Collections and ids travel as hex text and become bytes through decode in the SQL, so a path may
// hold bytes that a text parameter cannot carry, NUL among them.
std::string Hex(std::string_view bytes) {
    return Hexadecimal(Bytes(bytes.begin(), bytes.end()));
}

// PostgreSQL's text and jsonb cannot hold a NUL character, so callers check field names and texts
// here and refuse them before any SQL is sent.
bool HoldsNul(std::string_view text) {
    return text.find('\0') != std::string_view::npos;
}

// The key of the transaction lock every writer of this document takes: FNV-1a over the path, the
// collection's length first so that no two paths run together. Two paths on one key only wait for
// each other.
std::int64_t LockKey(const DocumentPath& path) {
    std::uint64_t hash = 14695981039346656037ull;
    const auto mix = [&hash](std::string_view bytes) {
        for (const char byte : bytes) {
            // The cast matters where char is signed: without it a byte above 127 would be
            // sign-extended and change the upper bits of the hash too.
            hash ^= static_cast<std::uint8_t>(byte);
            hash *= 1099511628211ull;
        }
    };
    // With the length in front, collection "ab" with id "c" hashes "2:abc", while "a" with "bc"
    // hashes "1:abc".
    mix(std::to_string(path.collection.size()) + ":");
    mix(path.collection);
    mix(path.id);
    // The advisory lock takes a signed bigint, hence the cast. Every process that writes to the
    // same database must compute the same key, or two writers of one document would no longer wait
    // for each other.
    return static_cast<std::int64_t>(hash);
}

// A statement and its parameters, all sent as text and cast in the SQL.
struct Sql {
    std::string text;
    std::vector<std::string> params;

    // Stores the value and returns its placeholder: "$1" for the first call, "$2" for the second.
    // The number belongs to the value, so the returned text may be repeated in the statement
    // without binding the value again.
    std::string Param(std::string value) {
        params.push_back(std::move(value));
        return "$" + std::to_string(params.size());
    }
};

std::string FieldExpression(Sql& sql, const std::string& field) {
    // Only names from the fixed list are pasted into the SQL, so they need no quoting; a caller's
    // own field name must not take this path.
    if (std::find(kIndexedFields.begin(), kIndexedFields.end(), field) != kIndexedFields.end()) {
        return "(body -> '" + field + "')";
    }
    // The cast settles which operator is meant, since jsonb's -> takes either a text key or an
    // integer array index.
    return "(body -> " + sql.Param(field) + "::text)";
}

// The order of stored values across kinds: missing, boolean, number, timestamp, text; numbers by value
// and texts (and the texts of times) by their bytes.
std::string OrderExpression(const std::string& value, SortDirection direction) {
    const std::string dir = direction == SortDirection::Descending ? " DESC" : " ASC";
    // One sort key becomes four: the rank of the kind, then the boolean, the number and the text.
    // The last three are NULL for values of other kinds, so they decide only within a kind: 5 and
    // "a" have ranks 2 and 4 and are already ordered. A missing field has a NULL type and falls to
    // ELSE 0. The CASE around each cast is needed because casting a jsonb string to numeric raises
    // an error.
    return "CASE jsonb_typeof(" + value +
           ") WHEN 'boolean' THEN 1 WHEN 'number' THEN 2 WHEN 'object' THEN 3 WHEN 'string' THEN 4 ELSE 0 END" +
           dir + ", CASE WHEN jsonb_typeof(" + value + ") = 'boolean' THEN " + value + "::boolean END" + dir +
           ", CASE WHEN jsonb_typeof(" + value + ") = 'number' THEN " + value + "::numeric END" + dir +
           ", COALESCE(" + value + " ->> '$time', CASE WHEN jsonb_typeof(" + value + ") = 'string' THEN " + value +
           " #>> '{}' END) COLLATE \"C\"" + dir;
}

// Builds the whole SELECT, binding values in the order they are met. Gives nullopt only when a
// field name holds a NUL, which Stream reports as Refused.
std::optional<Sql> QuerySql(const DocumentQuery& query) {
    Sql sql;
    sql.text = "SELECT id, body::text FROM documents WHERE collection = decode(" + sql.Param(Hex(query.collection)) +
               ", 'hex')";
    for (const FieldEquals& condition : query.conditions) {
        if (HoldsNul(condition.field)) return std::nullopt;
        const std::string field = FieldExpression(sql, condition.field);
        // A missing field makes the comparison NULL, which drops the row: the condition "used" =
        // false does not match a document without "used".
        sql.text += " AND " + field + " = " + sql.Param(ValueToJson(condition.value).dump()) + "::jsonb";
    }
    sql.text += " ORDER BY ";
    for (const SortKey& key : query.order) {
        if (HoldsNul(key.field)) return std::nullopt;
        sql.text += OrderExpression(FieldExpression(sql, key.field), key.direction) + ", ";
    }
    // The id as last key makes the order total, so documents that tie on every sort key still come
    // in a fixed order. It also completes the text after the trailing comma, or after a bare ORDER
    // BY when no order is asked for.
    sql.text += "id";
    return sql;
}

// Sorts an exception into the kind of failure the caller sees. The kind also steers Attempt, which
// drops the connection on Offline.
Failure FailureOf(const std::exception& error, const std::string& doing) {
    const std::string reason = doing + ": " + error.what();
    if (dynamic_cast<const pqxx::broken_connection*>(&error) != nullptr) return Fail(FailureKind::Offline, reason);
    if (dynamic_cast<const pqxx::in_doubt_error*>(&error) != nullptr) {
        return Fail(FailureKind::Offline, reason + " (it is not known whether the write landed)");
    }
    if (const auto* sql = dynamic_cast<const pqxx::sql_error*>(&error)) {
        const std::string state = sql->sqlstate();
        // The first two characters of an SQLSTATE are its class: 22 is bad data, 54 an exceeded
        // limit, 23 a broken constraint, 40 a rollback and XX an internal error. A deadlock,
        // 40P01, thus becomes a Conflict.
        const std::string group = state.substr(0, 2);
        if (group == "22" || group == "54") return Fail(FailureKind::Refused, reason);
        if (group == "23" || group == "40") return Fail(FailureKind::Conflict, reason);
        if (group == "XX") return Fail(FailureKind::Corrupt, reason);
    }
    // Everything else ends here, SQL errors such as a missing table (42P01) included, and so also
    // costs the connection.
    return Fail(FailureKind::Offline, reason);
}

// Turns fields into the JSON text to store. On nullopt the reason is in `problem`, set either here
// or by FieldsToJsonText.
std::optional<std::string> EncodeFields(const DocumentFields& fields, std::string& problem) {
    for (const auto& [name, value] : fields) {
        const auto* text = std::get_if<std::string>(&value);
        if (HoldsNul(name) || (text != nullptr && HoldsNul(*text))) {
            problem = "a field name or text holds a NUL character";
            return std::nullopt;
        }
    }
    return FieldsToJsonText(fields, problem);
}

std::string RandomId() {
    static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::array<unsigned char, kAddedIdLength> random{};
    // An empty id tells Add that the random generator failed.
    if (RAND_bytes(random.data(), static_cast<int>(random.size())) != 1) return {};
    std::string id;
    // The slight lean of 256 values onto 62 letters does not matter for ids that need only be unique.
    for (const unsigned char byte : random) id += kAlphabet[byte % kAlphabet.size()];
    return id;
}

}  // namespace

// One worker's connection, opened when first needed and again after it broke.
class PostgresDocumentDatabase::Session {
public:
    // Opens no connection, so the database object can be built while the server is unreachable;
    // the first Attempt connects.
    Session(std::string connection, Log& log) : connection_(std::move(connection)), log_(log) {}

    // Runs `work` once, without a retry, and opens the connection first if there is none, so a
    // failed connect is reported like a failed statement. A Failure that `work` returns, rather
    // than throws, passes through unlogged and leaves the connection open.
    template <class T, class Work>
    Result<T> Attempt(const std::string& doing, Work work) {
        try {
            if (!db_) db_ = std::make_unique<pqxx::connection>(connection_);
            return work(*db_);
        } catch (const std::exception& error) {
            Failure failure = FailureOf(error, doing);
            // The next Attempt then connects afresh. The transaction is a local of `work` and was
            // destroyed while the exception unwound, so it no longer refers to the connection
            // dropped here.
            if (failure.kind == FailureKind::Offline) db_.reset();
            log_.Warning("PostgresStore: " + failure.reason);
            return failure;
        }
    }

    // The fields of a stored body; nullopt (logged, naming the document) when it cannot be read.
    std::optional<DocumentFields> Read(const DocumentPath& path, std::string_view body, std::string& problem) {
        // Getting nothing here is not yet an error: the body then goes through the full parser
        // below.
        if (std::optional<DocumentFields> plain = ReadPlainFields(body)) return plain;
        // The final false turns parse exceptions off; broken text then fails the is_object test
        // just as an array or a number does.
        const DocumentJson json = DocumentJson::parse(body, nullptr, false);
        if (!json.is_object()) {
            problem = "document " + PathText(path) + " cannot be read: not a JSON object";
            log_.Warning("PostgresStore: " + problem);
            return std::nullopt;
        }
        std::vector<std::string> left;
        DocumentFields fields = FieldsFromJson(json, left);
        // These lines are only logged: the document still counts as read, with the fields that
        // were obtained.
        for (const std::string& line : left) log_.Warning("PostgresStore: document " + PathText(path) + ": " + line);
        return fields;
    }

private:
    std::string connection_;
    Log& log_;
    // Null before the first Attempt and after an Offline failure. Only the worker that owns this
    // session uses it, so it needs no lock.
    std::unique_ptr<pqxx::connection> db_;
};

namespace {

void LockPaths(pqxx::work& work, std::vector<DocumentPath> paths) {
    std::vector<std::int64_t> keys;
    for (const DocumentPath& path : paths) keys.push_back(LockKey(path));
    // Sorted keys make all writers lock in the same order. Otherwise one writer holding A and
    // wanting B could block another holding B and wanting A.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    // The locks last until the transaction commits or rolls back. They lock a key and not a row,
    // so they also cover documents that do not exist yet.
    for (const std::int64_t key : keys) work.exec_params("SELECT pg_advisory_xact_lock($1::bigint)", key);
}

// Gives nullopt when there is no such document. It reads inside the caller's transaction, so after
// LockPaths the answer stays true for writers that take the same locks.
std::optional<std::string> StoredBody(pqxx::work& work, const DocumentPath& path) {
    const pqxx::result rows = work.exec_params(
        "SELECT body::text FROM documents WHERE collection = decode($1::text, 'hex') AND id = decode($2::text, 'hex')",
        Hex(path.collection), Hex(path.id));
    if (rows.empty()) return std::nullopt;
    return rows[0][0].as<std::string>();
}

// Replaces the whole body: fields absent from the new one are gone.
constexpr const char* kSetSql =
    "INSERT INTO documents (collection, id, body) VALUES (decode($1::text, 'hex'), decode($2::text, 'hex'), "
    "$3::jsonb) ON CONFLICT (collection, id) DO UPDATE SET body = EXCLUDED.body";
// The || operator merges top-level keys only, the new side winning: {"a":1,"b":2} with {"b":3}
// gives {"a":1,"b":3}, and a nested object is replaced whole. A missing document is created.
constexpr const char* kMergeSql =
    "INSERT INTO documents (collection, id, body) VALUES (decode($1::text, 'hex'), decode($2::text, 'hex'), "
    "$3::jsonb) ON CONFLICT (collection, id) DO UPDATE SET body = documents.body || EXCLUDED.body";
// Deleting a document that is not there affects no row and still succeeds.
constexpr const char* kDeleteSql =
    "DELETE FROM documents WHERE collection = decode($1::text, 'hex') AND id = decode($2::text, 'hex')";

// A write with its fields already in their stored form.
struct EncodedWrite {
    DocumentWrite::Kind kind;
    DocumentPath path;
    // Empty for a Delete, which has no fields to store.
    std::string body;
};

// Leaves the commit to the caller, so several writes can share one transaction.
void Apply(pqxx::work& work, const EncodedWrite& write) {
    const std::string collection = Hex(write.path.collection), id = Hex(write.path.id);
    switch (write.kind) {
        case DocumentWrite::Kind::Set: work.exec_params(kSetSql, collection, id, write.body); break;
        case DocumentWrite::Kind::Merge: work.exec_params(kMergeSql, collection, id, write.body); break;
        case DocumentWrite::Kind::Delete: work.exec_params(kDeleteSql, collection, id); break;
    }
}

// Needs no database, which lets Commit refuse fields that cannot be stored before it opens a
// transaction.
std::optional<EncodedWrite> Encode(const DocumentWrite& write, std::string& problem) {
    if (write.kind == DocumentWrite::Kind::Delete) return EncodedWrite{write.kind, write.path, {}};
    std::optional<std::string> body = EncodeFields(write.fields, problem);
    if (!body) {
        problem = "cannot store " + PathText(write.path) + ": " + problem;
        return std::nullopt;
    }
    return EncodedWrite{write.kind, write.path, std::move(*body)};
}

// Whether the condition holds of what is stored now; `work` holds the document's lock.
bool Holds(pqxx::work& work, const WriteCondition& condition) {
    // This relies on pqxx::work's default isolation, read committed, where each statement sees
    // what was committed before it began. Under a snapshot fixed at the transaction's first
    // statement, a writer that had waited for the lock could still see the state from before the
    // other's commit.
    const std::optional<std::string> body = StoredBody(work, condition.path);
    switch (condition.kind) {
        case WriteCondition::Kind::Exists: return body.has_value();
        case WriteCondition::Kind::Missing: return !body.has_value();
        case WriteCondition::Kind::FieldEquals: {
            if (!body) return false;
            const DocumentJson stored = DocumentJson::parse(*body, nullptr, false);
            if (!stored.is_object()) return false;
            const auto found = stored.find(condition.field);
            // Both sides are compared in their JSON form, so the expected value is converted
            // first. A missing document, an unreadable body or a missing field does not match.
            return found != stored.end() && StoredEquals(&*found, ValueToJson(condition.value));
        }
        case WriteCondition::Kind::FieldNotTrue: {
            if (!body) return true;
            const DocumentJson stored = DocumentJson::parse(*body, nullptr, false);
            if (!stored.is_object()) return true;
            const auto found = stored.find(condition.field);
            // Only a stored boolean true fails this condition; a missing field, null, 1 or the
            // text "true" lets it pass, as a missing document does above.
            return found == stored.end() || !found->is_boolean() || !found->get<bool>();
        }
    }
    return false;
}

// Completes Commit's "no longer true: " message, for example with "codes/x" is missing. For
// FieldEquals it names the field but leaves out the expected value.
std::string ConditionText(const WriteCondition& condition) {
    switch (condition.kind) {
        case WriteCondition::Kind::Exists: return PathText(condition.path) + " exists";
        case WriteCondition::Kind::Missing: return PathText(condition.path) + " is missing";
        case WriteCondition::Kind::FieldEquals: return PathText(condition.path) + " has its \"" + condition.field + "\"";
        case WriteCondition::Kind::FieldNotTrue:
            return PathText(condition.path) + " has no \"" + condition.field + "\" that is true";
    }
    return PathText(condition.path);
}

}  // namespace

PostgresDocumentDatabase::PostgresDocumentDatabase(std::string connection, int connections, MainLoop& mainLoop,
                                                   Log& log)
    : mainLoop_(mainLoop), log_(log) {
    // Zero or a negative count still gives one session, since without a worker no task would ever
    // run.
    for (int i = 0; i < std::max(1, connections); ++i) {
        sessions_.push_back(std::make_unique<Session>(connection, log));
    }
    // Threads start only after all sessions exist. Each captures the Session object itself, not
    // the vector's element, and keeps it for life.
    for (const std::unique_ptr<Session>& session : sessions_) {
        workers_.emplace_back([this, &session = *session] { Run(session); });
    }
}

PostgresDocumentDatabase::~PostgresDocumentDatabase() {
    {
        // Setting the flag under the mutex keeps a worker from missing it between testing its wait
        // condition and going to sleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_.notify_all();
    // Workers empty the queue before they return, so this blocks until every queued task has run.
    // Those tasks still use the log and the main loop, which must therefore outlive this object.
    for (std::thread& worker : workers_) worker.join();
}

// Tasks start in the order queued, but with several connections they overlap and may finish in
// another order. A Get issued right after a Set may read the old document unless the caller waits
// for the Set's callback.
void PostgresDocumentDatabase::Enqueue(std::function<void(Session&)> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    work_.notify_one();
}

void PostgresDocumentDatabase::Run(Session& session) {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        if (tasks_.empty()) return;  // stopping, and every task issued has run
        std::function<void(Session&)> task = std::move(tasks_.front());
        tasks_.pop_front();
        // Counted before the mutex is released, so a task is at every moment either in the queue
        // or in busy_, and WaitIdle cannot return between the two.
        ++busy_;
        lock.unlock();
        // Runs without the mutex, so that other workers can take tasks and callers can queue more
        // meanwhile.
        task(session);
        lock.lock();
        --busy_;
        if (busy_ == 0 && tasks_.empty()) idle_.notify_all();
    }
}

// Returns once all tasks have run, though callbacks they posted may still be waiting in the main
// loop. Calling it from within a task would never return, as that task keeps busy_ above zero.
void PostgresDocumentDatabase::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return busy_ == 0 && tasks_.empty(); });
}

void PostgresDocumentDatabase::Get(DocumentPath path, GetDone done) {
    Enqueue([this, path = std::move(path), done = std::move(done)](Session& session) {
        Result<DocumentSnapshot> got = session.Attempt<DocumentSnapshot>(
            "cannot read " + PathText(path), [&](pqxx::connection& db) -> Result<DocumentSnapshot> {
                pqxx::work work{db};
                const std::optional<std::string> body = StoredBody(work, path);
                work.commit();
                DocumentSnapshot snapshot{body.has_value(), {path.id, {}}};
                // A missing document is a success whose snapshot says it does not exist, not a
                // Failure.
                if (!body) return snapshot;
                std::string problem;
                std::optional<DocumentFields> fields = session.Read(path, *body, problem);
                if (!fields) {
                    log_.Error("PostgresStore: " + problem);
                    // Returned and not thrown, so the connection is kept: the fault lies in the
                    // one document.
                    return Fail(FailureKind::Corrupt, problem);
                }
                snapshot.document.fields = std::move(*fields);
                return snapshot;
            });
        // The posted callback holds copies and not `this`, so it may run after the database object
        // is gone.
        mainLoop_.Post([done, got = std::move(got)] { done(got); });
    });
}

void PostgresDocumentDatabase::Set(DocumentPath path, DocumentFields fields, WriteDone done) {
    Commit({.writes = {{DocumentWrite::Kind::Set, std::move(path), std::move(fields)}}}, std::move(done));
}

void PostgresDocumentDatabase::Merge(DocumentPath path, DocumentFields fields, WriteDone done) {
    Commit({.writes = {{DocumentWrite::Kind::Merge, std::move(path), std::move(fields)}}}, std::move(done));
}

void PostgresDocumentDatabase::Delete(DocumentPath path, WriteDone done) {
    Commit({.writes = {{DocumentWrite::Kind::Delete, std::move(path), {}}}}, std::move(done));
}

void PostgresDocumentDatabase::Add(std::string collection, DocumentFields fields, AddDone done) {
    Enqueue([this, collection = std::move(collection), fields = std::move(fields),
             done = std::move(done)](Session& session) {
        std::string problem;
        std::optional<std::string> body = EncodeFields(fields, problem);
        // Serves as the result only when encoding failed, as `problem` is then filled in;
        // otherwise Attempt's result replaces it.
        Result<std::string> added = Fail(FailureKind::Refused, "cannot add to \"" + collection + "\": " + problem);
        if (body) {
            added = session.Attempt<std::string>(
                "cannot add to \"" + collection + "\"", [&](pqxx::connection& db) -> Result<std::string> {
                    for (int attempt = 0; attempt < kAddAttempts; ++attempt) {
                        const std::string id = RandomId();
                        // A failed generator leaves the loop and is reported with the same message
                        // as running out of attempts.
                        if (id.empty()) break;
                        pqxx::work work{db};
                        const pqxx::result inserted = work.exec_params(
                            "INSERT INTO documents (collection, id, body) VALUES (decode($1::text, 'hex'), "
                            "decode($2::text, 'hex'), $3::jsonb) ON CONFLICT DO NOTHING",
                            Hex(collection), Hex(id), *body);
                        work.commit();
                        // With DO NOTHING, a taken id affects 0 rows and leaves the existing
                        // document alone; the loop then tries another id in a new transaction.
                        if (inserted.affected_rows() == 1) return id;
                    }
                    return Fail(FailureKind::Offline, "no free id for a new document in \"" + collection + "\"");
                });
        }
        mainLoop_.Post([done, added = std::move(added)] { done(added); });
    });
}

void PostgresDocumentDatabase::Query(DocumentQuery query, QueryDone done) {
    struct Keep : DocumentSink {
        void Take(const Document& document) override { result.documents.push_back(document); }
        void Restart() override { result.documents.clear(); }
        QueryResult result;
    };
    auto keep = std::make_shared<Keep>();
    // The worker fills keep->result, and this callback reads it only after the last Take, so the
    // list needs no lock. On failure the list is dropped and only the error is passed on.
    Stream(std::move(query), keep, [keep, done = std::move(done)](Status streamed) {
        if (!streamed.Ok()) return done(streamed.Error());
        done(std::move(keep->result));
    });
}

// The sink is called on a worker thread, and only `done` goes through the main loop, after the
// last Take.
void PostgresDocumentDatabase::Stream(DocumentQuery query, std::shared_ptr<DocumentSink> sink, WriteDone done) {
    Enqueue([this, query = std::move(query), sink = std::move(sink), done = std::move(done)](Session& session) {
        const std::string doing = "cannot query \"" + query.collection + "\"";
        const std::optional<Sql> sql = QuerySql(query);
        Status streamed = Fail(FailureKind::Refused, doing + ": a field name holds a NUL character");
        if (sql) {
            streamed = session.Attempt<Done>(doing, [&](pqxx::connection& db) -> Status {
                pqxx::work work{db};
                // The whole result is fetched and committed before the first Take, so an SQL error
                // reaches `done` without the sink having received anything.
                const pqxx::result rows = work.exec_params(sql->text, pqxx::prepare::make_dynamic_params(sql->params));
                work.commit();
                for (const pqxx::row& row : rows) {
                    // The id column is binary and arrives in escaped form; binarystring turns it
                    // back into the raw bytes.
                    const pqxx::binarystring id{row[0]};
                    const DocumentPath path{query.collection, id.str()};
                    std::string problem;
                    std::optional<DocumentFields> fields = session.Read(path, row[1].c_str(), problem);
                    // One unreadable document is skipped and the query still succeeds, unlike Get,
                    // which fails with Corrupt.
                    if (!fields) continue;  // logged, naming it
                    sink->Take(Document{path.id, Projected(std::move(*fields), query.fields)});
                }
                return Done{};
            });
        }
        mainLoop_.Post([done, streamed = std::move(streamed)] { done(streamed); });
    });
}

void PostgresDocumentDatabase::Commit(ConditionalWrite write, WriteDone done) {
    Enqueue([this, write = std::move(write), done = std::move(done)](Session& session) {
        Status committed = Done{};
        std::vector<EncodedWrite> writes;
        std::string problem;
        // All writes are encoded first, and the first that cannot be stored refuses the whole
        // Commit with nothing written.
        for (const DocumentWrite& each : write.writes) {
            std::optional<EncodedWrite> encoded = Encode(each, problem);
            if (!encoded) {
                committed = Fail(FailureKind::Refused, problem);
                break;
            }
            writes.push_back(std::move(*encoded));
        }
        if (committed.Ok()) {
            committed = session.Attempt<Done>("cannot write", [&](pqxx::connection& db) -> Status {
                pqxx::work work{db};
                std::vector<DocumentPath> paths;
                for (const WriteCondition& condition : write.conditions) paths.push_back(condition.path);
                for (const EncodedWrite& each : writes) paths.push_back(each.path);
                // Documents in conditions are locked along with those written, and before any
                // check, so that no other Commit can change them between the check and the commit
                // below.
                LockPaths(work, std::move(paths));
                for (const WriteCondition& condition : write.conditions) {
                    if (!Holds(work, condition)) {
                        // Leaving without a commit rolls the transaction back, which also releases
                        // the locks.
                        return Fail(FailureKind::Conflict, "no longer true: " + ConditionText(condition));
                    }
                }
                // Applied in the given order, so a later write builds on an earlier one: Set
                // {"a":1} then Merge {"b":2} on one document leaves both fields. The conditions
                // were judged before any of them.
                for (const EncodedWrite& each : writes) Apply(work, each);
                work.commit();
                return Done{};
            });
        }
        mainLoop_.Post([done, committed = std::move(committed)] { done(committed); });
    });
}

}  // namespace vortello
