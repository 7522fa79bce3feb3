#pragma once

// The JSON form of documents, shared by the stores, the seed file and the tools; the one place in
// src/documents that uses a library beyond the standard one (nlohmann-json).

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "documents/document.h"

namespace vortello {

// A document's fields as one JSON object. Text, integers and booleans are JSON values of their own
// kind; a timestamp is {"$time": "YYYY-MM-DD HH:MM:SS.mmm"}, always that wide, so the text order of
// stored times is their time order. A reader also takes "YYYY-MM-DD HH:MM:SS" (whole seconds).
using DocumentJson = nlohmann::json;

inline constexpr std::string_view kTimeTag = "$time";

std::string FormatTimestamp(Timestamp time);
std::optional<Timestamp> ParseTimestamp(std::string_view text);

DocumentJson ValueToJson(const DocumentValue& value);
// The fields as JSON text; nullopt with the reason when they cannot be stored (text that is not
// UTF-8, a time outside the years 1 to 9999).
std::optional<std::string> FieldsToJsonText(const DocumentFields& fields, std::string& problem);

// Any stored number reads as a saturated 32-bit integer. Values of no document type (null, lists,
// other objects) are left out, each with a line in problems.
std::optional<DocumentValue> ValueFromJson(const DocumentJson& json);
DocumentFields FieldsFromJson(const DocumentJson& object, std::vector<std::string>& problems);

// The quick reader of stored documents: a flat object of ASCII texts, booleans, 32-bit integers and
// times, exactly as the writer above makes them, read without building a JSON tree. nullopt for
// anything else (non-ASCII text, other numbers, nesting, repeated names, damage); the JSON library
// reads those. What it returns is exactly what is stored, so CompareValues orders it as
// CompareStored orders the stored values. With `only`, just those fields are kept: the others are
// checked as closely and left out, and the fields kept are those a full read gives.
std::optional<DocumentFields> ReadPlainFields(std::string_view json,
                                              const std::vector<std::string>& only = {});
int CompareValues(const DocumentValue* left, const DocumentValue* right);

// Order and equality of stored values (nullptr: the field is missing), as queries define them: missing,
// boolean, number, timestamp, text; numbers by value, whatever their size.
int CompareStored(const DocumentJson* left, const DocumentJson* right);
bool StoredEquals(const DocumentJson* stored, const DocumentJson& wanted);

struct SeedDocument {
    DocumentPath path;
    DocumentFields fields;
};

// A seed file: {"collection": {"id": {"field": value, ...}, ...}, ...}, values in the JSON form above;
// top-level keys starting with "$" are notes for the operator. nullopt with the reason when the text
// is not of that form; nothing is half read.
inline constexpr std::string_view kSeedNote = "$";

std::optional<std::vector<SeedDocument>> ParseSeed(std::string_view text, std::string& problem);

}  // namespace vortello
