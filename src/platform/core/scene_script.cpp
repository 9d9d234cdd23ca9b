/*
 * Keeps a script's enabled state in step with its hooks and hands delayed calls, routines and
 * calls by name to the engine, with the script passed along to say whose they are. The engine is
 * reached through the node, so those calls need a script that is already attached.
 */
#include "platform/core/scene_script.h"

#include "platform/core/engine_internal.h"

namespace engine {

Engine& SceneScript::engine() const {
    return node_->engine();
}

void SceneScript::refreshLive() {
    // A cached value: rerun this after a change to any of the inputs, or the frame loops act on
    // the old state.
    live_ = started_ && enabled_ && !dead_ && node_ && node_->activeInHierarchy() ? frameHooks_ : 0;
}

bool SceneScript::isActiveAndEnabled() const {
    return enabled_ && node_ && node_->activeInHierarchy();
}

void SceneScript::setEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    if (node_) // an enabled script not yet started keeps its node hidden
        node_->engine().drawChanges().changed();
    refreshLive();
    // Before the script is awake only the flag is stored, and attachScript or the scene builder
    // deals with the first onEnable.
    if (!awake_ || !node_ || !node_->activeInHierarchy())
        return;
    Engine& e = engine();
    if (enabled && !enableNotified_) {
        enableNotified_ = true;
        guarded(e, this, "onEnable", [&] { onEnable(); });
    } else if (!enabled && enableNotified_) {
        // Cleared before the hook, so an onDisable that enables the script again gets a new
        // onEnable.
        enableNotified_ = false;
        guarded(e, this, "onDisable", [&] { onDisable(); });
    }
}

void SceneScript::invoke(const std::string& methodName, float delaySeconds) {
    engine().invoke(*this, methodName, delaySeconds);
}
void SceneScript::invokeRepeating(const std::string& methodName, float delaySeconds, float periodSeconds) {
    // A negative period is raised to 0.
    engine().invoke(*this, methodName, delaySeconds, periodSeconds < 0 ? 0 : periodSeconds);
}
void SceneScript::cancelInvoke() {
    engine().cancelInvoke(*this);
}
void SceneScript::cancelInvoke(const std::string& methodName) {
    if (methodName.empty())
        return;
    engine().cancelInvoke(*this, methodName);
}
bool SceneScript::isInvoking(const std::string& methodName) const {
    return engine().isInvoking(*this, methodName);
}

RoutineId SceneScript::startRoutine(RoutineStep step) {
    Engine& e = engine();
    // The id is drawn first because the first step runs inside the engine call below.
    RoutineId id = e.nextRoutineId();
    e.startRoutine(*this, id, std::move(step));
    return id;
}
RoutineId SceneScript::startRoutine(std::function<bool()> step) {
    // The wrapped step never sees the control object, so it cannot ask for a wait and runs every
    // frame.
    return startRoutine(RoutineStep([s = std::move(step)](RoutineControl&) { return s(); }));
}
void SceneScript::stopRoutine(RoutineId id) {
    engine().stopRoutines(*this, id);
}
void SceneScript::stopAllRoutines() {
    engine().stopRoutines(*this, std::nullopt);
}

bool SceneScript::callMethod(std::string_view methodName) {
    return engine().callMethod(*this, methodName);
}

} // namespace engine
