#pragma once
// An engine as the game runs it, for the app, the tests and the benches: the engine composed (physics,
// UI, services, adverts, headless backends) with the script classes of every game folder registered,
// so the game's scenes and templates can be built. Nothing registers itself: a program that builds its
// engine another way registers the game's scripts through registerGameScripts.
#include "platform/core/engine.h"

#include <memory>

namespace engine {
class ScriptRegistry;
}

namespace game {

// Registers the scripts of every game folder, the lowest first. Calling it again changes nothing.
void registerGameScripts(engine::ScriptRegistry& registry);

// Composes an engine made bare and registers the game's scripts.
void composeGameEngine(engine::Engine& engine);
std::unique_ptr<engine::Engine> makeGameEngine(engine::EngineConfig config = {});

} // namespace game
