/*
 * Signs the player in and out with Apple from the menus and records the Apple user id in the local
 * settings and in CloudVariables. Awake, or a later Update, takes the device's sign-in service
 * into appleAuthManager_; while that pointer is null, sign-in requests are refused and SetShown
 * leaves the buttons alone. LoginApple asks for a full sign-in, while QuickLoginApple first asks
 * for the state of a known id and may fall back to LoginApple. An id accepted on either path goes
 * through SignedIn, which switches the buttons and hands over to User::LoginToGameCenter.
 */
#include "accounts/apple_user.h"

#include "accounts/user.h"
#include "engine/continuation.h"
#include "engine/field_table.h"
#include "engine/inspector.h"
#include "engine/scene.h"
#include "engine/text.h"
#include "progress/cloud_variables.h"
#include "progress/menu_controls.h"
#include "progress/notices.h"

namespace vortello {

namespace {

void ShowMessage(const std::string& text) {
    if (Notices::instance != nullptr) Notices::instance->ShowMessageFullText(text);
}

// The caption of a button: its own text or its first child's; "" without one.
std::string CaptionOf(const engine::GameObject* control) {
    if (control == nullptr) return "";
    const auto* text = control->GetComponentInChildren<engine::Text>(true);
    return text != nullptr ? text->text : "";
}

std::string_view StateName(AppleCredentialState state) {
    switch (state) {
        case AppleCredentialState::Authorized:
            return "Authorized";
        case AppleCredentialState::Revoked:
            return "Revoked";
        case AppleCredentialState::NotFound:
            return "NotFound";
        case AppleCredentialState::Transferred:
            return "Transferred";
    }
    // Reached by a value that none of the cases names; the log line then reads NotFound.
    return "NotFound";
}

}  // namespace

void AppleUser::DeclareFields(engine::FieldTable& fields) {
    fields.Add("mainMenu", mainMenu);
    fields.Add("userMenu", userMenu);
    // Given as a function rather than a value, so a read after Update has found the service can
    // give true.
    fields.AddReadOnly("isSupported", [this] { return engine::FieldValue(appleAuthManager_ != nullptr); });
}

void AppleUser::ListMethods(engine::MethodList& methods) {
    methods.Add("LoginApple", [this] { LoginApple(); });
    methods.Add("LogOutApple", [this] { LogOutApple(); });
    methods.Add("AppleLoggedInCallback", [this] { AppleLoggedInCallback(); });
    methods.Add("AppleLoggedOutCallback", [this] { AppleLoggedOutCallback(); });
    methods.Add("AppleLoggedInFailCallback", [this] { AppleLoggedInFailCallback(); });
    methods.Add("AppleLoggedOutFailedCallback", [this] { AppleLoggedOutFailedCallback(); });
    methods.Add("AppleAccountAlreadyInUseCallback", [this] { AppleAccountAlreadyInUseCallback(); });
    methods.AddWithArguments("QuickLoginApple", 1, [this](const engine::FieldArray& args) {
        // An argument that is not a string gives a null pointer here, and the call then does
        // nothing.
        if (const std::string* userId = args[0].AsString()) QuickLoginApple(*userId);
        return std::optional<engine::FieldValue>{};
    });
}


void AppleUser::Awake() {
    Info("App: AppleUser: Awake!");
    ClaimInstance(this);
    const bool supported = services_->appleSignIn->IsSupported();
    Info(std::string("App: AppleUser: Current platform: ") + (supported ? "True" : "False"));
    if (supported) {
        SetAuthManager();
        return;
    }
    // Hidden directly rather than through SetShown, which does nothing while appleAuthManager_ is
    // null, as it is on this path.
    if (User* user = User::instance) {
        for (engine::GameObject* control : {user->appleLogInObj, user->appleLogInObjUserMenu,
                                            user->appleLogOutObjUserMenu, user->appleLinkGameCenterObj})
            if (control != nullptr) control->SetActive(false);
    }
}

// A device may gain Apple sign-in only in the simulator, whose script makes it available.
void AppleUser::Update() {
    if (appleAuthManager_ == nullptr) {
        // Asked again on each Update until the service appears. The call that finds it returns at
        // once, so the service's own Update first runs on the following one.
        if (services_->appleSignIn->IsSupported()) SetAuthManager();
        return;
    }
    appleAuthManager_->Update();
}

void AppleUser::OnDestroy() {
    ReleaseInstance(this);
}

// The sign-in is offered from the start: nothing else would ever show it.
void AppleUser::SetAuthManager() {
    Info("App: AppleUser: Set auth manager!");
    // Must be set before the callback below: SetShown changes nothing while this pointer is null,
    // so the sign-in buttons would not be switched on.
    appleAuthManager_ = services_->appleSignIn;
    AppleLoggedOutCallback();
}

// Signing in -------------------------------------------------------------------------------------

void AppleUser::LoginApple() {
    User* user = User::instance;
    if (appleAuthManager_ == nullptr) {
        Error("App: AppleUser: Apple sign-in is not supported on this device");
        return;
    }
    if (user == nullptr) {
        Error("App: AppleUser: Login failed: the user session is gone");
        return;
    }
    // A session that already has a player id needs no request to Apple. The buttons switch to the
    // signed-in state, then an authenticated user goes straight to InGameLoginSuccess and any
    // other goes on to LoginToGameCenter.
    if (!user->GetUserId().empty()) {
        Info("App: AppleUser: Already logged in");
        AppleLoggedInCallback();
        if (user->IsUserAuthenticated()) {
            user->InGameLoginSuccess();
        } else {
            user->LoginToGameCenter();
        }
        return;
    }
    // Set before the request goes out, so that even an immediate answer finds it set. LoginFailed
    // clears it; SignedIn does not touch it.
    user->isLoginInProgress = true;
    appleAuthManager_->LoginWithAppleId(
        {.includeEmail = true, .includeFullName = true},
        engine::ForOwner(*this, [this](const Result<AppleCredential>& answer) { OnSignInAnswer(answer); }));
}

void AppleUser::OnSignInAnswer(const Result<AppleCredential>& answer) {
    // The order of the tests matters: Value() is read after Ok() has passed. Another kind of
    // credential counts as a failure, and so does an empty id further down, because an empty
    // kAppleUserIdKey stands for nobody signed in.
    if (!answer.Ok() || answer.Value().kind != AppleCredential::Kind::AppleId) {
        Info("App: AppleUser: Login failed");
        LoginFailed();
        return;
    }
    Info("App: AppleUser: Login success");
    const std::string& appleUserId = answer.Value().userId;
    if (appleUserId.empty()) {
        LoginFailed();
        return;
    }
    Info("Login in progress: " + appleUserId);
    KeepAppleUserId(appleUserId);
    SignedIn(appleUserId);
}

// The Apple id is the player's from now on; the platform's own sign-in completes it.
void AppleUser::SignedIn(const std::string& appleUserId) {
    // Filled before LoginToGameCenter runs, so whatever that call leads to finds the new id. The
    // local setting is not written here: OnSignInAnswer has just done so, and a quick sign-in
    // leaves the stored value as it is.
    if (CloudVariables::instance != nullptr) CloudVariables::instance->iosId = appleUserId;
    AppleLoggedInCallback();
    if (User::instance != nullptr) User::instance->LoginToGameCenter();
}

void AppleUser::LoginFailed() {
    AppleLoggedOutCallback();
    if (User* user = User::instance) {
        // Runs before the flag below drops, so User still sees isLoginInProgress as LoginApple set
        // it.
        user->InGameLoginFailed(false);
        user->isLoginInProgress = false;
    }
}

void AppleUser::QuickLoginApple(const std::string& userId) {
    // With no id there is nothing to check, so a full sign-in starts instead. LoginApple makes its
    // own test for a missing service.
    if (userId.empty()) {
        LoginApple();
        return;
    }
    if (appleAuthManager_ == nullptr) {
        Error("App: AppleUser: Apple sign-in is not supported on this device");
        return;
    }
    // The id is captured by value, because the caller's string may be gone by the time the answer
    // arrives.
    appleAuthManager_->GetCredentialState(
        userId, engine::ForOwner(*this, [this, userId](const Result<AppleCredentialState>& state) {
            OnCredentialState(userId, state);
        }));
}

// Decides whether a known id still counts. A failed query, Revoked and NotFound wipe the stored id
// and start a full sign-in, which makes no credential query of its own and so does not come back
// here. Transferred ends with the id and the buttons unchanged.
void AppleUser::OnCredentialState(const std::string& userId, const Result<AppleCredentialState>& state) {
    if (!state.Ok()) {
        Info("App: AppleUser: Credential state failed: " + state.Error().reason);
        KeepAppleUserId("");
        LoginApple();
        return;
    }
    Info("App: AppleUser: Credential state: " + std::string(StateName(state.Value())));
    switch (state.Value()) {
        case AppleCredentialState::Authorized:
            SignedIn(userId);
            return;
        case AppleCredentialState::Revoked:
        case AppleCredentialState::NotFound:
            KeepAppleUserId("");
            LoginApple();
            return;
        case AppleCredentialState::Transferred:
            return;
    }
}

// The Apple id stays in the cloud record; only this device forgets it.
void AppleUser::LogOutApple() {
    // Makes no request to Apple, so it also runs while appleAuthManager_ is null; the buttons then
    // stay as they are.
    Info("App: Apple: User start to log-out");
    KeepAppleUserId("");
    if (CloudVariables::instance != nullptr) CloudVariables::instance->iosId.clear();
    AppleLoggedOutCallback();
    // Without a MenuControls the user menu is hidden directly, so that it is not left open beside
    // the main menu shown next.
    if (MenuControls::instance != nullptr) {
        MenuControls::instance->CloseUserMenu();
    } else if (userMenu != nullptr) {
        userMenu->SetActive(false);
    }
    if (mainMenu != nullptr) mainMenu->SetActive(true);
    // Serves a sign-out too: no login has failed here, but User has to learn that the player is no
    // longer signed in.
    if (User::instance != nullptr) User::instance->InGameLoginFailed(false);
}

// An empty id overwrites the stored one; the key itself is not removed. A failed save is logged
// and not reported to the caller, so the sign-in or sign-out goes on.
void AppleUser::KeepAppleUserId(const std::string& appleUserId) {
    LocalSettings& settings = *services_->settings;
    settings.SetString(kAppleUserIdKey, appleUserId);
    if (!settings.Save()) Error("App: AppleUser: Local settings could not be stored");
}

// Answers ----------------------------------------------------------------------------------------

void AppleUser::AppleLoggedInCallback() {
    User* user = User::instance;
    if (user == nullptr) return;
    // CaptionOf accepts a null control, so this line works without the buttons. The control
    // appleLogOutObj is read for its caption and not switched below.
    Info("App: Apple: LoggedInCallback " + CaptionOf(user->appleLogInObj) + " " +
         CaptionOf(user->appleLogOutObj));
    SetShown(user->appleLogInObj, false);
    SetShown(user->appleLogInObjUserMenu, false);
    SetShown(user->appleLogOutObjUserMenu, true);
    Info("App: Apple: LoggedInCallback End");
}

// Puts the three controls of AppleLoggedInCallback in the opposite state. It is also the starting
// state and the state after a failed sign-in, so it touches no stored id; LogOutApple clears those
// itself.
void AppleUser::AppleLoggedOutCallback() {
    User* user = User::instance;
    if (user == nullptr) return;
    SetShown(user->appleLogInObj, true);
    SetShown(user->appleLogInObjUserMenu, true);
    SetShown(user->appleLogOutObjUserMenu, false);
}

void AppleUser::AppleLoggedInFailCallback() {
    AppleLoggedOutCallback();
    ShowMessage("Log-in not possible, please check your internet connection.");
}

void AppleUser::AppleLoggedOutFailedCallback() {
    // A failed sign-out leaves the player signed in, so the sign-out button has to come back.
    AppleLoggedInCallback();
    ShowMessage("Log-out not possible, please check your internet connection.");
}

void AppleUser::AppleAccountAlreadyInUseCallback() {
    AppleLoggedOutCallback();
    ShowMessage("This apple account is already used in game.");
}

void AppleUser::SetShown(engine::GameObject* object, bool shown) const {
    // The callbacks can be called by name on a device without Apple sign-in. Testing the pointer
    // here, rather than in each callback, keeps the controls that Awake hid from reappearing.
    if (object != nullptr && appleAuthManager_ != nullptr) object->SetActive(shown);
}

void AppleUser::Info(std::string_view line) const {
    services_->log->Info(line);
}

void AppleUser::Error(std::string_view line) const {
    services_->log->Error(line);
}

}  // namespace vortello
