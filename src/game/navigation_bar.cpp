/*
 * Builds the bar along the bottom of the menu: five entries, each a pressable look and a
 * highlighted look at the same place. A press only calls Buttons, which receives both looks of
 * each entry so that it can swap them along with the screens. MainMenu receives the covers for
 * disabled entries, and CloudVariables the shop's badge. The bar has to be built before
 * ConnectScreens runs, because that hangs the missions badge on an entry made here.
 */
#include "game/navigation_bar.h"

#include <functional>
#include <string>

#include "engine/button.h"
#include "engine/text.h"
#include "game/home_screen.h"
#include "game/ui_factory.h"
#include "menus/buttons.h"
#include "menus/main_menu.h"
#include "progress/cloud_variables.h"

namespace vortello::game {

namespace {

using engine::GameObject;
using engine::Scene;

// The bar is 110 high, so centred here it spans -545 to -435 and reaches the screen's lower edge
// at -540.
constexpr float kBarY = -490;
constexpr engine::Vector2 kEntrySize{340, 90};
// Measured from centre to centre: with entries 340 wide, 40 units stay free between neighbours.
constexpr float kEntryGap = 380;

// The two looks of one entry, of which one should be active at a time.
struct Entry {
    GameObject* button;
    GameObject* active;
};

// One entry: the inactive look is the button; the active look, at the same place, is not.
Entry MakeEntry(Scene& scene, GameObject& menu, const std::string& name, int slot, const std::string& caption,
                std::function<void()> open) {
    // Slots count from the left and slot 2 is the middle: slot 0 lands at -760, slot 2 at 0 and
    // slot 4 at 760.
    const engine::Vector2 at{kEntryGap * static_cast<float>(slot - 2), kBarY};
    GameObject& button = MakeButton(scene, name + "Button", menu, at, kEntrySize, "Graphics/Menu/TabButton");
    MakeText(scene, "Text", button, {0, 0}, {kEntrySize.x - 20, 70}, caption, 44);
    button.GetComponent<engine::Button>()->AddPressAction(std::move(open));
    GameObject& active =
        MakeImage(scene, name + "ButtonActive", menu, at, kEntrySize, "Graphics/Menu/ShopButton");
    MakeText(scene, "Text", active, {0, 0}, {kEntrySize.x - 20, 70}, caption, 48)
        .GetComponent<engine::Text>()
        ->colourPreset = "enabledGradient";
    active.SetActive(false);
    return {&button, &active};
}

// The cards follow balances that changed in flights before the shop shows.
void RefreshShop(CloudVariables& progress) {
    // The cards are shown last, after the shop check and both balance updates.
    progress.CheckShop();
    progress.UpdateCoins();
    progress.UpdateGems();
    progress.ShowShopObjects();
}

}  // namespace

void BuildNavigationBar(GameParts& parts, GameObject& menu) {
    Scene& scene = *parts.scene;
    Buttons& buttons = *parts.buttons;
    MainMenu& mainMenu = *parts.mainMenu;
    CloudVariables& progress = *parts.progress;

    MakeImage(scene, "NavigationBar", menu, {0, kBarY}, {1920, 110}, "Graphics/Menu/Panel");
    const Entry home = MakeEntry(scene, menu, "Home", 0, "HOME", [&buttons] { buttons.showHome(); });
    const Entry missions =
        MakeEntry(scene, menu, "Missions", 1, "MISSIONS", [&buttons] { buttons.showMissions(); });
    const Entry league = MakeEntry(scene, menu, "League", 2, "LEAGUE", [&buttons] { buttons.showLeague(); });
    // The refresh runs on every press, before the screen opens.
    const Entry shop = MakeEntry(scene, menu, "Shop", 3, "SHOP", [&buttons, &progress] {
        RefreshShop(progress);
        buttons.showShop();
    });
    const Entry user = MakeEntry(scene, menu, "User", 4, "USER", [&buttons] { buttons.showUser(); });

    // The badge is a child of the pressable look, so it disappears with it while the shop's
    // highlighted look is shown.
    GameObject& dot = MakeImage(scene, "ShopDot", *shop.button, {150, 30}, {40, 40}, "Graphics/Menu/Dot");
    dot.SetActive(false);
    progress.shopDot = &dot;

    buttons.homeButton = home.button;
    buttons.homeButtonActive = home.active;
    buttons.missionsButton = missions.button;
    buttons.missionsButtonActive = missions.active;
    buttons.leagueButton = league.button;
    buttons.leagueButtonActive = league.active;
    buttons.shopButton = shop.button;
    buttons.shopButtonActive = shop.active;
    buttons.userButton = user.button;
    buttons.userButtonActive = user.active;
    // The menu opens on its home screen.
    home.button->SetActive(false);
    // The swap is done by hand for the first screen, as no entry has been pressed yet.
    home.active->SetActive(true);

    // Only these three entries hand over their button component, while all five get a cover. The
    // covers sit on the pressable looks, not on the highlighted ones.
    mainMenu.missionsButton = missions.button->GetComponent<engine::Button>();
    mainMenu.leagueButton = league.button->GetComponent<engine::Button>();
    mainMenu.shopButton = shop.button->GetComponent<engine::Button>();
    mainMenu.homeObjDisabled = &DisabledCover(scene, *home.button);
    mainMenu.missionObjDisabled = &DisabledCover(scene, *missions.button);
    mainMenu.leagueObjDisabled = &DisabledCover(scene, *league.button);
    mainMenu.shopObjDisabled = &DisabledCover(scene, *shop.button);
    mainMenu.userObjDisabled = &DisabledCover(scene, *user.button);
}

}  // namespace vortello::game
