/*
 * Checks that uncaught failures are logged as errors whether or not fatal reporting is on, while
 * the fatal count and the latest fatal report follow only those that come after the switch.
 */
#include "adapters/local_crash_reporting.h"

#include <gtest/gtest.h>

#include <vector>

#include "adapters/capturing_log.h"

namespace vortello {
namespace {

TEST(LocalCrashReportingTest, FailuresAlwaysReachTheLogAndCountAsFatalOnceSwitchedOn) {
    CapturingLog log;
    LocalCrashReporting crashes(log);
    // Reported before the switch, so it is logged but stays out of the count, even later: three
    // lines end up in the log and two in FatalReportCount.
    crashes.ReportUncaught("App: Player: Update failed: early");
    EXPECT_EQ(crashes.FatalReportCount(), 0);
    EXPECT_FALSE(crashes.ReportsFatal());

    crashes.ReportUncaughtExceptionsAsFatal();
    EXPECT_TRUE(crashes.ReportsFatal());
    crashes.ReportUncaught("App: Wall: Start failed: one");
    crashes.ReportUncaught("App: Gem: Update failed: two");

    const std::vector<CapturedLine> expected{
        {LogLevel::Error, "App: Player: Update failed: early"},
        {LogLevel::Error, "App: Wall: Start failed: one"},
        {LogLevel::Error, "App: Gem: Update failed: two"},
    };
    EXPECT_EQ(log.Entries(), expected);
    EXPECT_EQ(crashes.FatalReportCount(), 2);
    EXPECT_EQ(crashes.LatestFatalReport(), "App: Gem: Update failed: two");
}

}  // namespace
}  // namespace vortello
