#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "documents/document.h"
#include "documents/document_query.h"
#include "platform/result.h"

namespace vortello {

// A document as read: whether it exists and, when it does, its fields.
struct DocumentSnapshot {
    bool exists = false;
    Document document;  // the id is set either way; fields are empty when the document is missing
};

struct QueryResult {
    std::vector<Document> documents;  // in the query's order
    std::size_t Count() const { return documents.size(); }
};

// What must still hold of the stored documents for a conditional write to apply.
struct WriteCondition {
    enum class Kind { Exists, Missing, FieldEquals, FieldNotTrue };
    Kind kind = Kind::Exists;
    DocumentPath path;
    std::string field;    // FieldEquals and FieldNotTrue only
    DocumentValue value;  // FieldEquals only: the stored value, of this type

    static WriteCondition DocumentExists(DocumentPath path) {
        return {Kind::Exists, std::move(path), {}, {}};
    }
    static WriteCondition DocumentMissing(DocumentPath path) {
        return {Kind::Missing, std::move(path), {}, {}};
    }
    static WriteCondition FieldIs(DocumentPath path, std::string field, DocumentValue value) {
        return {Kind::FieldEquals, std::move(path), std::move(field), std::move(value)};
    }
    // Holds unless the stored field is the boolean true: a missing document or field holds, as does
    // false or a value of another type. A flag that another writer may set between a read and this
    // write is checked here, whether the read found it or not.
    static WriteCondition FieldNotTrue(DocumentPath path, std::string field) {
        return {Kind::FieldNotTrue, std::move(path), std::move(field), {}};
    }
};

struct DocumentWrite {
    enum class Kind { Set, Merge, Delete };
    Kind kind = Kind::Set;
    DocumentPath path;
    DocumentFields fields;  // Set and Merge only
};

// Check-and-consume: the writes apply, all together, only while every condition holds.
struct ConditionalWrite {
    std::vector<WriteCondition> conditions = {};
    std::vector<DocumentWrite> writes = {};
};

// Takes the documents of a streamed query one by one, on the database's own thread: it may touch only
// what it owns, and the log. A whole ranking or every player record is read this way without being
// held as documents.
class DocumentSink {
public:
    virtual ~DocumentSink() = default;
    // The next document in the query's order; the reference is good for this call only.
    virtual void Take(const Document& document) = 0;
    // Drops what was taken so far: the documents come again from the first. Only when the stored
    // order turned out not to be the query's, which the database then puts right first.
    virtual void Restart() = 0;
};

// The cloud document database: collections of documents addressed by id, with field values of the
// four document types and equality queries with an order.
//
// Contract:
// - Called on the main thread only (components and their continuations).
// - Every operation returns at once and never waits on the disk or the network. Its completion runs
//   on the main loop (MainLoop), always in a later frame, never inside the call, even when the answer
//   is known at once (a database that is down). Completions of different operations may arrive in
//   any order. The caller wraps the completion for its owner (engine::ForOwner). A completion
//   may arrive after the database object is gone: operations issued are still carried out.
// - A completion gets a value, or a Failure: Offline (no database, or the connection is down),
//   Refused (the request cannot be stored, e.g. text that is not UTF-8), Conflict (a condition of a
//   conditional write no longer held), Corrupt (the stored data cannot be read) or Cancelled.
// - A write is reported done only once it is durable. A write that failed changed nothing, except
//   that an Offline answer of a remote database may leave it unknown whether the write landed; steps
//   that must happen once (check and consume) use Commit, whose conditions make a repeat harmless.
class DocumentDatabase {
public:
    using GetDone = std::function<void(Result<DocumentSnapshot>)>;
    using WriteDone = std::function<void(Status)>;
    using AddDone = std::function<void(Result<std::string>)>;  // the new document's id
    using QueryDone = std::function<void(Result<QueryResult>)>;

    virtual ~DocumentDatabase() = default;

    virtual void Get(DocumentPath path, GetDone done) = 0;
    // The document afterwards holds exactly these fields.
    virtual void Set(DocumentPath path, DocumentFields fields, WriteDone done) = 0;
    // Only these fields change; the document is created when missing.
    virtual void Merge(DocumentPath path, DocumentFields fields, WriteDone done) = 0;
    // A new document under an id the database chooses, unique in the collection.
    virtual void Add(std::string collection, DocumentFields fields, AddDone done) = 0;
    // Deleting a missing document succeeds.
    virtual void Delete(DocumentPath path, WriteDone done) = 0;
    virtual void Query(DocumentQuery query, QueryDone done) = 0;
    // The documents of `query`, in its order, handed to `sink` as they are read; `done` runs on the
    // main loop, as for any operation, once the last was handed over (or the read failed: what the
    // sink took is then to be thrown away).
    virtual void Stream(DocumentQuery query, std::shared_ptr<DocumentSink> sink, WriteDone done) = 0;
    // Checks the conditions and applies the writes as one atomic step, against every other writer of
    // the same database (other processes included); Conflict when a condition fails.
    virtual void Commit(ConditionalWrite write, WriteDone done) = 0;
};

}  // namespace vortello
