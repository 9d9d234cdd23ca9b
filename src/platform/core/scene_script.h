#pragma once
// Base of every script. The engine calls the hooks on the frame thread; an exception leaving a hook
// is caught by the engine, logged with the script's class and node name, and the frame goes on.
#include "platform/core/input_state.h"
#include "platform/core/scene_node.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Engine;
class ScriptClassInfo;

// Handed to a routine's step: how much frame time passed and a way to sleep.
class RoutineControl {
public:
    float deltaTime() const { return dt_; }
    // The next step runs once this many seconds of frame time have passed.
    void waitSeconds(float seconds) { wait_ = seconds; }
    // The next step runs after this many further frames (1 = next frame, the default).
    void waitFrames(int frames) { frames_ = frames < 1 ? 1 : frames; }

private:
    friend class Engine;
    float dt_ = 0.0f;
    float wait_ = 0.0f;
    int frames_ = 1;
};

// One step of a routine; answers true when the routine is done.
using RoutineStep = std::function<bool(RoutineControl&)>;
using RoutineId = std::uint64_t;

class SceneScript {
public:
    SceneScript() = default;
    virtual ~SceneScript() = default;
    SceneScript(const SceneScript&) = delete;
    SceneScript& operator=(const SceneScript&) = delete;

    // --- hooks ---
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void fixedUpdate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onBecameVisible() {}
    virtual void onBecameInvisible() {}
    virtual void onCollisionEnter2D(Node other) {}
    virtual void onTriggerEnter2D(Node other) {}
    virtual void onApplicationPause(bool paused) {}
    virtual void onPointerDown(const PointerEvent& e) {}
    virtual void onPointerUp(const PointerEvent& e) {}
    virtual void onPointerClick(const PointerEvent& e) {}
    virtual void onBeginDrag(const PointerEvent& e) {}
    virtual void onDrag(const PointerEvent& e) {}
    virtual void onEndDrag(const PointerEvent& e) {}
    virtual void onDrop(const PointerEvent& e) {}

    // --- the node and the engine ---
    Node node() const { return node_->handle(); }
    SceneNode& self() const { return *node_; }
    Engine& engine() const;
    const std::string& className() const { return className_; }
    const ScriptClassInfo* classInfo() const { return classInfo_; }

    // A disabled script gets no frame hooks; enabling and disabling fire onEnable / onDisable
    // while its node is active in the hierarchy.
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // enabled and the node active in the hierarchy
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }
    bool destroyed() const { return destroyQueued_; }

    // --- delayed calls of a registered method by name ---
    // Runs the method after `delaySeconds` of frame time, in the delayed-call phase of the frame.
    // A name the script's class does not register is logged as an error when the call falls due.
    void invoke(const std::string& methodName, float delaySeconds);
    void invokeRepeating(const std::string& methodName, float delaySeconds, float periodSeconds);
    void cancelInvoke();                              // every pending call of this script
    void cancelInvoke(const std::string& methodName); // pending calls of one method
    bool isInvoking(const std::string& methodName) const;

    // --- per-frame routines ---
    // The first step runs at once; later steps once per frame in the routine phase, until a step
    // answers true. Routines stop when the node is deactivated or the script is destroyed.
    RoutineId startRoutine(RoutineStep step);
    RoutineId startRoutine(std::function<bool()> step);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    // Calls a registered method by name at once (button clicks use this); false when the class
    // registers no such method.
    bool callMethod(std::string_view methodName);

private:
    friend class SceneNode;
    friend class Engine;
    friend class SceneBuilder;
    friend struct EngineAccess;
    SceneNode* node_ = nullptr;
    const ScriptClassInfo* classInfo_ = nullptr;
    std::string className_;
    bool enabled_ = true;
    bool started_ = false;
    bool destroyQueued_ = false;
    bool awake_ = false;          // attached and its fields set; enable hooks may fire
    bool enableNotified_ = false; // onEnable has run without a matching onDisable
    bool dead_ = false;           // destroyed; dropped from the engine's lists
    // Which of update / lateUpdate / fixedUpdate the class defines (see detail::frameHookMask); the
    // loop skips scripts that leave a hook empty, as most UI scripts leave fixedUpdate.
    std::uint8_t frameHooks_ = 0x7;
    // frameHooks_ while the script runs (started, enabled, alive, node active), else 0: the frame
    // loops read this one byte instead of walking to the node.
    std::uint8_t live_ = 0;
    void refreshLive();
};

// ---------------------------------------------------------------------------------------------

namespace detail {
enum FrameHook : std::uint8_t { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4 };
// Bit set when T, or a class between it and SceneScript, defines that frame hook itself: the type
// of &T::update names the class that declares the member found.
template <class T> std::uint8_t frameHookMask() {
    using Hook = void (SceneScript::*)();
    std::uint8_t m = 0;
    if (!std::is_same_v<decltype(&T::update), Hook>)
        m |= kUpdate;
    if (!std::is_same_v<decltype(&T::lateUpdate), Hook>)
        m |= kLateUpdate;
    if (!std::is_same_v<decltype(&T::fixedUpdate), Hook>)
        m |= kFixedUpdate;
    return m;
}
} // namespace detail

template <class T> T& SceneNode::addScript() {
    static_assert(std::is_base_of_v<SceneScript, T>);
    auto s = std::make_unique<T>();
    s->frameHooks_ = detail::frameHookMask<T>();
    return static_cast<T&>(attachScript(std::move(s), scriptClassName(typeid(T))));
}

template <class T> T& SceneNode::requireScript() const {
    if (T* p = script<T>())
        return *p;
    throw MissingComponentError("node \"" + name_ + "\" has no script of the asked class");
}

} // namespace engine
