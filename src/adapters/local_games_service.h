#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "platform/crypto.h"
#include "platform/games_service.h"
#include "platform/local_settings.h"
#include "platform/log.h"
#include "platform/main_loop.h"

namespace vortello {

// Who the local games service says the player is.
struct LocalGamesProfile {
    // nullopt: the data folder's stable id; "": nobody has an account on this device.
    std::optional<std::string> id;
    std::string name = "Player";
};

// A games service of our own that answers as the platform's would, from a local profile. The stable
// player id ("g" and 20 decimal digits) is made once, at the first sign-in, from the secure random
// source and kept in the local settings under kPlayerIdKey, so it stays the same across runs of one
// data folder; a profile with an id of its own leaves the settings alone.
//
// Every answer runs on the main loop kAnswerFrames frames after the call, exactly once. A sign-in takes
// the next scripted answer (Success when none is left); it ends InternalError instead while the
// connection is down or nobody has an account. The first Success authenticates the local user for the
// rest of the run; later sign-ins, whatever they answer, do not undo it. Main thread only.
class LocalGamesService : public GamesService {
public:
    static constexpr const char* kPlayerIdKey = "GamesPlayerId";
    static constexpr int kAnswerFrames = 2;

    LocalGamesService(MainLoop& mainLoop, LocalSettings& settings, Crypto& crypto, Log& log,
                      LocalGamesProfile profile = {});

    bool IsPresent() const override { return present_; }
    void Authenticate(bool interactive, SignInDone done) override;
    // The code is 32 hexadecimal digits, new for every call; "" before a sign-in has succeeded, while
    // the connection is down, or on a device without the service.
    void RequestServerSideAccess(bool forceRefreshToken, AccessCodeDone done) override;
    const GamesPlayer& LocalUser() const override { return localUser_; }

    // How the next sign-in not yet scripted ends; each answer serves one sign-in, in order.
    void SetNextAnswer(SignInStatus status) { answers_.push_back(status); }
    // A device without the service: every call then fails as the service is missing.
    void SetPresent(bool present) { present_ = present; }
    void SetOnline(bool online) { online_ = online; }

    int SignInCount() const { return signIns_; }

private:
    SignInStatus NextStatus();
    const std::string& PlayerId();
    void Later(std::function<void()> work, int frames = kAnswerFrames);

    MainLoop& mainLoop_;
    LocalSettings& settings_;
    Crypto& crypto_;
    Log& log_;
    LocalGamesProfile profile_;
    std::deque<SignInStatus> answers_;
    bool present_ = true;
    bool online_ = true;
    bool authenticated_ = false;
    GamesPlayer localUser_;  // empty until the first sign-in succeeds
    int signIns_ = 0;
};

}  // namespace vortello
