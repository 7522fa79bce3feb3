#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace vortello {

// A stored date and time: the device's local time at the moment of a write, to the millisecond.
using Timestamp = std::chrono::local_time<std::chrono::milliseconds>;

// A field value of a cloud document: text, a 32-bit integer, a boolean or a timestamp.
using DocumentValue = std::variant<std::string, std::int32_t, bool, Timestamp>;

using DocumentFields = std::map<std::string, DocumentValue>;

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
const T* FieldAs(const DocumentFields& fields, const std::string& field) {
    const auto found = fields.find(field);
    return found != fields.end() ? std::get_if<T>(&found->second) : nullptr;
}

// Stored numbers of any size read as 32-bit integers: out-of-range values saturate, fractions are
// cut toward zero, and NaN reads as 0.
std::int32_t SaturatedInt32(std::int64_t stored);
std::int32_t SaturatedInt32(std::uint64_t stored);
std::int32_t SaturatedInt32(double stored);

}  // namespace vortello
