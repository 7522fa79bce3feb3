/*
 * Fires a shot by copying the bullet template at the craft's position and waking the copy; its own
 * components do the rest.
 */
#include "flight/bullet_power.h"

#include "engine/field_table.h"
#include "engine/game_object.h"
#include "engine/inspector.h"
#include "engine/scene.h"
#include "flight/player.h"

namespace vortello {

void BulletPower::DeclareFields(engine::FieldTable& fields) {
    SpecialPower::DeclareFields(fields);
    fields.Add("bulletPrefab", bulletPrefab, engine::Required);
}


void BulletPower::UsePower() {
    // Without a template or a craft, the use does nothing.
    if (bulletPrefab == nullptr || Player::instance == nullptr) return;
    engine::GameObject& bullet =
        World().Instantiate(*bulletPrefab, Player::instance->Object().Position(), 0.0f);
    // Templates sleep; the copy flies.
    bullet.SetActive(true);
}

}  // namespace vortello
