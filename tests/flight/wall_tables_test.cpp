/*
 * Checks the two fixed tables of wall positions and powers, both row by row and as a whole. The
 * first twenty rows of each are compared exactly, while range, zero count and number of rows per
 * power cover the full length. A deliberate change to a table therefore needs the expected figures
 * here changed with it.
 */
#include "flight/wall_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace vortello {
namespace {

TEST(WallTablesTest, HaveTheirFixedLengths) {
    EXPECT_EQ(WallTable().size(), 500u);
    EXPECT_EQ(PowerTable().size(), 300u);
    // Different lengths make the pairing of positions and powers repeat only every 1500 groups.
    EXPECT_NE(WallTable().size() % PowerTable().size(), 0u);
}

TEST(WallTablesTest, FirstWallRowsAreTheDesignedOnes) {
    const std::array<double, 20> expected = {
        -2.98498, 0.763024, -3.68035, 3.70489,  1.02011,  -0.241524, -1.7965,  -2.26506, 3.87408, 2.95926,
        -3.9107,  4.30732,  2.52602,  0.162419, -2.35206, 2.5,       -0.50594, -1.62658, 0.0,     -4.00922};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(WallTable()[i], expected[i]) << "row " << i;
    }
}

TEST(WallTablesTest, FirstPowerRowsAreTheDesignedOnes) {
    const std::array<int, 20> expected = {0, 1, 0, 1, 5, 0, 1, 0, 5, 1, 0, 2, 1, 3, 5, 2, 0, 1, 5, 0};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(PowerTable()[i], expected[i]) << "row " << i;
    }
}

TEST(WallTablesTest, WallRowsSpanTheStatedRangeWithFiveZeros) {
    const auto wall = WallTable();
    EXPECT_EQ(*std::min_element(wall.begin(), wall.end()), -4.49886);
    EXPECT_EQ(*std::max_element(wall.begin(), wall.end()), 4.48018);
    EXPECT_EQ(std::count(wall.begin(), wall.end(), 0.0), 5);
}

TEST(WallTablesTest, WallRowsCarrySixSignificantDigitsAtMost) {
    for (std::size_t i = 0; i < WallTable().size(); ++i) {
        const double value = WallTable()[i];
        char text[32];
        std::snprintf(text, sizeof text, "%.6g", value);
        // Printing six digits and reading them back gives the same double only if six were enough:
        // 3.70489 survives, while 3.704891 would come back as 3.70489 and fail.
        EXPECT_EQ(std::strtod(text, nullptr), value) << "row " << i;
    }
}

TEST(WallTablesTest, PowerRowsHoldTheStatedMix) {
    std::array<int, 6> counts{};
    for (int power : PowerTable()) {
        // These two stop the test at once, because a power outside 0 to 5 would index past counts.
        ASSERT_GE(power, 0);
        ASSERT_LE(power, 5);
        ++counts[static_cast<std::size_t>(power)];
    }
    // Rows for powers 0 to 5 in that order; they add up to the table's 300.
    const std::array<int, 6> expected = {39, 50, 56, 55, 44, 56};
    EXPECT_EQ(counts, expected);
}

}  // namespace
}  // namespace vortello
