/*
 * Turns text into document values and back for the tool. ParseValue, ParseFields and ParseSeedFile
 * first pass their text through ParseJson, then walk the tree from objects of fields down to
 * single values. Each step returns either its result or a message, and the first message met ends
 * the walk and goes up to the caller, so no partly read result gets out. FieldsJson and Printed go
 * the other way, from fields to indented JSON. No state is kept between calls.
 */
#include "strict_json.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "documents/bounded_json.h"

namespace vortello::cloudtool {

namespace {

// Held in 64 bits so that wider numbers are compared with the limits before they are narrowed.
constexpr std::int64_t kMinInt = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMaxInt = std::numeric_limits<std::int32_t>::max();

const char* const kValueKinds =
    "a document value is a text, true or false, a whole number from -2147483648 to 2147483647 or "
    "{\"$time\": \"YYYY-MM-DD HH:MM:SS\"}";

// One line of JSON for use inside messages. Bytes that are not UTF-8 are replaced, because a plain
// dump would throw and the message would be lost.
std::string Shown(const DocumentJson& json) {
    return json.dump(-1, ' ', false, DocumentJson::error_handler_t::replace);
}

Parsed<DocumentJson> ParseJson(std::string_view text) {
    BoundedJson read = ReadBoundedJson(text);
    if (!read.json) return (read.malformed ? "malformed JSON: " : "") + read.problem;
    return std::move(*read.json);
}

// Takes the JSON rather than a number, so the message can show a value too large for any integer
// type used here.
std::string OutsideInt32(const DocumentJson& json) {
    return Shown(json) + " is outside the 32-bit integers (-2147483648 to 2147483647)";
}

Parsed<DocumentValue> Integer(std::int64_t number, const DocumentJson& json) {
    if (number < kMinInt || number > kMaxInt) return OutsideInt32(json);
    return DocumentValue(static_cast<std::int32_t>(number));
}

// Accepts any spelling of a whole number: 5, 5.0 and 5e0 all give 5, while 2.5 is refused.
Parsed<DocumentValue> Number(const DocumentJson& json) {
    if (json.is_number_unsigned()) {
        const auto number = json.get<std::uint64_t>();
        // Checked before the cast to signed: 18446744073709551615 would become -1 and then pass
        // the range check.
        if (number > static_cast<std::uint64_t>(kMaxInt)) return OutsideInt32(json);
        return Integer(static_cast<std::int64_t>(number), json);
    }
    // This test is true for unsigned numbers as well, so it has to follow the unsigned branch.
    if (json.is_number_integer()) return Integer(json.get<std::int64_t>(), json);
    const double number = json.get<double>();
    if (!std::isfinite(number) || std::trunc(number) != number) return Shown(json) + " is not a whole number";
    // Compared as doubles first: converting one beyond 64 bits would be undefined.
    if (number < static_cast<double>(kMinInt) || number > static_cast<double>(kMaxInt))
        return OutsideInt32(json);
    return Integer(static_cast<std::int64_t>(number), json);
}

// An object counts as a value only when the time tag is its single key and holds a text. A tagged
// text that does not parse gets a message about the time format; other objects get the list of
// accepted kinds.
Parsed<DocumentValue> Time(const DocumentJson& json) {
    auto tag = json.find(kTimeTag);
    if (json.size() == 1 && tag != json.end() && tag->is_string()) {
        if (std::optional<Timestamp> time = ParseTimestamp(tag->get_ref<const std::string&>()))
            return DocumentValue(*time);
        return Shown(json) + " is no time: it needs \"YYYY-MM-DD HH:MM:SS\" (\".mmm\" may follow)";
    }
    return Shown(json) + " is no document value: " + kValueKinds;
}

Parsed<DocumentValue> Value(const DocumentJson& json) {
    // The DocumentValue wrapper matters: a bare std::string would land in the message half of
    // Parsed and read as a failure.
    if (json.is_string()) return DocumentValue(json.get<std::string>());
    if (json.is_boolean()) return DocumentValue(json.get<bool>());
    if (json.is_number()) return Number(json);
    if (json.is_object()) return Time(json);
    // Reached by null and by lists, which have no document type.
    return Shown(json) + " is no document value: " + kValueKinds;
}

// `where` is empty or ends in a space, since messages are joined straight onto it: 'document
// "users/7" ' gives 'document "users/7" field "coins": 2.5 is not a whole number'.
Parsed<DocumentFields> Fields(const DocumentJson& json, const std::string& where) {
    if (!json.is_object()) return (where.empty() ? "the JSON " : where) + "is not an object of fields";
    DocumentFields fields;
    for (const auto& [name, member] : json.items()) {
        Parsed<DocumentValue> value = Value(member);
        if (auto* problem = std::get_if<std::string>(&value))
            return where + "field " + Shown(DocumentJson(name)) + ": " + *problem;
        fields.emplace(name, std::get<DocumentValue>(std::move(value)));
    }
    return fields;
}

}  // namespace

Parsed<DocumentValue> ParseValue(std::string_view text) {
    Parsed<DocumentJson> json = ParseJson(text);
    if (auto* problem = std::get_if<std::string>(&json)) return *problem;
    return Value(std::get<DocumentJson>(json));
}

Parsed<DocumentFields> ParseFields(std::string_view text) {
    Parsed<DocumentJson> json = ParseJson(text);
    if (auto* problem = std::get_if<std::string>(&json)) return *problem;
    return Fields(std::get<DocumentJson>(json), "");
}

Parsed<std::vector<SeedDocument>> ParseSeedFile(std::string_view text) {
    Parsed<DocumentJson> parsed = ParseJson(text);
    if (auto* problem = std::get_if<std::string>(&parsed)) return *problem;
    const DocumentJson& seed = std::get<DocumentJson>(parsed);
    if (!seed.is_object()) return "the file is not a JSON object of collections";
    std::vector<SeedDocument> documents;
    for (const auto& [collection, members] : seed.items()) {
        // Skipped before any other check, so a note may hold any kind of JSON.
        if (collection.starts_with(kSeedNote)) continue;
        const std::string shown = Shown(DocumentJson(collection));
        if (collection.empty()) return "a collection has an empty name";
        if (!members.is_object()) return "collection " + shown + " is not a JSON object of documents";
        for (const auto& [id, object] : members.items()) {
            Parsed<DocumentFields> fields =
                Fields(object, "document " + Shown(DocumentJson(collection + "/" + id)) + " ");
            if (auto* problem = std::get_if<std::string>(&fields)) return *problem;
            documents.push_back({{collection, id}, std::get<DocumentFields>(std::move(fields))});
        }
    }
    return documents;
}

DocumentJson FieldsJson(const DocumentFields& fields) {
    // Starts as an object so that a document without fields prints as {} and not as null.
    DocumentJson object = DocumentJson::object();
    for (const auto& [name, value] : fields) object[name] = ValueToJson(value);
    return object;
}

std::string Printed(const DocumentJson& json) {
    return json.dump(4);
}

// Lets the JSON writer do the checking: its default dump throws type_error on invalid UTF-8, and
// the dumped text itself is dropped.
bool IsUtf8(std::string_view text) {
    try {
        (void)DocumentJson(std::string(text)).dump();
        return true;
    } catch (const DocumentJson::type_error&) {
        return false;
    }
}

}  // namespace vortello::cloudtool
