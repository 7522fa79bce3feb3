/*
 * Builds the buttons that link and unlink Facebook and Apple accounts, and the panel that asks
 * before a Facebook sign-in goes on. The buttons are made hidden and handed to User through its
 * object pointers, while their presses go straight to the FacebookUser and AppleUser components on
 * the user's object. AskToContinueAs finds the panel by path and its buttons by name, so
 * BuildSocialSignInPanel has to run first and the names must match.
 */
#include "game/account_links_screen.h"

#include <memory>
#include <utility>

#include "accounts/apple_user.h"
#include "accounts/facebook_user.h"
#include "accounts/user.h"
#include "engine/button.h"
#include "engine/text.h"
#include "game/ui_factory.h"
#include "platform/apple_sign_in.h"
#include "platform/services.h"

namespace vortello::game {

namespace {

using engine::GameObject;
using engine::Scene;
using engine::Vector2;

constexpr Vector2 kLinkButtonSize{640, 140};

// A hidden button with its caption and, under it, the state the button is shown in.
GameObject& LinkButton(Scene& scene, const std::string& name, GameObject& parent, Vector2 position,
                       const std::string& caption, const std::string& state, std::function<void()> press) {
    GameObject& button = MakeButton(scene, name, parent, position, kLinkButtonSize, "Graphics/Menu/Ok");
    // Caption and state share the 140 high button without overlapping: measured from its centre,
    // the caption spans -13 to 57 and the state -60 to -16.
    MakeText(scene, "Text", button, {0, 22}, {600, 70}, caption, 50);
    MakeText(scene, "State", button, {0, -38}, {600, 44}, state, 30);
    button.GetComponent<engine::Button>()->AddPressAction(std::move(press));
    button.SetActive(false);
    return button;
}

// Over a dimmed menu that takes the taps beside it, so the question is answered before anything else.
void BuildSignInPanel(Scene& scene, GameObject& menu) {
    // The backdrop is itself a button without an action, which is how it takes the taps that miss
    // the two buttons on it.
    GameObject& panel =
        MakeButton(scene, "SocialSignInPanel", menu, {0, 0}, {1920, 1080}, "Graphics/Game/PauseOverlay");
    MakeImage(scene, "Frame", panel, {0, 0}, {1000, 620}, "Graphics/Menu/Panel");
    MakeText(scene, "Title", panel, {0, 215}, {900, 100}, "Facebook", 70);
    MakeText(scene, "Text", panel, {0, 110}, {900, 80}, "Vortello asks for your public profile.", 40);
    GameObject& accept = MakeButton(scene, "ContinueButton", panel, {0, -35}, {760, 130}, "Graphics/Menu/Ok");
    MakeText(scene, "Text", accept, {0, 0}, {720, 100}, "Continue", 50);
    GameObject& cancel = MakeButton(scene, "CancelButton", panel, {0, -185}, {360, 100}, "Graphics/Menu/Ok");
    MakeText(scene, "Text", cancel, {0, 0}, {320, 80}, "Cancel", 44);
    panel.SetActive(false);
}

}  // namespace

void BuildAccountLinks(GameParts& parts, GameObject& parent) {
    Scene& scene = *parts.scene;
    User& user = *parts.user;
    // Both components must already be on the user's object: the press actions keep these raw
    // pointers, and apple is written through at the end without a check.
    FacebookUser* facebook = user.Object().GetComponent<FacebookUser>();
    AppleUser* apple = user.Object().GetComponent<AppleUser>();

    // Without Apple sign-in on the device the Facebook link is the row's only button: it is centred.
    const bool appleOnDevice = parts.services != nullptr && parts.services->appleSignIn != nullptr &&
                               parts.services->appleSignIn->IsSupported();
    // At -330 and 330 the 640 wide buttons leave a gap of 20 between them, from -10 to 10.
    const Vector2 facebookAt{appleOnDevice ? -330.0f : 0.0f, -10};
    user.facebookLogInObjUserMenu = &LinkButton(scene, "FacebookLogIn", parent, facebookAt, "Link Facebook",
                                                "Not linked", [facebook] { facebook->LoginFacebook(); });
    // Log-in and log-out sit at the same spot, so only one of the pair should be shown at a time;
    // both start hidden.
    user.facebookLogOutObjUserMenu =
        &LinkButton(scene, "FacebookLogOut", parent, facebookAt, "Unlink Facebook", "Linked to Facebook",
                    [facebook] { facebook->LogOutFacebook(); });
    user.appleLogInObjUserMenu = &LinkButton(scene, "AppleLogIn", parent, {330, -10}, "Sign in with Apple",
                                             "Not signed in", [apple] { apple->LoginApple(); });
    user.appleLogOutObjUserMenu = &LinkButton(scene, "AppleLogOut", parent, {330, -10}, "Sign out of Apple",
                                              "Signed in with Apple", [apple] { apple->LogOutApple(); });
    apple->userMenu = user.userMenu;
}

// The Apple sign-in goes under the play button, clear of the navigation bar.
void BuildAccountLinkMenuParts(GameParts& parts, GameObject& menu) {
    Scene& scene = *parts.scene;
    User& user = *parts.user;
    AppleUser* apple = user.Object().GetComponent<AppleUser>();
    GameObject& appleSignIn =
        MakeButton(scene, "AppleLogInButton", menu, {0, -330}, {420, 120}, "Graphics/Menu/Ok");
    MakeText(scene, "Text", appleSignIn, {0, 0}, {390, 90}, "Sign in with Apple", 40);
    appleSignIn.GetComponent<engine::Button>()->AddPressAction([apple] { apple->LoginApple(); });
    // Built whether or not the device supports Apple sign-in, and hidden until it is switched on
    // through the pointer kept in User.
    appleSignIn.SetActive(false);
    user.appleLogInObj = &appleSignIn;
    apple->mainMenu = parts.menu;
}

void BuildSocialSignInPanel(GameParts& parts, GameObject& menu) {
    BuildSignInPanel(*parts.scene, menu);
}

void AskToContinueAs(Scene& scene, const std::string& name, std::function<void(bool)> choose) {
    // The panel is inactive between questions, so an ordinary search for active objects would miss
    // it.
    GameObject* panel = scene.FindIncludingInactive(kSocialSignInPanelPath);
    GameObject* accept = panel != nullptr ? panel->FindChild("ContinueButton") : nullptr;
    GameObject* cancel = panel != nullptr ? panel->FindChild("CancelButton") : nullptr;
    if (accept == nullptr || cancel == nullptr) {
        // Without the panel or one of its buttons nobody can be asked, so the caller gets a
        // refusal at once instead of waiting for an answer.
        choose(false);
        return;
    }
    accept->FindChild("Text")->GetComponent<engine::Text>()->text = "Continue as " + name;
    // Whichever is pressed first answers; the panel goes with it.
    auto answer = std::make_shared<std::function<void(bool)>>(std::move(choose));
    const auto pressed = [answer, panel](bool agreed) {
        return [answer, panel, agreed] {
            // Both buttons share one stored function, and an empty one means the question has been
            // answered, so a second press does nothing.
            if (!*answer) return;
            panel->SetActive(false);
            // Taken out and emptied before the call, with the panel already hidden, so the
            // callback may ask a new question without this press answering it or closing its
            // panel.
            auto given = std::move(*answer);
            *answer = nullptr;
            given(agreed);
        };
    };
    // Assigned and not added, so the handlers of an earlier question are gone and a press answers
    // only the latest one.
    accept->GetComponent<engine::Button>()->onClick = {pressed(true)};
    cancel->GetComponent<engine::Button>()->onClick = {pressed(false)};
    panel->SetActive(true);
}

}  // namespace vortello::game
