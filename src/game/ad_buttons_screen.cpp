/*
 * Builds the two places in the menu where the player can ask for a rewarded advertisement, and
 * hands each finished object to the scene's AdManager through its fields. Both builders look the
 * manager up first and build nothing without it, so it has to be in the scene before they run.
 * Presses on either one share a handler that goes through AdManager::instance when pressed, not
 * through the manager found while building.
 */
#include "game/ad_buttons_screen.h"

#include "ads/ad_manager.h"
#include "engine/button.h"
#include "game/ui_factory.h"
#include "menus/buttons.h"

namespace vortello::game {

namespace {

using engine::GameObject;
using engine::Scene;

constexpr const char* kButtonPicture = "Graphics/Menu/Play";
constexpr const char* kEnabledItem = "Graphics/Menu/ShopButton";
constexpr const char* kDisabledItem = "Graphics/Menu/Panel";

void ShowMenuAdvertisement() {
    if (AdManager::instance != nullptr) AdManager::instance->ShowRewardBasedVideoMenu();
}

AdManager* Ads(const GameParts& parts) {
    return parts.scene->FindObjectOfType<AdManager>(true);
}

}  // namespace

void BuildMenuAdButton(GameParts& parts) {
    AdManager* ads = Ads(parts);
    if (ads == nullptr) return;
    Scene& scene = *parts.scene;
    GameObject& button =
        MakeButton(scene, "MenuAdButton", *parts.buttons->homeMenu, {700, -300}, {380, 150}, kButtonPicture);
    MakeText(scene, "Text", button, {0, 22}, {340, 80}, "FREE GIFT", 60);
    MakeText(scene, "Hint", button, {0, -42}, {340, 44}, "watch an ad", 34);
    button.GetComponent<engine::Button>()->AddPressAction(ShowMenuAdvertisement);
    // Starts hidden; whoever holds menuAdObject decides when it shows.
    button.SetActive(false);
    ads->menuAdObject = &button;
}

// "Button" shows while an advertisement may be watched, "NextDayText" once today's are used up; the
// press itself lies on "ImagePanel/Image".
void BuildShopAdItem(GameParts& parts) {
    AdManager* ads = Ads(parts);
    GameObject* shop = parts.menu->FindChild("ShopMenu");
    // Without the shop screen nothing is built and the manager's shop fields stay as they were.
    if (ads == nullptr || shop == nullptr) return;
    Scene& scene = *parts.scene;
    GameObject& item = MakeImage(scene, "ShopAdItem", *shop, {770, 330}, {300, 130}, kDisabledItem);
    GameObject& panel = MakeElement(scene, "ImagePanel", item, {0, 0}, {280, 110});
    MakeButton(scene, "Image", panel, {0, 0}, {280, 110}, kButtonPicture)
        .GetComponent<engine::Button>()
        ->AddPressAction(ShowMenuAdvertisement);
    GameObject& watch = MakeElement(scene, "Button", item, {0, 0}, {260, 100});
    MakeText(scene, "Text", watch, {0, 18}, {250, 50}, "FREE GIFT", 40);
    MakeText(scene, "Hint", watch, {0, -24}, {250, 34}, "watch an ad", 26);
    MakeText(scene, "NextDayText", item, {0, 0}, {260, 100}, "More gifts tomorrow", 28);
    ads->shopAdObject = &item;
    // The item was built with the disabled picture, so it looks unavailable until its picture is
    // changed to the enabled one.
    ads->enabledElement = kEnabledItem;
    ads->disabledElement = kDisabledItem;
}

}  // namespace vortello::game
