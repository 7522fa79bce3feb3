#pragma once

// Documents as the operator types them: JSON read strictly, so that a value the store would change
// (a number beyond 32 bits, a fraction, a malformed time) is refused instead of quietly altered.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "documents/document.h"
#include "documents/document_json.h"

namespace vortello::cloudtool {

// The value, or why the text is not one (with the position when it is no JSON at all).
template <class T>
using Parsed = std::variant<T, std::string>;

Parsed<DocumentValue> ParseValue(std::string_view text);
Parsed<DocumentFields> ParseFields(std::string_view text);
// The seed file's form: {"collection": {"id": {fields}}}; top-level "$" keys are notes. All or nothing.
Parsed<std::vector<SeedDocument>> ParseSeedFile(std::string_view text);

DocumentJson FieldsJson(const DocumentFields& fields);
// What the tool prints: indented, and refused (type_error) for text that is not UTF-8.
std::string Printed(const DocumentJson& json);

bool IsUtf8(std::string_view text);

}  // namespace vortello::cloudtool
