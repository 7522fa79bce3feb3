/*
 * Checks a fault injector wrapped around a real store: failures and cancellations of the next
 * operations, delayed answers, an outage, and another writer's step slipped in before a commit.
 * Operations under test go through `faulty`, while `store` prepares and reads the same database
 * underneath, so the checks see what really reached it. Timing is measured in frames, where one
 * frame means waiting for the worker and then draining the main loop once.
 */
#include "adapters/faulty_document_database.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "cloud/cloud_store_fixture.h"

namespace vortello {
namespace {

using testing::CloudStore;

using namespace std::string_literals;

// The fault injector over a real store; answers are counted in frames.
class FaultyDocumentDatabaseTest : public ::testing::Test {
protected:
    // Written past the injector. The count of 0 is the mark the tests look for: still 0 means a
    // write was held back, 1 means that Write got through.
    void SetUp() override {
        ASSERT_TRUE(store.Set({"gifts", "CODE"}, {{"currentUses", std::int32_t{0}}}).Ok());
    }

    // Frames until the answer arrives (the store's work finished before each frame), or -1.
    template <class Answer>
    int FramesUntil(std::optional<Answer>& answer, int limit = 20) {
        for (int frame = 1; frame <= limit; ++frame) {
            // Waiting before each drain keeps the count independent of how fast the disk is: an
            // undelayed answer is seen in frame 1.
            store.database->WaitIdle();
            store.loop.Drain();
            if (answer) return frame;
        }
        return -1;
    }

    std::optional<Status> Write(const std::string& collection) {
        std::optional<Status> answer;
        faulty.Merge({collection, "CODE"}, {{"currentUses", std::int32_t{1}}},
                     [&](Status done) { answer = done; });
        EXPECT_EQ(FramesUntil(answer), 1);
        return answer;
    }

