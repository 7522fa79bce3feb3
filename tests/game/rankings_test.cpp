// Best scores and rankings: saving a better score, reading a ranking joined with the players' names,
// the season's approvals, and the rows made of a ranking text, on the real store, in the whole game.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cloud/high_scores.h"
#include "cloud_world.h"
#include "flight/request_flags.h"

namespace vortello::testing {
namespace {

// The id the world's player signs in with. ScoreSaveTest also stores it as the android id of the
// player's record, which is how LoadUserScore finds the saved score in a ranking text.
constexpr const char* kPlayer = "g100";

// Days are all in May 2026 and the hour defaults to noon, so At(3, 9) reads "03.05.2026 09:00:00"
// as a date text.
LocalTime At(int day, int hour = 12) {
    return MakeLocalTime(2026, 5, day, hour);
}

std::string DateText(int day, int hour = 12) {
    return FormatDateText(At(day, hour));
}

// What a ranking read delivered.
struct Answer {
    // None means that neither callback has run yet; the reading loops run frames until the kind
    // changes.
    enum Kind { None, Ranking, Empty };
    Kind kind = None;
    int index = -1;
    std::string text;
};

class RankingsTest : public ::testing::Test {
protected:
    // The order matters. The backend is started before the first frame, that frame comes before
    // RequestFlags::instance is dereferenced, and the dispatcher is destroyed before SignIn gives
    // it a session to read with.
    void SetUp() override {
        cloud.StartBackend();
        cloud.world.Frame();
        // The dispatcher would start reads of its own on the stand-in session; they are driven here.
        cloud.world.Scene().Destroy(*RequestFlags::instance);
        cloud.world.Frame();
        cloud.SignIn();
        // The scene holds the component; table is a plain pointer that is good while the object
        // stays in the scene.
        table =
            &cloud.world.Scene().CreateObject("Rankings").AddComponent<HighScores>(&cloud.world.Service());
        // Lines logged by the start-up and the sign-in are dropped, so that Logged() in a test
        // answers for that test's own steps.
        cloud.world.TakeLogs();
    }

    FirebaseInterface& Firebase() { return cloud.Firebase(); }
    User& Player() { return *User::instance; }

    // Returns the id of the new record. Scores name their player by this id, not by the android or
    // ios id.
    std::string AddPlayer(const std::string& android, const std::string& ios, const std::string& name) {
        return cloud.AddUser(
            {{"android", android}, {"ios", ios}, {"user", name}, {"save", std::string("S")}});
    }
    // The season picks the collection: 0 goes to "scores0", 2 to "scores2". The score is stored as
    // std::int32_t, the type the tests compare the stored value with.
    std::string AddScore(int season, const std::string& user, int score, LocalTime date) {
        auto added = cloud.Await<Result<std::string>>([&](DocumentDatabase& db, auto done) {
            db.Add("scores" + std::to_string(season),
                   {{"user", user}, {"score", std::int32_t{score}}, {"date", date}}, std::move(done));
        });
        // EXPECT and not ASSERT, because a fatal assertion can be used only in a function
        // returning void. A failed add yields an empty id.
        EXPECT_TRUE(added.Ok());
        return added.Ok() ? added.Value() : "";
    }
    // Writes under an id the test chooses, as the approvals need, where AddScore takes the id that
    // the store gives.
    void Put(const std::string& collection, const std::string& id, const DocumentFields& fields) {
        auto written = cloud.Await<Status>([&](DocumentDatabase& db, auto done) {
            db.Set({collection, id}, fields, std::move(done));
        });
        EXPECT_TRUE(written.Ok());
    }
    // A failed query looks like an empty collection here, so a test that expects no documents
    // can't tell the two apart by this alone.
    std::vector<Document> Stored(const std::string& collection) {
        auto found = cloud.Await<Result<QueryResult>>(
            [&](DocumentDatabase& db, auto done) { db.Query({.collection = collection}, std::move(done)); });
        return found.Ok() ? found.Value().documents : std::vector<Document>{};
    }

