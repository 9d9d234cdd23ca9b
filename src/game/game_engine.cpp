/*
 * Turns a bare engine into one that can run the game: the platform parts are composed first, then
 * the script classes go into the registry returned by ScriptRegistry::instance().
 */
#include "game/game_engine.h"

#include "battle/battle_scripts.h"
#include "behaviours/behaviours_scripts.h"
#include "framework/framework_scripts.h"
#include "platform/compose/engine_setup.h"
#include "platform/core/script_registry.h"
#include "records/records_scripts.h"
#include "scenes/scenes_scripts.h"
#include "services/services_scripts.h"

namespace game {

void registerGameScripts(engine::ScriptRegistry& registry) {
    registerFrameworkScripts(registry);
    registerBehaviourScripts(registry);
    registerServiceScripts(registry);
    registerRecordScripts(registry);
    registerBattleScripts(registry);
    registerSceneScripts(registry);
}

void composeGameEngine(engine::Engine& engine) {
    // The parameter shares its name with the namespace; a name before :: is looked up as a
    // namespace or type, so both uses work.
    engine::composeEngine(engine);
    registerGameScripts(engine::ScriptRegistry::instance());
}

std::unique_ptr<engine::Engine> makeGameEngine(engine::EngineConfig config) {
    auto engine = std::make_unique<engine::Engine>(std::move(config));
    composeGameEngine(*engine);
    return engine;
}

} // namespace game
