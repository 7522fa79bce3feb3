/*
 * Holds the timing helpers for benches that run frames at a device's pace: cost readings of a
 * single thread, a 60 Hz pacer and a wait for the store. A cost is the difference of two
 * ThreadCost readings, both taken on the thread being measured.
 */
#include "paced_frames.h"

#include <sys/resource.h>

#include <ctime>
#include <thread>

namespace vortello::bench {

double SecondsSince(SteadyClock::time_point start) {
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

double MaxResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

ThreadCost ThreadCost::Now() {
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return {.cpuMicros = static_cast<double>(cpu.tv_sec) * 1e6 + static_cast<double>(cpu.tv_nsec) / 1e3,
            .minorFaults = usage.ru_minflt,
            .waits = usage.ru_nvcsw,
            .preemptions = usage.ru_nivcsw};
}

ThreadCost ThreadCost::operator-(const ThreadCost& before) const {
    return {.cpuMicros = cpuMicros - before.cpuMicros,
            .minorFaults = minorFaults - before.minorFaults,
            .waits = waits - before.waits,
            .preemptions = preemptions - before.preemptions};
}

void ReportLongest(benchmark::State& state, const std::string& name, const ThreadCost& cost) {
    state.counters[name + "_longest_cpu_us"] = cost.cpuMicros;
    state.counters[name + "_longest_faults"] = static_cast<double>(cost.minorFaults);
    state.counters[name + "_longest_waits"] = static_cast<double>(cost.waits);
    state.counters[name + "_longest_preempted"] = static_cast<double>(cost.preemptions);
}

// The deadline moves on from the last deadline, not from the present, so oversleeping does not add
// up. A late frame restarts it: after 20 ms of work the 16.667 ms deadline has passed, the call
// returns at once and the next deadline is 36.667 ms, with no burst to catch up.
void Pacer::Wait() {
    next_ += std::chrono::microseconds(16'667);
    const auto now = SteadyClock::now();
    if (next_ < now) {
        next_ = now;
    } else {
        std::this_thread::sleep_until(next_);
    }
}

// Any answer to the read counts, even an error, as only its arrival matters. Frames keep running
// during the wait, and false means ten minutes passed without an answer.
bool StoreSettled(game::GameRuntime& runtime) {
    bool settled = false;
    runtime.Service().database->Get({"users", "settled"}, [&settled](Result<DocumentSnapshot>) { settled = true; });
    Pacer pacer;
    for (const auto start = SteadyClock::now(); !settled && SteadyClock::now() - start < std::chrono::minutes(10);) {
        pacer.Wait();
        runtime.Frame();
    }
    return settled;
}

}  // namespace vortello::bench
