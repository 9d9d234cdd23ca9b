/*
 * Tests the two halves of background work: WorkerPool runs tasks on its own threads, and
 * FrameQueue carries callbacks back to the thread that drains it. A task posts what it has to
 * report, and the test's data changes while the queue is drained, so it needs no lock. An
 * exception in a callback or a task ends up in the log and does not stop what follows.
 */
#include "platform/core/tasks.h"

#include "platform/core/log.h"
#include "support/frame_wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

using engine::FrameQueue;
using engine::WorkerPool;

TEST(FrameQueue, DrainRunsEarlierPostsInOrderAndLeavesLaterOnesForTheNextFrame) {
    FrameQueue queue;
    std::vector<int> ran;
    queue.post([&] {
        ran.push_back(1);
        queue.post([&] { ran.push_back(3); }); // posted while draining: next frame
    });
    // Placed between two working callbacks: the one after it must still run.
    queue.post([&] { throw std::runtime_error("broken callback"); });
    queue.post([&] { ran.push_back(2); });

    engine::Log::setStderrEnabled(false);
    engine::LogCapture log;
    // Counts the callback that threw as well. The one posted during the drain is not among the
    // three and remains pending.
    EXPECT_EQ(queue.drain(), 3u);
    engine::Log::setStderrEnabled(true);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "broken callback"));
    EXPECT_EQ(queue.pending(), 1u);
    queue.drain();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(WorkerPool, RunsTasksInParallelAndHandsResultsToTheFrameThread) {
    FrameQueue frame;
    // Two workers are needed: with a single one, the first task would wait for ever for a second
    // that cannot start.
    WorkerPool pool(2);
    // Each task waits for the other: this only finishes when two run at once.
    std::promise<void> aStarted, bStarted;
    // A shared future can be copied, so each task can hold the other's signal by value.
    auto a = aStarted.get_future().share();
    auto b = bStarted.get_future().share();
    std::vector<std::thread::id> answeredOn;
    // A plain int is enough, because the callbacks that change it run on this thread, inside
    // drainUntil().
    int answers = 0;
    pool.run([&, b] {
        aStarted.set_value();
        b.wait();
        frame.post([&] { ++answers, answeredOn.push_back(std::this_thread::get_id()); });
    });
    pool.run([&, a] {
        bStarted.set_value();
        a.wait();
        frame.post([&] { ++answers, answeredOn.push_back(std::this_thread::get_id()); });
    });
    ASSERT_TRUE(testsupport::drainUntil(frame, [&] { return answers == 2; }));
    for (auto id : answeredOn)
        EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(WorkerPool, AThrowingTaskIsLoggedAndTheWorkerGoesOn) {
    engine::Log::setStderrEnabled(false);
    engine::LogCapture log;
    std::atomic<int> done{0};
    {
        // With one worker, the second task has to run on the very thread where the first one
        // threw.
        WorkerPool pool(1);
        pool.run([] { throw std::runtime_error("lost connection"); });
        pool.run([&] { ++done; });
        // Both tasks must be over before the count and the log are looked at.
        pool.waitIdle();
    }
    engine::Log::setStderrEnabled(true);
    EXPECT_EQ(done.load(), 1);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "lost connection"));
}

// A replay runs worker tasks inline: each is done when run() returns, on the caller's thread, so what it
// posts reaches the very next drain; a throwing one is still only logged.
TEST(WorkerPool, InlineTasksRunAtOnceOnTheCallersThread) {
    engine::Log::setStderrEnabled(false);
    engine::LogCapture log;
    WorkerPool pool(1);
    FrameQueue frame;
    pool.setInline(true);
    // Starts as the id of no thread, so the comparison below fails if the task never ran.
    std::thread::id ranOn;
    int answers = 0;
    pool.run([&] {
        ranOn = std::this_thread::get_id();
        frame.post([&] { ++answers; });
    });
    pool.run([] { throw std::runtime_error("refused"); });
    engine::Log::setStderrEnabled(true);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    // A single drain without any waiting is enough, since the callback was already queued when
    // run() returned.
    frame.drain();
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "refused"));
}