    // Starts a read through the table; `answer` gets what comes back.
    void StartRead(int season, Answer& answer) {
        // The callbacks write through a reference, so answer has to outlive the read.
        table->LoadScores(
            season,
            [&answer](int index, const std::string& text) {
                answer = {Answer::Ranking, index, text};
            },
            [&answer](int index, const std::string& text) {
                answer = {Answer::Empty, index, text};
            });
    }
    Answer Read(int season) {
        Answer answer;
        StartRead(season, answer);
        // The limit of 30 frames keeps a read that never answers from hanging the test: the kind
        // stays None and the caller's check of it fails.
        for (int frame = 0; frame < 30 && answer.kind == Answer::None; ++frame) cloud.world.Frame();
        return answer;
    }
    // What the account reads after a ranking that could not be shown: the report, while the places
    // stay as the player's own ranking answers left them (this read may be another season's).
    void ExpectFailureReport(const std::string& message) {
        // Needs PlaceThePlayerSomewhere before the read: the 4 and the 9 checked here are the
        // places set there, and they show that the failure left both alone.
        EXPECT_EQ(Player().updateScoreFailedMessage, message);
        EXPECT_FALSE(Player().updateScoreInProgress);
        EXPECT_TRUE(Player().updateScoreFailed);
        EXPECT_EQ(Player().userPosition, 4);
        EXPECT_EQ(Player().userPositionSezon, 9);
    }
    void PlaceThePlayerSomewhere() {
        // Cleared so that a true left by an earlier pass of a loop can't stand in for the report
        // of the next read.
        Player().updateScoreFailed = false;
        Player().userPosition = 4;
        Player().userPositionSezon = 9;
    }

