#pragma once

// The drag arithmetic of a slingshot bug, shared by the battle's fighter and the egg draw's bug so
// that both fling the same way. Positions are screen pixels (y up), as the pointer gives them.

#include <optional>

#include <glm/glm.hpp>

namespace game::slingshot {

// A drag longer than this throws no harder.
inline constexpr float MaxDrag = 1000.f;

// Drag lengths count in pixels of the 1080 x 1920 phone screen the game is laid out for. A window
// shows that screen scaled down (540 x 960 by default), where a 1000-pixel drag would not fit: its
// pixels are scaled up by this factor, so a full-strength shot is the same gesture at any size.
inline constexpr float ReferenceScreenHeight = 1920.f;
float ReferencePixelScale(int screenHeight);

// v / |v| when |v| is above 1e-5, else (0, 0): a press and release on one pixel flings nowhere.
glm::vec2 Normalised(glm::vec2 v);

// The picture's z rotation in degrees for a heading: atan2(y, x) - 90, because the bug pictures look
// up (+y) at rotation 0.
float FacingAngle(glm::vec2 dir);

// The facing of a moving body, computed on its normalised velocity; none while it is still (squared
// length below 1e-10), so a resting bug keeps the way it looked.
std::optional<float> MovingFacing(glm::vec2 velocity);

// What the pointer's button did to a slingshot in one frame. A press and release that both came in
// this frame, the button up again at its end, is a Tap: a tap quicker than a frame is a press without
// a drag, so nothing is flung, and the bug must not stay aiming with the button already up.
enum class Touch { None, Press, Tap, Release };
// `down`, `up` and `held` as the frame's input tells them; `aiming` while a press is being dragged.
Touch Classify(bool down, bool up, bool held, bool aiming);

// What one held frame of a drag from `startPos` to `pointer` gives; `pixelScale` turns the screen's
// pixels into reference pixels (ReferencePixelScale).
struct Drag {
    glm::vec2 dir{0.f};   // normalised pointer - startPos
    float facing = 0.f;   // the bug faces the launch, away from the drag
    float dist = 0.f;     // drag length in pixels, capped at MaxDrag
    glm::vec3 arrow{1.f}; // the aim arrow's local scale: 1 to 3 times its length
    float speed = 0.f;    // launch strength, 2 x dist (0 to 2000)
};
Drag Held(glm::vec2 startPos, glm::vec2 pointer, float pixelScale = 1.f);

// The launch force at the release: -dir x speed x mass x k (k the power factor, 1 without a gauge).
// Every launch is scaled by the body's own mass, so mass does not change how fast a bug starts.
glm::vec2 LaunchForce(glm::vec2 startPos, glm::vec2 pointer, float speed, float mass, float k = 1.f);

} // namespace game::slingshot
