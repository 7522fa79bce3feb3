/*
 * Lists the icon and UsePower by name; the call is virtual, so a derived power's override runs.
 */
#include "flight/special_power.h"

#include "engine/inspector.h"

namespace vortello {

void SpecialPower::ListFields(engine::FieldList& fields) {
    fields.Add("icon", icon);
}

void SpecialPower::ListMethods(engine::MethodList& methods) {
    methods.Add("UsePower", [this] { UsePower(); });
}

}  // namespace vortello
