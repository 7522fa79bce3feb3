#include "adapters/local_games_service.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "adapters/hexadecimal.h"
#include "adapters/local_account_id.h"

namespace vortello {

namespace {

constexpr std::size_t kCodeBytes = 16;

}  // namespace

LocalGamesService::LocalGamesService(MainLoop& mainLoop, LocalSettings& settings, Crypto& crypto, Log& log,
                                     LocalGamesProfile profile)
    : mainLoop_(mainLoop), settings_(settings), crypto_(crypto), log_(log), profile_(std::move(profile)) {}

void LocalGamesService::Authenticate(bool, SignInDone done) {
    ++signIns_;
    const SignInStatus status = NextStatus();
    Later([this, status, done = std::move(done)] {
        if (status == SignInStatus::Success && !authenticated_) {
            authenticated_ = true;
            localUser_ = {*profile_.id, profile_.name, true};
        }
        if (done) done(status);
    });
}

void LocalGamesService::RequestServerSideAccess(bool, AccessCodeDone done) {
    const bool granted = present_ && online_ && authenticated_;
    std::string code = granted ? Hexadecimal(crypto_.SecureRandomBytes(kCodeBytes)) : "";
    Later([done = std::move(done), code = std::move(code)] {
        if (done) done(code);
    });
}

// The scripted answer is used up even when the device overrules it, so that a script's answers keep
// their order whatever the connection did meanwhile.
SignInStatus LocalGamesService::NextStatus() {
    SignInStatus status = SignInStatus::Success;
    if (!answers_.empty()) {
        status = answers_.front();
        answers_.pop_front();
    }
    if (!present_ || !online_ || PlayerId().empty()) return SignInStatus::InternalError;
    return status;
}

const std::string& LocalGamesService::PlayerId() {
    if (profile_.id) return *profile_.id;
    std::string id = settings_.GetString(kPlayerIdKey);
    if (!IsLocalAccountId(id, 'g')) {
        if (!id.empty()) log_.Warning("App: GamesService: the kept player id is damaged; a new one is made");
        id = NewLocalAccountId(crypto_, 'g');
        settings_.SetString(kPlayerIdKey, id);
        // A store that cannot save says so itself; the id then serves this run only.
        settings_.Save();
    }
    profile_.id = std::move(id);
    return *profile_.id;
}

// Each step waits for the next drain, so the work runs that many frames after the call.
void LocalGamesService::Later(std::function<void()> work, int frames) {
    mainLoop_.Post([this, work = std::move(work), frames]() mutable {
        if (frames > 1) {
            Later(std::move(work), frames - 1);
            return;
        }
        work();
    });
}

}  // namespace vortello
