/*
 * Keeps documents as JSON bodies in SQLite and answers each operation away from the caller's
 * thread. A public call packs its arguments into a task, one worker runs the tasks in the order
 * they were queued, and the answer goes back as a post to the main loop. Statements and the query
 * cache are used inside those tasks, so they take no lock; the mutex covers the queue and its
 * flags. Queries check and order again in C++ what SQL returned, and a conditional write runs in
 * one transaction.
 */
#include "adapters/sqlite_document_database.h"

#include <sqlite3.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "adapters/sqlite_document_sql.h"
#include "adapters/sqlite_document_store.h"
#include "adapters/sqlite_statement.h"
#include "documents/document_json.h"

namespace vortello {

using namespace sqlite_store;

namespace fs = std::filesystem;

namespace {

// Bounds the tries in Add, so a collection where each drawn id is taken ends in a Conflict and not
// an endless loop.
constexpr int kAddAttempts = 16;

std::string PathText(const DocumentPath& path) {
    return "\"" + path.collection + "/" + path.id + "\"";
}

// Draws 20 characters out of 62, about 7e35 possible ids. The standard leaves the algorithm of
// uniform_int_distribution open, so the same generator state may give other ids with another
// standard library.
std::string RandomId(std::mt19937_64& random) {
    static constexpr std::string_view kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    std::string id(20, ' ');
    for (char& c : id) c = kAlphabet[pick(random)];
    return id;
}

// A stored body as a JSON object, or in `why` what it is instead. Never the body's text: it may hold
// a player's save or token.
std::optional<DocumentJson> ParseBody(std::string_view body, std::string& why) {
    // Handlers are tried in order, so the general one has to stay last or it would take the cases
    // above it. The reasons name a byte position or a kind of error, never the content.
    try {
        DocumentJson tree = DocumentJson::parse(body);
        if (tree.is_object()) return tree;
        why = "not a JSON object";
    } catch (const DocumentJson::parse_error& error) {
        why = "not JSON (at byte " + std::to_string(error.byte) + ")";
    } catch (const DocumentJson::out_of_range&) {
        why = "JSON with a number beyond the range of a double";
    } catch (const DocumentJson::exception&) {
        why = "not JSON";
    }
    return std::nullopt;
}

}  // namespace

// A field that cannot be decoded costs a warning, not the document: the caller gets the remaining
// fields and no failure.
DocumentFields SqliteDocumentDatabase::Store::Decode(const DocumentPath& path, const DocumentJson& body) {
    std::vector<std::string> problems;
    DocumentFields fields = FieldsFromJson(body, problems);
    for (const std::string& problem : problems) {
        PostLog(LogLevel::Warning,
                "App: Cloud: document " + PathText(path) + ": " + problem + "; it is skipped");
    }
    return fields;
}

// Tries the quick reader first and builds a JSON tree only when that one declines. The list in
// only reaches just the quick reader, so after the slow path the fields may be more than were
// asked for, and callers that care project them. The quick path leaves document.tree as it was: a
// caller that reuses a Stored must reset the tree itself.
std::optional<Failure> SqliteDocumentDatabase::Store::Parse(const DocumentPath& path, std::string_view body,
                                                            Stored& document,
                                                            const std::vector<std::string>& only) {
    document.id = path.id;
    if (std::optional<DocumentFields> fields = ReadPlainFields(body, only)) {
        document.fields = std::move(*fields);
        return std::nullopt;
    }
    std::string why;
    std::optional<DocumentJson> tree = ParseBody(body, why);
    if (!tree) return Fail(FailureKind::Corrupt, "document " + PathText(path) + " cannot be read: it is " + why);
    document.fields = Decode(path, *tree);
    document.tree = std::move(tree);
    return std::nullopt;
}

// The stored document, nullopt in `document` when there is none.
std::optional<Failure> SqliteDocumentDatabase::Store::Read(const DocumentPath& path,
                                                           std::optional<Stored>& document) {
    Use select(*select_);
    select->Blob(1, path.collection);
    select->Blob(2, path.id);
    int code = select->Step();
    // Cleared before the result code is looked at, so a missing row or an error never leaves an
    // earlier document behind. A body that cannot be parsed does leave a value here, which is why
    // callers test the failure first.
    document.reset();
    if (code == SQLITE_DONE) return std::nullopt;
    if (code != SQLITE_ROW) return Error(code, "cannot read " + PathText(path));
    std::optional<Failure> failure = Parse(path, select->Column(0), document.emplace());
    if (failure) PostLog(LogLevel::Error, "App: Cloud: " + failure->reason);
    return failure;
}

// A missing document is an answer, not a failure: exists is false, the id is the one asked for and
// the fields are empty.
Result<DocumentSnapshot> SqliteDocumentDatabase::Store::Get(const DocumentPath& path) {
    if (problem_) return *problem_;
    std::optional<Stored> document;
    if (auto failure = Read(path, document)) return *failure;
    DocumentSnapshot snapshot{.exists = document.has_value(), .document = {.id = path.id, .fields = {}}};
    if (document) snapshot.document.fields = std::move(document->fields);
    return snapshot;
}

// Does not ask Usable() itself; Set and Commit do that first, which lets the same function serve a
// single write and a step of a transaction. The fields become text before the statement is
// touched, so a refused value changes nothing in the store.
std::optional<Failure> SqliteDocumentDatabase::Store::WriteSet(const DocumentPath& path,
                                                               const DocumentFields& fields) {
    std::string problem;
    std::optional<std::string> text = FieldsToJsonText(fields, problem);
    if (!text) return Fail(FailureKind::Refused, "cannot store " + PathText(path) + ": " + problem);
    Use upsert(*upsert_);
    upsert->Blob(1, path.collection);
    upsert->Blob(2, path.id);
    upsert->Text(3, *text);
    int code = upsert->Step();
    if (code != SQLITE_DONE) return Error(code, "cannot write " + PathText(path));
    return std::nullopt;
}

// Takes the same steps as WriteSet with another statement. The stored body is not read here, so
// the merging is left to SQLite within that one statement.
std::optional<Failure> SqliteDocumentDatabase::Store::WriteMerge(const DocumentPath& path,
                                                                 const DocumentFields& fields) {
    std::string problem;
    std::optional<std::string> text = FieldsToJsonText(fields, problem);
    if (!text) return Fail(FailureKind::Refused, "cannot store " + PathText(path) + ": " + problem);
    Use merge(*merge_);
    merge->Blob(1, path.collection);
    merge->Blob(2, path.id);
    merge->Text(3, *text);
    int code = merge->Step();
    if (code != SQLITE_DONE) return Error(code, "cannot write " + PathText(path));
    return std::nullopt;
}

// The number of rows removed is not looked at, so deleting a document that does not exist also
// succeeds.
std::optional<Failure> SqliteDocumentDatabase::Store::WriteDelete(const DocumentPath& path) {
    Use erase(*delete_);
    erase->Blob(1, path.collection);
    erase->Blob(2, path.id);
    int code = erase->Step();
    if (code != SQLITE_DONE) return Error(code, "cannot delete " + PathText(path));
    return std::nullopt;
}

Status SqliteDocumentDatabase::Store::Set(const DocumentPath& path, const DocumentFields& fields) {
    if (auto problem = Usable()) return *problem;
    if (auto failure = WriteSet(path, fields)) return *failure;
    return Done{};
}

Status SqliteDocumentDatabase::Store::Merge(const DocumentPath& path, const DocumentFields& fields) {
    if (auto problem = Usable()) return *problem;
    if (auto failure = WriteMerge(path, fields)) return *failure;
    return Done{};
}

Status SqliteDocumentDatabase::Store::Delete(const DocumentPath& path) {
    if (auto problem = Usable()) return *problem;
    if (auto failure = WriteDelete(path)) return *failure;
    return Done{};
}

Result<std::string> SqliteDocumentDatabase::Store::Add(const std::string& collection,
                                                       const DocumentFields& fields) {
    if (auto unusable = Usable()) return *unusable;
    std::string problem;
    std::optional<std::string> text = FieldsToJsonText(fields, problem);
    if (!text) return Fail(FailureKind::Refused, "cannot add to \"" + collection + "\": " + problem);
    for (int attempt = 0; attempt < kAddAttempts; ++attempt) {
        std::string id = RandomId(random_);
        Use insert(*insert_);
        insert->Blob(1, collection);
        insert->Blob(2, id);
        insert->Text(3, *text);
        int code = insert->Step();
        if (code != SQLITE_DONE) return Error(code, "cannot add to \"" + collection + "\"");
        // One changed row means the id was free and the document is in. Zero means the insert
        // finished without storing anything, so another id is drawn. This needs an insert
        // statement that passes over a taken id quietly; a constraint error would already have
        // ended Add on the line above.
        if (sqlite3_changes(db_) == 1) return id;
    }
    return Fail(FailureKind::Conflict, "no free id found in \"" + collection + "\"");
}

// The SQL text is the cache key, so each distinct text gets one Statement, which queries_ owns and
// later calls reuse. The statement is returned whether or not it compiled, so callers check
// Prepared() before using it.
Statement& SqliteDocumentDatabase::Store::QueryStatement(const DocumentQuery& query, const CoveredRead* covered) {
    if (covered != nullptr) {
        sql_ = CoveredSql(*covered);
    } else {
        QuerySql(query, sql_);
    }
    auto& statement = queries_[sql_];
    if (!statement) statement = std::make_unique<Statement>(db_, sql_);
    return *statement;
}

// Reads the rows SQL selects, checks the conditions again on the decoded fields, sorts if needed,
// and only then cuts each document down to the fields asked for. The cut comes last because
// conditions and order may need fields the caller did not request.
Result<QueryResult> SqliteDocumentDatabase::Store::Query(const DocumentQuery& query) {
    if (problem_) return *problem_;
    const std::vector<std::string> read = FieldsToRead(query);
    const CoveredRead* covered = CoveredReadFor(query, read);
    if (covered != nullptr) {
        if (auto problem = Usable()) return *problem;  // its index may be made only then
    }
    Statement& statement = QueryStatement(query, covered);
    if (!statement.Prepared()) return Error(statement.PrepareCode(), "cannot prepare a query");
    std::vector<Stored> documents;
    std::vector<std::string> unreadable;
    std::string body;
    {
        Use use(statement);
        int index = 1;
        use->Blob(index++, query.collection);
        for (const FieldEquals& condition : query.conditions) {
            // Parameter 1 is the collection, and only conditions that narrow in SQL take a number
            // after it. With three conditions of which the second does not narrow, the first is
            // bound at 2 and the third at 3. The SQL text must number its parameters the same way.
            if (NarrowsInSql(condition)) BindConditionValue(statement, index++, condition.value);
        }
        int code;
        while ((code = use->Step()) == SQLITE_ROW) {
            Stored document;
            // This is a view, into the reused buffer or the current row, so it has to be parsed
            // before the next Step().
            const std::string_view stored = covered != nullptr ? CoveredBody(*covered, *use, body) : use->Column(1);
            // One document another program made unreadable does not take the rest of the read with it.
            if (auto failure = Parse({query.collection, std::string(use->Column(0))}, stored, document, read)) {
                PostLog(LogLevel::Warning, "App: Cloud: " + failure->reason + "; it is left out of the query");
                // The id is reported although the conditions could not be checked on this
                // document, so the list may name some that would not have matched.
                unreadable.emplace_back(use->Column(0));
                continue;
            }
            // Every condition is tested here, also those SQL has already applied: the SQL only
            // cuts down the rows, and this test decides.
            const bool meets =
                std::all_of(query.conditions.begin(), query.conditions.end(),
                            [&](const FieldEquals& c) { return FieldIs(document, c.field, c.value); });
            if (meets) documents.push_back(std::move(document));
        }
        // An error part way drops the documents gathered so far; the caller gets the failure, not
        // a shortened list.
        if (code != SQLITE_DONE) return Error(code, "cannot query \"" + query.collection + "\"");
    }
    // SQL's order is the stored order for fields of one kind; anything else is put right here.
    auto before = [&query](const Stored& left, const Stored& right) {
        return CompareDocuments(left, right, query.order) < 0;
    };
    GiveEveryoneATree(documents);
    // Rows already in order cost one pass and no sort. The stable sort keeps documents that
    // compare equal in the order SQL gave them.
    if (!std::is_sorted(documents.begin(), documents.end(), before)) {
        std::stable_sort(documents.begin(), documents.end(), before);
    }
    QueryResult result;
    result.unreadable = std::move(unreadable);
    result.documents.reserve(documents.size());
    for (Stored& document : documents)
        result.documents.push_back(
            {std::move(document.id), Projected(std::move(document.fields), query.fields)});
    return result;
}

// Query's read without the list: each document goes to the sink as its row is read, so a million of
// them never live at once. The stored order is the query's for fields of one kind; a document whose
// JSON tree is kept (a number beyond 32 bits), or one out of order, sends the read through Query.
Status SqliteDocumentDatabase::Store::Stream(const DocumentQuery& query, DocumentSink& sink) {
    if (problem_) return *problem_;
    Result<bool> streamed = StreamInStoredOrder(query, sink);
    if (!streamed.Ok()) return streamed.Error();
    if (streamed.Value()) return Done{};
    // The first read may have handed over documents before it gave up, and the full list starts
    // from the beginning, so the sink is told to start over before any of them come again.
    sink.Restart();
    Result<QueryResult> sorted = Query(query);
    if (!sorted.Ok()) return sorted.Error();
    for (const Document& document : sorted.Value().documents) sink.Take(document);
    return Done{};
}

// True means the sink got every matching document in order. False means the read stopped part way
// and the sink may hold some of them, so the caller has to restart it. A failure can also come
// after documents were handed over.
Result<bool> SqliteDocumentDatabase::Store::StreamInStoredOrder(const DocumentQuery& query, DocumentSink& sink) {
    const std::vector<std::string> read = FieldsToRead(query);
    const CoveredRead* covered = CoveredReadFor(query, read);
    if (covered != nullptr) {
        if (auto problem = Usable()) return *problem;  // its index may be made only then
    }
    Statement& statement = QueryStatement(query, covered);
    if (!statement.Prepared()) return Error(statement.PrepareCode(), "cannot prepare a query");
    Use use(statement);
    int index = 1;
    use->Blob(index++, query.collection);
    for (const FieldEquals& condition : query.conditions) {
        if (NarrowsInSql(condition)) BindConditionValue(statement, index++, condition.value);
    }
    // Fields read only for the conditions or the order are not handed over.
    const bool projects = std::any_of(read.begin(), read.end(), [&query](const std::string& field) {
        // An empty read list makes this false, and documents are handed over as read. Asking for
        // "name" ordered by "score" makes it true if both are read, since "score" is not among the
        // requested fields.
        return std::find(query.fields.begin(), query.fields.end(), field) == query.fields.end();
    });
    // Two documents, the one read and the one before it, swapped rather than copied.
    Stored document, previous;
    bool first = true;
    Document handed;
    std::string body;
    int code;
    while ((code = use->Step()) == SQLITE_ROW) {
        // Parse sets a tree but does not clear one. If a row with a tree fails the conditions and
        // is skipped, the next plain row would otherwise still seem to have that tree and end the
        // streaming for nothing.
        document.tree.reset();
        const std::string_view stored = covered != nullptr ? CoveredBody(*covered, *use, body) : use->Column(1);
        // As in Query: one document another program made unreadable is left out, not the whole read.
        if (auto failure = Parse({query.collection, std::string(use->Column(0))}, stored, document, read)) {
            PostLog(LogLevel::Warning, "App: Cloud: " + failure->reason + "; it is left out of the query");
            continue;
        }
        const bool meets = std::all_of(query.conditions.begin(), query.conditions.end(),
                                       [&](const FieldEquals& c) { return FieldIs(document, c.field, c.value); });
        if (!meets) continue;
        // Comparing with the one before is enough, as all earlier ones were already found in
        // order; equal documents pass. With ascending scores 3, 5, 4 the first two are handed
        // over, then 4 compares below 5 and the read gives up.
        if (document.tree || (!first && CompareDocuments(previous, document, query.order) > 0)) return false;
        if (projects) {
            handed.id = document.id;
            handed.fields = Projected(document.fields, query.fields);
            sink.Take(handed);
        } else {
            // Lends the strings and fields to the sink without a copy, then takes them back,
            // because this document becomes previous and the next row is compared with it.
            handed.id.swap(document.id);
            handed.fields.swap(document.fields);
            sink.Take(handed);
            handed.id.swap(document.id);
            handed.fields.swap(document.fields);
        }
        std::swap(previous, document);
        first = false;
    }
    if (code != SQLITE_DONE) return Error(code, "cannot query \"" + query.collection + "\"");
    return true;
}

// For a missing document, Exists and FieldEquals fail while Missing and FieldNotTrue hold. A
// document that cannot be read returns its own failure whatever the condition, so a damaged body
// does not count as missing.
std::optional<Failure> SqliteDocumentDatabase::Store::Holds(const WriteCondition& condition) {
    std::optional<Stored> body;
    if (auto failure = Read(condition.path, body)) return failure;
    const std::string where = PathText(condition.path);
    switch (condition.kind) {
        case WriteCondition::Kind::Exists:
            if (!body) return Fail(FailureKind::Conflict, where + " does not exist");
            break;
        case WriteCondition::Kind::Missing:
            if (body) return Fail(FailureKind::Conflict, where + " exists");
            break;
        case WriteCondition::Kind::FieldEquals:
            if (!body || !FieldIs(*body, condition.field, condition.value)) {
                return Fail(FailureKind::Conflict,
                            where + " \"" + condition.field + "\" no longer holds the value expected");
            }
            break;
        case WriteCondition::Kind::FieldNotTrue:
            if (body && FieldIs(*body, condition.field, DocumentValue{true})) {
                return Fail(FailureKind::Conflict, where + " \"" + condition.field + "\" is true");
            }
            break;
    }
    return std::nullopt;
}

std::optional<Failure> SqliteDocumentDatabase::Store::Apply(const DocumentWrite& write) {
    switch (write.kind) {
        case DocumentWrite::Kind::Set:
            return WriteSet(write.path, write.fields);
        case DocumentWrite::Kind::Merge:
            return WriteMerge(write.path, write.fields);
        case DocumentWrite::Kind::Delete:
            return WriteDelete(write.path);
    }
    return std::nullopt;
}

// Runs steps between begin and commit, and rolls back when either steps or the commit fails. If
// begin itself fails there is nothing to roll back. Steps must report trouble through its return
// value, since an exception would bypass the rollback.
Status SqliteDocumentDatabase::Store::Transaction(const std::function<std::optional<Failure>()>& steps) {
    {
        Use begin(*begin_);
        int code = begin->Step();
        if (code != SQLITE_DONE) return Error(code, "cannot start a conditional write");
    }
    std::optional<Failure> failure = steps();
    if (!failure) {
        Use commit(*commit_);
        int code = commit->Step();
        if (code == SQLITE_DONE) return Done{};
        failure = Error(code, "cannot commit a conditional write");
    }
    Use rollback(*rollback_);
    // The result is not looked at: the caller should learn the failure that led here, not what
    // became of the rollback.
    rollback->Step();
    return *failure;
}

// All conditions are checked before the first write, so they see the state before this commit: a
// Missing condition on the very document being created holds. Writes follow in their given order,
// and the first failure undoes those before it.
Status SqliteDocumentDatabase::Store::Commit(const ConditionalWrite& write) {
    if (auto problem = Usable()) return *problem;
    return Transaction([&]() -> std::optional<Failure> {
        for (const WriteCondition& condition : write.conditions) {
            if (auto failure = Holds(condition)) return failure;
        }
        for (const DocumentWrite& each : write.writes) {
            if (auto failure = Apply(each)) return failure;
        }
        return std::nullopt;
    });
}

SqliteDocumentDatabase::SqliteDocumentDatabase(fs::path file, fs::path seed, MainLoop& mainLoop, Log& log,
                                               std::optional<std::uint64_t> idSeed)
    : mainLoop_(mainLoop),
      store_(std::make_unique<Store>(std::move(file), std::move(seed), mainLoop, log, idSeed)) {
    // Queued before the thread exists, so opening is the first task and each operation waits
    // behind it. It runs on the worker, which keeps the constructor from waiting for it.
    Enqueue([](Store& store) { store.Open(); });
    worker_ = std::thread([this] { Run(); });
}

// Run returns only once the queue is empty, so operations already issued still finish and post
// their answers. The main loop must therefore outlive this object.
SqliteDocumentDatabase::~SqliteDocumentDatabase() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_.notify_one();
    worker_.join();
}

