#pragma once
// The engine: owns the world (scenes, survivors, template prototypes), the resource store, the
// settings, the device facts, the worker pool and frame queue, and the backend interfaces. One
// engine per process at a time (tests make a fresh one per test); Engine::current() reaches it.
//
// One frame, step(dt), in this order:
//   1. input edges (and pointer dispatch, application pause notices)
//   2. pending scene load (from loadAsync)
//   3. start pass: scripts not yet started, in creation order (file order for a loaded scene)
//   4. fixed steps of 0.02 s from an accumulator, at most kMaxFixedSteps per frame:
//      scripts' fixedUpdate, physics step, queued contacts dispatched
//   5. frame hooks (update)
//   6. delayed calls, per-frame routines, then the frame queue of the worker threads
//   7. late frame hooks
//   8. visibility update (onBecameVisible / onBecameInvisible)
//   9. drawing
//  10. end-of-frame destruction (then a load(name) asked for during the frame, then saving settings)
#include "platform/core/backends.h"
#include "platform/core/device.h"
#include "platform/core/input_state.h"
#include "platform/core/method_arg.h"
#include "platform/core/node_template.h"
#include "platform/core/prefs_store.h"
#include "platform/core/resource_store.h"
#include "platform/core/scene_loader.h"
#include "platform/core/scene_node.h"
#include "platform/core/scene_script.h"
#include "platform/core/tasks.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AdService;
class ComponentTypes;
class HttpClient;
class Notifications;
class ShareSheet;
class UrlOpener;
class VideoService;
struct Camera;
struct SceneContainer;

// The device services the game calls like a phone's, made by whoever composes the engine
// (src/platform/compose): the core hands them out and never calls them. Those that update with the
// frame are also given as frame services.
struct EngineServices {
    std::shared_ptr<HttpClient> http;
    std::shared_ptr<AdService> ads;
    std::shared_ptr<Notifications> notifications;
    std::shared_ptr<ShareSheet> shareSheet;
    std::shared_ptr<UrlOpener> urlOpener;
    std::shared_ptr<VideoService> videos;
    // Updated in each frame's input phase, in this order.
    std::vector<std::shared_ptr<FrameService>> frameServices;
};

struct EngineConfig {
    // Asset roots searched in order; empty: the source tree's assets/ and the build's generated/.
    std::vector<std::filesystem::path> assetRoots;
    // Settings file; none keeps the settings in memory (tests).
    std::optional<std::filesystem::path> prefsFile;
    std::size_t workerThreads = 4;
    // The game's data folder (notifications, shares, the screenshot); none: the settings file's
    // folder, or no folder at all for an engine whose settings are in memory.
    std::optional<std::filesystem::path> dataFolder;
};

class Engine {
public:
    static constexpr float kFixedDeltaTime = 0.02f;
    static constexpr int kMaxFixedSteps = 5; // one slow frame runs at most this many fixed steps

    explicit Engine(EngineConfig config = {});
    // Shuts down (see shutdown()) unless that was done, then frees the world.
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The live engine; throws std::logic_error when there is none.
    static Engine& current();
    static Engine* currentOrNull();

    // --- the frame ---
    void step(float dt);
    float deltaTime() const { return deltaTime_; }
    float fixedDeltaTime() const { return kFixedDeltaTime; }
    double time() const { return time_; } // frame time summed over all steps
    std::uint64_t frameCount() const { return frameCount_; }
    bool inFrame() const { return inFrame_; }
    // Queued and told to every script (onApplicationPause) in the next input phase.
    void setApplicationPaused(bool paused);
    // What closing the game does, short of freeing anything: the workers stop (their downloads are
    // cancelled, what they were writing is finished), every script is told it goes away (onDisable,
    // onDestroy) and the settings are saved. Answers whether the settings are on disk. Once only;
    // no frame may follow. A process that ends right after it loses nothing by skipping the rest.
    bool shutdown();

    // --- nodes ---
    // A new active node at the root of the active scene, or under `parent`.
    Node createNode(std::string name, Node parent = {});
    // The first active node of that name in the loaded scene or among the survivors, or null.
    Node find(std::string_view name) const;
    // A path "A/B/C": A as find(), then children by name (active or not).
    Node findPath(std::string_view path) const;
    std::vector<Node> findByTag(std::string_view tag) const; // active nodes only
    Node findWithTag(std::string_view tag) const;
    // Every node: inactive ones, survivors and loaded template prototypes included, in creation order.
    std::vector<Node> allNodes() const;
    // The same as raw pointers into `out` (cleared first), without making a handle per node: the
    // cheap walk for backends that visit every node at each step. Valid until the frame's end.
    void collectNodes(std::vector<SceneNode*>& out) const;
    // Root nodes of the active scene, and of the persistent root (survivors).
    std::vector<Node> sceneRoots() const;
    std::vector<Node> persistentRoots() const;

