#pragma once

#include <optional>
#include <string>

#include "engine/inspector.h"

namespace vortello::sim {

// Compares an inspected value with an expected one for `expect`. Object references and object states
// compare their active flag against true/false; reals compare with a small tolerance. nullopt: the operator does
// not apply to these values.
std::optional<bool> Compare(const engine::FieldValue& actual, const std::string& op,
                            const engine::FieldValue& expected);
bool IsComparisonOperator(const std::string& token);

}  // namespace vortello::sim
