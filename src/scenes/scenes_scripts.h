#pragma once

namespace engine {
class ScriptRegistry;
}

namespace game {

// Registers the scene controllers and the scripts of their scenes: their names, the fields scene files set
// and the methods called by name.
void registerSceneScripts(engine::ScriptRegistry& registry);

} // namespace game
