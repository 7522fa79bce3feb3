/*
 * Checks the conversions between local times and two fixed text forms: the day-first text the game
 * writes and reads, and the year-first text of the simulator. Formatting and parsing are tested
 * apart and then as a round trip, which holds for whole seconds because the text has no place for
 * milliseconds. The parsers answer with an empty optional for anything but the exact shape and a
 * real date, while MakeLocalTime, which builds the expected values, carries fields that are out of
 * range. The last tests cover calendar days, where the time of day must not count.
 */
#include "platform/date_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vortello {
namespace {

using namespace std::chrono_literals;

TEST(DateTextTest, FormatsFieldsZeroPadded) {
    EXPECT_EQ(FormatDateText(MakeLocalTime(2026, 3, 7, 4, 5, 9)), "07.03.2026 04:05:09");
    EXPECT_EQ(FormatDateText(MakeLocalTime(1999, 12, 31, 23, 59, 59)), "31.12.1999 23:59:59");
    // The year is padded to four digits as well, and the time fields left out stand for midnight.
    EXPECT_EQ(FormatDateText(MakeLocalTime(1, 1, 1)), "01.01.0001 00:00:00");
}

TEST(DateTextTest, FormatDropsMillisecondsWithoutRounding) {
    // One millisecond short of the new year: rounding would change every field of the text.
    LocalTime almostNextSecond = MakeLocalTime(2026, 12, 31, 23, 59, 59) + 999ms;
    EXPECT_EQ(FormatDateText(almostNextSecond), "31.12.2026 23:59:59");
}

// Half a second before 1970 is -0.5 s from the epoch. Truncation would make that 0 and print
// 01.01.1970 00:00:00, while floor gives -1 and the right second.
TEST(DateTextTest, FormatHandlesTimesBeforeTheEpoch) {
    // floor, not truncation toward zero, or times before 1970 would land a second or a day off.
    EXPECT_EQ(FormatDateText(MakeLocalTime(1969, 12, 31, 23, 59, 59) + 500ms), "31.12.1969 23:59:59");
}

TEST(DateTextTest, ParsesWhatItFormats) {
    // Picked for their edges: a leap day, the epoch itself, the last second that four year digits
    // can hold, and the first of March in 1900, which had no leap day.
    for (LocalTime time : {MakeLocalTime(2024, 2, 29, 12, 0, 1), MakeLocalTime(1970, 1, 1),
                           MakeLocalTime(9999, 12, 31, 23, 59, 59), MakeLocalTime(1900, 3, 1, 8, 30)}) {
        auto parsed = ParseDateText(FormatDateText(time));
        // Stops here on a failed parse, since the next line reads the optional's value.
        ASSERT_TRUE(parsed.has_value()) << FormatDateText(time);
        EXPECT_EQ(*parsed, time);
    }
}

struct TextCase {
    const char* text;
    bool valid;
};

// The first cases have the right shape and test the calendar and the clock's ranges; the later
// ones break the shape by a missing digit, a space at either end, another separator, or a sign
// where a digit belongs.
TEST(DateTextTest, ParseAcceptsOnlyTheExactShapeAndRealDates) {
    const TextCase cases[] = {
        {"29.02.2024 00:00:00", true},   // leap year
        {"29.02.2000 00:00:00", true},   // divisible by 400
        {"29.02.2023 00:00:00", false},  // not a leap year
        {"29.02.1900 00:00:00", false},  // divisible by 100 only
        {"31.04.2026 10:00:00", false},  // April has 30 days
        {"00.01.2026 10:00:00", false},
        {"01.00.2026 10:00:00", false},
        {"01.13.2026 10:00:00", false},
        {"01.01.0000 10:00:00", false},
        {"01.01.2026 23:59:59", true},
        {"01.01.2026 24:00:00", false},
        {"01.01.2026 12:60:00", false},
        {"01.01.2026 12:00:60", false},  // no leap seconds
        {"1.01.2026 12:00:00", false},
        {"01.01.26 12:00:00", false},
        {"01.01.2026 12:00", false},
        {"01.01.2026", false},
        {"01.01.2026 12:00:00 ", false},
        {" 01.01.2026 12:00:00", false},
        {"01/01/2026 12:00:00", false},
        {"01.01.2026T12:00:00", false},
        {"01.01.2026 12.00.00", false},
        {"2026-01-01 12:00:00", false},
        {"+1.01.2026 12:00:00", false},
        {"01.01.2026 -1:00:00", false},
        {"01.01.20a6 12:00:00", false},
        {"", false},
    };
    for (const auto& c : cases) {
        // The quotes in the message make leading and trailing spaces and the empty text visible.
        EXPECT_EQ(ParseDateText(c.text).has_value(), c.valid) << '"' << c.text << '"';
    }
}

TEST(DateTextTest, ParseReadsEachField) {
    // The five fields after the year's have different values, so two of them swapped would show.
    EXPECT_EQ(ParseDateText("05.11.2026 17:08:42"), MakeLocalTime(2026, 11, 5, 17, 8, 42));
}

TEST(DateTextTest, ParseRejectsEmbeddedNul) {
    std::string text = "01.01.2026 12:00:00";
    // Replaces the second dot. The string keeps its length of 19, so the text must be refused for
    // its content and cannot pass by being read as a shorter one.
    text[5] = '\0';
    EXPECT_FALSE(ParseDateText(text).has_value());
}

TEST(DateTextTest, SimulatorTimeUsesIsoOrderWithTheSameStrictness) {
    EXPECT_EQ(ParseSimulatorTime("2026-06-01 12:00:00"), MakeLocalTime(2026, 6, 1, 12));
    EXPECT_EQ(ParseSimulatorTime("2024-02-29 23:59:59"), MakeLocalTime(2024, 2, 29, 23, 59, 59));
    // The same kinds of fault as above in year-first order, along with the game's own day-first
    // text, which must not be taken here.
    for (const char* bad : {"2023-02-29 12:00:00", "2026-6-01 12:00:00", "2026-06-01T12:00:00",
                            "01.06.2026 12:00:00", "2026-06-01 12:00", "2026-06-01 25:00:00", ""}) {
        EXPECT_FALSE(ParseSimulatorTime(bad).has_value()) << bad;
    }
}

// Overflow moves into the next larger field: month 13 is January of the next year, day 0 the last
// day of the month before, and 30 February 2024 is 1 March because that month has 29 days. Cases
// for the parsers therefore have to be written as text.
TEST(DateTextTest, MakeLocalTimeCarriesOverflowingFields) {
    EXPECT_EQ(MakeLocalTime(2026, 13, 1), MakeLocalTime(2027, 1, 1));
    EXPECT_EQ(MakeLocalTime(2026, 1, 0), MakeLocalTime(2025, 12, 31));
    EXPECT_EQ(MakeLocalTime(2024, 2, 30), MakeLocalTime(2024, 3, 1));
    EXPECT_EQ(MakeLocalTime(2026, 1, 1, 24, 0, 0), MakeLocalTime(2026, 1, 2));
    EXPECT_EQ(MakeLocalTime(2026, 1, 1, 0, 0, -1), MakeLocalTime(2025, 12, 31, 23, 59, 59));
}

// The count is signed: it is negative when the time called later comes first.
struct DayCase {
    LocalTime earlier;
    LocalTime later;
    int days;
};

// Two seconds across midnight count as 1, and so do nearly 48 hours from the start of one day to
// the end of the next. Only the dates matter, so each time is reduced to its day before
// subtracting.
TEST(DateTextTest, DaysBetweenCountsCalendarDaysNotElapsedTime) {
    const DayCase cases[] = {
        {MakeLocalTime(2026, 5, 3, 0, 0, 0), MakeLocalTime(2026, 5, 3, 23, 59, 59), 0},
        {MakeLocalTime(2026, 5, 3, 23, 59, 59), MakeLocalTime(2026, 5, 4, 0, 0, 1), 1},
        {MakeLocalTime(2026, 5, 3, 0, 0, 0), MakeLocalTime(2026, 5, 4, 23, 59, 59), 1},
        {MakeLocalTime(2026, 1, 31, 22), MakeLocalTime(2026, 2, 1, 1), 1},      // month end
        {MakeLocalTime(2025, 12, 31, 23, 30), MakeLocalTime(2026, 1, 1, 0, 30), 1},  // year end
        {MakeLocalTime(2024, 2, 28), MakeLocalTime(2024, 3, 1), 2},             // leap day in between
        {MakeLocalTime(2023, 2, 28), MakeLocalTime(2023, 3, 1), 1},
        {MakeLocalTime(2024, 1, 1), MakeLocalTime(2025, 1, 1), 366},
        {MakeLocalTime(2026, 5, 4, 0, 0, 1), MakeLocalTime(2026, 5, 3, 23, 59, 59), -1},
        {MakeLocalTime(1969, 12, 31, 23), MakeLocalTime(1970, 1, 1, 1), 1},      // across the epoch
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DaysBetween(c.earlier, c.later), c.days)
            << FormatDateText(c.earlier) << " -> " << FormatDateText(c.later);
    }
}

TEST(DateTextTest, CalendarDayIsMidnightOfThatDay) {
    LocalTime time = MakeLocalTime(2026, 8, 15, 18, 45, 12) + 250ms;
    // Converted back to a LocalTime to compare it with midnight, which shows that hours, minutes,
    // seconds and milliseconds are all gone.
    EXPECT_EQ(LocalTime{CalendarDay(time)}, MakeLocalTime(2026, 8, 15));
}

}  // namespace
}  // namespace vortello