    CloudWorld cloud{{.player = {.id = kPlayer, .name = "Zoe"}}};
    HighScores* table = nullptr;
};

// Reading a ranking -------------------------------------------------------------------------------

TEST_F(RankingsTest, ARankingGoesByScoreThenByTheOlderDateWithEachPlayersIdsAndName) {
    // Expected places: Bea with 120, then Cid before Ann, as both have 90 and Cid's is of the 10th
    // against the 20th, then Dan with 40. The 500 falls out because its record does not exist, and
    // Ann's 999 belongs to season 1.
    const std::string ann = AddPlayer("g1", "", "Ann");
    const std::string bea = AddPlayer("g2", "", "Bea");
    const std::string cid = AddPlayer("g3", "", "Cid");
    const std::string dan = AddPlayer("", "G:4", "Dan");
    AddScore(0, ann, 90, At(20));
    AddScore(0, bea, 120, At(25));
    AddScore(0, cid, 90, At(10));
    AddScore(0, dan, 40, At(1));
    AddScore(0, "a-record-that-is-gone", 500, At(1));
    AddScore(1, ann, 999, At(2));

    Answer answer;
    // StartRead and not Read, because the progress flag has to be seen before any frame has run.
    StartRead(0, answer);
    EXPECT_TRUE(Player().updateScoreInProgress) << "set when the read starts";
    for (int frame = 0; frame < 30 && answer.kind == Answer::None; ++frame) cloud.world.Frame();

    const std::string expected = "g2,,Bea,120," + DateText(25) + "|g3,,Cid,90," + DateText(10) +
                                 "|g1,,Ann,90," + DateText(20) + "|,G:4,Dan,40," + DateText(1);
    ASSERT_EQ(answer.kind, Answer::Ranking);
    EXPECT_EQ(answer.index, 0);
    EXPECT_EQ(answer.text, expected);
    for (const char* line :
         {"App: League: Load High Scores", "App: League: Sezon 0 - no agreements needed!",
          "App: League: Load scores for sezon 0", "App: Firebase: Load scores: GetScoreInfo",
          "App: Firebase: Load scores: GetAccountInfo: g2 "}) {
        EXPECT_TRUE(cloud.world.Logged(line)) << line;
    }
    // The final callback line must be the last one logged and carry the whole text, so a line
    // logged after the delivery would fail this.
    EXPECT_EQ(cloud.world.Logs().back(), "App: League: Load scores: Start final callback " + expected);
}

TEST_F(RankingsTest, ADeletedAccountKeepsItsScoresWithEmptyIdsAndTheNameInactive) {
    const std::string gone = AddPlayer("g1", "G:1", "Ann");
    const std::string bea = AddPlayer("g2", "", "Bea");
    // What deleting the account leaves of the record.
    auto emptied = cloud.Await<Status>([&](DocumentDatabase& db, auto done) {
        // Merge changes the named fields and keeps the document, so the score still finds its
        // record. That is the difference from a record that is gone, whose scores are left out.
        db.Merge({"users", gone},
                 {{"android", std::string()},
                  {"ios", std::string()},
                  {"facebook", std::string()},
                  {"user", std::string("Inactive")}},
                 std::move(done));
    });
    ASSERT_TRUE(emptied.Ok());
    AddScore(0, gone, 300, At(3));
    AddScore(0, bea, 200, At(3));

    const Answer answer = Read(0);
    ASSERT_EQ(answer.kind, Answer::Ranking);
    EXPECT_EQ(answer.text, ",,Inactive,300," + DateText(3) + "|g2,,Bea,200," + DateText(3));
}

TEST_F(RankingsTest, ARankingWithNothingToShowSaysSoToTheEmptyCallBackAndTheAccount) {
    struct Case {
        const char* what;
        bool scoresOfRecordsGone;
    };
    // The cases share one store and their order counts: the first needs "scores0" empty, and the
    // scores the second adds stay there.
    for (const Case& c : {Case{"no scores at all", false}, Case{"scores whose records are all gone", true}}) {
        SCOPED_TRACE(c.what);
        if (c.scoresOfRecordsGone) {
            AddScore(0, "gone-1", 50, At(1));
            AddScore(0, "gone-2", 40, At(1));
        }
        PlaceThePlayerSomewhere();
        // Scores without records must end as no scores do: the join leaves no row, and that counts
        // as an empty ranking rather than a delivered empty text.
        const Answer answer = Read(0);
        EXPECT_EQ(answer.kind, Answer::Empty);
        EXPECT_EQ(answer.index, 0);
        EXPECT_EQ(answer.text, "");
        ExpectFailureReport("No saved scores yet");
    }
}

TEST_F(RankingsTest, AFailedReadSaysNoInternetConnectionWhicheverReadFailed) {
    struct Case {
        const char* collection;
        FailureKind kind;
    };
    // With one score that can be shown in the store, an Empty answer in the loop can come from the
    // failure alone.
    AddScore(0, AddPlayer("g1", "", "Ann"), 50, At(1));
    for (const Case& c : {Case{"scores0", FailureKind::Offline}, Case{"scores0", FailureKind::Cancelled},
                          Case{"users", FailureKind::Offline}, Case{"users", FailureKind::Cancelled}}) {
        SCOPED_TRACE(c.collection);
        PlaceThePlayerSomewhere();
        // A fault on "scores0" hits the read of the scores. One on "users" lets that read through
        // and hits the look-up of the names, so a half-finished ranking must not be delivered
        // either.
        cloud.Faults().FailNext(1, c.kind, c.collection);
        const Answer answer = Read(0);
        EXPECT_EQ(answer.kind, Answer::Empty);
        EXPECT_EQ(answer.text, "");
        ExpectFailureReport("No internet connection");
    }
}

TEST_F(RankingsTest, AFailureWithoutAnEmptyCallBackStillReportsToTheAccount) {
    PlaceThePlayerSomewhere();
    cloud.Faults().TakeDown();
    bool delivered = false;
    // With nullptr for the empty callback, the account's fields are the one place where the
    // failure shows, and the null must not be called.
    table->LoadScores(
        0, [&](int, const std::string&) { delivered = true; }, nullptr);
    // Read() can't be used here, as no callback would end its loop; Settle lets the work finish
    // instead.
    cloud.Settle();
    EXPECT_FALSE(delivered);
    ExpectFailureReport("No internet connection");
}

TEST_F(RankingsTest, ALongRankingArrivesWholeAndInOrder) {
    constexpr int kPlayers = 4500;
    // Each player takes a record and a score, so 9000 writes go into one commit. Player i scores
    // i, which makes the ranking the reverse of the order of writing.
    ConditionalWrite fill;
    for (int i = 0; i < kPlayers; ++i) {
        const std::string id = "doc" + std::to_string(i);
        fill.writes.push_back({DocumentWrite::Kind::Set,
                               {"users", id},
                               {{"android", "g" + std::to_string(i)}, {"user", "P" + std::to_string(i)}}});
        fill.writes.push_back({DocumentWrite::Kind::Set,
                               {"scores0", "s" + std::to_string(i)},
                               {{"user", id}, {"score", std::int32_t{i}}, {"date", At(1)}}});
    }
    ASSERT_TRUE(cloud
                    .Await<Status>(
                        [&](DocumentDatabase& db, auto done) { db.Commit(std::move(fill), std::move(done)); })
                    .Ok());

    Answer answer;
    StartRead(0, answer);
    // Settle rather than the 30 frames of Read(), so the length of the ranking does not decide
    // whether the test passes.
    cloud.Settle();
    ASSERT_EQ(answer.kind, Answer::Ranking);
    // An entry that can't be read comes back without a value and is unequal to any RankingEntry,
    // so the comparison below catches it as well.
    const auto entries = ReadRankingText(answer.text);
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(kPlayers));
    for (int place = 0; place < kPlayers; ++place) {
        // Place 0 is player 4499 with score 4499, and place 4499 is player 0 with score 0.
        const std::string player = std::to_string(kPlayers - 1 - place);
        // ASSERT stops at the first wrong place; one shifted entry would otherwise report
        // thousands of failures.
        ASSERT_EQ(entries[place], (RankingEntry{"g" + player, "", "P" + player, player, DateText(1)}))
            << "place " << place + 1;
    }
}

TEST_F(RankingsTest, TheScoreInfoIsTheUserTheScoreAndTheDateAsTexts) {
    const Document full{"s1",
                        {{"user", std::string("doc1")}, {"score", std::int32_t{77}}, {"date", At(3, 9)}}};
    // The number and the date come back as texts, day before month: At(3, 9) gives "03.05.2026
    // 09:00:00".
    EXPECT_EQ(Firebase().GetScoreInfo(full),
              (FirebaseInterface::ScoreInfo{"doc1", "77", "03.05.2026 09:00:00"}));
    EXPECT_TRUE(cloud.world.Logged("App: Firebase: Load scores: GetScoreInfo"));
    // Fields that are missing give empty texts and no failure.
    EXPECT_EQ(Firebase().GetScoreInfo({"s2", {}}), (FirebaseInterface::ScoreInfo{"", "", ""}));
}

// Season approvals --------------------------------------------------------------------------------

TEST_F(RankingsTest, ASeasonsApprovalsAreReadLeavingOutTestAndMarkTheirRows) {
    const std::string ann = AddPlayer("g1", "", "Ann");
    const std::string dan = AddPlayer("", "G:4", "Dan");
    const std::string eve = AddPlayer("g5", "", "Eve");
    AddScore(2, ann, 30, At(1));
    AddScore(2, dan, 20, At(1));
    AddScore(2, eve, 10, At(1));
    // The document's id is the approval: it is an android or an ios id, and the date inside plays
    // no part in the checks.
    for (const char* approved : {"g1", "G:4", "test"})
        Put("agreements2", approved, {{"date", std::string("01.05.2026 00:00:00")}});
    // The read has to replace the list; if it appended, "left over" would still be in it below.
    Firebase().agreementsList = std::vector<std::string>{"left over"};

    const Answer answer = Read(2);
    ASSERT_EQ(answer.kind, Answer::Ranking);
    EXPECT_EQ(answer.index, 2);
    EXPECT_TRUE(cloud.world.Logged("App: League: Load agreements!"));
    // "test" is left out, and "G:4" comes ahead of "g1" although it was put second, as a capital G
    // sorts before a small one.
    EXPECT_EQ(Firebase().agreementsList, (std::vector<std::string>{"G:4", "g1"}));

    const auto entries = ReadRankingText(answer.text);
    ASSERT_EQ(entries.size(), 3u);
    // The rows are filled after the read, when agreementsList holds this season's ids. The entries
    // go by score, so slot 0 is Ann, 1 is Dan and 2 is Eve, who has no approval.
    for (std::size_t slot = 0; slot < entries.size(); ++slot)
        table->SetScore(static_cast<int>(slot), *entries[slot], 0, true);
    EXPECT_TRUE(table->scoresTable[0]->agreement);
    EXPECT_TRUE(table->scoresTable[1]->agreement) << "approved by the ios id";
    EXPECT_FALSE(table->scoresTable[2]->agreement);
}

TEST_F(RankingsTest, TheWorldRankingReadsNoApprovalsAndAFailedApprovalReadStillReadsTheRanking) {
    AddScore(0, AddPlayer("g1", "", "Ann"), 10, At(1));
    AddScore(3, AddPlayer("g2", "", "Bea"), 20, At(1));
    // Stored although the world ranking must not look at it: if season 0 read its approvals, "g1"
    // would turn up in the list.
    Put("agreements0", "g1", {});
    Put("agreements3", "g2", {});

    EXPECT_EQ(Read(0).kind, Answer::Ranking);
    EXPECT_EQ(Firebase().agreementsList, std::vector<std::string>{});
    EXPECT_FALSE(cloud.world.Logged("App: League: Load agreements!"));

    // The fault hits the approvals alone. The stored approval of "g2" then stays unknown and the
    // list is empty, but the ranking is still read and delivered whole.
    cloud.Faults().FailNext(1, FailureKind::Offline, "agreements3");
    const Answer season = Read(3);
    ASSERT_EQ(season.kind, Answer::Ranking);
    EXPECT_EQ(season.text, "g2,,Bea,20," + DateText(1));
    EXPECT_EQ(Firebase().agreementsList, std::vector<std::string>{});
}

TEST_F(RankingsTest, TwoReadsAtOnceOnOneTableEachGetTheirOwnRanking) {
    const std::string ann = AddPlayer("g1", "", "Ann");
    AddScore(0, ann, 300, At(1));
    AddScore(1, ann, 30, At(2));
    Answer world, season;
    // Both reads start before any frame runs, so they overlap on one table. The same player has
    // 300 in one ranking and 30 in the other, so a mixed-up index or text would show.
    StartRead(0, world);
    StartRead(1, season);
    cloud.Settle();
    EXPECT_EQ(world.index, 0);
    EXPECT_EQ(world.text, "g1,,Ann,300," + DateText(1));
    EXPECT_EQ(season.index, 1);
    EXPECT_EQ(season.text, "g1,,Ann,30," + DateText(2));
}

// Saving a best score -----------------------------------------------------------------------------

class ScoreSaveTest : public RankingsTest {
protected:
    // The base SetUp must come first, as AddPlayer and CloudVariables::instance need the running
    // world. Putting the record's id in documentId makes the saves below go to that record.
    void SetUp() override {
        RankingsTest::SetUp();
        record = AddPlayer(kPlayer, "", "Zoe");
        CloudVariables::instance->documentId = record;
    }
    void Save(int score, int season, LocalTime date) {
        // Raised here before the call, so that a false seen later shows that the save has ended
        // and cleared it.
        Firebase().saveScoreInProgress = true;
        Firebase().SaveHighScore(score, season, date);
    }

