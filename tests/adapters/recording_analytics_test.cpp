/*
 * Checks that the analytics recorder keeps logged events with their parameters in call order, and
 * starts afresh once they are taken.
 */
#include "adapters/recording_analytics.h"

#include <gtest/gtest.h>

namespace vortello {
namespace {

TEST(RecordingAnalyticsTest, KeepsEventsAndParametersInOrderUntilTaken) {
    RecordingAnalytics analytics;
    analytics.LogEvent("level_up", {{"level", std::int64_t{4}}, {"craft", std::string("Hawk")}});
    analytics.LogEvent("app_open", {});

    std::vector<RecordedEvent> expected{
        {"level_up", {{"level", std::int64_t{4}}, {"craft", std::string("Hawk")}}},
        {"app_open", {}},
    };
    EXPECT_EQ(analytics.Events(), expected);
    // Events() looks without consuming, while TakeEvents() hands over the same list and leaves the
    // recorder empty, so the two comparisons only work in this order.
    EXPECT_EQ(analytics.TakeEvents(), expected);
    EXPECT_TRUE(analytics.Events().empty());

    analytics.LogEvent("score", {{"value", 12.5}});
    EXPECT_EQ(analytics.Events(), (std::vector<RecordedEvent>{{"score", {{"value", 12.5}}}}));
}

}  // namespace
}  // namespace vortello
