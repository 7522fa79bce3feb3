/*
 * Drives a local games service through sign-ins and server code requests, with settings, random
 * bytes and frames under the test's control. A request is answered through a callback after
 * kAnswerFrames drains of the loop, so tests ask, run frames and then read the collected answers.
 * Player ids come from seeded random bytes and live in the settings, which is why the settings are
 * created outside a run and can be handed to a second one. Scripted answers, presence and
 * connectivity steer how a sign-in ends.
 */
#include "adapters/local_games_service.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "adapters/capturing_log.h"
#include "adapters/memory_settings.h"
#include "adapters/queued_main_loop.h"
#include "adapters/seeded_crypto.h"

namespace vortello {
namespace {

// The form is 'g' followed by 20 digits, 21 characters in all. The size is tested first so that
// id[0] is not read from an empty string, and the digit search starts at index 1 to skip the
// letter.
bool IsPlayerIdForm(const std::string& id) {
    return id.size() == 21 && id[0] == 'g' && id.find_first_not_of("0123456789", 1) == std::string::npos;
}

// One run of the game on a device whose settings outlive it.
struct GamesRun {
    // Members are built in declaration order, not in the order written here, so loop, log and
    // crypto must stay declared above games, which takes references to them. The settings belong
    // to the caller and must outlive the run.
    GamesRun(MemorySettings& settings, std::uint64_t seed, LocalGamesProfile profile = {})
        : crypto(seed), games(loop, settings, crypto, log, profile) {}

    void SignIn(bool interactive = true) {
        games.Authenticate(interactive, [this](SignInStatus status) { answers.push_back(status); });
    }
    void AskCode() {
        games.RequestServerSideAccess(false, [this](const std::string& code) { codes.push_back(code); });
    }
    // Runs frames until the answers to what was asked so far are all in.
    void AnswerFrames() {
        for (int i = 0; i < LocalGamesService::kAnswerFrames; ++i) loop.Drain();
    }