// One queue and one worker keep the order of the calls: a Get issued after a Set of the same path
// sees that write.
void SqliteDocumentDatabase::Enqueue(std::function<void(Store&)> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    work_.notify_one();
}

void SqliteDocumentDatabase::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        // The whole-file check is work for idle moments. A queued task is taken before it, and
        // when stopping with an empty queue it is not started at all.
        work_.wait(lock, [this] { return stopping_ || !tasks_.empty() || store_->CheckPending(); });
        if (tasks_.empty() && stopping_) return;
        std::function<void(Store&)> task = [](Store& store) { store.CheckWholeFile(); };
        if (!tasks_.empty()) {
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // Set under the same lock that took the task off the queue, so WaitIdle cannot find an
        // empty queue while that task is still running. The lock is released for the task itself,
        // so callers can queue more without waiting for the disk.
        busy_ = true;
        lock.unlock();
        task(*store_);
        lock.lock();
        busy_ = false;
        // Only once all is done: waking a waiter after every operation would cost more than them.
        if (tasks_.empty()) idle_.notify_all();
    }
}

// Waits for tasks to finish, not for their callbacks, which still need the main loop to run. A
// whole-file check that has not begun is not waited for. Calling this from within a task would
// never return, as busy_ stays true.
void SqliteDocumentDatabase::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return tasks_.empty() && !busy_; });
}

