// The file of timed pointer events (--input): any text either reads or is refused with
// std::invalid_argument, and what reads keeps its promises (frames from 1, never going down, finite
// positions) and plays into an engine.
#include "fuzz_support.h"
#include "platform/core/engine.h"
#include "platform/core/pointer_script.h"

#include <cmath>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<engine::ScriptedPointer> events;
    try {
        events = engine::parsePointerScript(fuzz::bytesOf(data, size));
    } catch (const std::invalid_argument&) {
        return 0;
    }
    std::uint64_t last = 1;
    for (const engine::ScriptedPointer& e : events) {
        FUZZ_CHECK(e.frame >= last, "frame " + std::to_string(e.frame) + " after " + std::to_string(last));
        FUZZ_CHECK(std::isfinite(e.window.x) && std::isfinite(e.window.y), "a position that is no number");
        last = e.frame;
    }

    static engine::Engine* eng = [] {
        fuzz::quietLog();
        engine::EngineConfig config;
        config.workerThreads = 1;
        return new engine::Engine(config);
    }();
    std::vector<std::uint64_t> frames;
    for (const engine::ScriptedPointer& e : events)
        if (frames.empty() || frames.back() != e.frame)
            frames.push_back(e.frame);
    // One frame run per frame that has events: the frames between them would feed nothing.
    engine::PointerScriptPlayer player(std::move(events));
    for (std::uint64_t frame : frames) {
        player.feed(*eng, frame);
        eng->step(1.f / 60.f);
    }
    FUZZ_CHECK(player.done(), "events left after their last frame");
    return 0;
}
