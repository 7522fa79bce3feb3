#include "flight/special_power.h"

#include "engine/inspector.h"

namespace vortello {

void SpecialPower::ListFields(engine::FieldList& fields) {
    fields.Add("icon", icon);
}

}  // namespace vortello
