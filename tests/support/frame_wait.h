#pragma once

#include "platform/core/tasks.h"

#include <chrono>
#include <functional>

namespace testsupport {

// Drains the frame queue, as the engine does once per frame, until `done` holds. Waits for posts
// instead of sleeping; gives up after `limit` (a safety net for a hung test, not a timing check).
inline bool drainUntil(engine::FrameQueue& queue, const std::function<bool()>& done,
                       std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        queue.waitForPost(std::chrono::milliseconds(100));
        queue.drain();
    }
    return true;
}

} // namespace testsupport
