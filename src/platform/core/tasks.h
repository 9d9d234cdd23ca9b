#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

// Tells blocking work (a download, an upload) to give up: the game's exit waits for its workers, and
// must not wait on the network. Work subscribes a wake-up for the time it blocks; cancel() calls every
// wake-up once and marks the signal for good, so work that starts later gives up at once.
class CancelSignal {
public:
    bool cancelled() const;
    void cancel();
    // `wake` runs on the cancelling thread, or at once when already cancelled. Answers an id for
    // unsubscribe(), which waits out a wake-up that is running.
    int subscribe(std::function<void()> wake);
    void unsubscribe(int id);

private:
    mutable std::mutex mutex_;
    bool cancelled_ = false;
    int nextId_ = 0;
    std::vector<std::pair<int, std::function<void()>>> wakes_;
};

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
    // Runs each task at once on the caller's thread instead (a replay, where how fast a worker answers
    // must not change which frame sees the answer). Off by default.
    void setInline(bool runInline) { inline_ = runInline; }
    // Blocks until no task is queued or running (tests and shutdown).
    void waitIdle();
    std::size_t threadCount() const { return threads_.size(); }
    // Raised when the owner is about to wait for the pool at shutdown.
    CancelSignal& cancelSignal() { return cancel_; }

private:
    void loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> queue_;
    std::size_t running_ = 0;
    bool stopping_ = false;
    bool inline_ = false;
    CancelSignal cancel_;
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
