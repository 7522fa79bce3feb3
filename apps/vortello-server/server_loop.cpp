/*
 * Queues posted work under a mutex and runs it in posting order, one batch at a time, on the
 * thread that calls Run.
 */
#include "server_loop.h"

#include <utility>

namespace vortello::server {

void ServerLoop::Post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
    }
    wake_.notify_one();
}

void ServerLoop::Drain() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // Taking the whole queue lets work run unlocked, so it may post more.
        batch.swap(queue_);
    }
    for (std::function<void()>& work : batch) work();
}

void ServerLoop::Run() {
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Work still queued at Stop runs first.
            if (stopping_ && queue_.empty()) return;
        }
        Drain();
    }
}

void ServerLoop::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
}

}  // namespace vortello::server
