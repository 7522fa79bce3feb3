#pragma once

#include <chrono>

namespace vortello {

// Wall-clock time of the device in its own time zone. Game dates ("dd.MM.yyyy HH:mm:ss") are local
// times, so the whole game works in local time and never converts.
using LocalTime = std::chrono::local_time<std::chrono::milliseconds>;

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalTime LocalNow() const = 0;
};

}  // namespace vortello
