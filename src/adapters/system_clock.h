#pragma once

#include "platform/clock.h"

namespace vortello {

// The device's wall clock in its own time zone (TZ or /etc/localtime). Without zone data it reads as
// UTC; it never throws.
class SystemClock : public Clock {
public:
    LocalTime LocalNow() const override;
};

}  // namespace vortello
