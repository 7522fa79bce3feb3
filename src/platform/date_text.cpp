/*
 * Turns local times into fixed-width text and back, and does the calendar arithmetic around them.
 * Both parsers go through ParseWithLayout and differ only in the table of positions they pass, so
 * the same checks apply to both texts. Formatting builds its text field by field through
 * AppendPadded. The functions keep no state between calls.
 */
#include "platform/date_text.h"

#include <array>
#include <cstddef>

namespace vortello {

using namespace std::chrono;

namespace {

// Reads `count` ASCII digits at `pos`; nullopt for anything else (including signs and spaces, which
// std::from_chars or sscanf would let through).
std::optional<int> Digits(std::string_view text, std::size_t pos, std::size_t count) {
    int value = 0;
    // No bounds check here: ParseWithLayout compares the text's length with the layout's before it
    // reads at fixed positions, and that check must stay first.
    for (std::size_t i = pos; i < pos + count; ++i) {
        char c = text[i];
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

// Where each field and separator sits in one fixed-width layout.
struct Layout {
    std::size_t length;
    std::size_t day, month, year, hour, minute, second;
    std::array<std::pair<std::size_t, char>, 5> separators;
};

// Positions count from 0: in "05.03.2024 07:08:09" the day starts at 0, the month at 3, the year
// at 6 and the hour at 11.
constexpr Layout kDateText{19, 0, 3, 6, 11, 14, 17, {{{2, '.'}, {5, '.'}, {10, ' '}, {13, ':'}, {16, ':'}}}};
constexpr Layout kSimulatorTime{19, 8, 5, 0, 11, 14, 17,
                                {{{4, '-'}, {7, '-'}, {10, ' '}, {13, ':'}, {16, ':'}}}};

std::optional<LocalTime> ParseWithLayout(std::string_view text, const Layout& layout) {
    if (text.size() != layout.length) {
        return std::nullopt;
    }
    for (auto [pos, separator] : layout.separators) {
        if (text[pos] != separator) {
            return std::nullopt;
        }
    }
    auto day = Digits(text, layout.day, 2);
    auto month = Digits(text, layout.month, 2);
    auto year = Digits(text, layout.year, 4);
    auto hour = Digits(text, layout.hour, 2);
    auto minute = Digits(text, layout.minute, 2);
    auto second = Digits(text, layout.second, 2);
    if (!day || !month || !year || !hour || !minute || !second) {
        return std::nullopt;
    }
    year_month_day date{std::chrono::year{*year}, std::chrono::month{static_cast<unsigned>(*month)},
                        std::chrono::day{static_cast<unsigned>(*day)}};
    // Four digits can spell year 0000, which chrono accepts, so it is refused separately. ok()
    // catches days the month lacks, such as 30 February; a leap second of 60 is refused too.
    if (*year < 1 || !date.ok() || *hour > 23 || *minute > 59 || *second > 59) {
        return std::nullopt;
    }
    return LocalTime{local_days{date}} + hours{*hour} + minutes{*minute} + seconds{*second};
}

void AppendPadded(std::string& out, long long value, int width) {
    if (value < 0) {
        out += '-';
        value = -value;
    }
    std::array<char, 24> digits{};
    int count = 0;
    // Digits are collected lowest first and appended backwards below; do-while gives 0 its one
    // digit. For 7 with width 2, count is 1, so one '0' goes in front: "07".
    do {
        digits[static_cast<std::size_t>(count++)] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = count; i < width; ++i) {
        out += '0';
    }
    while (count > 0) {
        out += digits[static_cast<std::size_t>(--count)];
    }
}

}  // namespace

LocalTime MakeLocalTime(int year, int month, int day, int hour, int minute, int second) {
    // Month arithmetic on year_month normalises any month number; days and smaller units are plain
    // durations, so every field may overflow into the next.
    year_month start = std::chrono::year{year} / January + months{static_cast<long long>(month) - 1};
    // Counting from day 1 lets any day number carry: 30 February 2024 is 1 February plus 29 days,
    // so 1 March.
    local_days first{start / 1};
    return LocalTime{first} + days{static_cast<long long>(day) - 1} + hours{hour} + minutes{minute} +
           seconds{second};
}

std::string FormatDateText(LocalTime time) {
    // Rounds down rather than towards zero: before 1970 the count is negative, and truncating
    // would pick the following day and leave a negative time of day.
    local_days calendarDay = floor<days>(time);
    year_month_day date{calendarDay};
    hh_mm_ss timeOfDay{floor<seconds>(time - calendarDay)};
    std::string out;
    out.reserve(19);
    AppendPadded(out, static_cast<unsigned>(date.day()), 2);
    out += '.';
    AppendPadded(out, static_cast<unsigned>(date.month()), 2);
    out += '.';
    AppendPadded(out, static_cast<int>(date.year()), 4);
    out += ' ';
    AppendPadded(out, timeOfDay.hours().count(), 2);
    out += ':';
    AppendPadded(out, timeOfDay.minutes().count(), 2);
    out += ':';
    AppendPadded(out, timeOfDay.seconds().count(), 2);
    return out;
}

std::optional<LocalTime> ParseDateText(std::string_view text) {
    return ParseWithLayout(text, kDateText);
}

std::optional<LocalTime> ParseSimulatorTime(std::string_view text) {
    return ParseWithLayout(text, kSimulatorTime);
}

local_days CalendarDay(LocalTime time) {
    return floor<days>(time);
}

int DaysBetween(LocalTime earlier, LocalTime later) {
    // Both sides drop to midnight before the subtraction; cutting the raw difference to whole days
    // would give 0 for two minutes across midnight.
    return static_cast<int>((CalendarDay(later) - CalendarDay(earlier)).count());
}

}  // namespace vortello
