#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/log.h"
#include "platform/main_loop.h"

namespace vortello {

// The main-loop queue the engine drains at the start of each frame. Post is safe from any thread.
// Work that throws is logged at error level through `log` (when given) and the rest goes on.
class QueuedMainLoop : public MainLoop {
public:
    explicit QueuedMainLoop(Log* log = nullptr) : log_(log) {}

    void Post(std::function<void()> work) override;

    // Runs the work that was waiting when Drain began, in posting order. Work posted meanwhile (by that
    // work or by other threads) waits for the next Drain, so a continuation always lands a frame later.
    void Drain() override;
    std::size_t Pending() const;

private:
    void Report(const char* reason) const;

    Log* log_;
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
    // The work being run; kept between drains, so that a frame does not build a new queue.
    std::deque<std::function<void()>> batch_;
};

}  // namespace vortello
