/*
 * Turns the raw samples queued since the last frame into button state: the down and up edges last
 * one frame, while held buttons and the position carry over.
 */
#include "platform/core/input_state.h"

namespace engine {

void InputState::beginFrame() {
    for (int b = 0; b < kButtons; ++b)
        down_[b] = up_[b] = false;
    frame_.clear();
    frame_.swap(queued_);
    for (const PointerSample& s : frame_) {
        position_ = s.screen;
        if (!valid(s.button))
            continue;
        // A press and release in one batch set both edges and leave held false.
        if (s.phase == PointerPhase::Down) {
            down_[s.button] = true;
            held_[s.button] = true;
        } else if (s.phase == PointerPhase::Up) {
            up_[s.button] = true;
            held_[s.button] = false;
        }
    }
}

void InputState::discardFrame() {
    frame_.clear();
    for (int b = 0; b < kButtons; ++b)
        down_[b] = up_[b] = held_[b] = false;
}

} // namespace engine
