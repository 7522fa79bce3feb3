// A whole ranking read holds its scores, its players and the text in blocks of tens of megabytes at
// a million players; the frame that frees one waits while the system takes the pages back. So no
// large block of a read may be freed on the main loop: neither the join's buffers nor the text.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "adapters/capturing_log.h"
#include "adapters/fixed_clock.h"
#include "adapters/queued_main_loop.h"
#include "adapters/sqlite_document_database.h"
#include "adapters/temporary_folder.h"
#include "adapters/worker_thread.h"
#include "cloud/rankings.h"
#include "large_frees.h"
#include "platform/date_text.h"

namespace vortello::testing {
namespace {

constexpr int kPlayers = 4000;
// Every buffer of the join holds more than this at kPlayers; a frame's own blocks are far smaller.
constexpr std::size_t kLarge = 64 * 1024;

class RankingReadFreesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ConditionalWrite fill;
        for (int i = 0; i < kPlayers; ++i) {
            const std::string record = "record-" + std::to_string(i);
            fill.writes.push_back({DocumentWrite::Kind::Set,
                                   {"users", record},
                                   {{"android", "player-" + std::to_string(i)},
                                    {"ios", std::string()},
                                    {"user", "Pilot " + std::to_string(i)}}});
            fill.writes.push_back({DocumentWrite::Kind::Set,
                                   {"scores0", "score-" + std::to_string(i)},
                                   {{"user", record},
                                    {"score", std::int32_t{kPlayers - i}},
                                    {"date", MakeLocalTime(2026, 5, 1 + i % 28)}}});
        }
        bool filled = false;
        store.Commit(std::move(fill), [&filled](Status done) { filled = done.Ok(); });
        store.WaitIdle();
        loop.Drain();
        ASSERT_TRUE(filled);
    }

    // Frames until the answer, then until the worker has freed what it was handed.
    void ReadRanking(const Rankings::RankingDone& use) {
        bool answered = false;
        rankings.Read(0, [&](int index, Rankings::Answer& answer) {
            use(index, answer);
            answered = true;
        });
        for (int frame = 0; frame < 10'000 && !answered; ++frame) {
            store.WaitIdle();
            work.WaitIdle();
            loop.Drain();
        }
        ASSERT_TRUE(answered);
        work.WaitIdle();
        loop.Drain();
    }

    TemporaryFolder folder{"vortello-frees"};
    CapturingLog log{false, false};
    QueuedMainLoop loop{&log};
    FixedClock clock{MakeLocalTime(2026, 6, 1)};
    SqliteDocumentDatabase store{folder.Path() / "cloud.db", {}, loop, log};
    WorkerThread work{loop, log};
    Rankings rankings{store, log, clock, loop, work};
};

TEST_F(RankingReadFreesTest, NoLargeBlockOfTheReadIsFreedOnTheMainLoop) {
    std::size_t entries = 0;
    WatchLargeFrees(kLarge);
    ReadRanking([&entries](int, Rankings::Answer& answer) {
        entries = static_cast<std::size_t>(std::count(answer.text.begin(), answer.text.end(), '|')) + 1;
    });
    const std::size_t frees = LargeFreesOnMainThread();
    const std::size_t largest = LargestFreeOnMainThread();
    WatchLargeFrees(0);

    EXPECT_EQ(entries, static_cast<std::size_t>(kPlayers));
    EXPECT_EQ(frees, 0u) << "the largest block freed on the main loop took " << largest << " bytes";
}

}  // namespace
}  // namespace vortello::testing
