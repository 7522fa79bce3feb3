/*
 * Checks that posting work to a QueuedMainLoop only queues it, and that Drain() runs what was
 * queued when it began, in posting order. Work queued during a drain waits for the next one, so a
 * frame ends even when work keeps posting more work. The tests also cover posts from several
 * threads at once, empty functions, which do not count as pending, and work that throws, which is
 * logged while the rest of the same drain still runs.
 */
#include "adapters/queued_main_loop.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "adapters/capturing_log.h"

namespace vortello {
namespace {

TEST(QueuedMainLoopTest, RunsPostedWorkInOrderOnlyWhenDrained) {
    QueuedMainLoop loop;
    std::string ran;
    loop.Post([&] { ran += 'a'; });
    loop.Post([&] { ran += 'b'; });
    loop.Post([&] { ran += 'c'; });
    EXPECT_EQ(ran, "");
    EXPECT_EQ(loop.Pending(), 3u);

    loop.Drain();
    EXPECT_EQ(ran, "abc");
    EXPECT_EQ(loop.Pending(), 0u);
    loop.Drain();
    EXPECT_EQ(ran, "abc");
}

TEST(QueuedMainLoopTest, WorkPostedWhileDrainingRunsOnTheNextDrain) {
    QueuedMainLoop loop;
    std::string ran;
    // Each level posts the next from inside its own run. The first drain takes '1' and '2', since
    // '2' was queued before draining began; '3' and '5' then need a drain each.
    loop.Post([&] {
        ran += '1';
        loop.Post([&] {
            ran += '3';
            loop.Post([&] { ran += '5'; });
        });
    });
    loop.Post([&] { ran += '2'; });

    loop.Drain();
    EXPECT_EQ(ran, "12");
    EXPECT_EQ(loop.Pending(), 1u);
    loop.Drain();
    EXPECT_EQ(ran, "123");
    loop.Drain();
    EXPECT_EQ(ran, "1235");
}

TEST(QueuedMainLoopTest, WorkFromOtherThreadsAllArrivesInEachThreadsOrder) {
    QueuedMainLoop loop;
    constexpr int kThreads = 4;
    constexpr int kPosts = 500;
    // Only the draining thread touches this, which is the point of the queue.
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&loop, &seen, t] {
            for (int i = 0; i < kPosts; ++i) {
                loop.Post([&seen, t, i] { seen[static_cast<std::size_t>(t)].push_back(i); });
            }
        });
    }
    // Drain while the threads are still posting, as the game's frames would.
    for (int frame = 0; frame < 50; ++frame) {
        loop.Drain();
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // The 50 drains above may end before the threads have posted everything, so a last drain after
    // the joins collects what is left of the 2000 posts.
    loop.Drain();

    for (const auto& fromThread : seen) {
        ASSERT_EQ(fromThread.size(), static_cast<std::size_t>(kPosts));
        for (int i = 0; i < kPosts; ++i) {
            EXPECT_EQ(fromThread[static_cast<std::size_t>(i)], i);
        }
    }
}

TEST(QueuedMainLoopTest, EmptyWorkIsIgnored) {
    QueuedMainLoop loop;
    loop.Post(nullptr);
    loop.Post(std::function<void()>{});
    EXPECT_EQ(loop.Pending(), 0u);
    EXPECT_NO_THROW(loop.Drain());
}

TEST(QueuedMainLoopTest, WorkThatThrowsIsLoggedAndTheRestOfTheFrameRuns) {
    CapturingLog log;
    QueuedMainLoop loop(&log);
    std::string ran;
    loop.Post([&] { ran += 'a'; });
    loop.Post([&] {
        // This post comes before the throw and must survive it. 'd' is absent after the first
        // drain because it was queued during that drain, not because of the failure.
        loop.Post([&] { ran += 'd'; });
        throw std::runtime_error("boom");
    });
    loop.Post([&] { ran += 'b'; });
    loop.Post([&] { ran += 'c'; });

    EXPECT_NO_THROW(loop.Drain());
    EXPECT_EQ(ran, "abc");
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"App: MainLoop: work failed: boom"});
    loop.Drain();
    EXPECT_EQ(ran, "abcd");
}

}  // namespace
}  // namespace vortello
