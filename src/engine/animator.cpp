/*
 * Serves integer parameters by name from a map and publishes them, with speed and the enabled
 * state, as fields.
 */
#include "engine/animator.h"

#include "engine/field_table.h"
#include "engine/inspector.h"

namespace vortello::engine {

int Animator::GetInteger(const std::string& name) const {
    // Uses find rather than operator[], so asking for an unset name gives 0 and adds no entry.
    auto it = parameters_.find(name);
    return it == parameters_.end() ? 0 : it->second;
}

void Animator::DeclareFields(FieldTable& fields) {
    fields.AddReadOnly("enabled", [this] { return FieldValue(Enabled()); });
    fields.Add("speed", speed);
    fields.AddReadOnly("parameters", [this] {
        FieldObject values;
        for (const auto& [name, value] : parameters_) values[name] = FieldValue(value);
        return FieldValue(std::move(values));
    });
}

}  // namespace vortello::engine
