/*
 * Queues work under mutex_ and runs it a batch at a time, with exceptions ending at Report.
 */
#include "adapters/queued_main_loop.h"

#include <exception>
#include <string>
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
    {
        std::lock_guard lock(mutex_);
        // The last Drain left batch_ empty, so the swap takes all waiting work and leaves queue_
        // empty.
        batch_.swap(queue_);
    }
    // Run outside the lock: work commonly posts more work.
    while (!batch_.empty()) {
        auto work = std::move(batch_.front());
        // Removed before it runs, so work that throws is not run again.
        batch_.pop_front();
        try {
            work();
        } catch (const std::exception& e) {
            Report(e.what());
        } catch (...) {
            Report("unknown exception");
        }
    }
}

void QueuedMainLoop::Report(const char* reason) const {
    if (log_ != nullptr) log_->Error(std::string("App: MainLoop: work failed: ") + reason);
}

// Counts queue_ only, not what is left of a running batch.
std::size_t QueuedMainLoop::Pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace vortello
