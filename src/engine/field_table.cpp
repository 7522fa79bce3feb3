#include "engine/field_table.h"

#include <variant>

#include "engine/component.h"

namespace vortello::engine {

namespace {

std::string NumberText(double n) {
    const FieldValue value(n);
    if (const auto whole = value.AsInteger()) return std::to_string(*whole);
    std::string text = std::to_string(n);
    while (text.back() == '0') text.pop_back();
    return text;
}

// A value lies in [min, max] when it is such a number, or a list of only such numbers. Values of other
// forms are left to the field's own setter, which refuses them.
bool WithinRange(const FieldValue& value, double min, double max) {
    if (const auto* items = std::get_if<FieldArray>(&value.value)) {
        for (const FieldValue& item : *items)
            if (!WithinRange(item, min, max)) return false;
        return true;
    }
    const auto n = value.AsNumber();
    return !n || (*n >= min && *n <= max);
}

}  // namespace

void FieldTable::Limit(const FieldCheck& check) {
    if (!check.min && !check.max) return;
    Field& field = listing_->Fields().back();
    const double min = check.min.value_or(-1.0e300);
    const double max = check.max.value_or(1.0e300);
    field.expects = (check.min ? NumberText(min) : "") + ".." + (check.max ? NumberText(max) : "");
    field.set = [set = std::move(field.set), min, max](const FieldValue& v) {
        return WithinRange(v, min, max) && set(v);
    };
}

std::vector<std::string> UnsetRequiredFields(Component& component) {
    std::vector<std::string> unset;
    FieldTable table(unset);
    component.DeclareFields(table);
    return unset;
}

}  // namespace vortello::engine
