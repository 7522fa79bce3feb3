/*
 * Builds the daily and the streak missions screens and hands their pieces to the managers that run
 * them. Both go through the same steps: a shared builder makes the hidden screen with its
 * scrolling row, a card template is put into the row, and the manager receives the template, the
 * row, the scroll view and a callback for collecting. The managers must therefore exist under
 * parts.managers beforehand. The screens are chained through Buttons: the daily one opens the
 * streak one, whose way back leads to the daily one again.
 */
#include "game/missions_screen.h"

#include <functional>

#include <string>

#include "engine/button.h"
#include "engine/scroll_view.h"
#include "engine/text.h"
#include "game/ui_factory.h"
#include "menus/buttons.h"
#include "progress/missions.h"
#include "progress/streak_missions.h"

namespace vortello::game {

namespace {

using engine::GameObject;
using engine::Scene;
using engine::Vector2;

// A card leaves 20 units free above and below it in the 700 high row.
constexpr Vector2 kCardSize{400, 660};
constexpr Vector2 kRowSize{1800, 700};

// Finds a manager by its object's name and its component type. Both lookups are dereferenced
// unchecked, so the object must exist under parts.managers and carry a T.
template <class T>
T& ManagerOf(GameParts& parts, const std::string& name) {
    return *parts.managers->FindChild(name)->GetComponent<T>();
}

// A reward button: the reward's icon, then its amount or text.
void RewardButton(Scene& scene, const std::string& name, GameObject& panel, const std::string& icon,
                  int fontSize) {
    // Every reward button of a card is placed at the centre of the same panel, so only one can be
    // shown at a time, and all start hidden. No press action is added here: collecting is wired
    // through the manager's rewardAction.
    GameObject& button = MakeButton(scene, name, panel, {0, 0}, {360, 110}, "Graphics/Menu/ShopButton");
    MakeImage(scene, "Icon", button, {-140, 0}, {60, 60}, icon);
    MakeText(scene, "Text", button, {30, 0}, {280, 100}, "", fontSize);
    button.SetActive(false);
}

// The screen: a pressable backdrop (taps never reach the menu beneath), its title, the way back and
// the scrolling row the cards go into.
GameObject& BuildScreen(Scene& scene, GameObject& menu, const std::string& name, const std::string& title,
                        std::function<void()> back, GameObject*& view, GameObject*& row) {
    // Besides returning the root, this overwrites the caller's view and row pointers, which the
    // manager needs for scrolling and for placing cards.
    GameObject& screen = MakeButton(scene, name, menu, {0, 0}, {1920, 1080}, "Graphics/Menu/ShopPanel");
    MakeText(scene, "Title", screen, {-560, 450}, {760, 120}, title, 80);
    GameObject& backButton = MakeButton(scene, "BackButton", screen, {820, 450}, {220, 100}, "Graphics/Menu/Ok");
    MakeText(scene, "Text", backButton, {0, 0}, {200, 90}, "BACK", 56);
    backButton.GetComponent<engine::Button>()->AddPressAction(std::move(back));
    // Centred at -50 and 700 high, the window spans -400 to 300. That keeps it below the title,
    // which starts at 390, and above the navigation bar, whose top is at -435.
    view = &MakeElement(scene, "Scroll", screen, {0, -50}, kRowSize);
    auto& scroll = view->AddComponent<engine::ScrollView>();
    // The row is a child of the window and starts at the same size. It is the part that scrolls,
    // so cards belong in it and not in the view.
    row = &MakeElement(scene, "Panel", *view, {0, 0}, kRowSize);
    scroll.content = row;
    screen.SetActive(false);
    return screen;
}

// A button that opens another screen, with that screen's badge on it.
GameObject& OpenButton(Scene& scene, GameObject& parent, const std::string& name, Vector2 position, Vector2 size,
                       const std::string& caption, std::function<void()> open) {
    // Returns the badge and not the button, because the badge is what a manager has to switch on
    // and off later.
    GameObject& button = MakeButton(scene, name, parent, position, size, "Graphics/Menu/Play");
    MakeText(scene, "Text", button, {0, 0}, {size.x - 40, size.y - 30}, caption, 56);
    // The badge hangs on the upper right corner. For a 380 by 110 button it is centred at 165, 40
    // and, being 44 wide, stands 7 units above the button's top edge.
    GameObject& dot =
        MakeImage(scene, "Dot", button, {size.x / 2 - 25, size.y / 2 - 15}, {44, 44}, "Graphics/Menu/Dot");
    dot.SetActive(false);
    button.GetComponent<engine::Button>()->AddPressAction(std::move(open));
    return dot;
}

// Positions are measured from the row's centre, so the first card is centred at -900 + 10 + 200 =
// -690, which puts its left edge 10 units inside the row.
float CardStartX() {
    return -kRowSize.x / 2 + 10 + kCardSize.x / 2;
}

// The names given to the children are what tells the parts of a copied card apart, so a renamed
// element must be renamed wherever it is looked up. Name and progress start empty, while the
// "DAILY" and "Completed!" captions are fixed here.
void BuildMissionCard(Scene& scene, GameObject& row) {
    GameObject& card = MakeImage(scene, "MissionObject", row, {CardStartX(), 0}, kCardSize, "");
    GameObject& status = MakeElement(scene, "StatusPanel", card, {0, 285}, {380, 60});
    MakeText(scene, "DailyText", status, {0, 0}, {360, 56}, "DAILY", 36)
        .GetComponent<engine::Text>()
        ->colourPreset = "warningGradient";
    GameObject& name = MakeElement(scene, "NamePanel", card, {0, 175}, {380, 150});
    MakeText(scene, "ItemNameText", name, {0, 0}, {360, 150}, "", 40);
    GameObject& progress = MakeElement(scene, "ProgressPanel", card, {0, 10}, {380, 140});
    MakeText(scene, "ProgressText", progress, {0, 0}, {360, 130}, "", 40);
    MakeText(scene, "CompleteText", card, {0, -90}, {360, 80}, "Completed!", 48)
        .GetComponent<engine::Text>()
        ->colourPreset = "selectedGradient";
    GameObject& rewards = MakeElement(scene, "RewardPanel", card, {0, -240}, {380, 120});
    RewardButton(scene, "Button", rewards, "Graphics/Game/Coin", 46);
    RewardButton(scene, "GemButton", rewards, "Graphics/Game/Gem", 46);
    RewardButton(scene, "VipButton", rewards, "Graphics/Menu/Vip", 46);
    // The template is a pattern for the real cards and stays hidden itself.
    card.SetActive(false);
}

// Like the daily card, but its status line is empty and larger, and its middle holds either a
// description or a bonus code.
void BuildStreakCard(Scene& scene, GameObject& row) {
    GameObject& card = MakeImage(scene, "StreakMissionObject", row, {CardStartX(), 0}, kCardSize, "");
    GameObject& status = MakeElement(scene, "StatusPanel", card, {0, 270}, {380, 90});
    MakeText(scene, "DailyText", status, {0, 0}, {360, 86}, "", 64);
    GameObject& name = MakeElement(scene, "NamePanel", card, {0, 175}, {380, 80});
    MakeText(scene, "ItemNameText", name, {0, 0}, {360, 76}, "", 40);
    GameObject& description = MakeElement(scene, "Description", card, {0, 50}, {380, 150});
    // "ItemNameText" occurs three times in this card: under NamePanel, Description and
    // BonusCodeReward. A lookup has to go through the right parent first.
    MakeText(scene, "ItemNameText", description, {0, 0}, {360, 150}, "", 30);
    description.SetActive(false);
    // The plate spans -60 to 140 and the description -25 to 125, so they cover each other. Both
    // start hidden, and a card should show one of them at most.
    GameObject& bonus =
        MakeImage(scene, "BonusCodeReward", card, {0, 40}, {380, 200}, "Graphics/Menu/BadgePlate");
    MakeText(scene, "ItemNameText", bonus, {0, 45}, {360, 100}, "", 30);
    MakeText(scene, "BonusCodeText", bonus, {0, -55}, {360, 80}, "", 56)
        .GetComponent<engine::Text>()
        ->colourPreset = "enabledGradient";
    bonus.SetActive(false);
    GameObject& complete = MakeText(scene, "CompleteText", card, {0, -110}, {360, 80}, "Completed!", 48);
    complete.GetComponent<engine::Text>()->colourPreset = "selectedGradient";
    // The text gets a button component so that the completed mark itself can be pressed. No action
    // is attached here.
    complete.AddComponent<engine::Button>();
    complete.SetActive(false);
    GameObject& rewards = MakeElement(scene, "RewardPanel", card, {0, -240}, {380, 120});
    RewardButton(scene, "Button", rewards, "Graphics/Game/Coin", 46);
    RewardButton(scene, "GemButton", rewards, "Graphics/Game/Gem", 46);
    RewardButton(scene, "VipButton", rewards, "Graphics/Menu/Vip", 46);
    // The multipliers and the bonus code use smaller type than the plain amounts, which leaves
    // room for longer text in the same 280 width.
    RewardButton(scene, "CoinsMultiplierButton", rewards, "Graphics/Game/Coin", 28);
    RewardButton(scene, "GemsMultiplierButton", rewards, "Graphics/Game/Gem", 28);
    RewardButton(scene, "SlowDownButton", rewards, "Graphics/Shop/Icy", 46);
    RewardButton(scene, "AdditionalLivesButton", rewards, "Graphics/Shop/ShieldSilver", 46);
    RewardButton(scene, "BonusCode", rewards, "Graphics/Menu/Gift", 24);
    card.SetActive(false);
}

// Also wires the badge of the streak missions, since the button carrying it belongs to this
// screen.
void BuildDailyMissions(GameParts& parts, GameObject& menu) {
    Scene& scene = *parts.scene;
    Missions& missions = ManagerOf<Missions>(parts, "Missions");
    GameObject* view = nullptr;
    GameObject* row = nullptr;
    Buttons* buttons = parts.buttons;
    GameObject& screen =
        BuildScreen(scene, menu, "MissionsMenu", "MISSIONS", [buttons] { buttons->showHome(); }, view, row);
    BuildMissionCard(scene, *row);
    // The card was hidden just before, so this relies on FindChild returning inactive children
    // too.
    missions.missionObject = row->FindChild("MissionObject");
    missions.parentObject = row;
    missions.scroll = view;
    // The streak's screen opens from here; the daily missions' badge goes on the navigation bar.
    StreakMissions& streak = ManagerOf<StreakMissions>(parts, "StreakMissions");
    // The streak manager gets its badge here and not in BuildStreakMissions, so leaving out this
    // screen would leave that field unset.
    streak.dot = &OpenButton(scene, screen, "StreakButton", {420, 450}, {380, 110}, "STREAK",
                             [buttons] { buttons->showStreakMissions(); });
    // The manager calls back with a button object, which is passed on to Buttons unchanged. Only
    // the pointer to Buttons is copied, so that object must outlive the manager's use of it.
    missions.rewardAction = [buttons](GameObject* button) { buttons->GetReward(button); };
    // ConnectScreens later copies this pointer into Buttons, so it has to be set before then.
    parts.missionsMenu = &screen;
}

// Mirrors the daily builder with its own card, manager and GetStreakReward. Going back leads to
// the daily missions, not to the home screen.
void BuildStreakMissions(GameParts& parts, GameObject& menu) {
    Scene& scene = *parts.scene;
    StreakMissions& missions = ManagerOf<StreakMissions>(parts, "StreakMissions");
    GameObject* view = nullptr;
    GameObject* row = nullptr;
    Buttons* buttons = parts.buttons;
    GameObject& screen = BuildScreen(scene, menu, "StreakMissionsMenu", "DAILY STREAK",
                                     [buttons] { buttons->showMissions(); }, view, row);
    BuildStreakCard(scene, *row);
    missions.missionObject = row->FindChild("StreakMissionObject");
    missions.parentObject = row;
    missions.scroll = view;
    missions.rewardAction = [buttons](GameObject* button) { buttons->GetStreakReward(button); };
    parts.streakMissionsMenu = &screen;
}

}  // namespace

// The streak screen is built second and so lies above the daily one should both be active.
void BuildMissionsScreens(GameParts& parts, GameObject& menu) {
    BuildDailyMissions(parts, menu);
    BuildStreakMissions(parts, menu);
}

}  // namespace vortello::game
