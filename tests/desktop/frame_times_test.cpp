/*
 * Checks that FrameTimes reduces the frame times added to it to a frame count, p50, p99 and
 * maximum.
 */
#include <gtest/gtest.h>

#include "frame_times.h"

namespace vortello::desktop {
namespace {

TEST(FrameTimes, SummarisesByNearestRank) {
    FrameTimes times;
    EXPECT_EQ(times.Summarise().frames, 0u);
    // 1..200 ms, added out of order: the p99 of 200 frames is the 198th.
    for (int i = 200; i >= 1; --i) times.Add(i % 2 == 0 ? i : 201 - i);
    const FrameTimes::Summary s = times.Summarise();
    EXPECT_EQ(s.frames, 200u);
    // Nearest rank picks the 100th of the 200 sorted frames, a time that was really added, not an
    // average of two.
    EXPECT_DOUBLE_EQ(s.p50, 100.0);
    EXPECT_DOUBLE_EQ(s.p99, 198.0);
    EXPECT_DOUBLE_EQ(s.max, 200.0);
}

TEST(FrameTimes, OneFrameIsEveryQuantile) {
    FrameTimes times;
    times.Add(3.5);
    const FrameTimes::Summary s = times.Summarise();
    EXPECT_DOUBLE_EQ(s.p50, 3.5);
    EXPECT_DOUBLE_EQ(s.p99, 3.5);
    EXPECT_DOUBLE_EQ(times.RecentWorst(), 3.5);
}

}  // namespace
}  // namespace vortello::desktop
