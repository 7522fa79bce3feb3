/*
 * Builds the menu's overlay panels once, hidden, and leaves MainMenu holding pointers to them and
 * to the texts that start empty. Each builder makes a root under the menu, fills it, wires its
 * closing control where it has one, stores the pointers and switches the root off. The reward and
 * message panels close through MainMenu's own methods, while the bubbles and the season reminder
 * simply deactivate themselves. The full-screen roots are buttons without an action of their own,
 * so a tap beside the controls stops there and changes nothing.
 */
#include "game/menu_panels.h"

#include <string>

#include "engine/button.h"
#include "engine/text.h"
#include "game/ui_factory.h"
#include "menus/browser.h"
#include "menus/main_menu.h"
#include "progress/configuration.h"

namespace vortello::game {

namespace {

using engine::GameObject;
using engine::Scene;
using engine::Vector2;

// A bubble closes when it is pressed.
GameObject& Bubble(Scene& scene, const std::string& name, GameObject& menu, Vector2 size) {
    GameObject& bubble = MakeButton(scene, name, menu, {0, 0}, size, "Graphics/Menu/Bubble");
    // The action copies this pointer, so it does not depend on a local of this function once the
    // bubble is built.
    GameObject* self = &bubble;
    bubble.GetComponent<engine::Button>()->AddPressAction([self] { self->SetActive(false); });
    bubble.SetActive(false);
    return bubble;
}

// The texts are created empty and reached later through MainMenu, so a bubble needs its wording
// set before it is shown. The first two are built alike and differ only in name and in the fields
// that hold them.
void BuildBubbles(Scene& scene, GameObject& menu, MainMenu& mainMenu) {
    GameObject& small = Bubble(scene, "BubblePanel", menu, {720, 150});
    mainMenu.bubbleText = TextOf(MakeText(scene, "Text", small, {0, 0}, {660, 120}, "", 36));
    mainMenu.bubblePanel = &small;

    GameObject& noArrow = Bubble(scene, "BubblePanelNoArrow", menu, {720, 150});
    mainMenu.bubbleNoArrowText = TextOf(MakeText(scene, "Text", noArrow, {0, 0}, {660, 120}, "", 36));
    mainMenu.bubblePanelNoArrow = &noArrow;

    GameObject& big = Bubble(scene, "BubbleBigPanel", menu, {1000, 420});
    // The arrow sits on the bubble's upper edge: the bubble is 420 high, so its top is at 210, and
    // the 40 high arrow centred at 230 covers 210 to 250.
    MakeImage(scene, "CornerUpPanel", big, {0, 230}, {80, 40}, "Graphics/Menu/BubbleArrow");
    mainMenu.bubbleBigText = TextOf(MakeText(scene, "Text", big, {0, 0}, {920, 370}, "", 36));
    mainMenu.bubbleBigPanel = &big;

    GameObject& league = Bubble(scene, "BubblePanelLeagueInfo", menu, {820, 190});
    // Both lines hang under one inner element, and MainMenu gets that element instead of the two
    // texts, so they have to be looked up in it as "Text" and "Text2". At 40 and -40 with a height
    // of 70 they leave a gap of 10.
    GameObject& lines = MakeElement(scene, "Panel", league, {0, 0}, {780, 170});
    MakeText(scene, "Text", lines, {0, 40}, {760, 70}, "", 38);
    MakeText(scene, "Text2", lines, {0, -40}, {760, 70}, "", 34);
    mainMenu.bubblePanelLeagueInfo = &league;
    mainMenu.bubblePanelLeagueInfoPanel = &lines;
}

// One amount of the reward panel: its currency picture and the number in "Text".
void RewardAmount(Scene& scene, const std::string& name, GameObject& panel, Vector2 position,
                  const std::string& icon) {
    // Picture and number share the 360 width without touching: the icon ends at -55 and the text
    // begins at -50. Each amount starts hidden, so that only those which belong to the reward need
    // switching on.
    GameObject& amount = MakeElement(scene, name, panel, position, {360, 140});
    MakeImage(scene, "Icon", amount, {-110, 0}, {110, 110}, icon);
    MakeText(scene, "Text", amount, {60, 0}, {220, 120}, "", 80);
    amount.SetActive(false);
}

// Over a dimmed menu, so the reward is the one thing to look at until it is collected.
void BuildRewardPanel(Scene& scene, GameObject& menu, MainMenu& mainMenu) {
    GameObject& panel =
        MakeButton(scene, "RewardPanel", menu, {0, 0}, {1920, 1080}, "Graphics/Game/PauseOverlay");
    GameObject& frame = MakeImage(scene, "Frame", panel, {0, 0}, {900, 560}, "Graphics/Menu/Panel");
    MakeText(scene, "Title", frame, {0, 190}, {800, 110}, "You got", 72);
    // Left and right serve a reward with both currencies: centred at -200 and 200 and 360 wide,
    // they end 40 apart. The two centre ones occupy the same spot, so at most one of them can be
    // shown. All four are children of the panel, not of the frame, and a lookup by name has to
    // start there.
    RewardAmount(scene, "CoinsLeft", panel, {-200, 10}, "Graphics/Game/Coin");
    RewardAmount(scene, "GemsRight", panel, {200, 10}, "Graphics/Game/Gem");
    RewardAmount(scene, "CoinsCenter", panel, {0, 10}, "Graphics/Game/Coin");
    RewardAmount(scene, "GemsCenter", panel, {0, 10}, "Graphics/Game/Gem");
    GameObject& collect = MakeButton(scene, "OkButton", panel, {0, -180}, {340, 120}, "Graphics/Menu/Ok");
    MakeText(scene, "Text", collect, {0, 0}, {300, 100}, "Collect", 56);
    // Collecting goes through MainMenu instead of hiding the panel here. The action holds a
    // reference, so MainMenu must live as long as the button.
    collect.GetComponent<engine::Button>()->AddPressAction([&mainMenu] { mainMenu.HideReward(); });
    mainMenu.rewardPanel = &panel;
    panel.SetActive(false);
}

// A title and a text, or one full text, and a control that closes it, over a dimmed menu that takes
// the taps beside it. Some titles are a whole sentence: the title has room for two lines above the
// text's four.
void BuildMessagePanel(Scene& scene, GameObject& menu, MainMenu& mainMenu) {
    GameObject& panel =
        MakeButton(scene, "MessagePanel", menu, {0, 0}, {1920, 1080}, "Graphics/Game/PauseOverlay");
    MakeImage(scene, "Frame", panel, {0, 0}, {1200, 700}, "Graphics/Menu/Panel");
    mainMenu.messagePanelTitle = TextOf(MakeText(scene, "Title", panel, {0, 240}, {1080, 170}, "", 54));
    mainMenu.messagePanelText = TextOf(MakeText(scene, "Text", panel, {0, 10}, {1080, 260}, "", 40));
    // The full text spans -140 to 260 and so runs across both the title (155 to 325) and the text
    // (-120 to 140). Whichever form is unused has to be empty or hidden.
    mainMenu.messagePanelTextFull = TextOf(MakeText(scene, "TextFull", panel, {0, 60}, {1080, 400}, "", 40));
    GameObject& close = MakeButton(scene, "OkButton", panel, {0, -260}, {300, 110}, "Graphics/Menu/Ok");
    MakeText(scene, "Text", close, {0, 0}, {260, 90}, "OK", 60);
    close.GetComponent<engine::Button>()->AddPressAction([&mainMenu] { mainMenu.HideMessage(); });
    mainMenu.messagePanel = &panel;
    panel.SetActive(false);
}

// Over everything while the player's record is blocked; it has no way out.
void BuildBlockedPanel(Scene& scene, GameObject& menu, MainMenu& mainMenu) {
    // The root covers the whole 1920 by 1080 screen and gets no press action, so taps end here
    // instead of reaching the menu.
    GameObject& panel = MakeButton(scene, "BlockedPanel", menu, {0, 0}, {1920, 1080}, "Graphics/Menu/Panel");
    MakeText(scene, "Title", panel, {0, 120}, {1400, 140}, "Account blocked", 90);
    MakeText(scene, "Text", panel, {0, -60}, {1400, 200},
             "This account has been blocked. Please contact support.", 50);
    mainMenu.blockedPanel = &panel;
    panel.SetActive(false);
}

// The season's daily reminder for a player not yet approved: the terms, the way to the fan page where
// they are met, and a close.
void BuildTitlePanel(Scene& scene, GameObject& menu, MainMenu& mainMenu) {
    GameObject& panel = MakeButton(scene, "TitlePanel", menu, {0, 0}, {1920, 1080}, "Graphics/Game/PauseOverlay");
    GameObject& frame = MakeImage(scene, "Frame", panel, {0, 0}, {1200, 640}, "Graphics/Menu/Panel");
    MakeText(scene, "Title", frame, {0, 230}, {1100, 100}, "Season event", 64);
    // The wording is copied from Configuration while the panel is built, and MainMenu gets no
    // pointer to these texts, only to the panel.
    MakeText(scene, "Text", frame, {0, 60}, {1080, 200}, std::string(Configuration::agreementsNotFulfilled), 40);
    MakeText(scene, "TextGreen", frame, {0, -90}, {1080, 120}, std::string(Configuration::agreementsNotFulfilledGreen),
             34)
        .GetComponent<engine::Text>()
        ->colourPreset = "missionCompleted";
    // Both closing actions copy this pointer and switch off the whole panel, not just the frame
    // their buttons sit in.
    GameObject* shown = &panel;
    GameObject& fanPage = MakeButton(scene, "FanPageButton", frame, {-200, -240}, {340, 110}, "Graphics/Menu/Ok");
    MakeText(scene, "Text", fanPage, {0, 0}, {300, 90}, "Fan page", 52);
    fanPage.GetComponent<engine::Button>()->AddPressAction([shown] {
        // The browser is looked up at the moment of the press, so it need not exist when the menu
        // is built. Without one the press only closes the panel.
        if (Browser::instance != nullptr) Browser::instance->OpenFanpageURL();
        shown->SetActive(false);
    });
    GameObject& close = MakeButton(scene, "OkButton", frame, {200, -240}, {300, 110}, "Graphics/Menu/Ok");
    MakeText(scene, "Text", close, {0, 0}, {260, 90}, "OK", 60);
    close.GetComponent<engine::Button>()->AddPressAction([shown] { shown->SetActive(false); });
    mainMenu.titleMenu = &panel;
    panel.SetActive(false);
}

}  // namespace

// Needs parts.scene and parts.mainMenu set, as both are dereferenced at once. Call order is
// stacking order: the season reminder goes above the reward but below the message, and a new panel
// must be placed with that in mind.
void BuildMenuPanels(GameParts& parts, GameObject& menu) {
    Scene& scene = *parts.scene;
    MainMenu& mainMenu = *parts.mainMenu;
    BuildBubbles(scene, menu, mainMenu);
    BuildRewardPanel(scene, menu, mainMenu);
    BuildTitlePanel(scene, menu, mainMenu);
    BuildMessagePanel(scene, menu, mainMenu);
    BuildBlockedPanel(scene, menu, mainMenu);
}

}  // namespace vortello::game
