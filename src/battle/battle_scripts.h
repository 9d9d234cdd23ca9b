#pragma once

namespace engine {
class ScriptRegistry;
}

namespace game {

// Registers the battle's scripts: their names, the fields scene files set and the methods called by name.
void registerBattleScripts(engine::ScriptRegistry& registry);

} // namespace game
