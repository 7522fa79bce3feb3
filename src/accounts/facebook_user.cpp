/*
 * Links the player's game account to a Facebook account and unlinks it again. Awake starts the
 * SDK; LoginFacebook then runs its login, and OnLoginAnswer passes the Facebook user id to
 * FirebaseInterface to be saved, while LogOutFacebook asks for the link to be deleted. The outcome
 * is applied by the callback methods, which update CloudVariables and the two buttons. Between
 * request and outcome, linking_ holds the id being linked and unlinking_ marks a pending removal,
 * so a callback without a matching request leaves facebookId alone.
 */
#include "accounts/facebook_user.h"

#include "accounts/user.h"
#include "cloud/firebase_interface.h"
#include "engine/continuation.h"
#include "engine/inspector.h"
#include "engine/scene.h"
#include "progress/cloud_variables.h"
#include "progress/notices.h"

namespace vortello {

namespace {

void ShowMessage(const std::string& text) {
    // Without a Notices instance the message is dropped; the callbacks have already finished their
    // state changes by then.
    if (Notices::instance != nullptr) Notices::instance->ShowMessageFullText(text);
}

}  // namespace

void FacebookUser::ListMethods(engine::MethodList& methods) {
    methods.Add("LoginFacebook", [this] { LoginFacebook(); });
    methods.Add("LogOutFacebook", [this] { LogOutFacebook(); });
    methods.Add("FacebookLoggedInCallback", [this] { FacebookLoggedInCallback(); });
    methods.Add("FacebookLoggedOutCallback", [this] { FacebookLoggedOutCallback(); });
    methods.Add("FacebookLoggedInFailCallback", [this] { FacebookLoggedInFailCallback(); });
    methods.Add("FacebookLoggedOutFailedCallback", [this] { FacebookLoggedOutFailedCallback(); });
    methods.Add("FacebookAccountAlreadyInUseCallback", [this] { FacebookAccountAlreadyInUseCallback(); });
}

void FacebookUser::Awake() {
    Info("App: FacebookUser: Awake!");
    ClaimInstance(this);
    SocialLogin& sdk = *services_->socialLogin;
    // An SDK that is already running needs activation alone; Init and its two callbacks are
    // skipped.
    if (sdk.IsInitialized()) {
        sdk.ActivateApp();
        return;
    }
    sdk.Init(engine::ForOwner(*this, [this] { OnInitialized(); }),
             engine::ForOwner(*this, [this](bool shown) { OnGameShown(shown); }));
}

void FacebookUser::OnDestroy() {
    ReleaseInstance(this);
}

void FacebookUser::OnInitialized() {
    SocialLogin& sdk = *services_->socialLogin;
    // The callback by itself does not prove success, so the SDK is asked before it is activated.
    if (!sdk.IsInitialized()) {
        Error("App: Facebook: Failed to Initialize the Facebook SDK");
        return;
    }
    sdk.ActivateApp();
    Info(sdk.IsLoggedIn() ? "App: Facebook is logged-in!" : "App: Facebook is not logged-in");
}

// The game stands still while the network's own screens cover it.
void FacebookUser::OnGameShown(bool shown) {
    // Coming back sets the scale to 1.0 outright, not to the value it had before the game was
    // covered.
    World().Clock().timeScale = shown ? 1.0 : 0.0;
}

// Linking ----------------------------------------------------------------------------------------

void FacebookUser::LoginFacebook() {
    SocialLogin& sdk = *services_->socialLogin;
    // A login asked for too early is refused, not queued; it has to be asked for again once the
    // SDK is ready.
    if (!sdk.IsInitialized()) {
        Error("App: Facebook: the SDK is not initialised yet; no login");
        return;
    }
    sdk.LogInWithReadPermissions(
        {kReadPermission},
        engine::ForOwner(*this, [this](const SocialLoginResult& result) { OnLoginAnswer(result); }));
}

// A login the player closed counts as none, even while an earlier login's token is still held.
void FacebookUser::OnLoginAnswer(const SocialLoginResult& result) {
    Info("App: Facebook: User start to log-in");
    SocialLogin& sdk = *services_->socialLogin;
    // A login that ended with an error leaves here as well, under the same log line. Nothing has
    // been sent to the backend yet, so linking_ and the buttons need no reset.
    if (!sdk.IsLoggedIn() || result.cancelled || !result.error.empty()) {
        Info("App: Facebook: User cancelled login");
        return;
    }
    FirebaseInterface* backend = FirebaseInterface::instance;
    // A missing User gives an empty id, so the test below covers both a lost session and a player
    // who is not signed in.
    const std::string playerId = User::instance != nullptr ? User::instance->GetUserId() : "";
    if (backend == nullptr || playerId.empty()) {
        // Without a player id the look-up would take a record of nobody's for the player's own.
        Error("App: Facebook: nobody is signed in; the account cannot be linked");
        FacebookLoggedInFailCallback();
        return;
    }
    // Set before the backend call, so that even an immediate answer finds it. The id reaches
    // facebookId in FacebookLoggedInCallback, once the link is confirmed.
    linking_ = sdk.AccessTokenUserId();
    backend->SaveFacebookCredentials(playerId, linking_);
}

void FacebookUser::LogOutFacebook() {
    Info("App: Facebook: User start to log-out");
    // The SDK session ends first and unconditionally, even when the checks below find no link to
    // remove.
    services_->socialLogin->LogOut();
    Info("App: Facebook: User start to log-out 2");
    const std::string facebookId =
        CloudVariables::instance != nullptr ? CloudVariables::instance->facebookId : "";
    FirebaseInterface* backend = FirebaseInterface::instance;
    if (facebookId.empty() || backend == nullptr) {
        // A look-up of "" would find every record without a link.
        Error("App: Facebook: no linked account is known; nothing to unlink");
        return;
    }
    // Set before the request for the same reason as linking_: FacebookLoggedOutCallback clears
    // facebookId on the strength of this flag.
    unlinking_ = true;
    backend->DeleteFacebookCredentials(facebookId);
    Info("App: Facebook: User start to log-out 3");
}

// Answers ----------------------------------------------------------------------------------------

void FacebookUser::FacebookLoggedInCallback() {
    Info("App: Facebook: LoggedInCallback ");
    if (User::instance == nullptr) {
        Error("App: Facebook: LoggedInCallback: Exception: the user session is gone");
        return;
    }
    // An empty linking_ means no link request is waiting, as when a failed log-out comes through
    // here; facebookId then keeps its value. Clearing linking_ afterwards stops a repeated
    // callback from writing the same id again.
    if (!linking_.empty() && CloudVariables::instance != nullptr)
        CloudVariables::instance->facebookId = linking_;
    linking_.clear();
    ShowLinked(true);
    Info("App: Facebook: LoggedInCallback End");
}

void FacebookUser::FacebookLoggedOutCallback() {
    Info("App: Facebook: LoggedOutCallback ");
    // The failed-link callbacks also come through here. With unlinking_ false they reset the
    // buttons without erasing a link the player already has.
    if (unlinking_ && CloudVariables::instance != nullptr) CloudVariables::instance->facebookId.clear();
    unlinking_ = false;
    linking_.clear();
    ShowLinked(false);
    Info("App: Facebook: LoggedOutCallback End");
}

void FacebookUser::FacebookLoggedInFailCallback() {
    linking_.clear();
    FacebookLoggedOutCallback();
    ShowMessage("Log-in not possible, please check your internet connection.");
}

void FacebookUser::FacebookLoggedOutFailedCallback() {
    // Dropped because the link still stands: a later logged-out callback must not clear facebookId
    // for a removal that failed. The call below then brings the log-out button back.
    unlinking_ = false;
    FacebookLoggedInCallback();
    ShowMessage("Log-out not possible, please check your internet connection.");
}

void FacebookUser::FacebookAccountAlreadyInUseCallback() {
    // The pending id belongs to an account in use elsewhere, so it must not reach facebookId
    // through a later logged-in callback.
    linking_.clear();
    FacebookLoggedOutCallback();
    ShowMessage("This facebook account is already used in game.");
}

void FacebookUser::ShowLinked(bool linked) {
    User* user = User::instance;
    if (user == nullptr) return;
    // The two buttons take opposite states, so one of them shows at a time; either may be missing
    // from the menu.
    if (user->facebookLogInObjUserMenu != nullptr) user->facebookLogInObjUserMenu->SetActive(!linked);
    if (user->facebookLogOutObjUserMenu != nullptr) user->facebookLogOutObjUserMenu->SetActive(linked);
}

void FacebookUser::Info(std::string_view line) const {
    services_->log->Info(line);
}

void FacebookUser::Error(std::string_view line) const {
    services_->log->Error(line);
}

}  // namespace vortello