    std::string record;
};

TEST_F(ScoreSaveTest, OnlyAHigherScoreReplacesTheStoredScoreAndDate) {
    struct Case {
        int score;
        int storedAfter;
        int dayAfter;
        bool updateLogged;
    };
    // Against a stored 100 of day 1, 150 wins and brings day 20 with it. An equal 100 and a lower
    // 60 both leave score and date as they were, so a tie keeps the older date.
    for (const Case& c : {Case{150, 150, 20, true}, Case{100, 100, 1, false}, Case{60, 100, 1, false}}) {
        SCOPED_TRACE(c.score);
        // Scores of the pass before are deleted, so exactly one stored score stands when the save
        // looks for it.
        for (const Document& old : Stored("scores0"))
            cloud.Await<Status>([&](DocumentDatabase& db, auto done) {
                db.Delete({"scores0", old.id}, std::move(done));
            });
        const std::string id = AddScore(0, record, 100, At(1));
        Save(c.score, 0, At(20));
        cloud.Settle();

        const auto stored = Stored("scores0");
        ASSERT_EQ(stored.size(), 1u);
        // The same id shows that the score was updated in place and not added anew.
        EXPECT_EQ(stored[0].id, id);
        EXPECT_EQ(stored[0].fields.at("score"), DocumentValue(std::int32_t{c.storedAfter}));
        EXPECT_EQ(stored[0].fields.at("date"), DocumentValue(At(c.dayAfter)));
        EXPECT_EQ(stored[0].fields.at("user"), DocumentValue(record));
        EXPECT_FALSE(Firebase().saveScoreInProgress);
        EXPECT_EQ(cloud.world.Logged("App: Firebase: Update high score: Success"), c.updateLogged);
        EXPECT_TRUE(cloud.world.Logged("App: Firebase: Save high score: End"));
        // Without this the success line of the 150 case would still be found in the later cases,
        // which expect none.
        cloud.world.TakeLogs();
    }
}

TEST_F(ScoreSaveTest, AFirstScoreInARankingIsAddedWithTheTimeOfTheAdd) {
    // Device time is taken before and after the save, and the stored date must lie between the
    // two; the At(1) passed in is not used for an added score.
    const LocalTime before = cloud.world.DeviceTime();
    Save(70, 2, At(1));
    cloud.Settle();
    const LocalTime after = cloud.world.DeviceTime();

    EXPECT_TRUE(Stored("scores0").empty()) << "only the ranking asked for";
    const auto stored = Stored("scores2");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].fields.at("user"), DocumentValue(record));
    EXPECT_EQ(stored[0].fields.at("score"), DocumentValue(std::int32_t{70}));
    const LocalTime added = std::get<Timestamp>(stored[0].fields.at("date"));
    EXPECT_TRUE(before <= added && added <= after) << "the add time, not the date given";
    EXPECT_TRUE(cloud.world.Logged("App: Firebase: Save new high score: Success"));
    EXPECT_FALSE(Firebase().saveScoreInProgress);
}

