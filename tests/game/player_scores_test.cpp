// The player's scores: stored after a flight in the rankings, with their save-log entries, and the
// player's place read back for the flight screen, on the real store.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adapters/temporary_folder.h"
#include "cloud/high_scores.h"
#include "cloud_world.h"
#include "engine/text.h"
#include "flight/score_counter.h"
#include "platform/date_text.h"
#include "progress/cloud_game_variables.h"
#include "progress/configuration.h"

namespace vortello::testing {
namespace {

// Saves scores through the game's own calls and checks both sides of the exchange: the documents
// in the "scores" collections with their save-log entries, and the place and best that come back
// to the session, the settings and the flight screen. A save starts with saveScoreInProgress
// raised by the test and is over when the game lowers it; a read starts with GetHighScore and
// needs frames before its answer counts. The relaunch and race tests put several games on one
// cloud file, so what one stores the others meet.
constexpr const char* kPlayerId = "g-scorer";

// Looked up anew on each call, because some tests run more than one game and the current instance
// changes with them.
User& Session() {
    return *User::instance;
}

class PlayerScoresTest : public ::testing::Test {
protected:
    void SetUp() override {
        cloud.world.UntilRecordLoaded();
        // Ranking entries name the player by this document id, not by the sign-in id, so an empty
        // one would make the later comparisons meaningless.
        documentId = CloudVariables::instance->documentId;
        ASSERT_FALSE(documentId.empty());
    }

    // Season 0 is the all-time ranking, so 0 reads "scores0" and 2 reads "scores2". A failed query
    // gives an empty list too.
    std::vector<Document> Ranking(int season) {
        auto found = cloud.Await<Result<QueryResult>>([season](DocumentDatabase& db, auto done) {
            db.Query({.collection = "scores" + std::to_string(season)}, std::move(done));
        });
        return found.Ok() ? found.Value().documents : std::vector<Document>{};
    }
    // The decrypted score records of the save log's "OnlineScore|" entries.
    std::vector<std::string> LoggedScoreRecords() {
        std::vector<std::string> records;
        LocalSettings& settings = *cloud.world.Service().settings;
        const std::string prefix = "OnlineScore|";
        // Log slots are numbered from 0 without gaps, so the first missing key ends the log.
        // Entries of other kinds are passed over, and what follows the prefix is the encrypted
        // record.
        for (int slot = 0; settings.HasKey("LogNumber_" + std::to_string(slot)); ++slot) {
            const std::string entry = settings.GetString("LogNumber_" + std::to_string(slot));
            if (!entry.starts_with(prefix)) continue;
            records.push_back(CloudVariables::instance->DecryptString(Configuration::SaveEncryptionKey(),
                                                                      entry.substr(prefix.size())));
        }
        return records;
    }
    // The flag is raised before the call, as the save's end is signalled by lowering it. Settling
    // lets the writes finish before the caller looks at the rankings.
    void SaveScore(int score) {
        FirebaseInterface::instance->saveScoreInProgress = true;
        Session().SaveHighScore(kPlayerId, score);
        cloud.Settle();
    }

