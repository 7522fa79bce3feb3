#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/inspector.h"

namespace vortello::game {

using OrderedJson = nlohmann::ordered_json;

OrderedJson ToJson(const engine::FieldValue& value);
engine::FieldValue FromJson(const OrderedJson& json);
// Parses one JSON value; nullopt when the text is not JSON.
std::optional<engine::FieldValue> ParseFieldValue(const std::string& text);
std::string ToJsonText(const engine::FieldValue& value);

}  // namespace vortello::game