// Goes to the store directly on the calling thread, past the queue, unlike the operations below.
std::optional<Failure> SqliteDocumentDatabase::Problem() const {
    return store_->Problem();
}

namespace {

// Hands a worker's answer to the main loop.
template <class Answer, class Done>
void PostAnswer(MainLoop& mainLoop, Done& done, Answer answer) {
    // Moves the callback out of the task, so it can be used for one answer only. The answer is
    // owned by the posted function and does not depend on the store when it runs.
    mainLoop.Post(
        [done = std::move(done), answer = std::move(answer)]() mutable { done(std::move(answer)); });
}

}  // namespace

void SqliteDocumentDatabase::Get(DocumentPath path, GetDone done) {
    // The task owns its arguments, since the call returns before it runs. Capturing this holds
    // because the destructor joins the worker before the members go away.
    Enqueue([this, path = std::move(path), done = std::move(done)](Store& store) mutable {
        PostAnswer(mainLoop_, done, store.Get(path));
    });
}

void SqliteDocumentDatabase::Set(DocumentPath path, DocumentFields fields, WriteDone done) {
    Enqueue([this, path = std::move(path), fields = std::move(fields), done = std::move(done)](
                Store& store) mutable { PostAnswer(mainLoop_, done, store.Set(path, fields)); });
}

