/*
 * Runs queued pieces of work one at a time, in the order handed in, on a single thread that sleeps
 * until woken. Run adds to the queue and Loop takes from it under mutex_; the lock is released
 * while a piece runs, so work may itself call Run. Each completion goes to the main loop, even
 * after work that threw.
 */
#include "adapters/worker_thread.h"

#include <exception>
#include <string>
#include <utility>

namespace vortello {

WorkerThread::WorkerThread(MainLoop& mainLoop, Log& log)
    : mainLoop_(mainLoop), log_(log), thread_([this] { Loop(); }) {}

WorkerThread::~WorkerThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void WorkerThread::Run(std::function<void()> work, std::function<void()> done) {
    {
        std::lock_guard lock(mutex_);
        pieces_.push_back({std::move(work), std::move(done)});
    }
    wake_.notify_one();
}

void WorkerThread::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return pieces_.empty() && !busy_; });
}

void WorkerThread::Loop() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !pieces_.empty(); });
        // Reached with an empty queue only when stopping_ is set, so pieces queued before
        // destruction still run.
        if (pieces_.empty()) return;
        Piece piece = std::move(pieces_.front());
        pieces_.pop_front();
        busy_ = true;
        lock.unlock();
        Carry(piece);
        lock.lock();
        busy_ = false;
        if (pieces_.empty()) idle_.notify_all();
    }
}

void WorkerThread::Carry(Piece& piece) {
    try {
        piece.work();
    } catch (const std::exception& thrown) {
        log_.Error(std::string("App: Background work failed: ") + thrown.what());
    } catch (...) {
        log_.Error("App: Background work failed");
    }
    mainLoop_.Post(std::move(piece.done));
}

}  // namespace vortello
