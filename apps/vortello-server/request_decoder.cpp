/*
 * Decodes JSON request bodies into the queries, fields and conditional writes that the document
 * store takes. ReadBody comes first and settles that the text is an object with known top-level
 * keys; the other readers then pick their parts out of that object and check each nested item
 * themselves. A reader that fails returns nullopt, and those with a `problem` argument put the
 * reason there, which ServerApi sends back in a 400 answer. Results are built in locals and
 * returned only when complete, so a refused body leaves nothing half filled for the caller.
 */
#include "request_decoder.h"

#include <algorithm>

#include "documents/bounded_json.h"

namespace vortello::server {

// Refuses unknown keys instead of ignoring them: a commit with "condition" misspelled for
// "conditions" would otherwise apply with no condition at all. Keys that are absent are not
// reported here; the reader that needs one does that.
Body ReadBody(std::string_view text, std::initializer_list<const char*> keys) {
    BoundedJson read = ReadBoundedJson(text);
    if (!read.json) return {std::nullopt, "malformed JSON: " + read.problem};
    if (!read.json->is_object()) return {std::nullopt, "the body must be a JSON object"};
    for (const auto& [key, value] : read.json->items()) {
        // Compares contents, as `key` is a std::string; the known keys are plain pointers.
        if (std::find_if(keys.begin(), keys.end(), [&](const char* known) { return key == known; }) == keys.end()) {
            return {std::nullopt, "unknown field \"" + key + "\""};
        }
    }
    return {std::move(read.json), ""};
}

// An absent key and a value of another type both give nullopt. An empty text is returned as it is,
// so callers that need one with content check that themselves.
std::optional<std::string> TextAt(const DocumentJson& json, const char* key) {
    const auto found = json.find(key);
    if (found == json.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

std::optional<int> NumberAt(const DocumentJson& json, const char* key, int least, int most, std::optional<int> fallback) {
    const auto found = json.find(key);
    if (found == json.end()) return fallback;
    // A number written with a fraction part, such as 5.0, is stored as floating point and is
    // refused here, even when it is whole.
    if (!found->is_number_integer()) return std::nullopt;
    if (found->is_number_unsigned()) {
        const auto value = found->get<std::uint64_t>();
        // Compared in 64 bits before narrowing: with a range of 0 to 100, 4294967301 would shrink
        // to 5 as a 32-bit int and be accepted.
        if (value > static_cast<std::uint64_t>(most)) return std::nullopt;
        return static_cast<int>(value) >= least ? std::optional<int>(static_cast<int>(value)) : std::nullopt;
    }
    const auto value = found->get<std::int64_t>();
    if (value < least || value > most) return std::nullopt;
    return static_cast<int>(value);
}

std::optional<DocumentFields> FieldsOf(const DocumentJson& json, std::string& problem) {
    if (!json.is_object()) {
        problem = "\"fields\" must be a JSON object";
        return std::nullopt;
    }
    std::vector<std::string> problems;
    DocumentFields fields = FieldsFromJson(json, problems);
    if (!problems.empty()) {
        // One bad value refuses the whole object, and only the first of the collected reasons is
        // passed on.
        problem = problems.front();
        return std::nullopt;
    }
    return fields;
}

namespace {

// Appends to the query as it goes, so after false the query is partly filled and QueryOf drops it.
bool ReadConditions(const DocumentJson& conditions, DocumentQuery& query) {
    for (const DocumentJson& condition : conditions) {
        const std::optional<std::string> field = condition.is_object() ? TextAt(condition, "field") : std::nullopt;
        std::optional<DocumentValue> value =
            field && condition.contains("value") ? ValueFromJson(condition.at("value")) : std::nullopt;
        // Both keys have been found by now, so a size of 2 proves there is no third one.
        if (!value || condition.size() != 2) return false;
        query.conditions.push_back({*field, std::move(*value)});
    }
    return true;
}

// Keeps the order of the list, which decides which key sorts first. The direction has no default:
// a key without "asc" or "desc" is refused.
bool ReadOrder(const DocumentJson& order, DocumentQuery& query) {
    for (const DocumentJson& key : order) {
        const std::optional<std::string> field = key.is_object() ? TextAt(key, "field") : std::nullopt;
        const std::optional<std::string> direction = key.is_object() ? TextAt(key, "direction") : std::nullopt;
        if (!field || !direction || (*direction != "asc" && *direction != "desc") || key.size() != 2) return false;
        query.order.push_back({*field, *direction == "desc" ? SortDirection::Descending : SortDirection::Ascending});
    }
    return true;
}

}  // namespace

std::optional<DocumentQuery> QueryOf(const DocumentJson& json, std::string& problem) {
    DocumentQuery query;
    const std::optional<std::string> collection = TextAt(json, "collection");
    if (!collection) {
        problem = "\"collection\" must be a text";
        return std::nullopt;
    }
    query.collection = *collection;
    // Stands in for each absent list, so the loops below simply run zero times. The references
    // bind to it or to the body without copying, so it has to live as long as they do. A key
    // present with null is not a list and is refused.
    const DocumentJson none = DocumentJson::array();
    const DocumentJson& conditions = json.contains("conditions") ? json.at("conditions") : none;
    const DocumentJson& order = json.contains("order") ? json.at("order") : none;
    const DocumentJson& fields = json.contains("fields") ? json.at("fields") : none;
    if (!conditions.is_array() || !order.is_array() || !fields.is_array()) {
        problem = "\"conditions\", \"order\" and \"fields\" must be lists";
        return std::nullopt;
    }
    if (!ReadConditions(conditions, query)) {
        problem = "a condition is {\"field\": text, \"value\": value}";
        return std::nullopt;
    }
    if (!ReadOrder(order, query)) {
        problem = "an order key is {\"field\": text, \"direction\": \"asc\" or \"desc\"}";
        return std::nullopt;
    }
    for (const DocumentJson& field : fields) {
        if (!field.is_string()) {
            problem = "\"fields\" must be a list of texts";
            return std::nullopt;
        }
        query.fields.push_back(field.get<std::string>());
    }
    return query;
}

namespace {

// The commit message in CommitOf spells this number out, so the two have to change together.
constexpr std::size_t kMostCommitParts = 64;
// Counted in bytes, so a name with letters outside ASCII reaches it with fewer characters.
constexpr std::size_t kMostPathPart = 128;

std::optional<DocumentPath> PathIn(const DocumentJson& item) {
    const std::optional<std::string> collection = TextAt(item, "collection");
    const std::optional<std::string> id = TextAt(item, "id");
    // A slash is refused because it separates collection and id in a path; the document routes
    // likewise match each part as text without one.
    const auto fits = [](const std::optional<std::string>& part) {
        return part && !part->empty() && part->size() <= kMostPathPart && part->find('/') == std::string::npos;
    };
    if (!fits(collection) || !fits(id)) return std::nullopt;
    return DocumentPath{*collection, *id};
}

// Says only that nothing unexpected is there; an empty object passes. The callers pair it with a
// size check to prove that the needed keys are present.
bool OnlyKeys(const DocumentJson& item, std::initializer_list<const char*> keys) {
    for (const auto& [key, value] : item.items()) {
        if (std::find_if(keys.begin(), keys.end(), [&](const char* known) { return key == known; }) == keys.end()) {
            return false;
        }
    }
    return true;
}

// The allowed keys and the size together fix the exact shape. Kind, collection and id make 3,
// "field" makes 4 and "value" makes 5. An "exists" condition that also carries a "field" has size
// 4, matches no branch and is refused.
std::optional<WriteCondition> ConditionIn(const DocumentJson& item) {
    if (!item.is_object() || !OnlyKeys(item, {"kind", "collection", "id", "field", "value"})) return std::nullopt;
    const std::optional<std::string> kind = TextAt(item, "kind");
    std::optional<DocumentPath> path = PathIn(item);
    if (!kind || !path) return std::nullopt;
    const std::optional<std::string> field = TextAt(item, "field");
    const bool named = field && !field->empty();
    if (*kind == "exists" && item.size() == 3) return WriteCondition::DocumentExists(std::move(*path));
    if (*kind == "missing" && item.size() == 3) return WriteCondition::DocumentMissing(std::move(*path));
    if (*kind == "fieldNotTrue" && named && item.size() == 4) return WriteCondition::FieldNotTrue(std::move(*path), *field);
    if (*kind == "fieldEquals" && named && item.size() == 5) {
        // With five allowed keys and a size of 5, "value" is certain to be there, so at() cannot
        // throw. A value of no document type falls through to the refusal below.
        std::optional<DocumentValue> value = ValueFromJson(item.at("value"));
        if (value) return WriteCondition::FieldIs(std::move(*path), *field, std::move(*value));
    }
    return std::nullopt;
}

// `problem` is filled only when the fields themselves are bad. For a wrong shape it stays empty,
// which tells CommitOf to describe the form of a write instead.
std::optional<DocumentWrite> WriteIn(const DocumentJson& item, std::string& problem) {
    if (!item.is_object() || !OnlyKeys(item, {"kind", "collection", "id", "fields"})) return std::nullopt;
    const std::optional<std::string> kind = TextAt(item, "kind");
    std::optional<DocumentPath> path = PathIn(item);
    if (!kind || !path) return std::nullopt;
    // A size of 3 means a delete that carries "fields" is refused rather than having them ignored.
    if (*kind == "delete" && item.size() == 3) return DocumentWrite{DocumentWrite::Kind::Delete, std::move(*path), {}};
    // Past this line the kind is "set" or "merge" and the fourth key must be "fields", which the
    // at() below relies on.
    if ((*kind != "set" && *kind != "merge") || item.size() != 4) return std::nullopt;
    std::optional<DocumentFields> fields = FieldsOf(item.at("fields"), problem);
    if (!fields) return std::nullopt;
    return DocumentWrite{*kind == "set" ? DocumentWrite::Kind::Set : DocumentWrite::Kind::Merge, std::move(*path),
                         std::move(*fields)};
}

}  // namespace

std::optional<ConditionalWrite> CommitOf(const DocumentJson& json, std::string& problem) {
    const DocumentJson none = DocumentJson::array();
    const DocumentJson& conditions = json.contains("conditions") ? json.at("conditions") : none;
    const DocumentJson& writes = json.contains("writes") ? json.at("writes") : none;
    if (!conditions.is_array() || !writes.is_array()) {
        problem = "\"conditions\" and \"writes\" must be lists";
        return std::nullopt;
    }
    // Checked before any item is decoded, so an oversized commit costs no further work. Conditions
    // may be absent, but a commit without writes is refused, whether "writes" is missing or empty.
    if (writes.empty() || writes.size() > kMostCommitParts || conditions.size() > kMostCommitParts) {
        problem = "a commit holds 1 to 64 writes and at most 64 conditions";
        return std::nullopt;
    }
    ConditionalWrite commit;
    for (const DocumentJson& item : conditions) {
        std::optional<WriteCondition> condition = ConditionIn(item);
        if (!condition) {
            problem = "a condition is {\"kind\", \"collection\", \"id\"} with \"field\" (and \"value\") as its kind needs";
            return std::nullopt;
        }
        commit.conditions.push_back(std::move(*condition));
    }
    for (const DocumentJson& item : writes) {
        // Fresh for each write, so being empty after a failure means that this write had the wrong
        // shape.
        std::string fieldsProblem;
        std::optional<DocumentWrite> write = WriteIn(item, fieldsProblem);
        if (!write) {
            problem = fieldsProblem.empty() ? "a write is {\"kind\": \"set\"|\"merge\"|\"delete\", \"collection\", \"id\", \"fields\"}"
                                            : fieldsProblem;
            return std::nullopt;
        }
        commit.writes.push_back(std::move(*write));
    }
    return commit;
}

}  // namespace vortello::server
