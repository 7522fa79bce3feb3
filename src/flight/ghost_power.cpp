#include "flight/ghost_power.h"

#include "engine/inspector.h"

namespace vortello {

void GhostPower::ListFields(engine::FieldList& fields) {
    SpecialPower::ListFields(fields);
    fields.Add("duration", duration);
    fields.Add("flickerStartTime", flickerStartTime);
    fields.Add("timeRemaining", timeRemaining);
    fields.Add("isActive", isActive);
}

}  // namespace vortello