TEST_F(ScoreSaveTest, EveryFailedEndOfASaveClearsTheFlagAndStoresNothing) {
    struct Case {
        const char* what;
        bool hasScore;
        bool failWrite;  // the query goes through and the write after it fails
        const char* log;
    };
    // A save first looks for the player's score, then updates it or adds a new one. The three
    // cases fail each of these steps, and hasScore decides whether the second step is an update or
    // an add.
    for (const Case& c : {Case{"the look-up", true, false, "App: Firebase: Save high score: End"},
                          Case{"the update", true, true, "App: Firebase: Update high score: Failed"},
                          Case{"the add", false, true, "App: Firebase: Save new high score: Failed"}}) {
        SCOPED_TRACE(c.what);
        for (const Document& old : Stored("scores0"))
            cloud.Await<Status>([&](DocumentDatabase& db, auto done) {
                db.Delete({"scores0", old.id}, std::move(done));
            });
        if (c.hasScore) AddScore(0, record, 100, At(1));
        // Set before Save, the fault meets the look-up.
        if (!c.failWrite) cloud.Faults().FailNext(1, FailureKind::Offline, "scores0");
        Save(150, 0, At(20));
        // Set after Save, the fault finds the look-up already under way and meets the write that
        // follows it. Moved above the call it would fail the look-up instead, and the expected log
        // line would not appear.
        if (c.failWrite) cloud.Faults().FailNext(1, FailureKind::Offline, "scores0");
        cloud.Settle();

        const auto stored = Stored("scores0");
        // Nothing new and nothing lost: the old 100 is still there where there was one, and a
        // failed add leaves the collection empty.
        ASSERT_EQ(stored.size(), c.hasScore ? 1u : 0u);
        if (c.hasScore) {
            EXPECT_EQ(stored[0].fields.at("score"), DocumentValue(std::int32_t{100}));
        }
        EXPECT_FALSE(Firebase().saveScoreInProgress);
        EXPECT_TRUE(cloud.world.Logged(c.log));
        cloud.world.TakeLogs();
    }
}

