#include "game/field_json.h"

#include <limits>

namespace vortello::game {

using engine::FieldArray;
using engine::FieldObject;
using engine::FieldValue;
using engine::ObjectReference;

OrderedJson ToJson(const FieldValue& value) {
    struct Visitor {
        OrderedJson operator()(std::monostate) const { return nullptr; }
        OrderedJson operator()(bool b) const { return b; }
        OrderedJson operator()(std::int64_t i) const { return i; }
        OrderedJson operator()(double d) const { return d; }
        OrderedJson operator()(const std::string& s) const { return s; }
        OrderedJson operator()(const ObjectReference& r) const {
            OrderedJson j = OrderedJson::object();
            j["path"] = r.path;
            j["active"] = r.active;
            return j;
        }
        OrderedJson operator()(const FieldArray& a) const {
            OrderedJson j = OrderedJson::array();
            for (const FieldValue& item : a) j.push_back(ToJson(item));
            return j;
        }
        OrderedJson operator()(const FieldObject& o) const {
            OrderedJson j = OrderedJson::object();
            for (const auto& [key, item] : o) j[key] = ToJson(item);
            return j;
        }
    };
    return std::visit(Visitor{}, value.value);
}

namespace {

// Deep enough for any value a script or a tool writes; shallow enough that reading it back cannot
// run out of stack.
constexpr int kMaxNesting = 64;

bool NestsWithin(const OrderedJson& json, int levels) {
    if (!json.is_structured()) return true;
    if (levels == 0) return false;
    for (const auto& item : json)
        if (!NestsWithin(item, levels - 1)) return false;
    return true;
}

}  // namespace

FieldValue FromJson(const OrderedJson& json) {
    if (json.is_boolean()) return FieldValue(json.get<bool>());
    // Whole numbers past the signed range keep their size as reals rather than wrapping.
    if (json.is_number_unsigned() && json.get<std::uint64_t>() > std::numeric_limits<std::int64_t>::max())
        return FieldValue(json.get<double>());
    if (json.is_number_integer()) return FieldValue(json.get<std::int64_t>());
    if (json.is_number()) return FieldValue(json.get<double>());
    if (json.is_string()) return FieldValue(json.get<std::string>());
    if (json.is_array()) {
        FieldArray items;
        for (const auto& item : json) items.push_back(FromJson(item));
        return FieldValue(std::move(items));
    }
    if (json.is_object()) {
        if (json.size() == 2 && json.contains("path") && json.contains("active") && json["path"].is_string() &&
            json["active"].is_boolean())
            return FieldValue(ObjectReference{json["path"].get<std::string>(), json["active"].get<bool>()});
        FieldObject fields;
        for (const auto& [key, item] : json.items()) fields[key] = FromJson(item);
        return FieldValue(std::move(fields));
    }
    return FieldValue();
}

std::optional<FieldValue> ParseFieldValue(const std::string& text) {
    // The reader takes a NUL for the end of the text; JSON has no place for one.
    if (text.find('\0') != std::string::npos) return std::nullopt;
    OrderedJson parsed = OrderedJson::parse(text, nullptr, false);
    if (parsed.is_discarded() || !NestsWithin(parsed, kMaxNesting)) return std::nullopt;
    return FromJson(parsed);
}

std::string ToJsonText(const FieldValue& value) {
    return DumpJson(ToJson(value));
}

std::string DumpJson(const OrderedJson& json) {
    // Game texts may hold broken UTF-8 (a name cut short, bytes from a save); they show with
    // replacement characters rather than stopping the output.
    return json.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

}  // namespace vortello::game
