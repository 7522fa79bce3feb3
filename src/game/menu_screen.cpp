#include "game/menu_screen.h"

#include <string>

#include "accounts/user.h"
#include "engine/button.h"
#include "engine/dropdown.h"
#include "engine/slider.h"
#include "engine/text.h"
#include "flight/bubble_script.h"
#include "flight/main_menu_sound_controller.h"
#include "flight/music_selector.h"
#include "game/league_screen.h"
#include "game/shop_screen.h"
#include "game/ui_factory.h"
#include "menus/main_menu.h"
#include "progress/cloud_game_variables.h"

namespace vortello::game {

namespace {

// The panel for messages to the player: a title, a text and a control that closes it. Last among
// the menu's elements, so it lies over the rest.
void BuildMessagePanel(engine::Scene& scene, engine::GameObject& menu, MainMenu& mainMenu) {
    engine::GameObject& panel = MakeImage(scene, "MessagePanel", menu, {0, 0}, {1100, 620}, "Graphics/Menu/Panel");
    mainMenu.messagePanelTitle = MakeText(scene, "Title", panel, {0, 220}, {1000, 100}, "", 64).GetComponent<engine::Text>();
    mainMenu.messagePanelText = MakeText(scene, "Text", panel, {0, 20}, {980, 280}, "", 40).GetComponent<engine::Text>();
    engine::GameObject& close = MakeButton(scene, "OkButton", panel, {0, -220}, {300, 110}, "Graphics/Menu/Ok");
    MakeText(scene, "Text", close, {0, 0}, {260, 90}, "OK", 60);
    close.GetComponent<engine::Button>()->AddPressAction([&mainMenu] { mainMenu.HideMessage(); });
    mainMenu.messagePanel = &panel;
    panel.SetActive(false);
}

// The games-service sign-in, shown once a silent sign-in has failed.
void BuildSignInButton(engine::Scene& scene, engine::GameObject& menu, User& user) {
    engine::GameObject& signIn =
        MakeButton(scene, "SignInButton", menu, {700, -440}, {420, 120}, "Graphics/Menu/Ok");
    MakeText(scene, "Text", signIn, {0, 0}, {380, 90}, "Sign in", 56);
    signIn.GetComponent<engine::Button>()->AddPressAction([&user] { user.GooglePlayGamesManualLogIn(); });
    user.googlePlayGamesLogInObj = &signIn;
    signIn.SetActive(false);
}

// Over everything while the player's record is blocked; it has no way out.
void BuildBlockedPanel(engine::Scene& scene, engine::GameObject& menu, MainMenu& mainMenu) {
    engine::GameObject& panel = MakeImage(scene, "BlockedPanel", menu, {0, 0}, {1920, 1080}, "Graphics/Menu/Panel");
    MakeText(scene, "Title", panel, {0, 120}, {1400, 140}, "Account blocked", 90);
    MakeText(scene, "Text", panel, {0, -60}, {1400, 200},
             "This account has been blocked. Please contact support.", 50);
    mainMenu.blockedPanel = &panel;
    panel.SetActive(false);
}

engine::Text& HiddenText(engine::Scene& scene, const std::string& name, engine::GameObject& parent,
                         engine::Vector2 position, int fontSize) {
    engine::GameObject& label = MakeText(scene, name, parent, position, {400, 70}, "", fontSize);
    label.SetActive(false);
    return *label.GetComponent<engine::Text>();
}

// The running season's three money prizes, or the season's name where it has none, and the ranking
// panel that is hidden while no season runs. Nothing shows before the remote variables arrive.
void BuildSeasonElements(engine::Scene& scene, engine::GameObject& menu, CloudGameVariables& variables,
                         MainMenu& mainMenu) {
    engine::GameObject& season = MakeElement(scene, "SeasonPanel", menu, {700, 330}, {420, 300});
    variables.sezonObj = &HiddenText(scene, "SezonName", season, {0, 100}, 48);
    variables.price1 = &HiddenText(scene, "Price1", season, {0, 30}, 44);
    variables.price2 = &HiddenText(scene, "Price2", season, {0, -40}, 40);
    variables.price3 = &HiddenText(scene, "Price3", season, {0, -110}, 36);

    engine::GameObject& ranking =
        MakeImage(scene, "HighScorePanel", menu, {-700, 300}, {420, 260}, "Graphics/Menu/Panel");
    MakeText(scene, "Title", ranking, {0, 70}, {380, 70}, "RANKING", 48);
    variables.highScorePanel = &ranking;
    mainMenu.rankingText =
        MakeText(scene, "Place", ranking, {0, -30}, {380, 130}, "", 40).GetComponent<engine::Text>();
}

// A hidden badge with its days-left text; the boost checks show it.
engine::GameObject& BuildBadge(engine::Scene& scene, engine::GameObject& menu, const std::string& name,
                               engine::Vector2 position, const std::string& label, engine::Text*& daysLeft) {
    engine::GameObject& badge = MakeImage(scene, name, menu, position, {110, 110}, "Graphics/Menu/Bubble");
    MakeText(scene, "Label", badge, {0, 25}, {100, 40}, label, 26);
    daysLeft = MakeText(scene, "Text", badge, {0, -20}, {100, 50}, "", 36).GetComponent<engine::Text>();
    badge.SetActive(false);
    return badge;
}

// The premium, coin and gem boost badges, under the ranking panel.
void BuildBoostBadges(engine::Scene& scene, engine::GameObject& menu, MainMenu& mainMenu) {
    mainMenu.subscriptionBadge =
        &BuildBadge(scene, menu, "SubscriptionBadge", {-820, 100}, "VIP", mainMenu.subBadgeText);
    mainMenu.coinsSubscriptionBadge =
        &BuildBadge(scene, menu, "CoinsSubscriptionBadge", {-700, 100}, "Coins", mainMenu.coinsBadgeText);
    mainMenu.gemsSubscriptionBadge =
        &BuildBadge(scene, menu, "GemsSubscriptionBadge", {-580, 100}, "Gems", mainMenu.gemsBadgeText);
}

}  // namespace

void BuildMenuScreen(GameParts& parts) {
    engine::Scene& scene = *parts.scene;
    engine::GameObject& menu = *parts.menu;

    MakeImage(scene, "Background", menu, {0, 0}, {1920, 1080}, "Graphics/Menu/Background");
    MakeText(scene, "Title", menu, {0, 300}, {1000, 200}, "Vortello", 160);

    engine::GameObject& play =
        MakeButton(scene, "PlayButton", menu, {0, -120}, {420, 170}, "Graphics/Menu/Play");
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

    engine::GameObject& bubble =
        MakeImage(scene, "HintBubble", menu, {330, -20}, {360, 140}, "Graphics/Menu/Bubble");
    MakeText(scene, "Text", bubble, {0, 0}, {320, 100}, "Tap PLAY to fly!", 44);
    bubble.AddComponent<BubbleScript>(parts.services).bubblePanel = &bubble;

    engine::GameObject& volume = MakeElement(scene, "VolumeSlider", menu, {0, -340}, {600, 60});
    auto& slider = volume.AddComponent<engine::Slider>();
    MainMenuSoundController* sound = parts.menuSound;
    sound->volumeSlider = &slider;
    slider.onValueChanged.push_back([sound](float) { sound->ChangeVolume(); });

    engine::GameObject& tracks = MakeElement(scene, "MusicDropdown", menu, {0, -440}, {600, 70});
    parts.musicSelector->musicDropdown = &tracks.AddComponent<engine::Dropdown>();

    BuildSignInButton(scene, menu, *parts.user);
    BuildSeasonElements(scene, menu, *parts.gameVariables, *mainMenu);
    BuildBoostBadges(scene, menu, *mainMenu);
    BuildShopScreen(parts, menu);
    BuildLeagueScreen(parts, menu);
    BuildMessagePanel(scene, menu, *mainMenu);
    BuildBlockedPanel(scene, menu, *mainMenu);
}

}  // namespace vortello::game
