/*
 * Moves closures between threads: workers take tasks from one queue, a second queue keeps closures
 * until some thread drains it, and a cancel flag wakes blocked work. Each class guards its state
 * with its own mutex. Queued tasks run with that mutex released, so a task may itself queue more
 * work. What a task throws ends in the log.
 */
#include "platform/core/tasks.h"

#include "platform/core/log.h"

#include <exception>
#include <string>

namespace engine {

namespace {

// The catch-all matters as much as the first handler: an exception that leaves a thread's function
// ends the whole process through std::terminate.
void runLogged(const std::function<void()>& task, std::string_view where) {
    try {
        task();
    } catch (const std::exception& e) {
        Log::error(std::string(where) + ": " + e.what());
    } catch (...) {
        Log::error(std::string(where) + ": unknown exception");
    }
}

} // namespace

bool CancelSignal::cancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

void CancelSignal::cancel() {
    std::lock_guard lock(mutex_);
    if (cancelled_)
        return;
    // The flag and the wake-ups share one lock, so a subscriber is either in the list by now or
    // finds the flag set. The mutex is not recursive: a wake-up must not call back into this
    // signal.
    cancelled_ = true;
    // Under the lock: a subscriber that unsubscribes meanwhile waits, so its wake-up never runs on
    // something it has already freed.
    for (auto& [id, wake] : wakes_)
        wake();
}

int CancelSignal::subscribe(std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    if (cancelled_) {
        wake();
        // Real ids start at 1, so passing -1 to unsubscribe() removes nothing.
        return -1;
    }
    wakes_.emplace_back(++nextId_, std::move(wake));
    return nextId_;
}

void CancelSignal::unsubscribe(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(wakes_, [id](const auto& w) { return w.first == id; });
}

WorkerPool::WorkerPool(std::size_t threads) {
    if (threads == 0)
        threads = 1;
    threads_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i)
        threads_.emplace_back([this] { loop(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, or a worker that has just found nothing to do could miss the
        // notification and sleep through the join.
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (std::thread& t : threads_)
        t.join();
}

void WorkerPool::run(std::function<void()> task) {
    if (inline_) {
        runLogged(task, "worker task failed");
        return;
    }
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        queue_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void WorkerPool::waitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
}

void WorkerPool::loop() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_ && queue_.empty())
                return;
            task = std::move(queue_.front());
            queue_.pop_front();
            // Counted in the same lock as the pop, so waitIdle() cannot see an empty queue and no
            // running task while one is in hand.
            ++running_;
        }
        runLogged(task, "worker task failed");
        task = nullptr; // captured state dies on the worker, before the pool counts it idle
        {
            std::lock_guard lock(mutex_);
            --running_;
            if (queue_.empty() && running_ == 0)
                idle_.notify_all();
        }
    }
}

void FrameQueue::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(task));
    }
    posted_.notify_all();
}

std::size_t FrameQueue::drain() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // Taking the whole queue lets the tasks run unlocked, so one that posts does not deadlock.
        batch.swap(queue_);
    }
    for (const auto& task : batch)
        runLogged(task, "frame task failed");
    return batch.size();
}

std::size_t FrameQueue::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

bool FrameQueue::waitForPost(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return posted_.wait_for(lock, timeout, [this] { return !queue_.empty(); });
}

} // namespace engine
