#pragma once

#include <chrono>

#include "game/game_runtime.h"

namespace vortello::bench {

using SteadyClock = std::chrono::steady_clock;

double SecondsSince(SteadyClock::time_point start);
// The most memory this process has held resident so far, in megabytes.
double MaxResidentMegabytes();

// Frames at the game's pace: between frames the main thread waits for the next sixtieth of a second,
// as a device waits for its display, instead of spinning beside the store's workers.
class Pacer {
public:
    void Wait();

private:
    SteadyClock::time_point next_ = SteadyClock::now();
};

// Frames until the store has answered a look-up queued now. It answers in order, so the work of the
// game's start (its first reads, and an index made on open) is then behind it and not in what is
// measured next. False when that takes more than ten minutes.
bool StoreSettled(game::GameRuntime& runtime);

}  // namespace vortello::bench
