#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "game/game_runtime.h"

namespace vortello::bench {

using SteadyClock = std::chrono::steady_clock;

double SecondsSince(SteadyClock::time_point start);
// The most memory this process has held resident so far, in megabytes.
double MaxResidentMegabytes();

// What the calling thread itself spent so far: its CPU time, the page faults it took, the times it
// gave up the CPU to wait (a lock, the disk) and the times another thread was put in its place. The
// difference over a long frame tells whether the frame worked, faulted, waited or was not run.
struct ThreadCost {
    double cpuMicros = 0.0;
    long minorFaults = 0;
    long waits = 0;
    long preemptions = 0;

    static ThreadCost Now();
    ThreadCost operator-(const ThreadCost& before) const;
};

// The cost of the longest step as counters: "<name>_longest_cpu_us", "_faults", "_waits", "_preempted".
void ReportLongest(benchmark::State& state, const std::string& name, const ThreadCost& cost);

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
