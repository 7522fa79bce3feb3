#include "adapters/queued_main_loop.h"

#include <utility>

namespace vortello {

void QueuedMainLoop::Post(std::function<void()> work) {
    if (!work) {
        return;
    }
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
}

void QueuedMainLoop::Drain() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
    }
    // Run outside the lock: work commonly posts more work.
    while (!batch.empty()) {
        auto work = std::move(batch.front());
        batch.pop_front();
        try {
            work();
        } catch (...) {
            // Keep what this frame had not run yet ahead of newer work, then let the caller see the fault.
            std::lock_guard lock(mutex_);
            while (!batch.empty()) {
                queue_.push_front(std::move(batch.back()));
                batch.pop_back();
            }
            throw;
        }
    }
}

std::size_t QueuedMainLoop::Pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace vortello
