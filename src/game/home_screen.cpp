#include "game/home_screen.h"

#include <string>

#include "cloud/league_counter.h"
#include "engine/button.h"
#include "engine/rect_layout.h"
#include "engine/text.h"
#include "game/ui_factory.h"
#include "menus/buttons.h"
#include "menus/main_menu.h"
#include "progress/cloud_game_variables.h"
#include "progress/cloud_variables.h"

namespace vortello::game {

namespace {

using engine::GameObject;
using engine::Scene;
using engine::Vector2;

engine::Text& HiddenText(Scene& scene, const std::string& name, GameObject& parent, Vector2 position,
                         int fontSize) {
    GameObject& label = MakeText(scene, name, parent, position, {400, 70}, "", fontSize);
    label.SetActive(false);
    return *label.GetComponent<engine::Text>();
}

// The running season's three money prizes, or the season's name where it has none, and the ranking
// panel that is hidden while no season runs. Nothing shows before the remote variables arrive.
void BuildSeasonElements(Scene& scene, GameObject& home, CloudGameVariables& variables, MainMenu& mainMenu) {
    GameObject& season = MakeElement(scene, "SeasonPanel", home, {700, 280}, {420, 300});
    variables.sezonObj = &HiddenText(scene, "SezonName", season, {0, 100}, 48);
    variables.price1 = &HiddenText(scene, "Price1", season, {0, 30}, 44);
    // Shown with the first prize, so the three amounts say what they are.
    MakeText(scene, "Heading", variables.price1->Object(), {0, 70}, {400, 60}, "Season prizes", 36);
    variables.price2 = &HiddenText(scene, "Price2", season, {0, -40}, 40);
    variables.price3 = &HiddenText(scene, "Price3", season, {0, -110}, 36);

    GameObject& ranking =
        MakeImage(scene, "HighScorePanel", home, {-700, 300}, {420, 260}, "Graphics/Menu/Panel");
    MakeText(scene, "Title", ranking, {0, 70}, {380, 70}, "RANKING", 48);
    variables.highScorePanel = &ranking;
    mainMenu.rankingText =
        MakeText(scene, "Place", ranking, {0, -30}, {380, 130}, "", 40).GetComponent<engine::Text>();
}

// A hidden badge: its caption, its days-left text, and the badge itself a button that explains it.
GameObject& BuildBadge(Scene& scene, GameObject& home, const std::string& name, Vector2 position,
                       const std::string& label, engine::Text*& daysLeft, engine::Button*& button) {
    GameObject& badge = MakeButton(scene, name, home, position, {110, 110}, "Graphics/Menu/Bubble");
    MakeText(scene, "Label", badge, {0, 25}, {100, 40}, label, 26);
    daysLeft = MakeText(scene, "Text", badge, {0, -20}, {100, 50}, "", 36).GetComponent<engine::Text>();
    button = badge.GetComponent<engine::Button>();
    badge.SetActive(false);
    return badge;
}

// The premium, coin and gem boost badges, under the ranking panel.
void BuildBoostBadges(Scene& scene, GameObject& home, MainMenu& menu) {
    menu.subscriptionBadge = &BuildBadge(scene, home, "SubscriptionBadge", {-820, 100}, "VIP",
                                         menu.subBadgeText, menu.subBadgeButton);
    menu.coinsSubscriptionBadge = &BuildBadge(scene, home, "CoinsSubscriptionBadge", {-700, 100}, "Coins",
                                              menu.coinsBadgeText, menu.coinsBadgeButton);
    menu.gemsSubscriptionBadge = &BuildBadge(scene, home, "GemsSubscriptionBadge", {-580, 100}, "Gems",
                                             menu.gemsBadgeText, menu.gemsBadgeButton);
}

// The login streak's day count; shown once the player's record is loaded.
void BuildCalendar(Scene& scene, GameObject& home, MainMenu& menu) {
    GameObject& calendar =
        MakeImage(scene, "Calendar", home, {-700, -120}, {380, 150}, "Graphics/Menu/Panel");
    MakeText(scene, "Label", calendar, {0, 35}, {340, 60}, "Streak days", 38);
    menu.calendarText =
        MakeText(scene, "Text", calendar, {0, -30}, {340, 70}, "1", 56).GetComponent<engine::Text>();
    menu.calendarObj = &calendar;
    calendar.SetActive(false);
}

// The craft the player flies, with its name, beside the play button; the progress record fills them
// in once it knows the choice.
void BuildCraftOnShow(Scene& scene, GameObject& home, CloudVariables& progress) {
    GameObject& craft = MakeImage(scene, "Avatar", home, {-365, -100}, {120, 66}, "");
    craft.SetActive(false);
    progress.avatartMainMenu = &craft;
    GameObject& name = MakeText(scene, "AvatarName", home, {-365, -205}, {300, 60}, "", 38);
    name.SetActive(false);
    progress.avatartMainMenuText = name.GetComponent<engine::Text>();
}

// The player's referral code; pressing it copies the code to send it to a friend.
void BuildInviteButton(Scene& scene, GameObject& home, MainMenu& menu, Buttons& buttons,
                       CloudVariables& progress) {
    GameObject& invite =
        MakeButton(scene, "InviteFriendsButton", home, {700, -120}, {380, 150}, "Graphics/Menu/Play");
    MakeText(scene, "Text", invite, {0, 35}, {340, 60}, "Invite friends", 38);
    engine::Text& code =
        *MakeText(scene, "Code", invite, {0, -30}, {340, 60}, "", 40).GetComponent<engine::Text>();
    progress.refferalCodeText = &code;
    invite.GetComponent<engine::Button>()->AddPressAction([&buttons, &menu, &code] {
        buttons.CopyRefferalCode(&code);
        if (!code.text.empty())
            menu.ShowBubbleInfoNoArrow("Code " + code.text + " copied: send it to a friend!");
    });
    menu.inviteFriendsButton = &invite;
    invite.SetActive(false);
}

// The running season's time left, above the season's prizes; shown once the record is loaded.
void BuildSeasonCountdown(Scene& scene, GameObject& home, MainMenu& menu, LeagueCounter& counter) {
    GameObject& panel = MakeImage(scene, "LeagueCounter", home, {808, 55}, {300, 110}, "Graphics/Menu/Panel");
    MakeText(scene, "Label", panel, {0, 25}, {280, 44}, "Season ends in", 28);
    counter.timerText = TextOf(MakeText(scene, "Text", panel, {0, -22}, {290, 56}, "", 34));
    menu.leagueCounter = &panel;
    panel.SetActive(false);
}

void BuildOptionsButton(Scene& scene, GameObject& home, MainMenu& menu, Buttons& buttons) {
    GameObject& options =
        MakeButton(scene, "OptionsButton", home, {800, 470}, {260, 100}, "Graphics/Menu/Ok");
    MakeText(scene, "Text", options, {0, 0}, {240, 80}, "OPTIONS", 44);
    options.GetComponent<engine::Button>()->AddPressAction([&buttons] { buttons.showOptions(); });
    menu.optionsButton = options.GetComponent<engine::Button>();
    menu.optionsObjDisabled = &DisabledCover(scene, options);
}

}  // namespace

GameObject& DisabledCover(Scene& scene, GameObject& control) {
    const engine::Vector2 size = control.GetComponent<engine::RectLayout>()->size;
    // A control of its own that does nothing: a press on the covered entry stops here.
    GameObject& cover = MakeButton(scene, "Disabled", control, {0, 0}, size, "Graphics/Game/PauseOverlay");
    cover.SetActive(false);
    return cover;
}

GameObject& BuildHomeScreen(GameParts& parts, GameObject& menu) {
    Scene& scene = *parts.scene;
    MainMenu& mainMenu = *parts.mainMenu;
    GameObject& home = MakeElement(scene, "HomeMenu", menu, {0, 0}, {1920, 1080});
    MakeText(scene, "Title", home, {0, 320}, {1000, 200}, "Vortello", 160);
    mainMenu.playerNameText =
        MakeText(scene, "PlayerName", home, {0, 190}, {900, 70}, "", 44).GetComponent<engine::Text>();
    BuildSeasonElements(scene, home, *parts.gameVariables, mainMenu);
    BuildBoostBadges(scene, home, mainMenu);
    BuildCalendar(scene, home, mainMenu);
    BuildInviteButton(scene, home, mainMenu, *parts.buttons, *parts.progress);
    BuildSeasonCountdown(scene, home, mainMenu, *parts.leagueCounter);
    BuildOptionsButton(scene, home, mainMenu, *parts.buttons);
    BuildCraftOnShow(scene, home, *parts.progress);
    parts.buttons->homeMenu = &home;
    return home;
}

}  // namespace vortello::game