    CloudWorld cloud{{.player = {.id = kPlayerId, .name = "Cy"}}};
    std::string documentId;
};

TEST_F(PlayerScoresTest, AScoreGoesToTheAllTimeRankingAndToTheRunningSeasonsWithOneLogEntryEach) {
    CloudGameVariables& variables = *CloudGameVariables::instance;
    ASSERT_EQ(variables.currentSezon, 0) << "the seed's seasons run later";
    SaveScore(7);
    EXPECT_EQ(Ranking(0).size(), 1u);
    EXPECT_TRUE(Ranking(2).empty());

    // Season 2 is made the running one by hand. The dates are indexed by season, with index 0 for
    // the all-time ranking, so the second save must log 01.05.2026 to 31.08.2026 from index 2.
    variables.currentSezon = 2;
    variables.startDates = {MakeLocalTime(2020, 1, 1), MakeLocalTime(2026, 1, 1), MakeLocalTime(2026, 5, 1)};
    variables.endDates = {MakeLocalTime(2099, 1, 1), MakeLocalTime(2026, 3, 1), MakeLocalTime(2026, 8, 31)};
    SaveScore(9);
    const std::vector<Document> allTime = Ranking(0);
    const std::vector<Document> season = Ranking(2);
    ASSERT_EQ(allTime.size(), 1u) << "the better score replaces the player's own";
    ASSERT_EQ(season.size(), 1u);
    EXPECT_EQ(allTime[0].fields.at("score"), DocumentValue(std::int32_t{9}));
    EXPECT_EQ(season[0].fields.at("user"), DocumentValue(documentId));
    EXPECT_FALSE(FirebaseInterface::instance->saveScoreInProgress);

    // One entry per save, although the second save reaches two rankings. The first entry ends on
    // 31.12.2099, not on the 2099 date set above, because it was logged before the test replaced
    // the dates.
    const std::vector<std::string> expected{
        std::string(kPlayerId) + "|7|01.01.2020 00:00:00|31.12.2099 00:00:00|0",
        std::string(kPlayerId) + "|9|01.05.2026 00:00:00|31.08.2026 00:00:00|0"};
    EXPECT_EQ(LoggedScoreRecords(), expected);
}

TEST_F(PlayerScoresTest, ThePlaceIsReadFromTheRankingAfterTheSave) {
    SaveScore(12);
    // A ranking entry points to a user document, so the rival needs a record of its own before a
    // score can be stored under that record's id.
    cloud.AddUser({{"android", std::string("g-ahead")}, {"user", std::string("Ahead")}});
    const std::vector<Document> rivals = cloud.UsersWhere("android", "g-ahead");
    ASSERT_EQ(rivals.size(), 1u);
    auto added = cloud.Await<Result<std::string>>([&](DocumentDatabase& db, auto done) {
        // The rival's 40 beats the player's 12, which puts the player second.
        db.Add("scores0", {{"user", rivals[0].id}, {"score", std::int32_t{40}}, {"date", MakeLocalTime(2026, 5, 1)}},
               std::move(done));
    });
    ASSERT_TRUE(added.Ok());

    Session().GetHighScore();
    // The flag rises within the call itself; it falls once the answer has been handled, which
    // takes the frames run by Settle.
    ASSERT_TRUE(Session().getHighScore);
    cloud.Settle();
    EXPECT_FALSE(Session().getHighScore);
    EXPECT_FALSE(Session().updateScoreInProgress);
    EXPECT_TRUE(cloud.world.Logged("App: Get High Score: User score is found: End"));
    EXPECT_EQ(Session().userPosition, 2);
    EXPECT_EQ(Session().userHighScore, 12);
}

// A million players' ranking text takes milliseconds to look through: the game's own reads do it on
// the worker, and only the entry found comes back to the main loop.
TEST_F(PlayerScoresTest, TheGamesOwnPlaceReadLooksThroughTheRankingOffTheMainLoop) {
    SaveScore(12);
    // A score that is no number sorts first, and its entry cannot be read.
    auto added = cloud.Await<Result<std::string>>([&](DocumentDatabase& db, auto done) {
        db.Add("scores0", {{"user", documentId}, {"score", std::string("lots")}, {"date", MakeLocalTime(2026, 5, 1)}},
               std::move(done));
    });
    ASSERT_TRUE(added.Ok());

    Session().GetHighScore();
    cloud.Settle();
    const std::string skipped = "App: League: the player's ranking entry 1 is skipped: its score is no 32-bit whole number";
    EXPECT_TRUE(cloud.world.Logged(skipped));
    // The line must exist but not come from the thread that created the log, which shows that the
    // ranking was looked through elsewhere.
    EXPECT_EQ(cloud.world.Adapters().CapturedLog().LinesByCreatingThread(skipped), 0);
    // The unreadable entry still takes up place 1, so the player's valid score of 12 is second
    // even with no rival.
    EXPECT_EQ(Session().userPosition, 2);
    EXPECT_EQ(Session().userHighScore, 12);
    EXPECT_FALSE(Session().updateScoreInProgress);
}

TEST_F(PlayerScoresTest, ARankingWithoutThePlayersEntryIsNoSavedScoresYet) {
    // Nothing was saved beforehand, so the read itself works but finds no entry. That counts as a
    // failed update with its own message, and the in-progress flag must still fall.
    Session().GetHighScore();
    cloud.Settle();
    EXPECT_TRUE(Session().updateScoreFailed);
    EXPECT_EQ(Session().updateScoreFailedMessage, "No saved scores yet");
    EXPECT_EQ(Session().userPosition, 0);
    EXPECT_FALSE(Session().updateScoreInProgress);
}

TEST_F(PlayerScoresTest, TheScoreCountersFirstReadWithoutAnEntryShowsZero) {
    cloud.world.Press("Menu/PlayButton");
    cloud.Settle();
    // An old best on the device, which the answer below must replace: its single entry belongs to
    // another player, so both the stored value and the shown score drop to 0.
    cloud.world.Service().settings->SetFloat(ScoreCounter::kHighScoreKey, 33.0f);
    Session().InitializeHighScoreCallback(0, "g-other,,Other,50,01.05.2026 10:00:00");
    EXPECT_EQ(cloud.world.Service().settings->GetFloat(ScoreCounter::kHighScoreKey), 0.0f);
    ASSERT_NE(ScoreCounter::instance, nullptr);
    EXPECT_EQ(ScoreCounter::instance->highScore->text, "World score: 0");
    EXPECT_FLOAT_EQ(ScoreCounter::instance->highScoureCount, 0.0f);
}

TEST(PlayerScoresSignedOutTest, WithoutSignInTheExchangeFailsAtOnceAndReadsNothing) {
    CloudWorld cloud;
    cloud.world.Frames(20);
    cloud.Faults().FailNext(1, FailureKind::Refused);  // stays armed only if nothing reads
    // The outcome is checked with no frame in between, so the refusal must be complete when the
    // call returns.
    Session().GetHighScore();
    EXPECT_TRUE(Session().updateScoreFailed);
    EXPECT_EQ(Session().updateScoreFailedMessage, "Log-in\nto save score");
    EXPECT_EQ(Session().userPosition, 0);
    EXPECT_EQ(Session().userPositionSezon, 0);
    EXPECT_FALSE(Session().getHighScore);
    cloud.world.Frames(5);
    // The probe works backwards: it has to fail, because the one armed failure is still waiting.
    // Had the game read anything, that read would have used the failure up and the probe would
    // succeed.
    const auto probe = cloud.Await<Result<DocumentSnapshot>>(
        [](DocumentDatabase& db, auto done) { db.Get({"scores0", "any"}, std::move(done)); });
    EXPECT_FALSE(probe.Ok()) << "no ranking was read";
}

// A relaunch of a player with a best of 3 in the ranking: the score counter asks for the ranking on
// its first frame, before the backend is up. The read waits for it, so the best is not lost.
TEST(PlayerScoresRelaunchTest, TheBestScoreSurvivesARelaunch) {
    // Declared before the worlds so that it outlives them; the first game is closed at the end of
    // its block, before the second opens the same file.
    TemporaryFolder folder{"vortello-relaunch"};
    const TestWorld::Setup player{.player = {.id = kPlayerId, .name = "Cy"}, .cloudFile = folder.Path() / "cloud.db"};
    {
        CloudWorld first(player);
        first.world.UntilRecordLoaded();
        FirebaseInterface::instance->saveScoreInProgress = true;
        Session().SaveHighScore(kPlayerId, 3);
        first.Settle();
    }
    TestWorld::Setup relaunch = player;
    // The two starts share the cloud file, so the device's own best is handed over separately.
    relaunch.settings = {{ScoreCounter::kHighScoreKey, 3.0f}};
    CloudWorld second(relaunch);
    second.world.Frames(121);
    ScoreCounter& counter = *ScoreCounter::instance;
    EXPECT_FLOAT_EQ(counter.highScoureCount, 3.0f);
    EXPECT_EQ(counter.highScore->text, "World score: 3");
    EXPECT_EQ(Session().userPosition, 1);
    // A ranking without the player's entry sets this value to 0, so a read answered too early as
    // empty would wipe the 3.
    EXPECT_EQ(second.world.Service().settings->GetFloat(ScoreCounter::kHighScoreKey), 3.0f);
}

// Several games of one player store their scores at once: the stored best is the highest of them,
// whichever write lands last.
TEST(PlayerScoresRaceTest, GamesOfOnePlayerSavingAtOnceKeepTheHighest) {
    TemporaryFolder folder{"vortello-score-race"};
    std::vector<std::unique_ptr<TestWorld>> games;
    // The highest score is sent first, so a plain overwrite by 5, 7 or 3 would be noticed.
    const std::vector<int> scores{9, 5, 7, 3};
    for (std::size_t i = 0; i < scores.size(); ++i) {
        games.push_back(std::make_unique<TestWorld>(TestWorld::Setup{
            .seed = i + 1, .player = {.id = kPlayerId, .name = "Cy"}, .cloudFile = folder.Path() / "cloud.db"}));
        games.back()->UntilRecordLoaded();
        // The first game stores a 1 before the others start, so the racing saves meet an existing
        // entry and must leave one document, not four.
        if (i == 0) {
            // A stored best to race over.
            FirebaseInterface::instance->saveScoreInProgress = true;
            Session().SaveHighScore(kPlayerId, 1);
            games.back()->FramesUntil([] { return !FirebaseInterface::instance->saveScoreInProgress; }, 60);
        }
    }
    for (std::size_t i = 0; i < games.size(); ++i) {
        // Makes this game's components the current ones; without it the singletons below could
        // belong to another game.
        games[i]->Scene();
        FirebaseInterface::instance->saveScoreInProgress = true;
        // The saves are started in a row with no frame between them, and the loop below then
        // advances the games in turn, so their writes overlap. Season 0 sends them to "scores0".
        FirebaseInterface::instance->SaveHighScore(scores[i], 0, games[i]->DeviceTime());
    }
    for (int frame = 0; frame < 120; ++frame)
        for (auto& game : games) game->Frame();
    for (auto& game : games) {
        game->Scene();
        EXPECT_FALSE(FirebaseInterface::instance->saveScoreInProgress);
    }
    TestWorld& first = *games.front();
    first.Scene();
    std::optional<Result<QueryResult>> found;
    // The answer comes through a callback during later frames, so the optional stays empty until
    // then and doubles as the sign to stop waiting.
    first.Service().database->Query({.collection = "scores0"},
                                    [&found](Result<QueryResult> answer) { found.emplace(std::move(answer)); });
    first.FramesUntil([&found] { return found.has_value(); }, 10);
    ASSERT_TRUE(found && found->Ok());
    ASSERT_EQ(found->Value().documents.size(), 1u);
    EXPECT_EQ(*FieldAs<std::int32_t>(found->Value().documents.front().fields, "score"), 9);
}

}  // namespace
}  // namespace vortello::testing
