/*
 * Builds the player's menu as a tree of scene objects under the given parent and leaves it hidden.
 * BuildUserScreen makes the root, then calls one builder per section, and these share small
 * helpers for text entries, captioned buttons and titled panels. Control later flows through press
 * actions, which pass the presses on to the user, navigation and cloud components. In the other
 * direction, the builders store pointers to forms, labels and buttons in those components, so that
 * they can show, hide or fill them. The objects must therefore outlive the components' use of
 * them, and the components the buttons.
 */
#include "game/user_screen.h"

#include <string>

#include "accounts/user.h"
#include "cloud/firebase_interface.h"
#include "engine/button.h"
#include "engine/image.h"
#include "engine/input_field.h"
#include "engine/text.h"
#include "flight/request_flags.h"
#include "game/account_links_screen.h"
#include "game/ui_factory.h"
#include "menus/buttons.h"
#include "menus/form_row.h"
#include "menus/main_menu.h"
#include "menus/player_name_text.h"
#include "menus/refferal_code_text.h"
#include "progress/cloud_variables.h"

namespace vortello::game {

namespace {

using engine::GameObject;
using engine::Scene;
using engine::Vector2;

// Between the account links and the navigation bar.
constexpr Vector2 kFormSize{580, 560};
// With 500 units in a form 580 wide, a centred field leaves a margin of 40 on each side.
constexpr Vector2 kFieldSize{500, 90};
constexpr Vector2 kFormButtonSize{300, 100};
// The limits count what a player may type, not what fits on the plate: an address may have 254
// characters while its field shows 17.
constexpr int kCodeLimit = 32;
constexpr int kAddressLimit = 254;
constexpr int kDescriptionLimit = 2000;
// Characters a field shows of its text's end: one line of a form's width, or the description's four.
constexpr int kOneLine = 17;
constexpr int kFourLines = 80;

// A text entry: a dark plate that a press focuses, with its text (or its hint) on it.
engine::InputField& MakeInputField(Scene& scene, const std::string& name, GameObject& parent,
                                   Vector2 position, Vector2 size, const std::string& hint, int limit,
                                   int visible) {
    // The text becomes a child 10 units smaller than the plate both ways, so a 500 by 90 field
    // gets a text box of 490 by 80. It starts out holding the hint, and the field keeps a pointer
    // to it as its display.
    GameObject& plate = MakeElement(scene, name, parent, position, size);
    plate.AddComponent<engine::Image>().colour = {0.06f, 0.08f, 0.18f, 0.9f};
    auto& field = plate.AddComponent<engine::InputField>();
    field.placeholder = hint;
    field.characterLimit = limit;
    field.visibleCharacters = visible;
    field.textComponent = MakeText(scene, "Text", plate, {0, 0}, {size.x - 10, size.y - 10}, hint, 36)
                              .GetComponent<engine::Text>();
    // The press action runs long after this function has returned, so it keeps its own copy of the
    // component's address. The field must stay at that address for as long as the button can be
    // pressed.
    engine::InputField* entry = &field;
    plate.AddComponent<engine::Button>().AddPressAction([entry] { entry->Focus(); });
    return field;
}

GameObject& MakeCaptionedButton(Scene& scene, const std::string& name, GameObject& parent, Vector2 position,
                                Vector2 size, const std::string& caption, int fontSize = 48) {
    // The caption box stays inside the picture's border: a 300 by 100 button gets 270 by 84 for
    // its text. No action is attached here; the caller adds one to the returned object's button
    // component.
    GameObject& button = MakeButton(scene, name, parent, position, size, "Graphics/Menu/Ok");
    MakeText(scene, "Text", button, {0, 0}, {size.x - 30, size.y - 16}, caption, fontSize);
    return button;
}

GameObject& MakeForm(Scene& scene, const std::string& name, GameObject& screen, float x,
                     const std::string& title) {
    // Forms differ only in x. At -620, 0 and 620 with a width of 580 they stand 40 units apart,
    // and their height of 560 around y -150 puts the top edge at 130, below the account links,
    // which end at 160.
    GameObject& form = MakeImage(scene, name, screen, {x, -150}, kFormSize, "Graphics/Menu/Panel");
    MakeText(scene, "Title", form, {0, 235}, {520, 80}, title, 50);
    return form;
}

// Who is playing, and the code that friends enter; the copy button's handler is the navigation's.
void BuildIdentity(Scene& scene, GameObject& screen, CloudVariables& progress, Buttons& buttons,
                   RequestFlags& flags) {
    GameObject& name =
        MakeText(scene, "PlayerName", screen, {-480, 330}, {760, 90}, PlayerNameText::kNoName, 60);
    // The component sits on the same object as the text it is given; until it writes a name, the
    // label reads kNoName.
    name.AddComponent<PlayerNameText>().nameText = name.GetComponent<engine::Text>();

    GameObject& code = MakeElement(scene, "RefferalCodePanel", screen, {420, 330}, {900, 100});
    MakeText(scene, "Label", code, {-260, 0}, {380, 80}, "Your referral code:", 36);
    // The label starts with the code the progress holds at build time. The same text component
    // goes to RefferalCodeText and to the copy handler, so the button works from the label on the
    // screen and not from a second copy of the code.
    GameObject& label = MakeText(scene, "RefferalCode", code, {95, 0}, {320, 80}, progress.refferalCode, 44);
    engine::Text* codeText = label.GetComponent<engine::Text>();
    label.AddComponent<RefferalCodeText>().codeText = codeText;
    MakeCaptionedButton(scene, "CopyButton", code, {370, 0}, {190, 90}, "Copy", 44)
        .GetComponent<engine::Button>()
        ->AddPressAction([&buttons, codeText] { buttons.CopyRefferalCode(codeText); });

    // The number of the last present collected, which the player quotes to the game's owner.
    GameObject& confirmation = MakeElement(scene, "ConfirmationPanel", screen, {-680, 460}, {520, 60});
    MakeText(scene, "Label", confirmation, {-70, 0}, {360, 56}, "Present number:", 32);
    // The label reads "N/A" until the holder of this pointer writes a number into it.
    flags.confirmationNumberObj =
        TextOf(MakeText(scene, "ConfirmationNumber", confirmation, {180, 0}, {160, 56}, "N/A", 36));
}

GameObject& BuildBugForm(Scene& scene, GameObject& screen, User& user) {
    GameObject& form = MakeForm(scene, "BugForm", screen, 0, "Report a bug");
    MakeInputField(scene, "EmailInputField", form, {0, 130}, kFieldSize, "Your e-mail", kAddressLimit,
                   kOneLine);
    MakeInputField(scene, "InputField", form, {0, -25}, {500, 180}, "What went wrong?", kDescriptionLimit,
                   kFourLines);
    // The handler passes on the pressed button, and neither input field is handed to the user
    // component here. Check how SendBug finds the typed text before renaming or moving the
    // children of this form.
    GameObject& send = MakeCaptionedButton(scene, "SendButton", form, {0, -200}, kFormButtonSize, "Send");
    GameObject* pressed = &send;
    send.GetComponent<engine::Button>()->AddPressAction([&user, pressed] { user.SendBug(pressed); });
    // This is the same object the handler passes to SendBug, so both routes lead to one button.
    user.bugSendButton = &send;
    return form;
}

GameObject& BuildGiftForm(Scene& scene, GameObject& screen, User& user, MainMenu& mainMenu) {
    GameObject& form = MakeForm(scene, "LeftPanel", screen, -620, "Gift code");
    MakeInputField(scene, "GiftCodeInput", form, {0, 130}, kFieldSize, "Enter the code", kCodeLimit,
                   kOneLine);
    GameObject& send = MakeCaptionedButton(scene, "SendButton", form, {0, -20}, kFormButtonSize, "Redeem");
    GameObject* pressed = &send;
    send.GetComponent<engine::Button>()->AddPressAction([&user, pressed] { user.GetGift(pressed); });
    // The notice takes the Redeem button's place, both being centred at {0, -20}, so showing the
    // two together would draw one over the other. No pointer to it is stored here, which makes its
    // name and parent matter to code that looks it up.
    GameObject& tryAgain = MakeText(scene, "TryAgain", form, {0, -20}, {520, 140},
                                    "No tries left today.\nTry again tomorrow!", 38);
    tryAgain.GetComponent<engine::Text>()->colourPreset = "warningGradient";
    tryAgain.SetActive(false);

    GameObject& premium =
        MakeText(scene, "PremiumReward", form, {0, -190}, {520, 90}, "Premium unlocked!", 42);
    premium.GetComponent<engine::Text>()->colourPreset = "gold";
    premium.SetActive(false);
    // Unlike the notice above, this label is handed over directly, and it stays hidden until the
    // user component activates it.
    user.rewardPanelPremium = &premium;
    // Usable only once the backend, the sign-in, the game variables and the progress are all ready.
    mainMenu.giftCodeFrame = &form;
    form.SetActive(false);
    return form;
}

GameObject& BuildRefferalForm(Scene& scene, GameObject& screen, User& user, MainMenu& mainMenu) {
    GameObject& form = MakeForm(scene, "RefferalForm", screen, 620, "Friend's code");
    MakeInputField(scene, "InputField", form, {0, 130}, kFieldSize, "Your friend's code", kCodeLimit,
                   kOneLine);
    // Using a code passes the pressed button along, while declining below needs no input and
    // passes nothing.
    GameObject& use = MakeCaptionedButton(scene, "SendButton", form, {0, -20}, kFormButtonSize, "Use");
    GameObject* pressed = &use;
    use.GetComponent<engine::Button>()->AddPressAction([&user, pressed] { user.GetRefferedBy(pressed); });
    GameObject& decline =
        MakeCaptionedButton(scene, "DoNotUseButton", form, {0, -190}, {360, 100}, "Do not use");
    decline.GetComponent<engine::Button>()->AddPressAction([&user] { user.DoNotUseRefferal(); });
    // The main menu gets the form's root, so hiding or showing it takes the field and both buttons
    // along.
    mainMenu.refferalInput = &form;
    // Offered only once a loaded record says the player has not answered it yet.
    form.SetActive(false);
    return form;
}

// Deleting the account ends the game and cannot be taken back, so it asks first; only the panel's
// Delete deletes.
void BuildAccountDeletion(Scene& scene, GameObject& screen) {
    GameObject& open = MakeCaptionedButton(scene, "DeleteAccountButton", screen, {540, 470}, {300, 100},
                                           "Delete account", 36);
    // The panel is a full-screen button without an action, so, like the menu's own backdrop, it
    // catches presses beside the frame. Such a press neither deletes nor cancels.
    GameObject& confirm =
        MakeButton(scene, "DeleteAccountPanel", screen, {0, 0}, {1920, 1080}, "Graphics/Game/PauseOverlay");
    GameObject& frame = MakeImage(scene, "Frame", confirm, {0, 0}, {900, 420}, "Graphics/Menu/Panel");
    MakeText(scene, "Text", frame, {0, 90}, {820, 160}, "Delete account? This cannot be undone.", 50);
    GameObject& remove = MakeCaptionedButton(scene, "DeleteButton", frame, {-200, -110}, kFormButtonSize, "Delete");
    // The red tint sets Delete apart from Cancel, which has the same size and picture.
    remove.GetComponent<engine::Image>()->colour = {0.85f, 0.25f, 0.25f, 1.0f};
    GameObject& cancel = MakeCaptionedButton(scene, "CancelButton", frame, {200, -110}, kFormButtonSize, "Cancel");
    confirm.SetActive(false);

    GameObject* panel = &confirm;
    open.GetComponent<engine::Button>()->AddPressAction([panel] { panel->SetActive(true); });
    cancel.GetComponent<engine::Button>()->AddPressAction([panel] { panel->SetActive(false); });
    remove.GetComponent<engine::Button>()->AddPressAction([panel] {
        // The panel closes first, so it is gone whether or not there is a cloud instance to call.
        // The instance is looked up at the press, not when the screen is built.
        panel->SetActive(false);
        if (FirebaseInterface::instance != nullptr) FirebaseInterface::instance->DeleteAccount();
    });
}

}  // namespace

// The scene, buttons, progress, request flags, user and main menu in parts are dereferenced
// without a check, so they must be set before this call.
void BuildUserScreen(GameParts& parts, GameObject& menu) {
    Scene& scene = *parts.scene;
    // A pressable backdrop: taps on the user menu never reach the menu beneath it.
    GameObject& screen = MakeButton(scene, "userMenu", menu, {0, 0}, {1920, 1080}, "Graphics/Menu/ShopPanel");
    MakeText(scene, "Title", screen, {0, 460}, {800, 110}, "PLAYER", 80);
    GameObject& back = MakeCaptionedButton(scene, "BackButton", screen, {820, 470}, {220, 100}, "BACK");
    // The action copies this pointer instead of referring to parts, so it does not depend on how
    // long parts lives.
    Buttons* buttons = parts.buttons;
    back.GetComponent<engine::Button>()->AddPressAction([buttons] { buttons->showHome(); });

    BuildIdentity(scene, screen, *parts.progress, *buttons, *parts.requestFlags);
    parts.user->userMenu = &screen;
    BuildAccountLinks(parts, MakeElement(scene, "AccountLinks", screen, {0, 215}, {1700, 110}));
    // The bug form is built first, but the row below lists the forms from left to right: gift at x
    // -620, bug at 0, referral at 620.
    GameObject& bug = BuildBugForm(scene, screen, *parts.user);
    GameObject& gift = BuildGiftForm(scene, screen, *parts.user, *parts.mainMenu);
    GameObject& refferal = BuildRefferalForm(scene, screen, *parts.user, *parts.mainMenu);
    // The gift and referral forms come and go with the player's record.
    screen.AddComponent<FormRow>().forms = {&gift, &bug, &refferal};
    BuildAccountDeletion(scene, screen);

    // The root is now known in two places, here and in the user component's userMenu; keep both
    // the same if the root changes.
    parts.userMenu = &screen;
    screen.SetActive(false);
}

}  // namespace vortello::game
