#pragma once

#include <cstdint>
#include <string>

#include "documents/document_fields.h"

namespace vortello {

// Where a document lives: its collection ("users", "scores0") and its id within it.
struct DocumentPath {
    std::string collection;
    std::string id;

    bool operator==(const DocumentPath&) const = default;
};

struct Document {
    std::string id;
    DocumentFields fields;

    bool operator==(const Document&) const = default;
};

// The field's value when the document has it with that type; null otherwise.
template <class T>
const T* FieldAs(const DocumentFields& fields, std::string_view field) {
    const auto found = fields.find(field);
    return found != fields.end() ? std::get_if<T>(&found->second) : nullptr;
}

// Stored numbers of any size read as 32-bit integers: out-of-range values saturate, fractions are
// cut toward zero, and NaN reads as 0.
std::int32_t SaturatedInt32(std::int64_t stored);
std::int32_t SaturatedInt32(std::uint64_t stored);
std::int32_t SaturatedInt32(double stored);

}  // namespace vortello
