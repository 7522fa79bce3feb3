#include "flight/bullet_power.h"

#include "engine/inspector.h"

namespace vortello {

void BulletPower::ListFields(engine::FieldList& fields) {
    SpecialPower::ListFields(fields);
    fields.Add("bulletPrefab", bulletPrefab);
}

}  // namespace vortello
