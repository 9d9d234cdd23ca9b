#pragma once

namespace engine {
class ScriptRegistry;
}

namespace game {

// Registers the small behaviours that scenes and templates put on their nodes: their names, the fields scene
// files set and the methods called by name.
void registerBehaviourScripts(engine::ScriptRegistry& registry);

} // namespace game
