/*
 * Checks integer arithmetic that stops at the ends of the int range instead of overflowing, and
 * the conversion of doubles to int under the same limits. Sums and products also report whether
 * the result is exact; conversion comes in two forms, one that gives no value outside the range
 * and one that gives the nearest end.
 */
#include "progress/checked_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace vortello {
namespace {

TEST(CheckedMathTest, SumsAndProductsAreHeldAtTheIntRange) {
    struct Case {
        char op;
        int a, b, expected;
        bool exact;
    };
    const Case cases[] = {
        {'+', 2'000'000'000, 2'000'000'000, kIntMax, false},
        {'+', -2'000'000'000, -2'000'000'000, kIntMin, false},
        {'+', kIntMax, 1, kIntMax, false},
        {'+', kIntMax, -1, kIntMax - 1, true},
        {'+', kIntMin, kIntMax, -1, true},
        {'*', 100'000, 100'000, kIntMax, false},
        {'*', -100'000, 100'000, kIntMin, false},
        {'*', kIntMin, -1, kIntMax, false},
        {'*', kIntMax, 0, 0, true},
        {'*', -7, 3, -21, true},
    };
    for (const Case& c : cases) {
        int total = c.a;
        // Both change their first argument in place and return false when the result had to be
        // held.
        const bool exact = c.op == '+' ? AddHeld(total, c.b) : MultiplyHeld(total, c.b);
        EXPECT_EQ(total, c.expected) << c.a << c.op << c.b;
        EXPECT_EQ(exact, c.exact) << c.a << c.op << c.b;
    }
    // Subtracting cannot be done by adding the negated value, since kIntMin has no int
    // counterpart.
    EXPECT_EQ(SaturatingSubtract(0, kIntMin), kIntMax);
    EXPECT_EQ(SaturatingSubtract(kIntMin, 1), kIntMin);
    EXPECT_EQ(SaturatingSubtract(5, 7), -2);
}

// The fraction is cut off before the range is judged, so 2147483647.5 still converts and
// 2147483648.0 does not. NaN has no nearest end and is held at 0.
TEST(CheckedMathTest, OnlyFiniteNumbersInsideTheIntRangeConvert) {
    struct Case {
        double value;
        std::optional<int> whole;
        int held;
    };
    const Case cases[] = {
        {42.9, 42, 42},
        {-42.9, -42, -42},
        {2147483647.5, kIntMax, kIntMax},
        {-2147483648.5, kIntMin, kIntMin},
        {2147483648.0, std::nullopt, kIntMax},
        {-2147483649.0, std::nullopt, kIntMin},
        {3e9, std::nullopt, kIntMax},
        {INFINITY, std::nullopt, kIntMax},
        {-INFINITY, std::nullopt, kIntMin},
        {NAN, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WholeInt(c.value), c.whole) << c.value;
        EXPECT_EQ(HeldWholeInt(c.value), c.held) << c.value;
    }
}

}  // namespace
}  // namespace vortello
