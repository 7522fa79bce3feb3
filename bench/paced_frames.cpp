#include "paced_frames.h"

#include <sys/resource.h>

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

void Pacer::Wait() {
    next_ += std::chrono::microseconds(16'667);
    const auto now = SteadyClock::now();
    if (next_ < now) {
        next_ = now;
    } else {
        std::this_thread::sleep_until(next_);
    }
}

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
