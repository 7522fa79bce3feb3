// The grants and the rankings run straight on a store, with no game around them: the way a server
// runs them on its own database.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "adapters/capturing_log.h"
#include "adapters/fixed_clock.h"
#include "adapters/queued_main_loop.h"
#include "adapters/sqlite_document_database.h"
#include "adapters/temporary_folder.h"
#include "adapters/worker_thread.h"
#include "cloud/grants.h"
#include "cloud/rankings.h"
#include "documents/cloud_schema.h"
#include "platform/date_text.h"

namespace vortello {
namespace {

using namespace std::string_literals;

// A fixed moment, so that whatever asks the clock gets the same time in every run.
const LocalTime kNow = MakeLocalTime(2026, 6, 1, 12, 0, 0);

// Several stores on one database file, each with its own writer thread, as several server processes
// would open it; everything answers on one main loop.
struct SharedCloud {
    // The body runs after all members are built, so the folder, the loop and the log are ready for
    // each store.
    explicit SharedCloud(int stores) {
        for (int i = 0; i < stores; ++i)
            databases.push_back(std::make_unique<SqliteDocumentDatabase>(folder.Path() / "cloud.db",
                                                                         std::filesystem::path(), loop, log));
    }

    // Runs frames until `done` holds; false when it never does.
    template <class Done>
    bool RunUntil(Done done, int frames = 2000) {
        // The condition is tested before each frame, so nothing runs when it already holds. Both
        // kinds of worker finish before the drain delivers their answers; work that such an answer
        // starts is picked up by the next frame, so a chain of operations takes several.
        for (int frame = 0; frame < frames && !done(); ++frame) {
            for (auto& database : databases) database->WaitIdle();
            work.WaitIdle();
            loop.Drain();
        }
        // Asked once more, because the last frame allowed may be the one that fulfilled it.
        return done();
    }

    Result<DocumentSnapshot> Get(const DocumentPath& path) {
        std::optional<Result<DocumentSnapshot>> got;
        // Reading through the first store is enough, since all stores share one file.
        databases.front()->Get(path, [&got](Result<DocumentSnapshot> read) { got.emplace(std::move(read)); });
        EXPECT_TRUE(RunUntil([&] { return got.has_value(); }));
        return std::move(*got);
    }

    Status Set(const DocumentPath& path, const DocumentFields& fields) {
        std::optional<Status> written;
        databases.front()->Set(path, fields, [&written](Status status) { written.emplace(status); });
        EXPECT_TRUE(RunUntil([&] { return written.has_value(); }));
        return *written;
    }

