/*
 * Serves sign-ins and credential-state queries from one queue of scripted answers. Each call takes
 * its answer immediately and parks the reply with a countdown; Update lowers the countdowns and
 * posts finished replies to the main loop, so nothing is answered unless Update keeps being
 * called.
 */
#include "adapters/local_apple_sign_in.h"

#include <utility>

namespace vortello {

void LocalAppleSignIn::SetNextAnswer(Answer answer) {
    supported_ = true;
    answers_.push_back(std::move(answer));
}

void LocalAppleSignIn::Update() {
    std::vector<Pending> waiting;
    for (Pending& pending : pending_) {
        // With a countdown of 2, the first Update leaves 1 and keeps the reply, and the second
        // reaches 0 and posts it. Rebuilding the list keeps the order of the calls.
        if (--pending.pumpsLeft > 0) {
            waiting.push_back(std::move(pending));
        } else {
            mainLoop_.Post(std::move(pending.answer));
        }
    }
    pending_ = std::move(waiting);
}

void LocalAppleSignIn::LoginWithAppleId(const AppleLoginOptions& options, SignInDone done) {
    ++signIns_;
    lastOptions_ = options;
    // Chosen now rather than when the reply runs, so answers match the order of calls and later
    // scripting cannot change this one.
    const Answer answer = NextAnswer();
    Later([answer, done = std::move(done)] {
        switch (answer.kind) {
            case Answer::Kind::Success:
                done(AppleCredential{.kind = AppleCredential::Kind::AppleId, .userId = answer.userId});
                return;
            case Answer::Kind::Fail:
                done(Fail(FailureKind::Offline, "The sign-in could not be completed"));
                return;
            case Answer::Kind::Revoked:
                done(Fail(FailureKind::Refused, "The Apple id was revoked"));
                return;
        }
    });
}

// The id asked about plays no part; the script alone decides the state.
void LocalAppleSignIn::GetCredentialState(const std::string&, StateDone done) {
    ++stateQueries_;
    const Answer answer = NextAnswer();
    Later([answer, done = std::move(done)] {
        switch (answer.kind) {
            case Answer::Kind::Success:
                done(AppleCredentialState::Authorized);
                return;
            case Answer::Kind::Fail:
                done(Fail(FailureKind::Offline, "The state could not be read"));
                return;
            case Answer::Kind::Revoked:
                done(AppleCredentialState::Revoked);
                return;
        }
    });
}

LocalAppleSignIn::Answer LocalAppleSignIn::NextAnswer() {
    if (answers_.empty()) return {.kind = Answer::Kind::Success, .userId = lastUserId_};
    Answer answer = std::move(answers_.front());
    answers_.pop_front();
    // State queries pass here too, so a success scripted for one also sets the id that later
    // unscripted sign-ins return. Failures and revocations leave it alone.
    if (answer.kind == Answer::Kind::Success) lastUserId_ = answer.userId;
    return answer;
}

void LocalAppleSignIn::Later(std::function<void()> answer) {
    pending_.push_back({kAnswerFrames, std::move(answer)});
}

}  // namespace vortello
