#pragma once
// An engine with every part of the engine layer, for the app, the tests and the benches: Box2D physics,
// the UI's canvases and pointer events, the component types of every folder, the device services (HTTP,
// notifications, share sheet, URL opener, video), the local advertising service, and the headless
// backends (a renderer without pixels, audio that records what plays) until a windowed backend
// replaces them. The core alone (a bare Engine) runs scenes of its own component types with none of
// these. Script classes are the program's own: it registers them before loading scenes that name them.
#include "platform/core/engine.h"

#include <memory>

namespace engine {

// Installs all of the above into an engine made bare.
void composeEngine(Engine& engine);
std::unique_ptr<Engine> makeEngine(EngineConfig config = {});
// For a game in a window, whose frames must not wait for the disk: the settings saved at a frame's
// end and the notification list are written on threads of their own from now on (the engine's
// shutdown waits for them). Without it, as in headless runs and tests, they are written before the
// frame goes on.
void writeFilesInBackground(Engine& engine);

} // namespace engine