TEST_F(ScoreSaveTest, WithoutThePlayersRecordNoScoreIsStored) {
    // An empty documentId stands for a player whose record is not known; a score stored for it
    // could be joined to nobody.
    CloudVariables::instance->documentId = "";
    Save(150, 0, At(20));
    EXPECT_TRUE(Firebase().saveScoreInProgress) << "ends in a later frame, as every save does";
    cloud.Settle();
    EXPECT_TRUE(Stored("scores0").empty());
    EXPECT_FALSE(Firebase().saveScoreInProgress);
}

// Between 120 and 80 the new 100 takes the second place. LoadUserScore puts the row it finds in
// slot 0, whatever the place is.
TEST_F(ScoreSaveTest, ASavedScoreShowsInTheRankingInItsPlace) {
    AddScore(0, AddPlayer("g1", "", "Ann"), 120, At(1));
    AddScore(0, AddPlayer("g2", "", "Bea"), 80, At(1));
    Save(100, 0, At(2));
    cloud.Settle();
    const Answer answer = Read(0);
    ASSERT_EQ(answer.kind, Answer::Ranking);
    ASSERT_TRUE(table->LoadUserScore(kPlayer, answer.text));
    EXPECT_EQ(table->scoresTable[0]->position, 2);
    EXPECT_EQ(table->scoresTable[0]->score, 100);
    EXPECT_EQ(table->scoresTable[0]->userName, "Zoe");
}

