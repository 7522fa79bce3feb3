#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/main_loop.h"

namespace vortello {

// The main-loop queue the engine drains at the start of each frame. Post is safe from any thread.
class QueuedMainLoop : public MainLoop {
public:
    void Post(std::function<void()> work) override;

    // Runs the work that was waiting when Drain began, in posting order. Work posted meanwhile (by that
    // work or by other threads) waits for the next Drain, so a continuation always lands a frame later.
    void Drain();
    std::size_t Pending() const;

private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
};

}  // namespace vortello