    // A copy of a template (or of a live node's tree) with identity rotation, at the world position
    // (origin by default), under `parent` (the scene root when null). Throws MissingNodeError when the
    // template is null or its engine is gone.
    Node instantiate(const NodeTemplate& tmpl, Node parent = {}, std::optional<glm::vec3> worldPos = {});
    Node instantiate(const NodeTemplatePtr& tmpl, Node parent = {}, std::optional<glm::vec3> worldPos = {});
    Node instantiate(Node original, Node parent = {}, std::optional<glm::vec3> worldPos = {});

    // --- layers and sorting (from assets/project.json) ---
    int layerNameToIndex(std::string_view name) const; // -1 when no layer has that name
    std::string layerIndexToName(int index) const;     // "" when unnamed
    std::uint32_t layerMask(const std::vector<std::string>& names) const;
    bool layersCollide(int a, int b) const;
    void setLayersCollide(int a, int b, bool collide);
    const std::vector<std::string>& sortingLayers() const { return sortingLayers_; }
    int sortingLayerIndex(std::string_view name) const; // 0 ("Default") for an unknown name

    // --- cameras and screen ---
    // The camera of the active node named "Main Camera" (else of the first active node tagged
    // "MainCamera", else the first enabled camera), or nullptr.
    Camera* mainCamera() const;
    int screenWidth() const;
    int screenHeight() const;

    // --- owned services ---
    ResourceStore& resources() { return resources_; }
    // The component types scene files may name; the core's own are there from the start.
    ComponentTypes& componentTypes() { return *componentTypes_; }
    SceneLoader& scenes() { return scenes_; }
    PrefsStore& prefs() { return *prefs_; }
    Device& device() { return *device_; }
    WorkerPool& workers() { return *workers_; }
    FrameQueue& frameQueue() { return *frameQueue_; }
    InputState& input() { return input_; }
    // The device services (EngineServices); each throws std::logic_error when the engine was given
    // none. The HTTP client (services/http_client.h); the local advertising service
    // (ads/ads_service.h), updated first in each frame's input phase; notifications, share sheet,
    // URL opener and video (services/*.h), the notifications and video updated after the adverts.
    HttpClient& http() { return need(services_.http, "an HTTP client"); }
    AdService& ads() { return need(services_.ads, "an advertising service"); }
    Notifications& notifications() { return need(services_.notifications, "notifications"); }
    ShareSheet& shareSheet() { return need(services_.shareSheet, "a share sheet"); }
    UrlOpener& urlOpener() { return need(services_.urlOpener, "a URL opener"); }
    VideoService& videos() { return need(services_.videos, "a video service"); }
    void setServices(EngineServices services);
    // Throws std::runtime_error when the engine has no data folder.
    const std::filesystem::path& dataFolder() const;
    bool hasDataFolder() const { return dataFolder_.has_value(); }
    Physics& physics() { return *physics_; }
    Renderer& renderer() { return *renderer_; }
    AudioBackend& audio() { return *audio_; }
    // Null puts back the stand-in (NoPhysics, NoRenderer, NoAudio of backends.h).
    void setPhysics(std::unique_ptr<Physics> p);
    void setRenderer(std::unique_ptr<Renderer> r);
    void setAudio(std::unique_ptr<AudioBackend> a);

    // Runs the delayed call of a registered method by name (used by SceneScript::invoke).
    void invoke(SceneScript& script, std::string method, float delay, float repeat = -1.0f);
    void cancelInvoke(SceneScript& script, std::string_view method = {});
    bool isInvoking(const SceneScript& script, std::string_view method) const;
    // Calls a method by name now; false when the class registers none.
    bool callMethod(SceneScript& script, std::string_view method, const MethodArg& arg = {});
    // Runs a bound call (buttons): the script on target of that class (or the first with the method).
    void runCall(const MethodCall& call);

    // Logs a failure that left a hook, with the script's class and node name, as the loop does.
    void reportScriptError(const SceneScript* script, std::string_view where, std::string_view what) const;

