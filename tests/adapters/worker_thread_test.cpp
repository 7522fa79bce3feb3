/*
 * Checks the path of background work: Run() hands a job to the worker thread, and its completion
 * goes to the main loop and runs when that is drained. The tests wait with WaitIdle() before
 * draining, because a drain alone could come before the job is done.
 */
#include "adapters/worker_thread.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "adapters/capturing_log.h"
#include "adapters/queued_main_loop.h"

namespace vortello {
namespace {

// The worker refers to the loop and the log, so it is declared last and destroyed first; it may
// still post completions while it shuts down.
struct Worker {
    CapturingLog log{false, true};
    QueuedMainLoop loop{&log};
    WorkerThread worker{loop, log};
};

TEST(WorkerThreadTest, WorkRunsOffTheMainThreadInOrderAndItsCompletionOnlyOnTheMainLoop) {
    Worker w;
    const std::thread::id main = std::this_thread::get_id();
    std::vector<std::thread::id> workedOn;
    std::string order;
    // The letter is captured by value because the loop moves on before the job runs. Jobs add it
    // in lower case and completions in upper case, so "abcABC" shows both orders at once. The
    // string has no lock: the test thread does not touch it until WaitIdle() returns.
    for (char piece : {'a', 'b', 'c'}) {
        w.worker.Run(
            [&, piece] {
                workedOn.push_back(std::this_thread::get_id());
                order += piece;
            },
            [&, piece] { order += static_cast<char>(piece - 'a' + 'A'); });
    }
    w.worker.WaitIdle();
    EXPECT_EQ(order, "abc") << "no completion before the main loop runs";
    w.loop.Drain();
    EXPECT_EQ(order, "abcABC");
    for (const std::thread::id& id : workedOn) EXPECT_NE(id, main);
}

TEST(WorkerThreadTest, WorkThatThrowsIsLoggedAndItsCompletionStillComes) {
    Worker w;
    bool done = false;
    w.worker.Run([] { throw std::runtime_error("out of memory"); }, [&] { done = true; });
    w.worker.WaitIdle();
    w.loop.Drain();
    EXPECT_TRUE(done);
    EXPECT_TRUE(w.log.Contains(LogLevel::Error, "App: Background work failed: out of memory"));
}

TEST(WorkerThreadTest, WorkHandedInIsFinishedWhenTheWorkerGoes) {
    CapturingLog log;
    QueuedMainLoop loop;
    int worked = 0;
    {
        // Leaving this scope without WaitIdle() is the point: the destructor has to finish all 50
        // jobs and post their completions. The loop is declared outside, so it is still there to
        // receive them.
        WorkerThread worker(loop, log);
        for (int i = 0; i < 50; ++i) worker.Run([&] { ++worked; }, [] {});
    }
    EXPECT_EQ(worked, 50);
    EXPECT_EQ(loop.Pending(), 50u) << "every completion posted";
}

}  // namespace
}  // namespace vortello
