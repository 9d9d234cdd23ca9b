#pragma once
// Loading scenes by name from assets/scenes/NAME.scene.json. A load replaces the current scene:
// its nodes are destroyed, nodes marked to survive stay on the persistent root, the unloaded event
// fires (before any script of the new scene starts), then the new scene is built.
//
// When a load takes effect:
//   load(name) outside a frame (start-up, tests)  at once
//   load(name) inside a frame                     at the end of that frame, after destruction
//   loadAsync(name)                                at the pending-load point of the next frame
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

class SceneLoader {
public:
    using UnloadedHandler = std::function<void(const std::string& sceneName)>;
    using SubscriptionId = int;

    // Both throw SceneLoadError for a scene that does not exist; a file that cannot be built throws
    // from load() outside a frame, and is logged as an error (keeping the current scene) otherwise.
    void load(const std::string& name);
    void loadAsync(const std::string& name);
    // Tells the renderer that this scene loads soon (a fade-out runs first), so it can decode the
    // scene's pictures meanwhile, and reads the scene's file on a worker. Nothing happens for a
    // scene that does not exist.
    void prepare(const std::string& name);
    // Lists the picture files of the scene prepare() was last told of, until it loads (any thread);
    // null when there is none. A window about to open starts decoding them with it.
    std::function<std::vector<std::filesystem::path>()> preparedPictures() const;

    const std::string& activeSceneName() const { return active_; }
    bool exists(std::string_view name) const;
    // The name of a requested load that has not taken effect yet.
    const std::optional<std::string>& pendingLoad() const { return pending_; }

    // Handlers run in subscription order with the name of the scene that was unloaded.
    SubscriptionId onUnloaded(UnloadedHandler handler);
    void unsubscribe(SubscriptionId id);

private:
    friend class Engine;
    explicit SceneLoader(Engine& engine) : engine_(engine) {}
    void apply(const std::string& name); // unload the current scene, build the new one
    void fireUnloaded(const std::string& name);

    Engine& engine_;
    // The file of the scene prepare() was told of, read on a worker: apply() takes it when it is
    // ready by then, and reads the file itself otherwise (a worker may be held up by the network).
    struct Read;
    std::shared_ptr<Read> read_;
    std::string active_;
    std::optional<std::string> pending_;    // async: applied at the next frame's pending-load point
    std::optional<std::string> endOfFrame_; // sync inside a frame: applied after destruction
    std::vector<std::pair<SubscriptionId, UnloadedHandler>> handlers_;
    SubscriptionId nextId_ = 1;
};

} // namespace engine
