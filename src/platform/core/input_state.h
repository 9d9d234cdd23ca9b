#pragma once
// Pointer input as the frame sees it: the backend (or a test) feeds raw events, the input phase of
// the frame turns them into edges that hold for exactly one frame.
#include "platform/core/scene_node.h"

#include <glm/glm.hpp>

#include <string>
#include <utility>
#include <vector>

namespace engine {

enum class PointerPhase { Down, Move, Up };

struct PointerSample {
    PointerPhase phase = PointerPhase::Move;
    glm::vec2 screen{0.0f}; // pixels, origin at the bottom-left of the screen (y up)
    int button = 0;
};

// Passed to the pointer hooks of scripts.
struct PointerEvent {
    glm::vec2 position{0.0f};      // screen pixels, y up
    glm::vec2 pressPosition{0.0f}; // where the press began
    glm::vec2 delta{0.0f};         // movement since the previous event of this drag
    glm::vec3 worldPosition{0.0f}; // the position on the main camera's z = 0 plane
    int button = 0;
    Node pointerPress; // the node that received the press
    Node pointerDrag;  // the node being dragged (for drag and drop hooks)
    // Pointer up: true only when the release completes the press, i.e. no drag took the press and
    // the pointer is over the pressed node again. A drag, or a release somewhere else, ends the
    // press without it, so a script that acts on release must act only when this is set.
    bool eligibleForClick = false;
};

class InputState {
public:
    // Raw feed, from the backend or a test; applied at the next input phase.
    void push(const PointerSample& s) { queued_.push_back(s); }
    void pointerDown(glm::vec2 screen, int button = 0) { push({PointerPhase::Down, screen, button}); }
    void pointerMove(glm::vec2 screen) { push({PointerPhase::Move, screen, 0}); }
    void pointerUp(glm::vec2 screen, int button = 0) { push({PointerPhase::Up, screen, button}); }

    // What the current frame sees.
    bool buttonDown(int button = 0) const { return valid(button) && down_[button]; } // went down this frame
    bool buttonUp(int button = 0) const { return valid(button) && up_[button]; }     // went up this frame
    bool buttonHeld(int button = 0) const { return valid(button) && held_[button]; } // is down now
    glm::vec2 pointerPosition() const { return position_; }

    // The samples applied in this frame's input phase, in order (the engine dispatches them).
    const std::vector<PointerSample>& frameSamples() const { return frame_; }

    // Keyboard text typed since the last input phase, for the focused input field ('\b' erases
    // one character, '\n' submits). Taken by the UI dispatch.
    void typeText(const std::string& utf8) { typed_ += utf8; }
    std::string takeTyped() { return std::exchange(typed_, std::string()); }

    // Called by the engine at the start of each frame.
    void beginFrame();
    // Takes this frame's pointer away from the game (an advert on screen took it).
    void discardFrame();

private:
    static constexpr int kButtons = 3;
    static bool valid(int b) { return b >= 0 && b < kButtons; }
    std::vector<PointerSample> queued_;
    std::vector<PointerSample> frame_;
    bool down_[kButtons] = {};
    bool up_[kButtons] = {};
    bool held_[kButtons] = {};
    glm::vec2 position_{0.0f};
    std::string typed_;
};

} // namespace engine
