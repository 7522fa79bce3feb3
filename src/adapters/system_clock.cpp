#include "adapters/system_clock.h"

#include <ctime>

#include "platform/date_text.h"

namespace vortello {

// libstdc++ 12 has no std::chrono::current_zone, and localtime_r already honours TZ and falls back
// to UTC when no zone data is installed, which is the behaviour the game wants.
LocalTime SystemClock::LocalNow() const {
    using namespace std::chrono;
    auto now = floor<milliseconds>(system_clock::now());
    auto wholeSeconds = floor<seconds>(now);
    std::time_t posix = system_clock::to_time_t(wholeSeconds);
    std::tm fields{};
    if (localtime_r(&posix, &fields) == nullptr) {
        return LocalTime{now.time_since_epoch()};
    }
    return MakeLocalTime(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour,
                         fields.tm_min, fields.tm_sec) +
           (now - wholeSeconds);
}

}  // namespace vortello
