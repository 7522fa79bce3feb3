/*
 * Inspector writes and calls from code both change the choice through SetValue, so listeners are
 * called only when the new index names an existing option and differs from the current one.
 */
#include "engine/dropdown.h"

#include "engine/field_table.h"
#include "engine/inspector.h"

namespace vortello::engine {

void Dropdown::DeclareFields(FieldTable& fields) {
    fields.Add("options", options);
    fields.AddCustom("value", [this] { return FieldValue(value_); },
                     [this](const FieldValue& v) {
                         auto i = v.AsInteger();
                         if (!i) return false;
                         SetValue(static_cast<int>(*i));
                         return true;
                     });
}

void Dropdown::SetValue(int value) {
    if (value < 0 || value >= static_cast<int>(options.size()) || value == value_) return;
    value_ = value;
    // Iterates over a copy, so a listener may add or remove entries in onValueChanged while the
    // calls are running.
    const auto actions = onValueChanged;
    for (const auto& action : actions) action(value_);
}

}  // namespace vortello::engine
