/*
 * Exercises a local social login whose answers arrive kAnswerFrames drains after a request. A
 * login can end by a scripted answer, by being offline, by asking for too many permissions, or by
 * the player's choice when an ask-player hook is set. Each result is collected in order, and a
 * test tells success, cancellation and failure apart by the cancelled flag, the error text and
 * IsLoggedIn. The user id is kept in the settings, which the tests own so that they can outlive a
 * run.
 */
#include "adapters/local_social_login.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "adapters/memory_settings.h"
#include "adapters/queued_main_loop.h"
#include "adapters/seeded_crypto.h"

namespace vortello {
namespace {

using Kind = LocalSocialLogin::Answer::Kind;

// One run of the game on a device whose settings outlive it.
struct SocialRun {
    // loop and crypto are declared before social, which holds on to them. "Zoe" is the name later
    // shown to the player when a login asks for a choice.
    SocialRun(MemorySettings& settings, std::uint64_t seed)
        : crypto(seed), social(loop, settings, crypto, "Zoe") {}

    void LogIn(std::vector<std::string> permissions = {LocalSocialLogin::kPermission}) {
        social.LogInWithReadPermissions(permissions,
                                        [this](const SocialLoginResult& r) { results.push_back(r); });
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) loop.Drain();
    }

    QueuedMainLoop loop;
    SeededCrypto crypto;
    LocalSocialLogin social;
    std::vector<SocialLoginResult> results;
};

TEST(LocalSocialLoginTest, AnswersComeOnTheMainLoopFramesLater) {
    MemorySettings settings;
    SocialRun run(settings, 1);
    bool initialized = false;
    run.social.Init([&] { initialized = true; }, {});
    run.LogIn();
    // One frame short of the answer: neither the initialization nor the login may have come
    // through yet, and the next single frame must bring both.
    run.Frames(LocalSocialLogin::kAnswerFrames - 1);
    EXPECT_FALSE(initialized);
    EXPECT_TRUE(run.results.empty());
    EXPECT_FALSE(run.social.IsLoggedIn());
    run.Frames(1);
    EXPECT_TRUE(initialized && run.social.IsInitialized());
    ASSERT_EQ(run.results.size(), 1u);
    EXPECT_TRUE(run.social.IsLoggedIn());
}

TEST(LocalSocialLoginTest, TheUserIdIsMadeOnceAndKeptAcrossRuns) {
    MemorySettings settings;
    std::string first;
    {
        SocialRun run(settings, 1);
        run.LogIn();
        run.Frames(LocalSocialLogin::kAnswerFrames);
        first = run.social.AccessTokenUserId();
    }
    EXPECT_EQ(first.size(), 21u);
    EXPECT_EQ(first[0], 'f');
    settings.DiscardUnsaved();  // killed without the game saving
    // A different seed would produce a different id, so an equal one can only have come from the
    // settings.
    SocialRun again(settings, 2);
    again.LogIn();
    again.Frames(LocalSocialLogin::kAnswerFrames);
    EXPECT_EQ(again.social.AccessTokenUserId(), first);
}

TEST(LocalSocialLoginTest, ScriptedAnswersServeTheLoginsInOrder) {
    MemorySettings settings;
    SocialRun run(settings, 1);
    struct Case {
        LocalSocialLogin::Answer answer;
        bool loggedIn;
        bool cancelled;
        bool failed;
    };
    // The three outcomes exclude one another: a cancelled login has no error text, a failed one is
    // not marked cancelled, and only the successful one logs in. Success comes last because the
    // checks after the loop need a logged-in player.
    const std::vector<Case> cases{{{.kind = Kind::Cancel, .userId = {}}, false, true, false},
                                  {{.kind = Kind::Fail, .userId = {}}, false, false, true},
                                  {{.kind = Kind::Success, .userId = "fb-9"}, true, false, false}};
    // All answers are queued before the first login, so the loop below also proves that each login
    // takes exactly one, in order.
    for (const Case& c : cases) run.social.SetNextAnswer(c.answer);
    for (const Case& c : cases) {
        run.results.clear();
        run.LogIn();
        run.Frames(LocalSocialLogin::kAnswerFrames);
        ASSERT_EQ(run.results.size(), 1u);
        EXPECT_EQ(run.social.IsLoggedIn(), c.loggedIn);
        EXPECT_EQ(run.results[0].cancelled, c.cancelled);
        EXPECT_EQ(!run.results[0].error.empty(), c.failed);
    }
    EXPECT_EQ(run.social.AccessTokenUserId(), "fb-9");
    run.social.LogOut();
    EXPECT_EQ(run.social.AccessTokenUserId(), "");
}

TEST(LocalSocialLoginTest, OfflineOrForMoreThanTheProfileALoginFails) {
    MemorySettings settings;
    SocialRun run(settings, 1);
    // Online, but asking for "email" on top of kPermission, which alone is enough to make it fail.
    run.LogIn({LocalSocialLogin::kPermission, "email"});
    run.social.SetOnline(false);
    // Being offline wins over a scripted success, so this login fails too and nobody is logged in.
    run.social.SetNextAnswer({.kind = Kind::Success, .userId = "fb-1"});
    run.LogIn();
    run.Frames(LocalSocialLogin::kAnswerFrames);
    ASSERT_EQ(run.results.size(), 2u);
    EXPECT_FALSE(run.results[0].error.empty());
    EXPECT_FALSE(run.results[1].error.empty());
    EXPECT_FALSE(run.social.IsLoggedIn());
}

TEST(LocalSocialLoginTest, AskingThePlayerCoversTheGameUntilTheChoice) {
    MemorySettings settings;
    SocialRun run(settings, 1);
    std::vector<bool> shown;
    std::string askedFor;
    // Holds the callback that the login passes to the panel, so the test can let frames go by
    // before playing the player's decision.
    std::function<void(bool)> choice;
    run.social.Init({}, [&shown](bool s) { shown.push_back(s); });
    run.social.SetAskPlayer([&](const std::string& name, std::function<void(bool)> choose) {
        askedFor = name;
        choice = std::move(choose);
    });
    run.LogIn();
    run.Frames(5);
    EXPECT_EQ(askedFor, "Zoe");
    // A false tells the game it is covered. The matching true must not come before the choice is
    // made.
    EXPECT_EQ(shown, std::vector<bool>{false});
    EXPECT_TRUE(run.results.empty()) << "no answer before the player chose";
    // The panel is still open, so this login gets its error through the normal delayed answer,
    // ahead of the first login, which keeps waiting.
    run.LogIn();
    run.Frames(LocalSocialLogin::kAnswerFrames);
    ASSERT_EQ(run.results.size(), 1u);
    EXPECT_FALSE(run.results[0].error.empty()) << "a second login while the panel is up fails";
    // Declining ends the first login as cancelled, not as an error, and uncovers the game.
    choice(false);
    run.Frames(LocalSocialLogin::kAnswerFrames);
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));
    ASSERT_EQ(run.results.size(), 2u);
    EXPECT_TRUE(run.results[1].cancelled);
}

TEST(LocalSocialLoginTest, AppEventsAreKeptInOrder) {
    MemorySettings settings;
    SocialRun run(settings, 1);
    run.social.LogAppEvent("tutorial_finished", {{"userid", std::string("p-1")}});
    run.social.ActivateApp();
    // ActivateApp is counted separately and adds no entry to the events.
    ASSERT_EQ(run.social.AppEvents().size(), 1u);
    EXPECT_EQ(run.social.AppEvents()[0].name, "tutorial_finished");
    EXPECT_EQ(run.social.Activations(), 1);
}

}  // namespace
}  // namespace vortello