// Rows of a ranking text --------------------------------------------------------------------------

TEST_F(RankingsTest, ThePlayersRowIsTheirFirstEntryInItsPlace) {
    // An entry's texts are the android id, the ios id, the name, the score and the date. "g5"
    // occurs twice, and the first one counts: place 3 with 100, not place 4 with 50.
    const std::string text = WriteRankingText({{"g1", "", "Ann", "300", DateText(1)},
                                               {"", "G:4", "Dan", "200", DateText(2, 7)},
                                               {"g5", "", "Eve", "100", DateText(3, 8)},
                                               {"g5", "", "Eve again", "50", DateText(4)}});
    ASSERT_TRUE(table->LoadUserScore("g5", text));
    ASSERT_EQ(table->scoresTable.size(), 1u);
    const Scores& row = *table->scoresTable[0];
    EXPECT_EQ(row.position, 3);
    EXPECT_EQ(row.userId, "g5");
    EXPECT_EQ(row.userName, "Eve");
    EXPECT_EQ(row.score, 100);
    EXPECT_EQ(row.date, At(3, 8));

    // An entry's first text is "android": Dan's is empty, so his ios id finds nothing.
    EXPECT_FALSE(table->LoadUserScore("G:4", text));
    // A look-up that finds nobody still leaves one slot, but an empty one, so Eve's row from the
    // look-up before is not shown for another id.
    ASSERT_EQ(table->scoresTable.size(), 1u);
    EXPECT_FALSE(table->scoresTable[0].has_value());
}

