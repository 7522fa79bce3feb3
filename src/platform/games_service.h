#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vortello {

// How a sign-in to the games service ended.
enum class SignInStatus {
    Success,
    Canceled,       // the player called it off
    InternalError,  // anything else: no account on the device, the service refused, no connection
};

// The status as the log names it.
constexpr std::string_view SignInStatusName(SignInStatus status) {
    switch (status) {
        case SignInStatus::Success: return "Success";
        case SignInStatus::Canceled: return "Canceled";
        case SignInStatus::InternalError: return "InternalError";
    }
    return "InternalError";
}

// The local user of the games service, as the service knows it now.
struct GamesPlayer {
    std::string id;    // "" while nobody is signed in
    std::string name;  // display name; may be ""
    bool authenticated = false;

    bool operator==(const GamesPlayer&) const = default;
};

// The platform's games service: who the player is.
//
// Called on the main thread. `Authenticate` and `RequestServerSideAccess` return at once; their
// completion runs on the main loop (platform/main_loop.h) in a later frame, never inside the call,
// exactly once. `IsPresent` and `LocalUser` answer at once from what the service knows. While
// `IsPresent` is false the service is missing on the device and nothing else may be called.
class GamesService {
public:
    using SignInDone = std::function<void(SignInStatus status)>;
    using AccessCodeDone = std::function<void(const std::string& code)>;

    virtual ~GamesService() = default;

    virtual bool IsPresent() const = 0;
    // Silent (`interactive` false: no screen is shown, it ends at once when the player has never
    // agreed) or interactive (the service's own sign-in screen). Once it succeeds the local user is
    // authenticated for the rest of the run.
    virtual void Authenticate(bool interactive, SignInDone done) = 0;
    // A one-time code for a game server, after a successful sign-in; `forceRefreshToken` asks for a
    // new one. "" when none could be had (nobody signed in, no connection). The code is a secret:
    // never logged.
    virtual void RequestServerSideAccess(bool forceRefreshToken, AccessCodeDone done) = 0;
    // Kept by the service: asked several times a frame, it copies nothing.
    virtual const GamesPlayer& LocalUser() const = 0;
};

}  // namespace vortello
