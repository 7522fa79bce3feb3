#include "game/ad_buttons_screen.h"

#include "ads/ad_manager.h"
#include "engine/button.h"
#include "game/ui_factory.h"

namespace vortello::game {

namespace {

using engine::GameObject;
using engine::Scene;

constexpr const char* kEnabledItem = "Graphics/Menu/ShopButton";
constexpr const char* kDisabledItem = "Graphics/Menu/Panel";

void ShowMenuAdvertisement() {
    if (AdManager::instance != nullptr) AdManager::instance->ShowRewardBasedVideoMenu();
}

GameObject& BuildMenuButton(Scene& scene, GameObject& menu) {
    GameObject& button =
        MakeButton(scene, "MenuAdButton", menu, {720, -150}, {380, 150}, "Graphics/Menu/Play");
    MakeText(scene, "Text", button, {0, 22}, {340, 80}, "FREE GIFT", 60);
    MakeText(scene, "Hint", button, {0, -42}, {340, 44}, "watch an ad", 34);
    button.GetComponent<engine::Button>()->AddPressAction(ShowMenuAdvertisement);
    button.SetActive(false);
    return button;
}

// "Button" is what shows while an advertisement may be watched, "NextDayText" what shows once
// today's are used up; the press itself lies on "ImagePanel/Image".
GameObject& BuildShopItem(Scene& scene, GameObject& shop) {
    GameObject& item = MakeImage(scene, "ShopAdItem", shop, {0, -492}, {1000, 84}, kDisabledItem);
    GameObject& panel = MakeElement(scene, "ImagePanel", item, {0, 0}, {1000, 84});
    MakeButton(scene, "Image", panel, {0, 0}, {1000, 84}, "")
        .GetComponent<engine::Button>()
        ->AddPressAction(ShowMenuAdvertisement);
    GameObject& watch = MakeElement(scene, "Button", item, {0, 0}, {960, 76});
    MakeText(scene, "Text", watch, {0, 0}, {940, 70}, "Watch an ad for free coins or gems", 40);
    MakeText(scene, "NextDayText", item, {0, 0}, {940, 70}, "Come back tomorrow for more free rewards", 36);
    return item;
}

}  // namespace

void BuildAdButtons(GameParts& parts) {
    Scene& scene = *parts.scene;
    AdManager* ads = scene.FindObjectOfType<AdManager>(true);
    if (ads == nullptr) return;
    ads->menuAdObject = &BuildMenuButton(scene, *parts.menu);
    ads->enabledElement = kEnabledItem;
    ads->disabledElement = kDisabledItem;
    if (GameObject* shop = parts.menu->FindChild("ShopMenu"))
        ads->shopAdObject = &BuildShopItem(scene, *shop);
}

}  // namespace vortello::game
