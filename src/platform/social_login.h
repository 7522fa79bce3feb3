#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/analytics.h"

namespace vortello {

// How a login with the social network ended, as its SDK reports it.
struct SocialLoginResult {
    bool cancelled = false;  // the player closed the dialog
    std::string error;       // "" unless the login failed
};

// The social network's SDK (Facebook): who the player is there.
//
// Called on the main thread. `Init` and `LogInWithReadPermissions` return at once; their completions
// run on the main loop (platform/main_loop.h) in a later frame, never inside the call, exactly once.
// The other calls answer at once from what the SDK knows. Nothing but `Init`, `IsInitialized` and
// `LogAppEvent` may be called before the SDK is initialised.
class SocialLogin {
public:
    using InitDone = std::function<void()>;
    // false while the SDK's own screens cover the game, true once the game shows again.
    using GameShown = std::function<void(bool shown)>;
    using LoginDone = std::function<void(const SocialLoginResult& result)>;

    virtual ~SocialLogin() = default;

    // `done` runs whether or not the SDK could be initialised; ask IsInitialized. `gameShown` is
    // called for every change of cover for the rest of the run.
    virtual void Init(InitDone done, GameShown gameShown) = 0;
    virtual bool IsInitialized() const = 0;
    // Reports that the app was opened (the network's install and usage statistics).
    virtual void ActivateApp() = 0;
    virtual bool IsLoggedIn() const = 0;
    // May show the SDK's own dialog. Once the player agreed, IsLoggedIn is true and the access
    // token's user id is known.
    virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginDone done) = 0;
    // The user id of the current access token; "" while nobody is logged in.
    virtual std::string AccessTokenUserId() const = 0;
    virtual void LogOut() = 0;
    // The network's own event log, beside the game's analytics.
    virtual void LogAppEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
};

}  // namespace vortello
