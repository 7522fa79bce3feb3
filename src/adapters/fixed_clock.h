#pragma once

#include <atomic>

#include "platform/clock.h"

namespace vortello {

// A clock that only moves when told, so tests and the simulator can step through days.
class FixedClock : public Clock {
public:
    explicit FixedClock(LocalTime now = LocalTime{});

    LocalTime LocalNow() const override;
    void Set(LocalTime now);
    void Advance(LocalTime::duration by);

private:
    // Atomic because adapters working on threads may read the clock while a test moves it.
    std::atomic<LocalTime::rep> now_;
};

}  // namespace vortello
