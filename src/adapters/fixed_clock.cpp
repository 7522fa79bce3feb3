/*
 * Holds the time as a plain tick count in one atomic, so reading, setting and advancing are each a
 * single step and concurrent advances all add up.
 */
#include "adapters/fixed_clock.h"

namespace vortello {

FixedClock::FixedClock(LocalTime now) : now_(now.time_since_epoch().count()) {}

LocalTime FixedClock::LocalNow() const {
    return LocalTime{LocalTime::duration{now_.load()}};
}

void FixedClock::Set(LocalTime now) {
    now_.store(now.time_since_epoch().count());
}

void FixedClock::Advance(LocalTime::duration by) {
    now_.fetch_add(by.count());
}

}  // namespace vortello
