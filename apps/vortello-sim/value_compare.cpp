/*
 * Decides whether an inspected value stands in a given relation to an expected one. The cases are
 * tried in a fixed order: active flags against booleans, then numbers, then strings, then plain
 * equality. An operator without meaning for the pair gives nullopt, which the caller can tell from
 * a comparison that is simply false.
 */
#include "value_compare.h"

#include <algorithm>
#include <cmath>

namespace vortello::sim {

using engine::FieldValue;
using engine::ObjectReference;

bool IsComparisonOperator(const std::string& token) {
    return token == "==" || token == "!=" || token == "<" || token == "<=" || token == ">" || token == ">=";
}

namespace {
// Asks only < and == of T; the other operators are built from these two.
template <class T>
bool Apply(const std::string& op, const T& a, const T& b) {
    if (op == "==") return a == b;
    if (op == "!=") return !(a == b);
    if (op == "<") return a < b;
    if (op == "<=") return a < b || a == b;
    if (op == ">") return b < a;
    // Whatever is left counts as >=, so op must already be one that IsComparisonOperator accepts.
    return b < a || a == b;
}

bool IsReal(const FieldValue& v) { return std::holds_alternative<double>(v.value); }
}  // namespace

std::optional<bool> Compare(const FieldValue& actual, const std::string& op, const FieldValue& expected) {
    if (const auto* ref = std::get_if<ObjectReference>(&actual.value); ref != nullptr && expected.AsBool()) {
        if (op != "==" && op != "!=") return std::nullopt;
        return Apply(op, ref->active, *expected.AsBool());
    }
    // An object's state compares its active flag the same way.
    if (const auto* state = std::get_if<engine::FieldObject>(&actual.value); state != nullptr && expected.AsBool()) {
        const auto active = state->find("active");
        if (active == state->end() || (op != "==" && op != "!=")) return std::nullopt;
        return Compare(active->second, op, expected);
    }
    const auto a = actual.AsNumber();
    const auto b = expected.AsNumber();
    if (a && b) {
        if (IsReal(actual) || IsReal(expected)) {
            // Game values are single precision; equal within that precision counts as equal.
            const double tolerance = 1e-5 * std::max({1.0, std::fabs(*a), std::fabs(*b)});
            // For 1000 against 1000.005 the tolerance is about 0.01, so the two are equal and both
            // < and > are false.
            const bool equal = std::fabs(*a - *b) <= tolerance;
            if (op == "==") return equal;
            if (op == "!=") return !equal;
            if (op == "<") return !equal && *a < *b;
            if (op == "<=") return equal || *a < *b;
            if (op == ">") return !equal && *a > *b;
            return equal || *a > *b;
        }
        // Neither side is a double here, so the comparison is exact. It relies on AsInteger having
        // a value for such numbers.
        return Apply(op, *actual.AsInteger(), *expected.AsInteger());
    }
    const std::string* sa = actual.AsString();
    const std::string* sb = expected.AsString();
    if (sa != nullptr && sb != nullptr) return Apply(op, *sa, *sb);
    if (op == "==") return actual == expected;
    if (op == "!=") return !(actual == expected);
    return std::nullopt;
}

}  // namespace vortello::sim
