/*
 * Builds switched-off template objects for the bullet and the gift, and completes the wall
 * generator's gem template. Templates are kept under a "Templates" child of the game or menu root,
 * made the first time it is asked for. The bullet is returned to the caller, while the gift and
 * its canvas are handed on through pointers in the spawner and the main menu.
 */
#include "game/power_templates.h"

#include "engine/animator.h"
#include "engine/collider.h"
#include "engine/sprite_renderer.h"
#include "flight/bullet_prefab.h"
#include "flight/click_to_collect.h"
#include "flight/gem.h"
#include "flight/gift_spawner.h"
#include "flight/wall_manager.h"
#include "game/ui_factory.h"
#include "menus/main_menu.h"

namespace vortello::game {

namespace {

// Looks the holder up before creating it, so builders that pass the same root share one. The game
// and menu roots each get their own.
engine::GameObject& TemplatesHolder(GameParts& parts, engine::GameObject& root) {
    if (engine::GameObject* holder = root.FindChild("Templates")) return *holder;
    return parts.scene->CreateObject("Templates", &root);
}

}  // namespace

engine::GameObject& BuildBulletTemplate(GameParts& parts) {
    engine::GameObject& bullet = parts.scene->CreateObject("Bullet", &TemplatesHolder(parts, *parts.game));
    bullet.SetTag("Power");
    auto& renderer = bullet.AddComponent<engine::SpriteRenderer>();
    renderer.sprite = "Graphics/Game/Powers/Bullet";
    renderer.size = {0.4f, 0.2f};
    renderer.sortingOrder = 8;
    // The trigger box has the sprite's size, 0.4 × 0.2, so the hit area matches the picture;
    // change both together.
    auto& trigger = bullet.AddComponent<engine::BoxCollider>();
    trigger.isTrigger = true;
    trigger.size = {0.4f, 0.2f};
    bullet.AddComponent<engine::Animator>();
    auto& shot = bullet.AddComponent<BulletPrefab>(parts.services);
    // The crash clip breaks the group halfway through and ends 0.3 s after the hit.
    shot.destroyWallsAt = 0.15f;
    shot.crashLength = 0.3f;
    bullet.SetActive(false);
    return bullet;
}

void BuildPowerTemplates(GameParts& parts) {
    engine::Scene& scene = *parts.scene;
    // The gem step is skipped when there is no wall manager or gem template, and the last test
    // keeps a gem that already has the component from getting a second one.
    if (parts.wallManager != nullptr && parts.wallManager->gem != nullptr &&
        parts.wallManager->gem->GetComponent<Gem>() == nullptr)
        parts.wallManager->gem->AddComponent<Gem>(parts.services);

    // Full-screen and pointer-transparent, so only the gift itself catches taps.
    engine::GameObject& canvas = MakeElement(scene, "GiftCanvas", *parts.menu, {0, 0}, {1920, 1080});
    auto& spawner = canvas.AddComponent<GiftSpawner>(parts.services);
    engine::GameObject& gift =
        MakeButton(scene, "Gift", TemplatesHolder(parts, *parts.menu), {0, 0}, {160, 160}, "Graphics/Menu/Gift");
    auto& collect = gift.AddComponent<ClickToCollect>(parts.services);
    // At this speed a gift would need 9 s for the canvas height of 1080.
    collect.speed = 120.0f;  // pixels per second on the 1920 × 1080 canvas
    gift.SetActive(false);
    spawner.giftPrefab = &gift;
    parts.mainMenu->giftCanvas = &canvas;
    parts.mainMenu->giftObject = &gift;
}

}  // namespace vortello::game
