#pragma once

namespace engine {
class ScriptRegistry;
}

namespace game {

// Registers the records check with its ranking posts, and the banner of a record earned.
void registerRecordScripts(engine::ScriptRegistry& registry);

} // namespace game
