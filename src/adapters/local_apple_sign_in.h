#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/apple_sign_in.h"
#include "platform/main_loop.h"

namespace vortello {

// An Apple sign-in of our own that answers as Apple's would. A device starts without it, as any that
// is not Apple's; the first scripted answer makes it available (the simulator's iOS-like device), as
// SetSupported does.
//
// Each answer serves the next call, sign-in or credential-state query, in order: Success with an id
// signs in with that id and finds it authorised; Fail fails either; Revoked refuses a sign-in and
// finds the id revoked. With no answer left, a sign-in succeeds with the id of the last one (or
// kDefaultUserId) and every id is authorised. Answers are due kAnswerFrames pumps (Update) after the
// call and then run on the main loop. Main thread only.
class LocalAppleSignIn : public AppleSignIn {
public:
    static constexpr const char* kDefaultUserId = "000001.apple.local";
    static constexpr int kAnswerFrames = 2;

    struct Answer {
        enum class Kind { Success, Fail, Revoked };
        Kind kind = Kind::Success;
        std::string userId;  // for Success
    };

    explicit LocalAppleSignIn(MainLoop& mainLoop) : mainLoop_(mainLoop) {}

    bool IsSupported() const override { return supported_; }
    void Update() override;
    void LoginWithAppleId(const AppleLoginOptions& options, SignInDone done) override;
    void GetCredentialState(const std::string& userId, StateDone done) override;

    void SetNextAnswer(Answer answer);
    void SetSupported(bool supported) { supported_ = supported; }

    int SignInCount() const { return signIns_; }
    int StateQueryCount() const { return stateQueries_; }
    const AppleLoginOptions& LastOptions() const { return lastOptions_; }

private:
    struct Pending {
        int pumpsLeft;
        std::function<void()> answer;
    };

    Answer NextAnswer();
    void Later(std::function<void()> answer);

    MainLoop& mainLoop_;
    std::deque<Answer> answers_;
    std::vector<Pending> pending_;
    std::string lastUserId_ = kDefaultUserId;
    AppleLoginOptions lastOptions_;
    bool supported_ = false;
    int signIns_ = 0;
    int stateQueries_ = 0;
};

}  // namespace vortello