void SqliteDocumentDatabase::Merge(DocumentPath path, DocumentFields fields, WriteDone done) {
    Enqueue([this, path = std::move(path), fields = std::move(fields), done = std::move(done)](
                Store& store) mutable { PostAnswer(mainLoop_, done, store.Merge(path, fields)); });
}

void SqliteDocumentDatabase::Add(std::string collection, DocumentFields fields, AddDone done) {
    Enqueue([this, collection = std::move(collection), fields = std::move(fields), done = std::move(done)](
                Store& store) mutable { PostAnswer(mainLoop_, done, store.Add(collection, fields)); });
}

void SqliteDocumentDatabase::Delete(DocumentPath path, WriteDone done) {
    Enqueue([this, path = std::move(path), done = std::move(done)](Store& store) mutable {
        PostAnswer(mainLoop_, done, store.Delete(path));
    });
}

void SqliteDocumentDatabase::Query(DocumentQuery query, QueryDone done) {
    Enqueue([this, query = std::move(query), done = std::move(done)](Store& store) mutable {
        PostAnswer(mainLoop_, done, store.Query(query));
    });
}

void SqliteDocumentDatabase::Stream(DocumentQuery query, std::shared_ptr<DocumentSink> sink, WriteDone done) {
    // The sink is called on the worker thread, not the main loop; only done is posted there, after
    // the last document. The shared pointer keeps the sink alive until the task is gone.
    Enqueue([this, query = std::move(query), sink = std::move(sink), done = std::move(done)](Store& store) mutable {
        PostAnswer(mainLoop_, done, store.Stream(query, *sink));
    });
}

void SqliteDocumentDatabase::Commit(ConditionalWrite write, WriteDone done) {
    Enqueue([this, write = std::move(write), done = std::move(done)](Store& store) mutable {
        PostAnswer(mainLoop_, done, store.Commit(write));
    });
}

}  // namespace vortello
