/*
 * Exposes a power's icon as a field and UsePower by name; the virtual call reaches overrides.
 */
#include "flight/special_power.h"

#include "engine/field_table.h"
#include "engine/inspector.h"

namespace vortello {

void SpecialPower::DeclareFields(engine::FieldTable& fields) {
    fields.Add("icon", icon);
}

void SpecialPower::ListMethods(engine::MethodList& methods) {
    methods.Add("UsePower", [this] { UsePower(); });
}

}  // namespace vortello
