/*
 * Copies a sleeping bullet template to the player's position at each use and wakes the copy, which
 * then moves by its own component.
 */
#include "flight/bullet_power.h"

#include "engine/copy_map.h"
#include "engine/game_object.h"
#include "engine/inspector.h"
#include "engine/scene.h"
#include "flight/player.h"

namespace vortello {

void BulletPower::ListFields(engine::FieldList& fields) {
    SpecialPower::ListFields(fields);
    fields.Add("bulletPrefab", bulletPrefab);
}

void BulletPower::RemapReferences(const engine::CopyMap& map) {
    map.Remap(bulletPrefab);
}

void BulletPower::UsePower() {
    // Without a template or a player the use ends before anything is created.
    if (bulletPrefab == nullptr || Player::instance == nullptr) return;
    engine::GameObject& bullet =
        World().Instantiate(*bulletPrefab, Player::instance->Object().Position(), 0.0f);
    // Templates sleep; the copy flies.
    bullet.SetActive(true);
}

}  // namespace vortello
