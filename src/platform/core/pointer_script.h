#pragma once
// A small file of timed pointer events, so whole games can be played without a window and replayed:
//
//   # frame  event    x     y        (window pixels, origin at the top-left, as a window reports them)
//   30       press    540   1500
//   31       move     540   1700
//   80       release  540   1700
//
// Frames count from 1, the first frame run. The events of frame N are fed to the engine's pointer
// input just before that frame, in file order, so its input phase sees them. Blank lines and text
// after '#' are ignored; frame numbers never go down.
#include "platform/core/input_state.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

struct ScriptedPointer {
    std::uint64_t frame = 1;
    PointerPhase phase = PointerPhase::Move;
    glm::vec2 window{0.0f}; // pixels from the top-left corner
};

// Throws std::invalid_argument "line N: ..." for a line it cannot read.
std::vector<ScriptedPointer> parsePointerScript(std::string_view text);

class PointerScriptPlayer {
public:
    explicit PointerScriptPlayer(std::vector<ScriptedPointer> events) : events_(std::move(events)) {}
    // Feeds the events of `frame` (1 for the first frame) to the engine's input, turned into its
    // screen pixels (y up, from the screen's height).
    void feed(Engine& engine, std::uint64_t frame);
    bool done() const { return next_ >= events_.size(); }
    // The last frame that has an event (0 for an empty script).
    std::uint64_t lastFrame() const { return events_.empty() ? 0 : events_.back().frame; }

private:
    std::vector<ScriptedPointer> events_;
    std::size_t next_ = 0;
};

} // namespace engine
