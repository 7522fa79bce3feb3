/*
 * Turns the avatar category of the shop catalogue into flyable craft objects, returned in
 * catalogue order. Each gets its picture, collider and body, a child object carrying its special
 * power, and a Player that receives the catalogue's numbers and a pointer to that power. The
 * shooting crafts share one bullet template, built once before the loop.
 */
#include "game/crafts.h"

#include "engine/animator.h"
#include "engine/collider.h"
#include "engine/rigidbody.h"
#include "engine/sprite_renderer.h"
#include "flight/bullet_power.h"
#include "flight/ghost_power.h"
#include "flight/player.h"
#include "game/power_templates.h"
#include "progress/configuration.h"

namespace vortello::game {

namespace {

// The one craft that fades through walls; every other craft shoots.
bool CarriesGhostPower(const ShopElementInterface& craft) {
    // An exact match on the catalogue id: if the entry is renamed, the craft silently becomes a
    // shooter.
    return craft.id == "Ghost";
}

}  // namespace

std::vector<engine::GameObject*> BuildCrafts(GameParts& parts) {
    engine::Scene& scene = *parts.scene;
    engine::GameObject& bulletTemplate = BuildBulletTemplate(parts);
    engine::GameObject& holder = scene.CreateObject("Players", parts.game);

    std::vector<engine::GameObject*> crafts;
    // `at` throws when the catalogue has no avatar category, so the configuration must hold one,
    // even if empty.
    const auto& catalogue = Configuration::shopList().at(Configuration::SHOP_CATEGORY_AVATARS).elements;
    for (const ShopElementInterface& element : catalogue) {
        engine::GameObject& craft = scene.CreateObject(element.id, &holder);
        craft.SetTag("Plane");
        craft.SetPosition(engine::Vector3{kCraftStartX, 0.0f, 0.0f});
        auto& renderer = craft.AddComponent<engine::SpriteRenderer>();
        // The id is also the picture's file name, here and for the "_Dead" picture below, so a new
        // catalogue entry needs both pictures under its id.
        renderer.sprite = "Graphics/Game/Planes/" + element.id;
        renderer.size = {1.2f, 0.8f};
        renderer.sortingOrder = 10;
        craft.AddComponent<engine::BoxCollider>().size = {1.0f, 0.7f};
        auto& body = craft.AddComponent<engine::Rigidbody>();
        body.gravityScale = 0.0f;
        craft.AddComponent<engine::Animator>();

        engine::GameObject& powerHolder = scene.CreateObject("SpecialPower", &craft);
        // Both branches below set this, so the Player never receives a null power.
        SpecialPower* power = nullptr;
        if (CarriesGhostPower(element)) {
            auto& ghost = powerHolder.AddComponent<GhostPower>();
            ghost.icon = "Graphics/Game/Powers/Ghost";
            power = &ghost;
        } else {
            auto& bullet = powerHolder.AddComponent<BulletPower>();
            bullet.icon = "Graphics/Game/Powers/Bullet";
            bullet.bulletPrefab = &bulletTemplate;
            power = &bullet;
        }

        auto& player = craft.AddComponent<Player>(parts.services);
        player.aliveImage = "Graphics/Game/Planes/" + element.id;
        player.deadImage = "Graphics/Game/Planes/" + element.id + "_Dead";
        player.moneyMultiplier = element.coinMultiplier;
        // The catalogue gives speed in percent: 125 becomes 1.25. Dividing by a float keeps the
        // fraction, which whole-number division would cut to 1.
        player.speedMultiplier = static_cast<float>(element.speed) / 100.0f;
        player.specialPowerNumber = static_cast<float>(element.power);
        player.specialPowerObject = power;
        // Switched off only after the components are added and the Player's fields are filled.
        craft.SetActive(false);
        crafts.push_back(&craft);
    }
    return crafts;
}

}  // namespace vortello::game
