#pragma once

namespace engine {
class ScriptRegistry;
}

namespace game {

// Registers the adverts, notifications, sharing and review scripts: their names, the fields scene files set
// and the methods called by name.
void registerServiceScripts(engine::ScriptRegistry& registry);

} // namespace game
