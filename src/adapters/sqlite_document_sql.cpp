/*
 * Turns a document query into SQL that filters and sorts as far as the indexes allow, and supplies
 * the exact comparisons for the rest. QuerySql writes the general look-up, whose condition
 * placeholders BindConditionValue fills. CoveredReadFor, CoveredSql and CoveredBody form a second
 * path that reads an index alone and rebuilds JSON from its columns. Results holding both kinds of
 * document go through GiveEveryoneATree before CompareDocuments sorts them. The tables shared here
 * are constant, so pointers into them stay valid.
 */
#include "adapters/sqlite_document_sql.h"

#include <algorithm>
#include <variant>

#include "documents/cloud_schema.h"

namespace vortello::sqlite_store {

namespace {

// The index names must match kCoveringIndexes: CoveredSql puts them after INDEXED BY, and SQLite
// refuses to prepare a statement naming an index that does not exist.
constexpr std::array<CoveredRead, 2> kCoveredReads{{
    {"documents_ranking_read", schema::kRankingReadFields, true},
    {"documents_names_read", schema::kNamesReadFields, false},
}};

// The expression SQL compares and sorts a field by, for the fields the schema's queries use: each
// has an index above. A query on any other field is answered by the exact check alone.
struct IndexedField {
    std::string name;
    std::string expression;
};

// SQLite uses an expression index only when the query repeats its expression, so this text must
// agree with kSchema: "score" gives json_extract(body, '$.score').
const std::vector<IndexedField>& IndexedFields() {
    static const std::vector<IndexedField> fields = [] {
        std::vector<IndexedField> made;
        for (const char* name : schema::kIndexedFields)
            made.push_back({name, "json_extract(body, '$." + std::string(name) + "')"});
        return made;
    }();
    return fields;
}

const IndexedField* FindIndexed(const std::string& field) {
    for (const IndexedField& indexed : IndexedFields()) {
        if (indexed.name == field) return &indexed;
    }
    return nullptr;
}

const DocumentJson* FieldOf(const DocumentJson& tree, const std::string& field) {
    auto found = tree.find(field);
    return found == tree.end() ? nullptr : &*found;
}

const DocumentValue* FieldOf(const DocumentFields& fields, const std::string& field) {
    auto found = fields.find(field);
    return found == fields.end() ? nullptr : &found->second;
}

// Trees are compared only when both sides have one. Mixing the two comparisons within one sort
// could give an inconsistent order.
int CompareField(const Stored& left, const Stored& right, const std::string& field) {
    if (left.tree && right.tree)
        return CompareStored(FieldOf(*left.tree, field), FieldOf(*right.tree, field));
    return CompareValues(FieldOf(left.fields, field), FieldOf(right.fields, field));
}

bool OrdersInSql(const std::vector<SortKey>& order) {
    return std::all_of(order.begin(), order.end(),
                       [](const SortKey& key) { return FindIndexed(key.field) != nullptr; });
}

// The sort keys' expressions, then the id that breaks full ties.
void AppendOrderSql(const std::vector<SortKey>& order, std::string& sql) {
    // Call only after OrdersInSql has accepted the keys, since the look-up is dereferenced
    // unchecked. Score descending, then date ascending, gives the two expressions as "... DESC,
    // ..., id".
    for (const SortKey& key : order) {
        sql.append(FindIndexed(key.field)->expression)
            .append(key.direction == SortDirection::Descending ? " DESC, " : ", ");
    }
    sql.append("id");
}

bool IsRankingOrder(const std::vector<SortKey>& order) {
    const std::vector<SortKey> ranking = schema::RankingOrder();
    // Passing both ends makes the lengths count too, so an order that merely begins like the
    // ranking does not match.
    return std::equal(
        order.begin(), order.end(), ranking.begin(), ranking.end(),
        [](const SortKey& a, const SortKey& b) { return a.field == b.field && a.direction == b.direction; });
}

}  // namespace

bool FieldIs(const Stored& document, const std::string& field, const DocumentValue& value) {
    if (document.tree) return StoredEquals(FieldOf(*document.tree, field), ValueToJson(value));
    const DocumentValue* stored = FieldOf(document.fields, field);
    // Equality includes the type held: integer 1 does not match true, although both are bound to
    // SQL as 1. An absent field never matches.
    return stored != nullptr && *stored == value;
}

int CompareDocuments(const Stored& left, const Stored& right, const std::vector<SortKey>& order) {
    for (const SortKey& key : order) {
        int compared = CompareField(left, right, key.field);
        if (compared != 0) return key.direction == SortDirection::Ascending ? compared : -compared;
    }
    return left.id.compare(right.id);
}

void GiveEveryoneATree(std::vector<Stored>& documents) {
    const bool mixed =
        std::any_of(documents.begin(), documents.end(), [](const Stored& d) { return d.tree.has_value(); });
    if (!mixed) return;
    for (Stored& document : documents) {
        if (document.tree) continue;
        document.tree = DocumentJson::object();
        for (const auto& [name, value] : document.fields) (*document.tree)[name] = ValueToJson(value);
    }
}

bool NarrowsInSql(const FieldEquals& condition) {
    if (FindIndexed(condition.field) == nullptr || std::holds_alternative<Timestamp>(condition.value)) {
        return false;
    }
    const std::string* text = std::get_if<std::string>(&condition.value);
    return text == nullptr || text->find('\0') == std::string::npos;
}

// The collection is placeholder 1, and the conditions NarrowsInSql accepts follow in query order.
// Whoever binds must skip the same conditions, or later values land on the wrong placeholders.
void QuerySql(const DocumentQuery& query, std::string& sql) {
    sql = "SELECT id, body FROM documents WHERE collection = ?";
    bool narrowed = false;
    for (const FieldEquals& condition : query.conditions) {
        if (!NarrowsInSql(condition)) continue;
        sql.append(" AND ").append(FindIndexed(condition.field)->expression).append(" = ?");
        narrowed = true;
    }
    // A look-up without sort keys takes its own index and leaves the few rows it finds to be put in
    // id order afterwards: "ORDER BY id" would draw the planner away from that index.
    if (query.order.empty()) {
        if (!narrowed) sql.append(" ORDER BY id");
        return;
    }
    // One key without an index expression drops the whole ORDER BY, so the rows then come in no
    // promised order and must be sorted by CompareDocuments.
    if (!OrdersInSql(query.order)) return;
    sql.append(" ORDER BY ");
    AppendOrderSql(query.order, sql);
}

const CoveredRead* CoveredReadFor(const DocumentQuery& query, const std::vector<std::string>& read) {
    // An empty field list means whole documents, which these indexes do not carry, and CoveredSql
    // has no placeholder for a condition.
    if (query.fields.empty() || !query.conditions.empty()) return nullptr;
    for (const CoveredRead& covered : kCoveredReads) {
        if (covered.ranking ? !IsRankingOrder(query.order) : !query.order.empty()) continue;
        const bool all = std::all_of(read.begin(), read.end(), [&covered](const std::string& field) {
            return std::find(covered.fields.begin(), covered.fields.end(), field) != covered.fields.end();
        });
        if (all) return &covered;
    }
    return nullptr;
}

std::string CoveredSql(const CoveredRead& covered) {
    std::string sql = "SELECT id";
    // The -> operator yields JSON text, with strings still quoted, so CoveredBody can splice the
    // columns in unchanged.
    for (const std::string_view field : covered.fields) sql += ", body -> '$." + std::string(field) + "'";
    sql += " FROM documents INDEXED BY " + std::string(covered.index) + " WHERE collection = ? ORDER BY ";
    if (covered.ranking) {
        AppendOrderSql(schema::RankingOrder(), sql);
    } else {
        sql.append("id");
    }
    return sql;
}

std::string_view CoveredBody(const CoveredRead& covered, const Statement& row, std::string& body) {
    body = "{";
    // Column 0 is the id. The number advances even past a NULL, keeping fields and columns in
    // step: with no user and a score of 5, the body begins {"score":5. The returned view points
    // into `body` and lasts only until that changes.
    int column = 1;
    for (const std::string_view field : covered.fields) {
        const int at = column++;
        // SQL NULL means the field is absent; a stored JSON null arrives as the text null and is
        // kept.
        if (row.IsNull(at)) continue;
        if (body.size() > 1) body += ',';
        body += '"';
        body += field;
        body += "\":";
        body += row.Column(at);
    }
    body += '}';
    return body;
}

std::vector<std::string> FieldsToRead(const DocumentQuery& query) {
    // Returning before the conditions and keys are added matters: a list of those alone would no
    // longer mean all fields.
    if (query.fields.empty()) return {};
    std::vector<std::string> read = query.fields;
    for (const FieldEquals& condition : query.conditions) read.push_back(condition.field);
    for (const SortKey& key : query.order) read.push_back(key.field);
    return read;
}

void BindConditionValue(Statement& statement, int index, const DocumentValue& value) {
    if (const std::string* text = std::get_if<std::string>(&value)) {
        statement.Text(index, *text);
    } else if (const std::int32_t* number = std::get_if<std::int32_t>(&value)) {
        statement.Int(index, *number);
    } else {
        // json_extract gives JSON booleans as 1 and 0. Times must not get here, as std::get would
        // throw; NarrowsInSql turns them away.
        statement.Int(index, std::get<bool>(value) ? 1 : 0);
    }
}

}  // namespace vortello::sqlite_store
