#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "documents/document_json.h"
#include "platform/document_database.h"

namespace vortello::server {

// What a request body holds, read from untrusted text: a JSON object of known keys only, nested no
// deeper than documents need. Every reader names the first problem it met, for the 400 answer.
struct Body {
    std::optional<DocumentJson> json;
    std::string problem;
};

Body ReadBody(std::string_view text, std::initializer_list<const char*> keys);

std::optional<std::string> TextAt(const DocumentJson& json, const char* key);
// A whole number in [least, most] at `key`; `fallback` when the key is absent, nullopt when it is
// of another type or out of range.
std::optional<int> NumberAt(const DocumentJson& json, const char* key, int least, int most, std::optional<int> fallback);

// Document fields; nullopt with the reason when any value is of no document type.
std::optional<DocumentFields> FieldsOf(const DocumentJson& json, std::string& problem);

// A query body {"collection", "conditions", "order", "fields"}.
std::optional<DocumentQuery> QueryOf(const DocumentJson& json, std::string& problem);

// A conditional write body {"conditions": [{"kind": "exists"|"missing"|"fieldEquals"|"fieldNotTrue",
// "collection", "id", "field"?, "value"?}], "writes": [{"kind": "set"|"merge"|"delete", "collection",
// "id", "fields"?}]}.
std::optional<ConditionalWrite> CommitOf(const DocumentJson& json, std::string& problem);

}  // namespace vortello::server
