/*
 * Drives a scripted Apple sign-in service frame by frame. Answers are queued first, calls then
 * take them in order, and each result reaches its callback through the main loop once enough
 * updates have passed.
 */
#include "adapters/local_apple_sign_in.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "adapters/queued_main_loop.h"

namespace vortello {
namespace {

using Kind = LocalAppleSignIn::Answer::Kind;

struct AppleRun {
    // A frame: the loop drains what the last pump handed over, then the service is pumped.
    void Frames(int count) {
        // The drain after the last round is needed because an update only hands its result to the
        // loop.
        for (int i = 0; i < count; ++i) {
            loop.Drain();
            apple.Update();
        }
        loop.Drain();
    }

    QueuedMainLoop loop;
    // Declared after loop, since members are built in order and this one needs it.
    LocalAppleSignIn apple{loop};
    std::optional<Result<AppleCredential>> credential;
    std::optional<Result<AppleCredentialState>> state;
};

TEST(LocalAppleSignInTest, UnavailableUntilScriptedAndAnsweringOnlyWhilePumped) {
    AppleRun run;
    EXPECT_FALSE(run.apple.IsSupported());
    run.apple.SetNextAnswer({.kind = Kind::Success, .userId = "ap-1"});
    EXPECT_TRUE(run.apple.IsSupported());
    run.apple.LoginWithAppleId({}, [&run](const auto& c) { run.credential = c; });
    // Draining the loop alone does not bring an answer closer; Update has to run.
    for (int i = 0; i < 5; ++i) run.loop.Drain();
    EXPECT_FALSE(run.credential) << "nothing comes without the pump";
    run.Frames(LocalAppleSignIn::kAnswerFrames);
    ASSERT_TRUE(run.credential && run.credential->Ok());
    EXPECT_EQ(run.credential->Value().userId, "ap-1");
    EXPECT_EQ(run.credential->Value().kind, AppleCredential::Kind::AppleId);
}

TEST(LocalAppleSignInTest, EachAnswerServesTheNextCallOfEitherKind) {
    AppleRun run;
    // One script serves both kinds of call: the state query takes Revoked and the login takes
    // Fail.
    run.apple.SetNextAnswer({.kind = Kind::Revoked, .userId = {}});
    run.apple.SetNextAnswer({.kind = Kind::Fail, .userId = {}});
    run.apple.SetNextAnswer({.kind = Kind::Success, .userId = "ap-2"});
    run.apple.GetCredentialState("ap-1", [&run](const auto& s) { run.state = s; });
    run.apple.LoginWithAppleId({}, [&run](const auto& c) { run.credential = c; });
    run.Frames(LocalAppleSignIn::kAnswerFrames);
    ASSERT_TRUE(run.state && run.state->Ok());
    EXPECT_EQ(run.state->Value(), AppleCredentialState::Revoked);
    ASSERT_TRUE(run.credential);
    EXPECT_FALSE(run.credential->Ok());

    // This query uses up the last scripted answer, and its "ap-2" becomes the id that the
    // unscripted login below returns.
    run.apple.GetCredentialState("ap-2", [&run](const auto& s) { run.state = s; });
    run.Frames(LocalAppleSignIn::kAnswerFrames);
    EXPECT_EQ(run.state->Value(), AppleCredentialState::Authorized);
    // Past the script: the last id signs in again and is authorised.
    run.apple.LoginWithAppleId({}, [&run](const auto& c) { run.credential = c; });
    run.Frames(LocalAppleSignIn::kAnswerFrames);
    ASSERT_TRUE(run.credential->Ok());
    EXPECT_EQ(run.credential->Value().userId, "ap-2");
}

}  // namespace
}  // namespace vortello
