#include "adapters/system_clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <thread>

namespace vortello {
namespace {

using namespace std::chrono;

// Sets TZ for one test and puts the old value back.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            old_ = old;
        }
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedTimeZone() {
        if (old_) {
            ::setenv("TZ", old_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

private:
    std::optional<std::string> old_;
};

// How far the clock's local reading is ahead of UTC.
milliseconds OffsetFromUtc(const SystemClock& clock) {
    auto before = floor<milliseconds>(system_clock::now()).time_since_epoch();
    auto local = clock.LocalNow().time_since_epoch();
    return local - before;
}

TEST(SystemClockTest, FollowsTheTimeZone) {
    SystemClock clock;
    {
        ScopedTimeZone zone("UTC0");
        EXPECT_LT(abs(OffsetFromUtc(clock)), 2s);
    }
    {
        // POSIX zone strings count west as positive: this is three and a half hours east of UTC.
        ScopedTimeZone zone("XYZ-3:30");
        EXPECT_LT(abs(OffsetFromUtc(clock) - (3h + 30min)), 2s);
    }
}

TEST(SystemClockTest, UnknownZoneReadsAsUtc) {
    SystemClock clock;
    ScopedTimeZone zone("No/Such_Zone");
    EXPECT_LT(abs(OffsetFromUtc(clock)), 2s);
}

TEST(SystemClockTest, KeepsMilliseconds) {
    SystemClock clock;
    ScopedTimeZone zone("UTC0");
    // Readings a few milliseconds apart must not all sit on whole seconds.
    bool sawFraction = false;
    for (int i = 0; i < 50 && !sawFraction; ++i) {
        sawFraction = clock.LocalNow().time_since_epoch() % 1s != 0ms;
        std::this_thread::sleep_for(3ms);
    }
    EXPECT_TRUE(sawFraction);
}

}  // namespace
}  // namespace vortello
