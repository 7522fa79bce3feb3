/*
 * Checks that a hand-driven clock moves only through Advance and Set.
 */
#include "adapters/fixed_clock.h"

#include <gtest/gtest.h>

#include "platform/date_text.h"

namespace vortello {
namespace {

using namespace std::chrono_literals;

TEST(FixedClockTest, StaysPutUntilSetOrAdvanced) {
    FixedClock clock(MakeLocalTime(2026, 6, 1, 23, 59, 30));
    EXPECT_EQ(clock.LocalNow(), MakeLocalTime(2026, 6, 1, 23, 59, 30));
    EXPECT_EQ(clock.LocalNow(), clock.LocalNow());

    // 45 seconds after 23:59:30 is 00:00:15 on the next day.
    clock.Advance(45s);
    EXPECT_EQ(FormatDateText(clock.LocalNow()), "02.06.2026 00:00:15");
    // Thirty days from 2 June is 2 July, and the fraction of a second is kept.
    clock.Advance(std::chrono::days{30} + 250ms);
    EXPECT_EQ(clock.LocalNow(), MakeLocalTime(2026, 7, 2, 0, 0, 15) + 250ms);
    clock.Advance(-1h);
    EXPECT_EQ(clock.LocalNow(), MakeLocalTime(2026, 7, 1, 23, 0, 15) + 250ms);

    // Set replaces the time outright, fraction included, and may go backwards.
    clock.Set(MakeLocalTime(2024, 2, 29));
    EXPECT_EQ(clock.LocalNow(), MakeLocalTime(2024, 2, 29));
}

}  // namespace
}  // namespace vortello
