#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "adapters/sqlite_statement.h"
#include "documents/document.h"
#include "documents/document_json.h"
#include "documents/document_query.h"

// The SQLite store's file format (its table and indexes) and the SQL each query is given, with the
// exact check and order that follow every query.
namespace vortello::sqlite_store {

// Stored in the database header; a file with another version is not ours to read or write.
inline constexpr int kFormatVersion = 1;

// Collection and id are BLOBs, so any bytes (NUL included) are kept and compared as they are.
// Every field of the cloud's queries (schema::kIndexedFields) has an index here, written out because
// this text is the file's format. Queries pick a field's expression by name, never by pasting a
// field into the text.
inline constexpr const char* kSchema = R"(
CREATE TABLE documents (
    collection BLOB NOT NULL,
    id BLOB NOT NULL,
    body TEXT NOT NULL,
    UNIQUE (collection, id)
);
CREATE INDEX documents_android ON documents (collection, json_extract(body, '$.android'));
CREATE INDEX documents_ios ON documents (collection, json_extract(body, '$.ios'));
CREATE INDEX documents_facebook ON documents (collection, json_extract(body, '$.facebook'));
CREATE INDEX documents_apple ON documents (collection, json_extract(body, '$.appleId'));
CREATE INDEX documents_user ON documents (collection, json_extract(body, '$.user'),
    json_extract(body, '$.used'), json_extract(body, '$.date'), id);
CREATE INDEX documents_ranking ON documents (collection, json_extract(body, '$.score') DESC,
    json_extract(body, '$.date'), id);
PRAGMA user_version = 1;
)";  // user_version: kFormatVersion

// Whole rankings and the players' names are read from these alone, in order, without fetching a
// row: they carry the JSON of the fields those reads return. Made on every open when missing, so
// files made before them get them too.
inline constexpr const char* kCoveringIndexes = R"(
CREATE INDEX IF NOT EXISTS documents_ranking_read ON documents (collection,
    json_extract(body, '$.score') DESC, json_extract(body, '$.date'), id,
    body -> '$.user', body -> '$.score', body -> '$.date');
CREATE INDEX IF NOT EXISTS documents_names_read ON documents (collection, id,
    body -> '$.android', body -> '$.ios', body -> '$.user');
)";

// A read served by one of those indexes: the fields it may return and the order it has.
struct CoveredRead {
    const char* index;
    std::array<const char*, 3> fields;
    bool ranking;  // in the ranking order; otherwise by id
};

// A document as read. Most are taken by the quick reader, and their fields are exactly what is
// stored; for the others the JSON tree is kept too, since what is stored there (a number beyond 32
// bits) may differ from the fields it reads as, and conditions and order look at what is stored.
struct Stored {
    std::string id;
    DocumentFields fields;
    std::optional<DocumentJson> tree;
};

// The exact check: the stored value of `field` is `value`, of its type.
bool FieldIs(const Stored& document, const std::string& field, const DocumentValue& value);

// The exact order: below 0 when `left` comes first by the sort keys, full ties going by id.
int CompareDocuments(const Stored& left, const Stored& right, const std::vector<SortKey>& order);

// Documents of both kinds in one result compare on their trees.
void GiveEveryoneATree(std::vector<Stored>& documents);

// SQL can narrow on a condition when its field has an index expression and the value compares the
// same way there: json_extract cuts text at a NUL and gives times as object text, so those are left
// to the exact check that follows every query.
bool NarrowsInSql(const FieldEquals& condition);

// The statement text is made only of constants of the store, chosen by the query's shape. Written into
// `sql`, whose room is kept from query to query: a look-up is a few microseconds, its text a part of them.
void QuerySql(const DocumentQuery& query, std::string& sql);

// The covering index that serves a whole-collection read of these fields in this order, if any.
const CoveredRead* CoveredReadFor(const DocumentQuery& query, const std::vector<std::string>& read);

// Selects each of the index's fields as JSON, in its constant order; no text of the query is pasted.
std::string CoveredSql(const CoveredRead& covered);

// The document's JSON as the covering index carries it: the fields it has, each as stored.
std::string_view CoveredBody(const CoveredRead& covered, const Statement& row, std::string& body);

// What a query reads of each document: the fields it returns and those its conditions and order
// look at; empty (all) when it returns every field.
std::vector<std::string> FieldsToRead(const DocumentQuery& query);

// A condition's value as SQL compares it with its field's expression.
void BindConditionValue(Statement& statement, int index, const DocumentValue& value);

}  // namespace vortello::sqlite_store