    QueuedMainLoop loop;
    CapturingLog log;
    SeededCrypto crypto;
    LocalGamesService games;
    std::vector<SignInStatus> answers;
    std::vector<std::string> codes;
};

TEST(LocalGamesServiceTest, ThePlayerIdIsMadeOnceAndKeptAcrossRuns) {
    MemorySettings settings;
    std::string first;
    {
        GamesRun run(settings, 1);
        // Before a sign-in the local user equals a default GamesPlayer, with no id taken from the
        // settings yet.
        EXPECT_EQ(run.games.LocalUser(), GamesPlayer{});
        run.SignIn(false);
        run.AnswerFrames();
        first = run.games.LocalUser().id;
        EXPECT_EQ(run.games.LocalUser(), (GamesPlayer{first, "Player", true}));
    }
    EXPECT_TRUE(IsPlayerIdForm(first)) << first;
    // Killed without the game saving: the id was saved when it was made.
    settings.DiscardUnsaved();
    EXPECT_EQ(settings.GetString(LocalGamesService::kPlayerIdKey), first);

    // Another run draws other random bytes, yet is the same player.
    GamesRun next(settings, 2);
    next.SignIn();
    next.AnswerFrames();
    EXPECT_EQ(next.games.LocalUser().id, first);

    // Another device (another seed) is another player.
    MemorySettings otherSettings;
    // This uses the same seed as the run before it but empty settings. The run before kept the
    // first id, so what decides between an old and a new player is the stored key, not the seed.
    GamesRun other(otherSettings, 2);
    other.SignIn();
    other.AnswerFrames();
    EXPECT_TRUE(IsPlayerIdForm(other.games.LocalUser().id));
    EXPECT_NE(other.games.LocalUser().id, first);
}

TEST(LocalGamesServiceTest, ADamagedKeptIdIsReplacedAndSaid) {
    // "g12" starts correctly but has 3 characters instead of 21, so it counts as damaged and a new
    // id is written over it.
    MemorySettings settings({{LocalGamesService::kPlayerIdKey, std::string("g12")}});
    GamesRun run(settings, 1);
    run.SignIn();
    run.AnswerFrames();
    const std::string id = run.games.LocalUser().id;
    EXPECT_TRUE(IsPlayerIdForm(id)) << id;
    EXPECT_EQ(settings.GetString(LocalGamesService::kPlayerIdKey), id);
    EXPECT_TRUE(run.log.Contains(LogLevel::Warning, "App: GamesService: the kept player id is damaged"));
}

TEST(LocalGamesServiceTest, AnExplicitProfileIsThePlayerAndLeavesTheSettingsAlone) {
    MemorySettings settings;
    // An id given in the profile is taken as it is: "g42" would not pass IsPlayerIdForm, yet it
    // becomes the player's id and is not stored.
    GamesRun run(settings, 1, {.id = "g42", .name = "Ada"});
    run.SignIn();
    run.AnswerFrames();
    EXPECT_EQ(run.games.LocalUser(), (GamesPlayer{"g42", "Ada", true}));
    EXPECT_FALSE(settings.HasKey(LocalGamesService::kPlayerIdKey));
}

TEST(LocalGamesServiceTest, EachAnswerArrivesFramesLaterExactlyOnce) {
    MemorySettings settings;
    GamesRun run(settings, 1);
    run.SignIn();
    run.AskCode();  // before the sign-in has answered: no code yet
    // Drains one frame fewer than kAnswerFrames and expects silence after each; the single Drain
    // after the loop is the one that must deliver.
    for (int frame = 1; frame < LocalGamesService::kAnswerFrames; ++frame) {
        run.loop.Drain();
        EXPECT_TRUE(run.answers.empty()) << "frame " << frame;
        EXPECT_FALSE(run.games.LocalUser().authenticated) << "frame " << frame;
    }
    run.loop.Drain();
    EXPECT_EQ(run.answers, std::vector<SignInStatus>{SignInStatus::Success});
    EXPECT_TRUE(run.games.LocalUser().authenticated);
    // The code request was made while nobody was signed in, so it gets an empty string. It is
    // still answered, even though the sign-in succeeds in the same frame.
    EXPECT_EQ(run.codes, std::vector<std::string>{""});
    // Extra frames would reveal an answer delivered twice or work that keeps queuing itself again.
    for (int frame = 0; frame < 5; ++frame) run.loop.Drain();
    EXPECT_EQ(run.answers.size(), 1u);
    EXPECT_EQ(run.codes.size(), 1u);
    EXPECT_EQ(run.loop.Pending(), 0u);
}

TEST(LocalGamesServiceTest, ScriptedAnswersServeOneSignInEachInOrder) {
    MemorySettings settings;
    GamesRun run(settings, 1);
    // Scripted answers form a queue. The silent sign-in takes Canceled, the next takes
    // InternalError, and the third finds the queue empty and gets the default Success.
    run.games.SetNextAnswer(SignInStatus::Canceled);
    run.games.SetNextAnswer(SignInStatus::InternalError);
    run.SignIn(false);
    run.AnswerFrames();
    // A silent sign-in that did not succeed leaves nobody signed in.
    EXPECT_EQ(run.games.LocalUser(), GamesPlayer{});
    run.SignIn();
    // Both sign-ins are asked before a frame runs, so the queue has to be matched to requests in
    // the order they were made.
    run.SignIn();
    run.AnswerFrames();
    EXPECT_EQ(run.answers, (std::vector<SignInStatus>{SignInStatus::Canceled, SignInStatus::InternalError,
                                                      SignInStatus::Success}));
    EXPECT_TRUE(run.games.LocalUser().authenticated);

    // Signed in for the run: a later failure does not sign the player out.
    run.games.SetNextAnswer(SignInStatus::InternalError);
    run.SignIn();
    run.AnswerFrames();
    EXPECT_EQ(run.answers.back(), SignInStatus::InternalError);
    EXPECT_TRUE(run.games.LocalUser().authenticated);
    // Failed sign-ins count as well: one silent, two together and one after the player was signed
    // in make 4.
    EXPECT_EQ(run.games.SignInCount(), 4);
}

TEST(LocalGamesServiceTest, ADeviceThatCannotSignInEndsInternalErrorWhateverIsScripted) {
    struct Case {
        const char* name;
        LocalGamesProfile profile;
        bool present;
        bool online;
    };
    // Each row breaks one condition and leaves the others good, so a failure points at that
    // condition. An empty profile id stands for a device without an account.
    const std::vector<Case> cases = {
        {"nobody has an account", {.id = ""}, true, true},
        {"offline", {}, true, false},
        {"no service on the device", {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySettings settings;
        GamesRun run(settings, 1, c.profile);
        run.games.SetPresent(c.present);
        run.games.SetOnline(c.online);
        run.SignIn(false);
        run.SignIn(true);
        run.AskCode();
        run.AnswerFrames();
        EXPECT_EQ(run.answers, (std::vector<SignInStatus>{SignInStatus::InternalError, SignInStatus::InternalError}));
        EXPECT_EQ(run.games.LocalUser(), GamesPlayer{});
        EXPECT_EQ(run.codes, std::vector<std::string>{""});
    }
}

TEST(LocalGamesServiceTest, TheScriptedAnswerIsUsedUpWhileOfflineAndSigningInWorksOnceBackOnline) {
    MemorySettings settings;
    GamesRun run(settings, 1);
    // The offline sign-in uses up Canceled but answers InternalError, so the second one finds
    // nothing scripted and succeeds.
    run.games.SetNextAnswer(SignInStatus::Canceled);
    run.games.SetOnline(false);
    run.SignIn();
    // Back online before any frame has run, yet the first sign-in still fails: connectivity is
    // judged when the request is made, not when it is answered.
    run.games.SetOnline(true);
    run.SignIn();
    run.AnswerFrames();
    EXPECT_EQ(run.answers, (std::vector<SignInStatus>{SignInStatus::InternalError, SignInStatus::Success}));
    EXPECT_TRUE(run.games.LocalUser().authenticated);
}

TEST(LocalGamesServiceTest, EveryServerCodeIsNewAndOnlyForASignedInPlayerOnline) {
    MemorySettings settings;
    GamesRun run(settings, 1);
    run.SignIn();
    run.AnswerFrames();
    run.AskCode();
    run.AskCode();
    // The first two codes are still waiting for their frames here and arrive all the same; only
    // the request made after this line comes back empty.
    run.games.SetOnline(false);
    run.AskCode();
    run.AnswerFrames();
    ASSERT_EQ(run.codes.size(), 3u);
    for (const std::string& code : {run.codes[0], run.codes[1]}) {
        EXPECT_EQ(code.size(), 32u);
        EXPECT_EQ(code.find_first_not_of("0123456789abcdef"), std::string::npos) << code;
    }
    EXPECT_NE(run.codes[0], run.codes[1]);
    EXPECT_EQ(run.codes[2], "");
    // A server code is a credential, so it must not show up in the log.
    EXPECT_FALSE(run.log.Contains(run.codes[0]));
}

}  // namespace
}  // namespace vortello
