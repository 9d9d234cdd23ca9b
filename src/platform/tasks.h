#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// A few threads for blocking work (network). A task that throws is logged as an error.
// Workers post their answers to a FrameQueue: whoever owns both must destroy the pool first (declare
// the queue before the pool), so no running task posts into a queue that is gone.
class WorkerPool {
public:
    explicit WorkerPool(std::size_t threads = 4);
    // Tasks not yet started are dropped; running ones are waited for.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void run(std::function<void()> task);
    // Blocks until no task is queued or running (tests and shutdown).
    void waitIdle();
    std::size_t threadCount() const { return threads_.size(); }

private:
    void loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> queue_;
    std::size_t running_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// Work handed to the frame thread from any thread. The engine drains it once per frame; what is posted
// while draining waits for the next drain. A task that throws is logged and the drain goes on.
class FrameQueue {
public:
    void post(std::function<void()> task);
    // Runs every task posted before the call, in posting order; answers how many ran.
    std::size_t drain();
    std::size_t pending() const;
    // Blocks until something is posted or the timeout passes (tests waiting for a worker's answer).
    bool waitForPost(std::chrono::milliseconds timeout);

private:
    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> queue_;
};

} // namespace engine
