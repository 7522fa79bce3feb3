#include "adapters/local_social_login.h"

#include <utility>

#include "adapters/local_account_id.h"

namespace vortello {

LocalSocialLogin::LocalSocialLogin(MainLoop& mainLoop, LocalSettings& settings, Crypto& crypto,
                                   std::string playerName)
    : mainLoop_(mainLoop), settings_(settings), crypto_(crypto), playerName_(std::move(playerName)) {}

void LocalSocialLogin::Init(InitDone done, GameShown gameShown) {
    gameShown_ = std::move(gameShown);
    Later([this, done = std::move(done)] {
        initialized_ = true;
        if (done) done();
    });
}

void LocalSocialLogin::LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginDone done) {
    ++logins_;
    const bool onlyProfile = std::all_of(permissions.begin(), permissions.end(),
                                         [](const std::string& p) { return p == kPermission; });
    if (!onlyProfile || asking_) {
        Complete({.kind = Answer::Kind::Fail, .userId = {}}, std::move(done));
        return;
    }
    if (askPlayer_) {
        AskThePlayer(std::move(done));
        return;
    }
    Answer answer;
    if (!answers_.empty()) {
        answer = std::move(answers_.front());
        answers_.pop_front();
    }
    Complete(answer, std::move(done));
}

// The game is covered while the dialog shows, as by the SDK's own screens.
void LocalSocialLogin::AskThePlayer(LoginDone done) {
    asking_ = true;
    if (gameShown_) gameShown_(false);
    askPlayer_(playerName_, [this, done = std::move(done)](bool agreed) mutable {
        asking_ = false;
        if (gameShown_) gameShown_(true);
        Complete({.kind = agreed ? Answer::Kind::Success : Answer::Kind::Cancel, .userId = {}},
                 std::move(done));
    });
}

// A scripted answer is used up even when the connection overrules it, so that a script's answers keep
// their order whatever the connection did meanwhile.
void LocalSocialLogin::Complete(const Answer& answer, LoginDone done) {
    Answer given = answer;
    if (given.kind == Answer::Kind::Success && !online_) given = {.kind = Answer::Kind::Fail, .userId = {}};
    Later([this, given, done = std::move(done)] {
        SocialLoginResult result;
        switch (given.kind) {
            case Answer::Kind::Success:
                userId_ = given.userId.empty() ? KeptUserId() : given.userId;
                break;
            case Answer::Kind::Cancel:
                result.cancelled = true;
                break;
            case Answer::Kind::Fail:
                result.error = "The login could not be completed";
                break;
        }
        if (done) done(result);
    });
}

void LocalSocialLogin::LogAppEvent(const std::string& name,
                                   const std::vector<AnalyticsParameter>& parameters) {
    appEvents_.push_back({name, parameters});
}

const std::string& LocalSocialLogin::KeptUserId() {
    if (!keptUserId_.empty()) return keptUserId_;
    std::string id = settings_.GetString(kUserIdKey);
    if (!IsLocalAccountId(id, 'f')) {
        id = NewLocalAccountId(crypto_, 'f');
        settings_.SetString(kUserIdKey, id);
        // A store that cannot save says so itself; the id then serves this run only.
        settings_.Save();
    }
    keptUserId_ = std::move(id);
    return keptUserId_;
}

// Each step waits for the next drain, so the work runs that many frames after the call.
void LocalSocialLogin::Later(std::function<void()> work, int frames) {
    mainLoop_.Post([this, work = std::move(work), frames]() mutable {
        if (frames > 1) {
            Later(std::move(work), frames - 1);
            return;
        }
        work();
    });
}

}  // namespace vortello
