/*
 * Checks a log that keeps its lines in memory. Lines come back in the order written, each with its
 * level, and a search matches part of a line, with or without a level to narrow it. Taking the
 * lines empties the log but leaves it usable, and lines written from several threads at once are
 * all kept.
 */
#include "adapters/capturing_log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace vortello {
namespace {

TEST(CapturingLogTest, KeepsLinesWithTheirLevels) {
    CapturingLog log;
    log.Info("App: WallManager: Level: 3");
    log.Warning("App: Ads: not ready");
    log.Error("App: Settings: corrupt");

    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"App: WallManager: Level: 3", "App: Ads: not ready",
                                                     "App: Settings: corrupt"}));
    EXPECT_EQ(log.Entries()[1], (CapturedLine{LogLevel::Warning, "App: Ads: not ready"}));
    EXPECT_TRUE(log.Contains("Level: 3"));
    EXPECT_FALSE(log.Contains("Level: 4"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Settings"));
    // The text was logged, but as an error, so a search by level has to match level and text on
    // the same entry.
    EXPECT_FALSE(log.Contains(LogLevel::Info, "Settings"));
}

TEST(CapturingLogTest, TakeLinesEmptiesTheLog) {
    CapturingLog log;
    log.Info("first");
    EXPECT_EQ(log.TakeLines(), std::vector<std::string>{"first"});
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(log.Contains("first"));
    log.Info("second");
    EXPECT_EQ(log.TakeLines(), std::vector<std::string>{"second"});
}

TEST(CapturingLogTest, LinesFromManyThreadsAreAllKeptWhole) {
    CapturingLog log;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&log, t] {
            for (int i = 0; i < 250; ++i) {
                log.Info("thread " + std::to_string(t) + " line " + std::to_string(i));
            }
        });
    }
    // Joining first finishes every write before the count: 4 threads with 250 lines each give
    // 1000.
    for (auto& thread : threads) {
        thread.join();
    }
    auto lines = log.Lines();
    EXPECT_EQ(lines.size(), 1000u);
    EXPECT_TRUE(log.Contains("thread 3 line 249"));
}

}  // namespace
}  // namespace vortello