    // Layout of canvases and pointer-to-UI hit tests (also used by the backends); without a UI
    // nothing is laid out and nothing is under the pointer.
    void layoutCanvases();
    // The topmost node under a screen point that takes pointer events (UI graphics with
    // raycastTarget, then colliders in the world), or null.
    Node pointerTarget(glm::vec2 screen) const;
    void setUi(std::unique_ptr<UiSystem> ui);

    // The nodes that were given a component of this type, in the order they got their first one
    // (kept from the first ask on; a node may have lost the component since, and one destroyed this
    // frame stays listed until the frame's end: check its handle).
    const std::vector<SceneNode*>& nodesGiven(std::string_view typeName);

    // The count of changes that may alter what is drawn (see detail::DrawChanges): a renderer that
    // sees it where it was at its last walk over the nodes draws what it drew.
    detail::DrawChanges& drawChanges() { return drawChanges_; }

    // The world's bookkeeping; defined in the engine's own sources only.
    struct Impl;

private:
    friend class SceneNode;
    friend class SceneScript;
    friend class SceneLoader;
    friend class ResourceStore;
    friend class SceneBuilder;
    // Before the world: scripts told they go away while it is freed still reach components.
    detail::DrawChanges drawChanges_;
    std::unique_ptr<Impl> impl_;

    template <class S> static S& need(const std::shared_ptr<S>& service, const char* what) {
        if (!service)
            missingService(what);
        return *service;
    }
    [[noreturn]] static void missingService(const char* what);

    // world bookkeeping (used by SceneNode / SceneLoader)
    SceneNode& newNode(std::string name, SceneContainer* container);
    void registerScript(SceneScript& s);
    void componentAdded(SceneNode& n, Component& c);
    void queueDestroy(SceneNode& n);
    void queueRemoveScript(SceneScript& s);
    void moveToPersistent(SceneNode& root);
    SceneContainer& activeContainer();
    SceneContainer& persistentContainer();
    SceneContainer& templateContainer();
    void unloadActiveScene();
    void destroyNow(SceneNode& n);
    void notifyActiveChanged(SceneNode& n, bool nowActive);
    void startRoutine(SceneScript& s, RoutineId id, RoutineStep step);
    void stopRoutines(SceneScript& s, std::optional<RoutineId> id);
    RoutineId nextRoutineId() { return ++routineIds_; }
    void loadProjectSettings();
    // Copies a tree (nodes, components, scripts with their registered fields); scripts are not
    // awakened, they are appended to `created` in creation order.
    Node cloneTree(SceneNode& src, SceneNode* parent, SceneContainer* container, bool prototype,
                   std::vector<SceneScript*>& created);
    Node instantiateFrom(SceneNode& src, Node parent, glm::vec3 worldPos, bool identityRotation);
    // Fires enable hooks of freshly built scripts (fields are set by now).
    void awaken(const std::vector<SceneScript*>& scripts);
    void playOnAwakeTree(SceneNode& root);
    void runStartPass();
    void dispatchContacts();
    void runDelayedCalls();
    void runRoutines();
    void updateVisibility();
    void runDestruction();
    Camera* findMainCamera() const;
    bool walkOrder(const SceneNode& n, std::vector<std::size_t>& key) const;
    void nodeRenamed(SceneNode& n, const std::string& oldName);

    EngineConfig config_;
    ResourceStore resources_;
    std::unique_ptr<ComponentTypes> componentTypes_;
    SceneLoader scenes_;
    std::unique_ptr<PrefsStore> prefs_;
    std::unique_ptr<Device> device_;
    std::unique_ptr<WorkerPool> workers_;
    std::unique_ptr<FrameQueue> frameQueue_;
    InputState input_;
    std::unique_ptr<Physics> physics_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<AudioBackend> audio_;
    std::unique_ptr<UiSystem> ui_;
    std::optional<std::filesystem::path> dataFolder_;
    // Live until the world is gone: scripts' onDestroy hooks still reach them.
    EngineServices services_;

    std::vector<std::string> layers_; // 32 names, "" when unused
    std::vector<std::string> sortingLayers_;
    std::uint32_t collisionMatrix_[32];

    float deltaTime_ = 0.0f;
    double time_ = 0.0;
    double fixedAccumulator_ = 0.0;
    std::uint64_t frameCount_ = 0;
    bool inFrame_ = false;
    bool shutDown_ = false;
    RoutineId routineIds_ = 0;
};

} // namespace engine
