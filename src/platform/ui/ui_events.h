#pragma once
// Pointer events for UI elements and the world: the top-most node under the pointer that takes rays
// gets pointer down and up; a Button or script pressed and released over the same target is
// clicked; a drag past a small threshold begins a drag on the nearest drag handler (a script with
// drag hooks, or a scroll view), ends the press without a click, and the release drops onto the
// drop handler under the pointer. A scroll view let go while it moved glides on and slows down; a press
// on it stops it.
// Keyboard text goes to the InputField that has focus.
#include "platform/core/backends.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Engine;
class SceneNode;
class SceneScript;
} // namespace engine

namespace engine::ui {

// Screen pixels the pointer must travel with the button held before a drag begins.
constexpr float kDragThreshold = 10.0f;

enum class Hook { Down, Up, Click, BeginDrag, Drag, EndDrag, Drop };
enum class EditKey { Backspace, Submit };

// The UI's part of the frame, for Engine::setUi: root canvases follow their camera, and the pointer's
// events go to the node under it.
std::unique_ptr<UiSystem> makeUiSystem();

// Queued like pointer samples and applied in the next input phase.
void typeText(Engine& engine, std::string_view utf8);
void typeKey(Engine& engine, EditKey key);

// Whether a script's class defines its own version of a hook (registered classes tell; a class the
// registry does not know is taken to handle every hook).
bool scriptHandles(const SceneScript& script, Hook hook);
// Whether the node takes the hook itself: a script handling it, or a component that does
// (Button / InputField for down, up and click; ScrollRect for the drag hooks).
bool nodeHandles(const SceneNode& node, Hook hook);

} // namespace engine::ui
