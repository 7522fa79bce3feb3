#include "game/menu_screen.h"

#include <string>
#include <vector>

#include "accounts/user.h"
#include "engine/button.h"
#include "engine/image.h"
#include "engine/text.h"
#include "flight/bubble_script.h"
#include "game/account_links_screen.h"
#include "game/ad_buttons_screen.h"
#include "game/home_screen.h"
#include "game/league_screen.h"
#include "game/menu_panels.h"
#include "game/missions_screen.h"
#include "game/navigation_bar.h"
#include "game/options_screen.h"
#include "game/shop_screen.h"
#include "game/ui_factory.h"
#include "game/web_pages_screen.h"
#include "game/user_screen.h"
#include "game/safe_area_screens.h"
#include "menus/buttons.h"
#include "menus/main_menu.h"
#include "progress/missions.h"
#include "progress/configuration.h"

namespace vortello::game {

namespace {

// The games-service sign-in, shown once a silent sign-in has failed; in the left column, under the
// streak's place, since the advertisement button holds the right one.
void BuildSignInButton(engine::Scene& scene, engine::GameObject& menu, User& user) {
    engine::GameObject& signIn =
        MakeButton(scene, "SignInButton", menu, {-700, -300}, {420, 120}, "Graphics/Menu/Ok");
    MakeText(scene, "Text", signIn, {0, 0}, {380, 90}, "Sign in", 56);
    signIn.GetComponent<engine::Button>()->AddPressAction([&user] { user.GooglePlayGamesManualLogIn(); });
    user.googlePlayGamesLogInObj = &signIn;
    signIn.SetActive(false);
}

// The menu's backdrops are the worlds of each shop season; any other season shows the plain one.
void FillBackgroundSets(MainMenu& mainMenu) {
    std::vector<std::string>* sets[] = {&mainMenu.backgroundsSezon0, &mainMenu.backgroundsSezon1,
                                        &mainMenu.backgroundsSezon2, &mainMenu.backgroundsSezon3};
    for (const auto& world : Configuration::shopList().at(Configuration::SHOP_CATEGORY_WORLDS).elements) {
        if (world.sezon >= 0 && world.sezon < 4) sets[world.sezon]->push_back(world.imagePath);
    }
    mainMenu.backgroundsSezonOther = {"Graphics/Menu/Background"};
}

void BuildPlayButton(engine::Scene& scene, GameParts& parts) {
    engine::GameObject& play =
        MakeButton(scene, "PlayButton", *parts.menu, {0, -120}, {420, 170}, "Graphics/Menu/Play");
    MakeText(scene, "Text", play, {0, 0}, {380, 140}, "PLAY", 90);
    engine::GameObject* game = parts.game;
    engine::GameObject* menuRoot = parts.menu;
    MainMenu* mainMenu = parts.mainMenu;
    play.GetComponent<engine::Button>()->AddPressAction([game, menuRoot, mainMenu] {
        // The flight screen comes first, so that the craft and the tap handler are awake when the
        // flight is prepared.
        game->SetActive(true);
        menuRoot->SetActive(false);
        if (mainMenu != nullptr) mainMenu->PlayGame();
    });
    mainMenu->playButton = play.GetComponent<engine::Button>();
    mainMenu->playObjDisabled = &DisabledCover(scene, play);

    engine::GameObject& bubble =
        MakeImage(scene, "HintBubble", *parts.menu, {440, 40}, {440, 120}, "Graphics/Menu/Bubble");
    MakeText(scene, "Text", bubble, {0, 0}, {410, 90}, "Tap PLAY to fly!", 42);
    bubble.AddComponent<BubbleScript>(parts.services).bubblePanel = &bubble;
}

// The screens built in files of their own, joined to the navigation bar.
void ConnectScreens(engine::Scene& scene, GameParts& parts) {
    Buttons& buttons = *parts.buttons;
    buttons.missionsMenu = parts.missionsMenu;
    buttons.streakMissionsMenu = parts.streakMissionsMenu;
    buttons.userMenu = parts.userMenu;
    buttons.leagueMenu = parts.leagueMenu;
    parts.mainMenu->userMenu = parts.userMenu;
    // Something to collect among the daily missions shows on their entry in the bar.
    engine::GameObject& dot =
        MakeImage(scene, "MissionsDot", *buttons.missionsButton, {150, 30}, {40, 40}, "Graphics/Menu/Dot");
    dot.SetActive(false);
    parts.managers->FindChild("Missions")->GetComponent<Missions>()->dot = &dot;
}

}  // namespace

void BuildMenuScreen(GameParts& parts) {
    engine::Scene& scene = *parts.scene;
    engine::GameObject& menu = *parts.menu;
    MainMenu& mainMenu = *parts.mainMenu;

    engine::GameObject& backdrop =
        MakeImage(scene, "Background", menu, {0, 0}, {1920, 1080}, "Graphics/Menu/Background");
    mainMenu.backgroundPanel = backdrop.GetComponent<engine::Image>();
    FillBackgroundSets(mainMenu);

    BuildHomeScreen(parts, menu);
    BuildPlayButton(scene, parts);
    BuildSignInButton(scene, menu, *parts.user);
    BuildOptionsScreen(parts, menu);
    BuildWebPagesScreen(parts, *parts.buttons->optionsMenu);
    BuildMenuAdButton(parts);
    BuildShopScreen(parts, menu);
    BuildShopAdItem(parts);
    BuildMissionsScreens(parts, menu);
    BuildAccountLinkMenuParts(parts, menu);
    BuildLeagueScreen(parts, menu);
    BuildUserScreen(parts, menu);
    BuildNavigationBar(parts, menu);
    BuildSocialSignInPanel(parts, menu);
    BuildMenuPanels(parts, menu);
    ConnectScreens(scene, parts);
    PadScreensToSafeArea(parts);
}

}  // namespace vortello::game
