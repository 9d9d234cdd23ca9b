#pragma once
// Bookkeeping of the engine's world, shared by the engine's own .cpp files only.
#include "platform/core/engine.h"

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

struct SceneContainer {
    enum class Kind { Scene, Persistent, Templates };
    std::string name;
    Kind kind = Kind::Scene;
    std::vector<Node> roots;
};

struct Engine::Impl {
    std::vector<std::unique_ptr<SceneNode>> nodes; // creation order; compacted after destruction
    std::uint64_t nextCreation = 0;
    SceneContainer scene{"", SceneContainer::Kind::Scene, {}};
    SceneContainer persistent{"DontDestroyOnLoad", SceneContainer::Kind::Persistent, {}};
    SceneContainer templates{"", SceneContainer::Kind::Templates, {}};

    // Live nodes by name, so a look-up by name (scripts ask for names that are not there as often as
    // for ones that are) does not walk the whole tree.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::vector<SceneNode*>, NameHash, std::equal_to<>> byName;
    void nameAdded(SceneNode* n, const std::string& name) { byName[name].push_back(n); }
    void nameRemoved(SceneNode* n, const std::string& name) {
        auto it = byName.find(name);
        if (it == byName.end())
            return;
        std::erase(it->second, n);
        if (it->second.empty())
            byName.erase(it);
    }

    // Nodes given a component of a type someone asked for (Engine::nodesGiven), so the canvas layout
    // and the visibility pass do not walk every node of the world each frame.
    struct Tracked {
        std::string type;
        std::vector<SceneNode*> nodes;
    };
    std::vector<Tracked> tracked;
    std::vector<SceneScript*> scripts;      // live scripts outside templates, creation order
    std::vector<SceneScript*> pendingStart; // not yet started, creation order
    std::vector<SceneNode*> destroyQueue;
    std::vector<SceneScript*> scriptRemoveQueue;
    bool needsCompaction = false;

    struct DelayedCall {
        SceneScript* script;
        std::string method;
        double due;
        float repeat; // < 0: once
        std::uint64_t seq;
    };
    std::vector<DelayedCall> delayed;
    std::uint64_t delayedSeq = 0;

    struct RoutineEntry {
        SceneScript* script;
        RoutineId id;
        RoutineStep step;
        double resumeAt;
        int framesLeft;
        bool done;
    };
    std::vector<RoutineEntry> routines;
    bool runningRoutines = false;

    std::optional<bool> pauseQueued;
    std::uint64_t cameraFrame = 0; // frame whose main camera is kept in cachedCamera (0: none)
    Node cachedCamera;
    std::vector<ContactEvent> contacts;
};

// Runs f, catching what leaves it and reporting it for the script.
template <class F> void guarded(const Engine& e, const SceneScript* s, const char* where, F&& f) {
    try {
        f();
    } catch (const std::exception& ex) {
        e.reportScriptError(s, where, ex.what());
    } catch (...) {
        e.reportScriptError(s, where, "unknown exception");
    }
}

// Euler helpers, degrees, rotation order z, x, y (2D games only care for z).
glm::quat quatFromEulerDegrees(glm::vec3 degrees);
glm::vec3 eulerDegreesFromQuat(glm::quat q);

} // namespace engine
