#pragma once

namespace engine {
class ScriptRegistry;
}

namespace game {

// Registers the script base and the scripts every scene shares: their names, the fields scene files set and
// the methods called by name.
void registerFrameworkScripts(engine::ScriptRegistry& registry);

} // namespace game
