#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/inspector.h"

namespace vortello::game {

using OrderedJson = nlohmann::ordered_json;

OrderedJson ToJson(const engine::FieldValue& value);
engine::FieldValue FromJson(const OrderedJson& json);
// Parses one JSON value; nullopt when the text is not JSON or nests deeper than 64 levels. Safe on
// any bytes: the value reader of scripts and tools.
std::optional<engine::FieldValue> ParseFieldValue(const std::string& text);
std::string ToJsonText(const engine::FieldValue& value);
// One line of JSON; invalid UTF-8 in strings shows as replacement characters.
std::string DumpJson(const OrderedJson& json);

}  // namespace vortello::game