    CloudStore store;
    // Must stay below `store`: its initializer opens the database and takes the loop, and it is
    // destroyed before both.
    FaultyDocumentDatabase faulty{store.Open(), store.loop};
};

TEST_F(FaultyDocumentDatabaseTest, FailsTheNextOperationsWithTheKindGivenAndChangesNothing) {
    for (FailureKind kind : {FailureKind::Offline, FailureKind::Refused, FailureKind::Conflict,
                             FailureKind::Corrupt, FailureKind::Cancelled}) {
        // Each pass arms two failures and uses up both, so the next kind starts with none left
        // over.
        faulty.FailNext(2, kind);
        for (int i = 0; i < 2; ++i) {
            std::optional<Status> answer = Write("gifts");
            ASSERT_FALSE(answer->Ok());
            EXPECT_EQ(answer->Error().kind, kind);
        }
        // Read through `store`, so this check does not itself pass through the injector.
        EXPECT_EQ(store.Fields({"gifts", "CODE"}).at("currentUses"), DocumentValue(std::int32_t{0}));
    }
    // After five kinds with two failures each, nothing is armed any more and the same write goes
    // through.
    EXPECT_TRUE(Write("gifts")->Ok());
    EXPECT_EQ(store.Fields({"gifts", "CODE"}).at("currentUses"), DocumentValue(std::int32_t{1}));
}

TEST_F(FaultyDocumentDatabaseTest, CancelsOnlyOperationsOnTheCollectionNamed) {
    faulty.CancelNext(1, "gifts");
    // This write and the query below touch other collections, so they succeed and leave the one
    // cancellation waiting.
    EXPECT_TRUE(Write("users")->Ok());
    std::optional<Result<QueryResult>> query;
    faulty.Query({.collection = "scores0"}, [&](Result<QueryResult> done) { query = done; });
    EXPECT_EQ(FramesUntil(query), 1);
    EXPECT_TRUE(query->Ok());

    // The condition names "giftsUses", but one of the writes is on "gifts", and that is enough for
    // the commit to be cancelled.
    std::optional<Status> commit;
    faulty.Commit(
        {.conditions = {WriteCondition::DocumentMissing({"giftsUses", "CODE_p1"})},
         .writes = {{DocumentWrite::Kind::Merge, {"gifts", "CODE"}, {{"currentUses", std::int32_t{1}}}}}},
        [&](Status done) { commit = done; });
    EXPECT_EQ(FramesUntil(commit), 1);
    ASSERT_FALSE(commit->Ok());
    EXPECT_EQ(commit->Error().kind, FailureKind::Cancelled);
    // The commit used up the single cancellation.
    EXPECT_TRUE(Write("gifts")->Ok());
}

TEST_F(FaultyDocumentDatabaseTest, DelaysEveryAnswerByTheFramesGiven) {
    faulty.DelayCompletions(3);
    std::optional<Result<DocumentSnapshot>> got;
    faulty.Get({"gifts", "CODE"}, [&](Result<DocumentSnapshot> done) { got = done; });
    // Three frames of delay on top of the one an answer needs anyway: 3 + 1 = 4.
    EXPECT_EQ(FramesUntil(got), 4);
    EXPECT_TRUE(got->Ok() && got->Value().exists);

    // An injected failure is held back just as long as a real answer.
    faulty.FailNext(1, FailureKind::Offline);
    std::optional<Result<std::string>> added;
    faulty.Add("presents", {}, [&](Result<std::string> done) { added = done; });
    EXPECT_EQ(FramesUntil(added), 4);
    EXPECT_FALSE(added->Ok());

    // Zero frames brings the answer back to the first frame.
    faulty.DelayCompletions(0);
    std::optional<Status> deleted;
    faulty.Delete({"gifts", "CODE"}, [&](Status done) { deleted = done; });
    EXPECT_EQ(FramesUntil(deleted), 1);
}

TEST_F(FaultyDocumentDatabaseTest, WhileDownEverythingFailsOfflineAndAfterwardsWorksAgain) {
    faulty.TakeDown();
    std::optional<Result<DocumentSnapshot>> got;
    faulty.Get({"gifts", "CODE"}, [&](Result<DocumentSnapshot> done) { got = done; });
    EXPECT_EQ(FramesUntil(got), 1);
    ASSERT_FALSE(got->Ok());
    EXPECT_EQ(got->Error().kind, FailureKind::Offline);
    std::optional<Status> set;
    faulty.Set({"gifts", "CODE"}, {}, [&](Status done) { set = done; });
    EXPECT_EQ(FramesUntil(set), 1);
    EXPECT_EQ(set->Error().kind, FailureKind::Offline);
    // The one field from SetUp is still there, so the empty Set never replaced the document.
    EXPECT_EQ(store.Fields({"gifts", "CODE"}).size(), 1u);

    faulty.BringUp();
    EXPECT_TRUE(Write("gifts")->Ok());
}

// The other writer's step lands after what the caller read and before its conditional write, once,
// and only for a write touching the collection named.
TEST_F(FaultyDocumentDatabaseTest, AnInterleavedStepLandsJustBeforeTheNextCommitOnItsCollection) {
    int steps = 0;
    faulty.InterleaveBeforeNextCommit(
        [&](DocumentDatabase& inner) {
            ++steps;
            inner.Merge({"gifts", "CODE"}, {{"currentUses", std::int32_t{7}}}, [](Status) {});
        },
        "gifts");
    // The condition looks at gifts/CODE whichever collection is written, so a commit through this
    // helper touches "gifts" as well as `collection`.
    const auto commitWhileUnused = [&](const std::string& collection) {
        std::optional<Status> answer;
        faulty.Commit({.conditions = {WriteCondition::FieldIs({"gifts", "CODE"}, "currentUses", std::int32_t{0})},
                       .writes = {{DocumentWrite::Kind::Set, {collection, "TAKEN"}, {}}}},
                      [&](Status done) { answer = done; });
        EXPECT_EQ(FramesUntil(answer), 1);
        return answer;
    };
    // The write is on "giftsUses", yet the step for "gifts" runs because of the condition. It sets
    // currentUses to 7, the condition still expects 0, and the commit ends in a conflict.
    const std::optional<Status> raced = commitWhileUnused("giftsUses");
    ASSERT_FALSE(raced->Ok()) << "the step landed first";
    EXPECT_EQ(raced->Error().kind, FailureKind::Conflict);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(store.Fields({"gifts", "CODE"}).at("currentUses"), DocumentValue(std::int32_t{7}));

    // Back to 0, so that the condition of the next commit holds unless a step gets in first.
    ASSERT_TRUE(store.Set({"gifts", "CODE"}, {{"currentUses", std::int32_t{0}}}).Ok());
    faulty.InterleaveBeforeNextCommit(
        [&](DocumentDatabase& inner) {
            ++steps;
            inner.Merge({"gifts", "CODE"}, {{"currentUses", std::int32_t{7}}}, [](Status) {});
        },
        "users");
    // The step now waits for "users", which this commit neither reads nor writes, so the counter
    // stays at 1.
    EXPECT_TRUE(commitWhileUnused("presents")->Ok()) << "no step for gifts and presents";
    EXPECT_EQ(steps, 1);
}

}  // namespace
}  // namespace vortello