TEST_F(RankingsTest, ARowTakesTheEntryUnlessItHoldsAsGoodAScoreAlready) {
    struct Case {
        const char* what;
        std::optional<int> held;  // the slot's score before; nullopt: an empty slot
        int position;
        bool overwrite;
        int score;
        // The place expected in the row, or -1 where the held row stays: the test sets nothing but
        // that row's score, so its position is still that of a fresh Scores.
        int shownPosition;
    };
    // A position of 0 means that the place follows from the slot: slot 3 gives 3 + 1 = 4, while a
    // given 17 is taken as it is. Without overwrite the entry's 80 replaces a held 50 but neither
    // an equal 80 nor a 90.
    const Case cases[] = {
        {"an empty slot", std::nullopt, 0, false, 80, 4},
        {"a lower row", 50, 0, false, 80, 4},
        {"an equal row stays", 80, 9, false, 80, -1},
        {"a higher row stays", 90, 9, false, 90, -1},
        {"overwritten whatever it held", 90, 0, true, 80, 4},
        {"a given position", std::nullopt, 17, false, 80, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Assigned anew for each case, so that no row of the case before takes part in the
        // comparison.
        table->scoresTable.assign(5, std::nullopt);
        if (c.held) {
            table->scoresTable[3].emplace();
            table->scoresTable[3]->score = *c.held;
        }
        table->SetScore(3, {"", "G:4", "Dan", "80", DateText(2)}, c.position, c.overwrite);
        const Scores& row = *table->scoresTable[3];
        EXPECT_EQ(row.score, c.score);
        EXPECT_EQ(row.position, c.shownPosition);
        // A row that was kept has no id or date to check, as the test gave it a score alone.
        if (c.shownPosition > 0) {
            EXPECT_EQ(row.userId, "G:4") << "the ios id where android is empty";
            EXPECT_EQ(row.date, At(2));
        }
    }
}

TEST_F(RankingsTest, AnEntryWhoseScoreOrDateCannotBeReadFillsNoRow) {
    struct Case {
        const char* what;
        RankingEntry entry;
        const char* problem;
    };
    // 2147483648 is one more than the largest 32-bit value, 2147483647, and April has 30 days, so
    // both texts look well formed and fail on their value.
    const Case cases[] = {
        {"a score that is no number",
         {"g1", "", "Ann", "ten", DateText(1)},
         "its score is no 32-bit whole number"},
        {"a score beyond 32 bits",
         {"g1", "", "Ann", "2147483648", DateText(1)},
         "its score is no 32-bit whole number"},
        {"a date of another form",
         {"g1", "", "Ann", "10", "2026-05-01 12:00:00"},
         "its date is no date text"},
        {"a day that does not exist",
         {"g1", "", "Ann", "10", "31.04.2026 12:00:00"},
         "its date is no date text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        table->scoresTable.clear();
        table->SetScore(1, c.entry, 0, false);
        // Slot 1 of an empty table makes it grow to two slots, and the row is created even though
        // the entry can't fill it.
        ASSERT_EQ(table->scoresTable.size(), 2u);
        ASSERT_TRUE(table->scoresTable[1].has_value());
        EXPECT_EQ(table->scoresTable[1]->score, -1) << "a fresh row, not filled";
        EXPECT_EQ(table->scoresTable[1]->userName, "");
        EXPECT_TRUE(
            cloud.world.Logged(std::string("App: League: ranking slot 1 is not filled: ") + c.problem));

        // The player's damaged entry is passed over for a later one that reads.
        const std::string text = WriteRankingText(
            {{"g2", "", "Bea", "99", DateText(1)}, c.entry, {"g1", "", "Ann", "7", DateText(9)}});
        // The damaged entry has the same id and stands second. It is skipped but keeps its place,
        // so the later entry is third and not second.
        ASSERT_TRUE(table->LoadUserScore("g1", text));
        EXPECT_EQ(table->scoresTable[0]->position, 3);
        EXPECT_EQ(table->scoresTable[0]->score, 7);
        // Pairs of cases share the same problem text; without this the second of a pair would pass
        // on the line logged by the first.
        cloud.world.TakeLogs();
    }
}

TEST_F(RankingsTest, AnUnreadableEntryBeforeThePlayersKeepsThePlayersPlace) {
    // The middle entry has three texts instead of five. It can't be read, yet it takes place 2, so
    // the player is third.
    const std::string text = WriteRankingText({{"g2", "", "Bea", "99", DateText(1)}}) + "|g3,Cid,98|" +
                             WriteRankingText({{"g1", "", "Ann", "7", DateText(9)}});
    ASSERT_TRUE(table->LoadUserScore("g1", text));
    EXPECT_EQ(table->scoresTable[0]->position, 3);
    // Escaped bars inside another player's texts end no entry, and an escaped escape before a bar
    // leaves it a bar.
    const std::string tricky = WriteRankingText(
        {{"g2", "", "B|e\\", "99", DateText(1)}, {"g3", "", "\\|", "98", "ends in an escape \\"}});
    // The tricky text has two entries, whatever the bars and backslashes inside their names and
    // dates, and text has three with the player last: 2 + 3 = 5. A bar miscounted in either
    // direction would move the place.
    ASSERT_TRUE(table->LoadUserScore("g1", tricky + "|" + text));
    EXPECT_EQ(table->scoresTable[0]->position, 5);

    // The player's own entry lacks its date here. There is no later one to take, so the look-up
    // fails, and the log names the entry counted from 1.
    ASSERT_FALSE(
        table->LoadUserScore("g1", WriteRankingText({{"g2", "", "Bea", "99", DateText(1)}}) + "|g1,,Ann,7"));
    EXPECT_TRUE(cloud.world.Logged(
        "App: League: the player's ranking entry 2 is skipped: it has 4 texts instead of 5"));
    // Bars with nothing between them, an id with nothing after it, and an escape with no character
    // left to escape. All three must end as not found.
    for (const std::string& damaged :
         {std::string("|||"), std::string("g1"), std::string("g1,,Ann,7,") + "\\"}) {
        SCOPED_TRACE(damaged);
        EXPECT_FALSE(table->LoadUserScore("g1", damaged));
        EXPECT_EQ(table->scoresTable.size(), 1u);
    }
}

TEST_F(RankingsTest, ANegativeSlotIsRefused) {
    // The two slots are there to show that the size stays and slot 0 is untouched; with overwrite
    // set, the negative index is the one reason left to refuse.
    table->scoresTable.assign(2, std::nullopt);
    table->SetScore(-1, {"g1", "", "Ann", "10", DateText(1)}, 0, true);
    EXPECT_EQ(table->scoresTable.size(), 2u);
    EXPECT_FALSE(table->scoresTable[0].has_value());
    EXPECT_TRUE(cloud.world.Logged("App: League: there is no ranking slot -1; nothing is filled"));
}

}  // namespace
}  // namespace vortello::testing
