#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace vortello {

// Builds a local time from calendar fields. Out-of-range fields carry over the way mktime does
// (month 13 is January of the next year, day 0 the last day of the previous month).
LocalTime MakeLocalTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// The game's stored date text, "dd.MM.yyyy HH:mm:ss", the same in every culture. Milliseconds are
// dropped, so a formatted time parses back to its whole second.
std::string FormatDateText(LocalTime time);

// Accepts exactly the shape FormatDateText writes, with a real calendar date (year 1 to 9999) and
// time of day; anything else is nullopt.
std::optional<LocalTime> ParseDateText(std::string_view text);

// The simulator's command-line time, "YYYY-MM-DD HH:MM:SS", with the same strictness.
std::optional<LocalTime> ParseSimulatorTime(std::string_view text);

// The calendar day a time falls on.
std::chrono::local_days CalendarDay(LocalTime time);

// Calendar days from one time to another: 23:59 to 00:01 the next morning is one day. Negative when
// "later" is in fact earlier.
int DaysBetween(LocalTime earlier, LocalTime later);

}  // namespace vortello