    // The order matters for destruction: the databases come last here and so go first, then the
    // worker thread, while the loop, the log and the folder are still alive.
    TemporaryFolder folder{"vortello-grants"};
    QueuedMainLoop loop;
    CapturingLog log{false, false};
    FixedClock clock{kNow};
    WorkerThread work{loop, log};
    std::vector<std::unique_ptr<SqliteDocumentDatabase>> databases;
};

TEST(GrantsOnStoreTest, RacingRedemptionsOfACodeGiveExactlyItsUses) {
    constexpr int kStores = 4;
    constexpr int kPlayers = 24;
    // Fewer uses than a redeemer's tries: nobody gives up while a use is left.
    for (const int uses : {1, 5, 7}) {
        // Names the pass in failure messages, as the same assertions run for each number of uses.
        SCOPED_TRACE("uses " + std::to_string(uses));
        // A new cloud for each pass has its own folder, so no uses or redemptions carry over from
        // the pass before.
        SharedCloud cloud(kStores);
        ASSERT_TRUE(cloud.Set({schema::kGifts, "RACE"}, {{"maxUses", std::int32_t{uses}},
                                                           {"currentUses", std::int32_t{0}},
                                                           {"coins", std::int32_t{50}},
                                                           {"gems", std::int32_t{2}},
                                                           {"premium", std::int32_t{0}}})
                        .Ok());
        std::vector<std::unique_ptr<Grants>> grants;
        for (auto& database : cloud.databases)
            grants.push_back(std::make_unique<Grants>(*database, cloud.log, cloud.clock, cloud.loop));

        int answered = 0;
        int redeemed = 0;
        for (int player = 0; player < kPlayers; ++player) {
            // Players are dealt out in turn: 0, 4, 8 and so on go to the first store, six players
            // to each of the four. All 24 requests are made before the first frame runs, so they
            // compete for the uses.
            grants[player % kStores]->RedeemGift("RACE", "player" + std::to_string(player),
                                                 [&](const schema::GiftAnswer& answer) {
                                                     ++answered;
                                                     // A player who came too late is answered too, only
                                                     // with nothing found; that is why answers and
                                                     // redemptions are counted apart.
                                                     if (!answer.found) return;
                                                     ++redeemed;
                                                     EXPECT_EQ(answer, (schema::GiftAnswer{true, 50, 2, 0}));
                                                 });
        }
        ASSERT_TRUE(cloud.RunUntil([&] { return answered == kPlayers; }));
        EXPECT_EQ(redeemed, uses);

        const Result<DocumentSnapshot> code = cloud.Get({schema::kGifts, "RACE"});
        ASSERT_TRUE(code.Ok());
        EXPECT_EQ(*FieldAs<std::int32_t>(code.Value().document.fields, "currentUses"), uses);
        // The third count that has to agree. With 5 uses there are 5 winners, currentUses is 5,
        // and 5 of the 24 possible "RACE_player" documents exist.
        int recorded = 0;
        for (int player = 0; player < kPlayers; ++player) {
            const Result<DocumentSnapshot> use = cloud.Get({schema::kGiftsUses, "RACE_player" + std::to_string(player)});
            ASSERT_TRUE(use.Ok());
            recorded += use.Value().exists ? 1 : 0;
        }
        EXPECT_EQ(recorded, uses);
    }
}

// The code has 10 uses for 3 requests, so it cannot run out: a refusal can only come from the
// player having redeemed it already.
TEST(GrantsOnStoreTest, APlayerRedeemsACodeOnceHoweverOftenAsked) {
    SharedCloud cloud(2);
    ASSERT_TRUE(cloud.Set({schema::kGifts, "TWICE"}, {{"maxUses", std::int32_t{10}},
                                                        {"currentUses", std::int32_t{0}},
                                                        {"coins", std::int32_t{5}},
                                                        {"gems", std::int32_t{0}},
                                                        {"premium", std::int32_t{1}}})
                    .Ok());
    Grants first(*cloud.databases[0], cloud.log, cloud.clock, cloud.loop);
    Grants second(*cloud.databases[1], cloud.log, cloud.clock, cloud.loop);
    std::vector<schema::GiftAnswer> answers;
    // The first store is asked twice and the second once, which covers a repeat within one store
    // as well as across two.
    for (Grants* grants : {&first, &second, &first})
        grants->RedeemGift("TWICE", "ada", [&answers](const schema::GiftAnswer& answer) { answers.push_back(answer); });
    ASSERT_TRUE(cloud.RunUntil([&] { return answers.size() == 3; }));
    // Which request wins is left open; only the number of winners is checked.
    int found = 0;
    for (const schema::GiftAnswer& answer : answers) found += answer.found ? 1 : 0;
    EXPECT_EQ(found, 1);
    EXPECT_EQ(*FieldAs<std::int32_t>(cloud.Get({schema::kGifts, "TWICE"}).Value().document.fields, "currentUses"), 1);
}

TEST(GrantsOnStoreTest, PresentsCollectedFromTwoStoresAtOnceAreEachCreditedOnce) {
    SharedCloud cloud(2);
    Grants first(*cloud.databases[0], cloud.log, cloud.clock, cloud.loop);
    Grants second(*cloud.databases[1], cloud.log, cloud.clock, cloud.loop);
    int added = 0;
    for (int coins : {10, 20, 40}) first.AddPresent("ada", coins, 1, 0, [&added] { ++added; });
    // All three presents must be stored before anyone collects, or a collection could miss one of
    // them.
    ASSERT_TRUE(cloud.RunUntil([&] { return added == 3; }));

    int coins = 0;
    int collections = 0;
    // Both collections add to the same sum. Only presents marked as collected count, so one that
    // both stores have seen is credited by the store that got it.
    const auto credit = [&](const std::vector<Grants::Present>& presents) {
        ++collections;
        for (const Grants::Present& present : presents)
            if (present.collected) coins += present.coins;
    };
    first.CollectPresents("ada", credit);
    second.CollectPresents("ada", credit);
    ASSERT_TRUE(cloud.RunUntil([&] { return collections == 2; }));
    // 10 + 20 + 40. A present credited twice would push the sum above 70, a lost one would leave
    // it below.
    EXPECT_EQ(coins, 70);
}

// One stored score; `record` is the id of the "users" document it belongs to.
struct Score {
    const char* record;
    std::int32_t score;
    LocalTime date;
};

TEST(RankingsOnStoreTest, ARankingIsJoinedWithTheNamesInOrderAndLeavesOutScoresOfGoneRecords) {
    SharedCloud cloud(1);
    ASSERT_TRUE(cloud.Set({schema::kUsers, "r1"}, {{"android", "a1"s}, {"ios", ""s}, {"user", "Zoe, the 1st"s}}).Ok());
    ASSERT_TRUE(cloud.Set({schema::kUsers, "r2"}, {{"android", ""s}, {"ios", "i2"s}, {"user", "Bo"s}}).Ok());
    const LocalTime early = MakeLocalTime(2026, 5, 1, 9, 0, 0);
    const LocalTime late = MakeLocalTime(2026, 5, 2, 9, 0, 0);
    // r1 and r2 tie at 120, so the date has to decide between them, and the later one is stored
    // first. "gone" has the highest score but no user record, so it must not appear at all.
    for (const Score& score : {Score{"r2", 120, late}, Score{"gone", 500, early}, Score{"r1", 120, early}})
        ASSERT_TRUE(cloud.Set({schema::ScoresOf(3), std::string(score.record) + "-s"},
                              {{"user", std::string(score.record)}, {"score", score.score}, {"date", score.date}})
                        .Ok());

    Rankings rankings(*cloud.databases.front(), cloud.log, cloud.clock, cloud.loop, cloud.work);
    std::optional<Rankings::Answer> answer;
    rankings.Read(3, [&answer](int index, Rankings::Answer& read) {
        EXPECT_EQ(index, 3);
        answer = std::move(read);
    });
    ASSERT_TRUE(cloud.RunUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->failure, "");
    // Each row holds android, ios, name, score and date, and rows are parted by a bar. An empty id
    // leaves its place blank, and the comma in Zoe's name is escaped so that it does not read as a
    // separator. r1 comes first because its date is one day earlier.
    EXPECT_EQ(answer->text, "a1,,Zoe\\, the 1st,120,01.05.2026 09:00:00|,i2,Bo,120,02.05.2026 09:00:00");

    std::optional<Rankings::Answer> none;
    // Nothing was stored under index 4, which is reported through `failure`.
    rankings.Read(4, [&none](int, Rankings::Answer& read) { none = std::move(read); });
    ASSERT_TRUE(cloud.RunUntil([&] { return none.has_value(); }));
    EXPECT_EQ(none->failure, "No saved scores yet");
}

TEST(RankingsOnStoreTest, BestScoresSavedFromTwoStoresAtOnceKeepTheHighest) {
    SharedCloud cloud(2);
    Rankings first(*cloud.databases[0], cloud.log, cloud.clock, cloud.loop, cloud.work);
    Rankings second(*cloud.databases[1], cloud.log, cloud.clock, cloud.loop, cloud.work);
    int ended = 0;
    // Stored and waited for first, so that the racing saves below all find an existing score of
    // 10.
    first.AddScore("r1", 10, 0, [&ended] { ++ended; });
    ASSERT_TRUE(cloud.RunUntil([&] { return ended == 1; }));

    const std::vector<int> scores{40, 70, 20, 65, 30, 55};
    // The first score already counted once; the wait below needs a count of the saves alone.
    ended = 0;
    // Even positions go to the first store (40, 20, 30), odd ones to the second (70, 65, 55). The
    // best score and the next best both pass through the second store, while lower ones arrive
    // from either side and must not replace it.
    for (std::size_t i = 0; i < scores.size(); ++i)
        (i % 2 == 0 ? first : second).SaveBest("r1", scores[i], 0, kNow, [&ended] { ++ended; });
    ASSERT_TRUE(cloud.RunUntil([&] { return ended == static_cast<int>(scores.size()); }));

    std::optional<Rankings::Answer> answer;
    first.Read(0, [&answer](int, Rankings::Answer& read) { answer = std::move(read); });
    ASSERT_TRUE(cloud.RunUntil([&] { return answer.has_value(); }));
    // No record "r1" in "users": the ranking is empty, but the stored score is the highest.
    EXPECT_EQ(answer->failure, "No saved scores yet");
    std::optional<Result<QueryResult>> stored;
    // The collection is read directly, because the ranking leaves out scores without a user
    // record.
    cloud.databases[0]->Query({.collection = schema::ScoresOf(0)},
                              [&stored](Result<QueryResult> found) { stored.emplace(std::move(found)); });
    ASSERT_TRUE(cloud.RunUntil([&] { return stored.has_value(); }));
    ASSERT_TRUE(stored->Ok());
    // One document after seven calls: the saves changed the player's score in place instead of
    // adding more.
    ASSERT_EQ(stored->Value().documents.size(), 1u);
    EXPECT_EQ(*FieldAs<std::int32_t>(stored->Value().documents.front().fields, "score"), 70);
}

}  // namespace
}  // namespace vortello
