#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "adapters/recording_analytics.h"
#include "platform/crypto.h"
#include "platform/local_settings.h"
#include "platform/main_loop.h"
#include "platform/social_login.h"

namespace vortello {

// A social network of our own that answers as the Facebook SDK would. The player's id there ("f" and
// 20 decimal digits) is made once, at the first login that succeeds without an id of its own, from the
// secure random source, and kept in the local settings under kUserIdKey.
//
// A login grants only the "public_profile" permission; asking for any other fails. Without a player to
// ask, a login takes the next scripted answer (success with the kept id when none is left); with one
// (the desktop), the SDK's dialog is the game's sign-in panel: the game is covered while it shows, and
// the player's choice is the answer; a login while the panel is up fails. Every completion runs on the main
// loop kAnswerFrames frames after the call, or after the player's choice. While the connection is down a
// login fails. Main thread only.
class LocalSocialLogin : public SocialLogin {
public:
    static constexpr const char* kUserIdKey = "SocialLoginUserId";
    static constexpr const char* kPermission = "public_profile";
    static constexpr int kAnswerFrames = 2;

    struct Answer {
        enum class Kind { Success, Cancel, Fail };
        Kind kind = Kind::Success;
        std::string userId;  // for Success; "" means the kept id
    };
    // Shows the login dialog for `name`; `choose(true)` continues as that player, `choose(false)` cancels.
    using AskPlayer = std::function<void(const std::string& name, std::function<void(bool)> choose)>;

    LocalSocialLogin(MainLoop& mainLoop, LocalSettings& settings, Crypto& crypto, std::string playerName);

    void Init(InitDone done, GameShown gameShown) override;
    bool IsInitialized() const override { return initialized_; }
    void ActivateApp() override { ++activations_; }
    bool IsLoggedIn() const override { return !userId_.empty(); }
    void LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginDone done) override;
    std::string AccessTokenUserId() const override { return userId_; }
    void LogOut() override { userId_.clear(); }
    void LogAppEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;

    // How the next login not yet scripted ends; each answer serves one login, in order.
    void SetNextAnswer(Answer answer) { answers_.push_back(std::move(answer)); }
    void SetAskPlayer(AskPlayer askPlayer) { askPlayer_ = std::move(askPlayer); }
    void SetOnline(bool online) { online_ = online; }

    const std::vector<RecordedEvent>& AppEvents() const { return appEvents_; }
    int Activations() const { return activations_; }
    int LoginCount() const { return logins_; }

private:
    void AskThePlayer(LoginDone done);
    void Complete(const Answer& answer, LoginDone done);
    const std::string& KeptUserId();
    void Later(std::function<void()> work, int frames = kAnswerFrames);

    MainLoop& mainLoop_;
    LocalSettings& settings_;
    Crypto& crypto_;
    std::string playerName_;
    GameShown gameShown_;
    AskPlayer askPlayer_;
    std::deque<Answer> answers_;
    std::vector<RecordedEvent> appEvents_;
    std::string keptUserId_;
    std::string userId_;
    bool initialized_ = false;
    bool asking_ = false;
    bool online_ = true;
    int activations_ = 0;
    int logins_ = 0;
};

}  // namespace vortello
