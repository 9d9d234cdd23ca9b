/*
 * Runs one game world frame by frame: step advances the clock and leads input, scene changes,
 * script hooks, physics, delayed calls, routines, visibility, drawing and destruction through a
 * fixed order. The nodes are owned by impl_->nodes and the scripts by their nodes; the other lists
 * hold plain pointers or handles. Destroying a node therefore only marks it and its scripts dead,
 * and compact later clears the lists and frees the memory. Hooks can add nodes and scripts while a
 * pass runs, which is why the passes walk by index or over a list they have taken aside.
 */
#include "platform/core/engine.h"

#include "platform/core/audio_source.h"
#include "platform/core/camera.h"
#include "platform/core/component_types.h"
#include "platform/core/device.h"
#include "platform/core/engine_internal.h"
#include "platform/core/log.h"
#include "platform/core/prefs_store.h"
#include "platform/core/scene_builder.h"
#include "platform/core/script_registry.h"
#include "platform/core/sprite_renderer.h"
#include "platform/core/tasks.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>

namespace engine {

namespace {
// The one engine of the process: claimed by the constructor, given back by the destructor.
Engine* g_current = nullptr;
// Frame times are floats summed into a double clock: compare due times with a little slack so a
// delay of 0.3 s with frames of 0.1 s falls due in the third frame, not the fourth.
constexpr double kTimeSlack = 1e-5;
} // namespace

Engine& Engine::current() {
    if (!g_current)
        throw std::logic_error("no engine is running");
    return *g_current;
}
Engine* Engine::currentOrNull() {
    return g_current;
}

Engine::Engine(EngineConfig config)
    : impl_(std::make_unique<Impl>()), config_(std::move(config)), scenes_(*this) {
    // Tested before the claim below exists, so a refused second engine leaves the running one's
    // claim alone.
    if (g_current)
        throw std::logic_error("an engine is already running in this process");
    g_current = this;
    // An engine that fails to come up (a broken project.json) leaves the process free to make another.
    struct Claim {
        Engine* engine;
        bool done = false;
        // A constructor that throws never reaches ~Engine, so this guard gives g_current back in
        // that case. Once done is set, the claim stays until ~Engine.
        ~Claim() {
            if (!done && g_current == engine)
                g_current = nullptr;
        }
    } claim{this};
    if (config_.assetRoots.empty()) {
        config_.assetRoots.emplace_back(BUGSLING_ASSETS_DIR);
        config_.assetRoots.emplace_back(BUGSLING_GENERATED_DIR);
    }
    // The roots must be set before loadProjectSettings, which looks for project.json through
    // resources_.
    resources_.setRoots(config_.assetRoots);
    resources_.setEngine(this);
    componentTypes_ = std::make_unique<ComponentTypes>();
    registerCoreComponents(*componentTypes_);
    prefs_ =
        config_.prefsFile ? std::make_unique<PrefsStore>(*config_.prefsFile) : std::make_unique<PrefsStore>();
    device_ = std::make_unique<Device>();
    device_->version = BUGSLING_VERSION;
    workers_ = std::make_unique<WorkerPool>(config_.workerThreads);
    frameQueue_ = std::make_unique<FrameQueue>();
    // These three pointers are never left null, so the frame can call them without a test. ui_ has
    // no such default and is tested at each use.
    physics_ = std::make_unique<NoPhysics>();
    renderer_ = std::make_unique<NoRenderer>();
    audio_ = std::make_unique<NoAudio>();
    dataFolder_ = config_.dataFolder;
    // Without a folder of its own the engine uses the one the preferences file lies in. With
    // neither, dataFolder() throws.
    if (!dataFolder_ && config_.prefsFile)
        dataFolder_ = config_.prefsFile->parent_path();
    // The visibility pass walks these from the first frame on.
    nodesGiven(SpriteRenderer::kTypeName);
    for (auto& m : collisionMatrix_)
        m = 0xffffffffu;
    // There are 32 layers because a layer is one bit of a std::uint32_t mask. An empty name marks
    // a slot that no lookup by name finds.
    layers_.assign(32, "");
    layers_[0] = "Default";
    sortingLayers_ = {"Default"};
    // Comes after the defaults, since it replaces only what the file names. It can throw, so the
    // claim is marked done only after it.
    loadProjectSettings();
    claim.done = true;
}

// May be called more than once: a later call, such as the one from ~Engine, only saves the
// preferences again. The first call stops the workers, says goodbye to the scripts, finishes the
// frame services and saves last, so that changes made on the way are included.
bool Engine::shutdown() {
    if (shutDown_)
        return prefs_->saveAtExit();
    // Set before any hook runs, so a hook that calls shutdown again takes the short way out above.
    shutDown_ = true;
    // Workers may still post answers: stop them before the world goes. Their downloads are cancelled
    // first, so closing the game never waits for a slow or hanging server.
    workers_->cancelSignal().cancel();
    workers_->waitIdle();
    // Tell every script it goes away.
    std::vector<SceneNode*> all;
    // The living nodes are copied into a list first, because a hook may create nodes and so grow
    // impl_->nodes during the walk.
    for (auto& n : impl_->nodes)
        if (n->life_->node)
            all.push_back(n.get());
    // Two passes over the world: all the onDisable hooks have run before the first onDestroy.
    for (SceneNode* n : all)
        for (auto& s : n->scripts_)
            if (s->enableNotified_) {
                // Cleared before the hook, so the script cannot be told a second time.
                s->enableNotified_ = false;
                guarded(*this, s.get(), "onDisable", [&] { s->onDisable(); });
            }
    for (SceneNode* n : all)
        for (auto& s : n->scripts_)
            if (s->awake_)
                guarded(*this, s.get(), "onDestroy", [&] { s->onDestroy(); });
    // What the goodbyes changed is kept.
    for (const auto& service : services_.frameServices)
        service->finish(*this);
    return prefs_->saveAtExit();
}

Engine::~Engine() {
    shutdown();
    // Then free the world.
    for (auto& n : impl_->nodes)
        n->life_->node = nullptr;
    // The name index and the root lists refer to nodes, so they are emptied before the nodes are
    // freed.
    impl_->byName.clear();
    impl_->scene.roots.clear();
    impl_->persistent.roots.clear();
    impl_->templates.roots.clear();
    impl_->nodes.clear();
    resources_.clearCache();
    prefs_->saveAtExit();
    services_.http.reset();
    workers_.reset();
    // Given back only now, so Engine::current() still answers while the nodes above are freed.
    g_current = nullptr;
}

void Engine::setPhysics(std::unique_ptr<Physics> p) {
    // Passing null brings the default back, which keeps physics_ callable; setRenderer and
    // setAudio follow the same rule.
    physics_ = p ? std::move(p) : std::make_unique<NoPhysics>();
}
void Engine::setRenderer(std::unique_ptr<Renderer> r) {
    renderer_ = r ? std::move(r) : std::make_unique<NoRenderer>();
}
void Engine::setAudio(std::unique_ptr<AudioBackend> a) {
    audio_ = a ? std::move(a) : std::make_unique<NoAudio>();
}
void Engine::setUi(std::unique_ptr<UiSystem> ui) {
    // Null is allowed here: layout, pointer dispatch and pointerTarget are then skipped.
    ui_ = std::move(ui);
}
void Engine::setServices(EngineServices services) {
    services_ = std::move(services);
}

void Engine::missingService(const char* what) {
    throw std::logic_error(std::string("this engine runs without ") + what);
}

// --- project settings ---------------------------------------------------------------------------------

void Engine::loadProjectSettings() {
    // A project without the file is valid and keeps the defaults set by the constructor.
    auto file = resources_.findFile("project.json");
    if (!file)
        return;
    auto text = resources_.loadText("project");
    nlohmann::json j;
    try {
        std::ifstream in(*file);
        j = nlohmann::json::parse(in);
    } catch (const std::exception& e) {
        // Opening and parsing problems both end here and leave as one error type that names the
        // file.
        throw AssetFormatError("project.json cannot be read: " + std::string(e.what()));
    }
    // A key that is missing or of the wrong type is ignored and leaves its default. The layers
    // come first because the collision settings below look their names up.
    if (j.contains("layers") && j["layers"].is_array()) {
        layers_.assign(32, "");
        // The place in the list is the layer's index. An entry that is not a string leaves its
        // slot unnamed without moving the others: ["Default", null, "Items"] puts "Items" at 2.
        // Entries from the 33rd on are dropped.
        for (std::size_t i = 0; i < j["layers"].size() && i < 32; ++i)
            if (j["layers"][i].is_string())
                layers_[i] = j["layers"][i].get<std::string>();
    }
    if (j.contains("sortingLayers") && j["sortingLayers"].is_array()) {
        // Here an entry that is not a string is skipped and the following ones move up, unlike in
        // the layers above.
        sortingLayers_.clear();
        for (auto& v : j["sortingLayers"])
            if (v.is_string())
                sortingLayers_.push_back(v.get<std::string>());
        // The list is never left empty, so the index 0 that sortingLayerIndex gives for an unknown
        // name stays valid.
        if (sortingLayers_.empty())
            sortingLayers_ = {"Default"};
    }
    if (j.contains("ignoreCollisions") && j["ignoreCollisions"].is_array()) {
        for (auto& pair : j["ignoreCollisions"]) {
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
                continue;
            int a = layerNameToIndex(pair[0].get<std::string>());
            int b = layerNameToIndex(pair[1].get<std::string>());
            // A pair that names an unknown layer is passed over; the other pairs still count.
            if (a >= 0 && b >= 0)
                setLayersCollide(a, b, false);
        }
    }
    // A layer that meets only the few it names (a drop spot meets items and nothing else); read last,
    // so it wins over the pairs above.
    if (j.contains("collidesOnlyWith") && j["collidesOnlyWith"].is_object()) {
        for (auto& [name, others] : j["collidesOnlyWith"].items()) {
            const int a = layerNameToIndex(name);
            if (a < 0 || !others.is_array())
                continue;
            // One bit for each layer to keep. For layer 5 that names layers 3 and 4, keep is 8 +
            // 16 = 24, and the loop below switches 5 on with 3 and 4 and off with the other
            // thirty, itself included.
            std::uint32_t keep = 0;
            for (auto& o : others)
                if (o.is_string())
                    if (int b = layerNameToIndex(o.get<std::string>()); b >= 0)
                        keep |= 1u << b;
            // Each call writes both layers' rows, so when two entries disagree about a shared
            // pair, the one walked later decides.
            for (int b = 0; b < 32; ++b)
                setLayersCollide(a, b, (keep >> b) & 1u);
        }
    }
}

int Engine::layerNameToIndex(std::string_view name) const {
    // Unnamed slots hold an empty string, so without this test an empty name would match the first
    // of them.
    if (name.empty())
        return -1;
    // When two layers share a name, the lower index answers.
    for (std::size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i] == name)
            return static_cast<int>(i);
    return -1;
}
std::string Engine::layerIndexToName(int index) const {
    if (index < 0 || index >= static_cast<int>(layers_.size()))
        return "";
    return layers_[static_cast<std::size_t>(index)];
}
// Unknown names add no bit, so a list of nothing but unknown names gives 0. Layers 0 and 3 give 1
// + 8 = 9.
std::uint32_t Engine::layerMask(const std::vector<std::string>& names) const {
    std::uint32_t mask = 0;
    for (const auto& n : names) {
        int i = layerNameToIndex(n);
        if (i >= 0)
            mask |= 1u << i;
    }
    return mask;
}
// An index outside 0..31 collides with nothing. The test has to come before the shift, which is
// undefined for 32 or more.
bool Engine::layersCollide(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32)
        return false;
    return (collisionMatrix_[a] >> b) & 1u;
}
// Writes the bit in both rows, which keeps the matrix symmetric: layersCollide(a, b) and
// layersCollide(b, a) agree whichever way round the pair was given.
void Engine::setLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32)
        return;
    if (collide) {
        collisionMatrix_[a] |= 1u << b;
        collisionMatrix_[b] |= 1u << a;
    } else {
        collisionMatrix_[a] &= ~(1u << b);
        collisionMatrix_[b] &= ~(1u << a);
    }
}
// An unknown name falls back to the first sorting layer instead of being reported, unlike
// layerNameToIndex, which answers -1.
int Engine::sortingLayerIndex(std::string_view name) const {
    for (std::size_t i = 0; i < sortingLayers_.size(); ++i)
        if (sortingLayers_[i] == name)
            return static_cast<int>(i);
    return 0;
}

int Engine::screenWidth() const {
    return device_->screenWidth;
}
int Engine::screenHeight() const {
    return device_->screenHeight;
}

// --- world bookkeeping --------------------------------------------------------------------------------

SceneContainer& Engine::activeContainer() {
    return impl_->scene;
}
SceneContainer& Engine::persistentContainer() {
    return impl_->persistent;
}
SceneContainer& Engine::templateContainer() {
    return impl_->templates;
}

// Gives the node to impl_->nodes, which owns it, and enters it in the name index. With a container
// the node becomes one of its roots; with null the caller must link it to a parent. Refreshing the
// active state is left to the caller in both cases.
SceneNode& Engine::newNode(std::string name, SceneContainer* container) {
    auto node = std::unique_ptr<SceneNode>(new SceneNode(*this, std::move(name)));
    SceneNode& ref = *node;
    ref.creationIndex_ = impl_->nextCreation++;
    impl_->nodes.push_back(std::move(node));
    impl_->nameAdded(&ref, ref.name_);
    if (container) {
        ref.container_ = container;
        container->roots.push_back(ref.handle());
        // Roots of the template container are prototypes: awaken and the visibility pass leave
        // them alone.
        ref.prototype_ = container->kind == SceneContainer::Kind::Templates;
    }
    return ref;
}

Node Engine::createNode(std::string name, Node parent) {
    SceneNode* p = parent.get();
    // An empty handle means a new root in the active scene. One that is set but whose node is gone
    // is a different case and goes to checked().
    if (parent && !p)
        parent.checked();
    if (p) {
        SceneNode& n = newNode(std::move(name), nullptr);
        // A child placed under a prototype belongs to the template too, so it must not come alive
        // either.
        n.prototype_ = p->prototype_;
        n.parent_ = p;
        p->children_.push_back(n.handle());
        // Done after the links are set, since the state in the hierarchy depends on the parent.
        n.refreshActiveInHierarchy(false);
        return n.handle();
    }
    SceneNode& n = newNode(std::move(name), &impl_->scene);
    n.refreshActiveInHierarchy(false);
    return n.handle();
}

void Engine::componentAdded(SceneNode& n, Component& c) {
    // Kept lists of the nodes that the canvas layout and the visibility pass visit, so those passes
    // do not walk every node of the world each frame.
    std::string_view type = c.typeName();
    // Only types that nodesGiven was asked for have a list here. The comparison with the last
    // entry keeps a node that gets two components of one type in a row from being listed twice.
    for (auto& t : impl_->tracked)
        if (t.type == type && (t.nodes.empty() || t.nodes.back() != &n))
            t.nodes.push_back(&n);
}

// The first ask for a type scans the world once; from then on componentAdded keeps the list up to
// date. A listed node can be dead until compact runs, so a caller checks life_->node, as
// updateVisibility does.
const std::vector<SceneNode*>& Engine::nodesGiven(std::string_view typeName) {
    for (auto& t : impl_->tracked)
        if (t.type == typeName)
            return t.nodes;
    // First ask: the nodes that already carry one, in creation order.
    Impl::Tracked& t = impl_->tracked.emplace_back();
    t.type = std::string(typeName);
    for (auto& n : impl_->nodes)
        if (n->life_->node && std::any_of(n->components_.begin(), n->components_.end(),
                                          [&](const auto& c) { return c->typeName() == typeName; }))
            t.nodes.push_back(n.get());
    return t.nodes;
}

// name_ already holds the new name here, so the old one has to be passed in to find the entry to
// remove.
void Engine::nodeRenamed(SceneNode& n, const std::string& oldName) {
    impl_->nameRemoved(&n, oldName);
    impl_->nameAdded(&n, n.name_);
}

// Enters the script in two lists: scripts, which the frame passes walk, and pendingStart, which
// the next start pass takes.
void Engine::registerScript(SceneScript& s) {
    impl_->scripts.push_back(&s);
    impl_->pendingStart.push_back(&s);
}

// The node stays alive until the end of the frame. Queued twice in one round it is still destroyed
// once, because runDestruction skips nodes that are already dead.
void Engine::queueDestroy(SceneNode& n) {
    impl_->destroyQueue.push_back(&n);
}
void Engine::queueRemoveScript(SceneScript& s) {
    // Marked at once, so a start pass before the removal does not start the script any more.
    s.destroyQueued_ = true;
    impl_->scriptRemoveQueue.push_back(&s);
}

// Moves a root out of reach of unloadActiveScene, which destroys only the roots of the active
// scene. A root that is already persistent is left as it is, so it cannot be listed twice.
void Engine::moveToPersistent(SceneNode& root) {
    if (root.container_ == &impl_->persistent)
        return;
    if (root.container_) {
        auto& r = root.container_->roots;
        r.erase(std::remove(r.begin(), r.end(), root.handle()), r.end());
    }
    root.container_ = &impl_->persistent;
    impl_->persistent.roots.push_back(root.handle());
    drawChanges_.changed();
}

static void playOnAwake(SceneNode& n) {
    for (AudioSource* a : n.getAll<AudioSource>())
        if (a->playOnAwake && a->enabled && a->clip)
            a->play();
}

// Tells a node's scripts that it became active or inactive. enableNotified_ keeps the hooks in
// pairs: onEnable goes only to a script that has not had it, and onDisable only to one that has.
void Engine::notifyActiveChanged(SceneNode& n, bool nowActive) {
    // Hooks may add scripts to this node: walk by index.
    for (std::size_t i = 0; i < n.scripts_.size(); ++i) {
        SceneScript* s = n.scripts_[i].get();
        // A script that is not awake yet gets its first onEnable from awaken, not from here.
        if (!s->awake_ || s->dead_)
            continue;
        if (nowActive && s->enabled_ && !s->enableNotified_) {
            // Set before the hook, so a hook that changes the active state again finds the flag
            // already right.
            s->enableNotified_ = true;
            guarded(*this, s, "onEnable", [&] { s->onEnable(); });
        } else if (!nowActive && s->enableNotified_) {
            s->enableNotified_ = false;
            guarded(*this, s, "onDisable", [&] { s->onDisable(); });
        }
        // Routines end when the node goes inactive and do not resume with it. This also holds for
        // a script that is disabled and so got no onDisable.
        if (!nowActive)
            stopRoutines(*s, std::nullopt);
        // live_ is what step tests before fixedUpdate, update and lateUpdate, so it has to follow
        // the new state.
        s->refreshLive();
    }
    if (nowActive)
        playOnAwake(n);
}

// Destroys a node with everything below it, in passes: onDisable for the whole tree, then
// onDestroy for the whole tree, then detaching, then marking dead. A node that is already dead is
// ignored. The memory itself stays until compact.
void Engine::destroyNow(SceneNode& root) {
    if (!root.life_->node)
        return;
    drawChanges_.changed();
    // The tree is written down before any hook runs, so children that a hook adds or moves do not
    // disturb the passes below.
    std::vector<SceneNode*> tree;
    std::function<void(SceneNode&)> collect = [&](SceneNode& n) {
        tree.push_back(&n);
        for (const Node& c : n.children_)
            if (SceneNode* cn = c.get())
                collect(*cn);
    };
    collect(root);
    for (SceneNode* n : tree) {
        // The node is marked before its hooks run, so they can already tell that it is going.
        n->destroyQueued_ = true;
        for (std::size_t i = 0; i < n->scripts_.size(); ++i) {
            SceneScript* s = n->scripts_[i].get();
            s->destroyQueued_ = true;
            if (s->enableNotified_) {
                s->enableNotified_ = false;
                guarded(*this, s, "onDisable", [&] { s->onDisable(); });
            }
        }
    }
    for (SceneNode* n : tree)
        for (std::size_t i = 0; i < n->scripts_.size(); ++i) {
            SceneScript* s = n->scripts_[i].get();
            if (s->awake_ && !s->dead_)
                guarded(*this, s, "onDestroy", [&] { s->onDestroy(); });
        }
    // Detach the subtree from its parent or container.
    Node self = root.handle();
    // Only the root is unlinked. The nodes below it die together and keep their links to each
    // other.
    if (root.parent_) {
        auto& sib = root.parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), self), sib.end());
    } else if (root.container_) {
        auto& sib = root.container_->roots;
        sib.erase(std::remove(sib.begin(), sib.end(), self), sib.end());
    }
    // Physics, audio and the renderer are told while the node still counts as alive, so that they
    // can let go of it before its handles turn empty.
    for (SceneNode* n : tree) {
        for (auto& c : n->components_) {
            physics_->componentRemoved(*c);
            audio_->componentRemoved(*c);
        }
        physics_->nodeDestroyed(*n);
        renderer_->nodeDestroyed(*n);
        impl_->nameRemoved(n, n->name_);
        for (auto& s : n->scripts_) {
            s->dead_ = true;
            // The frame passes look at live_ alone, so it must be cleared along with dead_ or a
            // destroyed script would still be updated.
            s->live_ = 0;
        }
        // From here on handles to the node give null, while plain pointers held by a running pass
        // still point at existing memory.
        n->life_->node = nullptr;
    }
    impl_->needsCompaction = true;
}

// Drops dead scripts from every list and frees dead nodes and removed scripts.
struct EngineAccess {
    static bool dead(const SceneScript* s) { return s->dead_; }
};
// Frees what was marked dead. The order matters: the script lists and the tracked lists are
// filtered by reading through their pointers, so this must happen before the last erase frees the
// nodes and the scripts they own. It must not run while a pass walks one of these lists.
static void compact(Engine::Impl& w) {
    auto dead = [](SceneScript* s) { return EngineAccess::dead(s); };
    std::erase_if(w.scripts, dead);
    std::erase_if(w.pendingStart, dead);
    std::erase_if(w.delayed, [](const Engine::Impl::DelayedCall& c) { return EngineAccess::dead(c.script); });
    std::erase_if(w.routines,
                  [](const Engine::Impl::RoutineEntry& r) { return EngineAccess::dead(r.script); });
    auto deadNode = [](SceneNode* n) { return n->handle().get() == nullptr; };
    for (auto& t : w.tracked)
        std::erase_if(t.nodes, deadNode);
    std::erase_if(w.nodes, [](const std::unique_ptr<SceneNode>& n) { return n->handle().get() == nullptr; });
    w.needsCompaction = false;
}

void Engine::unloadActiveScene() {
    // A copy, because destroyNow takes each root out of impl_->scene.roots while this loop runs.
    // Handles are used since the hooks of one root may already have destroyed another.
    std::vector<Node> roots = impl_->scene.roots;
    for (const Node& r : roots)
        if (SceneNode* n = r.get())
            destroyNow(*n);
    impl_->scene.roots.clear();
    // Also what was queued for destruction in the old scene.
    std::erase_if(impl_->destroyQueue, [](SceneNode* n) { return n->handle().get() == nullptr; });
    physics_->sceneUnloaded();
    if (impl_->needsCompaction) {
        // Removed-script entries may point at scripts of dead nodes; drop them before freeing.
        std::erase_if(impl_->scriptRemoveQueue, [](SceneScript* s) { return s->dead_; });
        compact(*impl_);
    }
}

// --- lookups ------------------------------------------------------------------------------------------

namespace {
// Walks depth first and puts a node before its children. An inactive node ends the walk of its
// branch, so nothing below it is found.
void tagIn(const std::vector<Node>& list, std::string_view tag, std::vector<Node>& out) {
    for (const Node& h : list) {
        SceneNode* n = h.get();
        if (!n || !n->activeInHierarchy())
            continue;
        if (n->tag() == tag)
            out.push_back(h);
        tagIn(n->children(), tag, out);
    }
}

// Answers list.size() when the node is not in the list, which callers test as "not found".
std::size_t indexIn(const std::vector<Node>& list, const SceneNode* n) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == n)
            return i;
    return list.size();
}
} // namespace

bool Engine::walkOrder(const SceneNode& n, std::vector<std::size_t>& key) const {
    // Where a walk of the active scene's roots, then the survivors', depth first in child order,
    // meets the node; false when such a walk never gets there (an inactive node or ancestor, a
    // template prototype, a node outside both).
    key.clear();
    // The key is collected from the node upwards and turned round at the end. The second child of
    // the third root of the active scene pushes 1, 2, 0 and becomes {0, 2, 1}. Compared as
    // vectors, keys sort in walk order: {0, 2} for the parent comes before {0, 2, 1}.
    const SceneNode* cur = &n;
    for (; cur->parent_; cur = cur->parent_) {
        if (!cur->activeInHierarchy())
            return false;
        const auto& sib = cur->parent_->children_;
        const std::size_t i = indexIn(sib, cur);
        if (i == sib.size())
            return false;
        key.push_back(i);
    }
    if (!cur->activeInHierarchy())
        return false;
    const SceneContainer* c = cur->container_;
    if (c != &impl_->scene && c != &impl_->persistent)
        return false;
    const std::size_t i = indexIn(c->roots, cur);
    if (i == c->roots.size())
        return false;
    key.push_back(i);
    // 0 for the active scene and 1 for the persistent nodes, so the active scene's nodes come
    // first whatever the other indexes are.
    key.push_back(c == &impl_->scene ? 0 : 1);
    std::reverse(key.begin(), key.end());
    return true;
}

// Gives the node that a walk of the whole world would meet first, without walking it: the name
// index supplies the candidates, and the smallest walkOrder key wins. Inactive nodes and
// prototypes get no key and are never found.
Node Engine::find(std::string_view name) const {
    auto it = impl_->byName.find(name);
    if (it == impl_->byName.end())
        return {};
    SceneNode* best = nullptr;
    std::vector<std::size_t> bestKey, key;
    for (SceneNode* n : it->second) {
        if (!n->life_->node || !walkOrder(*n, key))
            continue;
        if (!best || key < bestKey) {
            best = n;
            // The swap hands the old buffer back to key, which walkOrder clears and fills again
            // for the next candidate.
            bestKey.swap(key);
        }
    }
    return best ? best->handle() : Node();
}

// For "A/B/C" it finds "A" in the world and asks that node for "B/C". Only the first "A" is tried:
// if it has no such child, another node of the same name is not looked at.
Node Engine::findPath(std::string_view path) const {
    std::size_t slash = path.find('/');
    Node first = find(path.substr(0, slash));
    if (!first || slash == std::string_view::npos)
        return first;
    return first->findPath(path.substr(slash + 1));
}

std::vector<Node> Engine::findByTag(std::string_view tag) const {
    std::vector<Node> out;
    // The active scene comes before the persistent nodes, the same order that find uses.
    tagIn(impl_->scene.roots, tag, out);
    tagIn(impl_->persistent.roots, tag, out);
    return out;
}

Node Engine::findWithTag(std::string_view tag) const {
    auto all = findByTag(tag);
    return all.empty() ? Node() : all.front();
}

// Unlike the searches above, this includes inactive nodes and template prototypes, in creation
// order.
std::vector<Node> Engine::allNodes() const {
    std::vector<Node> out;
    out.reserve(impl_->nodes.size());
    for (const auto& n : impl_->nodes)
        if (n->life_->node)
            out.push_back(n->handle());
    return out;
}

// Fills a vector of the caller's, so a caller that asks often can keep its storage. The plain
// pointers are good only until the next compact.
void Engine::collectNodes(std::vector<SceneNode*>& out) const {
    out.clear();
    out.reserve(impl_->nodes.size());
    for (const auto& n : impl_->nodes)
        if (n->life_->node)
            out.push_back(n.get());
}

std::vector<Node> Engine::sceneRoots() const {
    return impl_->scene.roots;
}
std::vector<Node> Engine::persistentRoots() const {
    return impl_->persistent.roots;
}

Camera* Engine::mainCamera() const {
    // Asked several times a frame (canvas layout, visibility, pointer): inside a frame a camera
    // found is kept until the frame ends, as long as it stays usable. A miss is not kept, so a
    // camera made by a scene loaded during the frame is found at once.
    Impl& w = *impl_;
    // A renderer compares the camera's view and colour itself: finding it changes nothing.
    detail::QuietReads quiet(const_cast<detail::DrawChanges&>(drawChanges_));
    // The kept camera is checked again at each ask: its node must still exist, be active and carry
    // a camera. Otherwise the full search runs.
    if (inFrame_ && w.cameraFrame == frameCount_)
        if (SceneNode* cn = w.cachedCamera.get(); cn && cn->activeInHierarchy())
            if (Camera* c = cn->get<Camera>())
                return c;
    Camera* c = findMainCamera();
    // 0 stands for "nothing kept". It is stored on a miss and outside a frame, so those answers
    // are searched for again next time.
    w.cameraFrame = c && inFrame_ ? frameCount_ : 0;
    w.cachedCamera = c ? c->node() : Node();
    return c;
}

// Tries the node named "Main Camera", then the nodes tagged "MainCamera", then all nodes in
// creation order. Only active nodes count. The last step also asks for an enabled camera, while a
// match by name or tag is taken whether it is enabled or not.
Camera* Engine::findMainCamera() const {
    Node n = find("Main Camera");
    if (n)
        if (Camera* c = n->get<Camera>())
            return c;
    for (const Node& t : findByTag("MainCamera"))
        if (Camera* c = t->get<Camera>())
            return c;
    for (const auto& node : impl_->nodes) {
        if (!node->life_->node || !node->activeInHierarchy() || node->components_.empty())
            continue;
        if (Camera* c = node->get<Camera>(); c && c->enabled)
            return c;
    }
    return nullptr;
}

// --- instantiation ------------------------------------------------------------------------------------

namespace {
// Turns references into the copied tree towards the copies. A handle to a node outside the tree,
// or an empty one, comes back unchanged.
class MapRemap : public NodeRemap {
public:
    std::unordered_map<const SceneNode*, Node> map_;
    Node map(const Node& original) const override {
        auto it = map_.find(original.get());
        return it == map_.end() ? original : it->second;
    }
};
} // namespace

// Copies a tree in passes: first the nodes with their components, then the places of the
// components below the root, then node references and scripts. The new scripts are added to
// created but are not awake; the caller places the copy and then calls awaken.
Node Engine::cloneTree(SceneNode& src, SceneNode* parent, SceneContainer* container, bool prototype,
                       std::vector<SceneScript*>& created) {
    MapRemap remap;
    std::vector<std::pair<SceneNode*, SceneNode*>> pairs; // original, copy; pre-order
    std::function<SceneNode&(SceneNode&, SceneNode*)> copyNode = [&](SceneNode& o,
                                                                     SceneNode* p) -> SceneNode& {
        // Only the root of the copy enters the container; the nodes below it hang on their copied
        // parents.
        SceneNode& c = newNode(o.name_, p ? nullptr : container);
        c.prototype_ = prototype;
        if (p) {
            c.parent_ = p;
            p->children_.push_back(c.handle());
        }
        c.tag_ = o.tag_;
        c.layer_ = o.layer_;
        c.activeSelf_ = o.activeSelf_;
        c.localPosition_ = o.localPosition_;
        c.localRotation_ = o.localRotation_;
        c.localScale_ = o.localScale_;
        for (const auto& comp : o.components_)
            c.addComponent(comp->clone());
        remap.map_[&o] = c.handle();
        pairs.emplace_back(&o, &c);
        for (std::size_t i = 0; i < o.children_.size(); ++i)
            if (SceneNode* oc = o.children_[i].get())
                copyNode(*oc, &c);
        return c;
    };
    SceneNode& root = copyNode(src, parent);
    // The copy's root may get a rectangle of another size than the original's (a template's root has
    // no parent, so its stretched axes are 0 wide until it lands under a list). Local positions were
    // laid out for the original's rectangles: the UI nodes below the root keep their anchored
    // positions instead (Component::placeAsCopyOf), so they follow their anchors into the new
    // rectangle. The root's own place is the caller's.
    for (auto& [o, c] : pairs) {
        if (c == &root)
            continue;
        // Components are matched by position and type; one without a partner at the same position
        // keeps what clone() gave it.
        for (std::size_t i = 0; i < c->components_.size() && i < o->components_.size(); ++i)
            if (c->components_[i]->typeName() == o->components_[i]->typeName())
                c->components_[i]->placeAsCopyOf(*o->components_[i]);
    }
    // Starts only when the whole tree is copied: a component or field may refer to a node that
    // comes later in the tree, and its copy must be in the map by then.
    for (auto& [o, c] : pairs) {
        for (auto& comp : c->components_)
            comp->remapNodes(remap);
        for (const auto& os : o->scripts_) {
            const ScriptClassInfo* info = os->classInfo_;
            if (!info || info->isAbstract()) {
                Log::warning("script " + os->className() + " on \"" + o->name_ +
                             "\" is not registered and is left out of the copy");
                continue;
            }
            SceneScript& ns = c->attachScript(info->create(), info->name(), false);
            ns.enabled_ = os->enabled_;
            // A field without a copy function keeps the value that create() gave it.
            for (const FieldInfo* f : info->allFields())
                if (f->copy)
                    guarded(*this, &ns, "copying fields", [&] { f->copy(ns, *os, remap); });
            created.push_back(&ns);
        }
    }
    // No copied script is awake yet, so notifyActiveChanged would pass over them; their first
    // onEnable is left to awaken.
    root.refreshActiveInHierarchy(false);
    return root.handle();
}

void Engine::awaken(const std::vector<SceneScript*>& scripts) {
    std::vector<SceneNode*> playNodes;
    for (SceneScript* s : scripts) {
        // Tested for each script in turn, because the onEnable of an earlier one may have
        // destroyed or woken a later one. Scripts on prototypes never wake.
        if (s->dead_ || s->awake_ || s->node_->prototype_)
            continue;
        // Set even when the script is disabled or its node inactive: notifyActiveChanged deals
        // only with awake scripts and sends the onEnable once the node becomes active.
        s->awake_ = true;
        if (s->enabled_ && s->node_->activeInHierarchy() && !s->enableNotified_) {
            s->enableNotified_ = true;
            guarded(*this, s, "onEnable", [&] { s->onEnable(); });
        }
    }
}

Node Engine::instantiate(const NodeTemplate& tmpl, Node parent, std::optional<glm::vec3> worldPos) {
    SceneNode* proto = tmpl.prototype().get();
    if (!proto)
        throw MissingNodeError("node template \"" + tmpl.path() + "\" has no prototype to copy");
    // A copy of a template stands upright whatever rotation its prototype has, and at the world
    // origin unless a position is given.
    Node n = instantiateFrom(*proto, parent, worldPos ? *worldPos : glm::vec3(0.0f), true);
    return n;
}

Node Engine::instantiate(const NodeTemplatePtr& tmpl, Node parent, std::optional<glm::vec3> worldPos) {
    if (!tmpl)
        throw MissingNodeError("a missing node template cannot be instantiated");
    return instantiate(*tmpl, parent, worldPos);
}

Node Engine::instantiate(Node original, Node parent, std::optional<glm::vec3> worldPos) {
    SceneNode& o = original.checked();
    if (worldPos)
        return instantiateFrom(o, parent, *worldPos, false);
    // Without a position the copy takes the original's world position and rotation. The copied
    // local values alone would put it elsewhere under a parent that is not the original's. With a
    // position given, the copied local rotation stays.
    Node n = instantiateFrom(o, parent, o.position(), false);
    n->setRotation(o.rotation());
    return n;
}

Node Engine::instantiateFrom(SceneNode& src, Node parent, glm::vec3 worldPos, bool identityRotation) {
    SceneNode* p = parent.get();
    if (parent && !p)
        parent.checked();
    std::vector<SceneScript*> created;
    // Under a parent that is a prototype the copy becomes one too, and awaken then skips its
    // scripts.
    Node n = cloneTree(src, p, p ? nullptr : &impl_->scene, p ? p->prototype_ : false, created);
    // Placed before awaken, so that onEnable already sees the copy where it was asked for.
    n->setPosition(worldPos);
    if (identityRotation)
        n->setRotation(glm::quat(1, 0, 0, 0));
    awaken(created);
    // The handle is looked up again because an onEnable hook may have destroyed the copy.
    if (SceneNode* root = n.get())
        playOnAwakeTree(*root);
    return n;
}

// Sources with play-on-awake start when their node comes alive.
void Engine::playOnAwakeTree(SceneNode& x) {
    if (!x.activeInHierarchy())
        return;
    playOnAwake(x);
    for (std::size_t i = 0; i < x.children_.size(); ++i)
        if (SceneNode* cn = x.children_[i].get())
            playOnAwakeTree(*cn);
}

// --- delayed calls and routines ----------------------------------------------------------------------

void Engine::invoke(SceneScript& script, std::string method, float delay, float repeat) {
    // A negative delay counts as 0, and a negative repeat means that the call runs once. With a
    // delay of 0, a call asked for in update still runs in the same frame, since the delayed calls
    // come after the updates.
    impl_->delayed.push_back(
        {&script, std::move(method), time_ + std::max(0.0f, delay), repeat, impl_->delayedSeq++});
}

void Engine::cancelInvoke(SceneScript& script, std::string_view method) {
    std::erase_if(impl_->delayed, [&](const Impl::DelayedCall& c) {
        // An empty method name cancels all of the script's waiting calls.
        return c.script == &script && (method.empty() || c.method == method);
    });
}

bool Engine::isInvoking(const SceneScript& script, std::string_view method) const {
    return std::any_of(impl_->delayed.begin(), impl_->delayed.end(),
                       [&](const Impl::DelayedCall& c) { return c.script == &script && c.method == method; });
}

// Answers false when the script has no class information or no such method, and leaves the
// reporting to the caller.
bool Engine::callMethod(SceneScript& script, std::string_view method, const MethodArg& arg) {
    const ScriptClassInfo* info = script.classInfo_;
    const MethodInfo* m = info ? info->method(method) : nullptr;
    if (!m)
        return false;
    m->call(script, arg);
    return true;
}

// Calls the method on the first living script of the node that has it, limited to one class when
// scriptClass is given. Scripts after that one are not called, and finding none is an error.
void Engine::runCall(const MethodCall& call) {
    SceneNode& target = call.target.checked();
    for (const auto& s : target.scripts_) {
        if (s->dead_)
            continue;
        if (!call.scriptClass.empty() && s->className() != call.scriptClass)
            continue;
        const MethodInfo* m = s->classInfo_ ? s->classInfo_->method(call.method) : nullptr;
        if (!m)
            continue;
        m->call(*s, call.argument);
        return;
    }
    throw ScriptRegistryError("no script on \"" + target.name() + "\" has a method \"" + call.method + "\"" +
                              (call.scriptClass.empty() ? "" : " in class " + call.scriptClass));
}

// Runs the first step at once, inside the caller. A routine that finishes there is never put in
// the list.
void Engine::startRoutine(SceneScript& s, RoutineId id, RoutineStep step) {
    if (s.dead_ || !s.node_->activeInHierarchy()) {
        reportScriptError(&s, "startRoutine", "a routine cannot start while the node is inactive");
        return;
    }
    RoutineControl ctl;
    ctl.dt_ = deltaTime_;
    // Starts as true, so a step that does not return a value counts as finished and is not run
    // again.
    bool done = true;
    guarded(*this, &s, "routine", [&] { done = step(ctl); });
    if (done)
        return;
    // Without a wait, resumeAt below becomes time_ + 0.00002, just past the time_ + 0.00001 that
    // runRoutines allows. A routine started in update is thus not stepped again in the same frame,
    // while the next frame of 0.016 s reaches it.
    impl_->routines.push_back({&s, id, std::move(step), time_ + ctl.wait_, ctl.frames_, false});
    impl_->routines.back().framesLeft = ctl.frames_;
    // The first step ran now: the next runs in the next frame at the earliest.
    impl_->routines.back().resumeAt = ctl.wait_ > 0 ? time_ + ctl.wait_ : time_ + kTimeSlack * 2;
}

// Without an id all routines of the script are stopped.
void Engine::stopRoutines(SceneScript& s, std::optional<RoutineId> id) {
    for (auto& r : impl_->routines)
        if (r.script == &s && (!id || r.id == *id))
            r.done = true;
    // While runRoutines walks the list by index, erasing would shift its entries. They are only
    // marked then, and runRoutines erases them when it is through.
    if (!impl_->runningRoutines)
        std::erase_if(impl_->routines, [](const Impl::RoutineEntry& r) { return r.done; });
}

// --- errors -------------------------------------------------------------------------------------------

void Engine::reportScriptError(const SceneScript* script, std::string_view where,
                               std::string_view what) const {
    // Builds a line such as: Enemy on "Boss" failed in update: reason. Without a script the line
    // starts with "engine".
    std::string line;
    if (script) {
        line = script->className() + " on \"" + (script->node_ ? script->node_->name() : std::string("?")) +
               "\"";
    } else {
        line = "engine";
    }
    line += " failed in ";
    line += where;
    line += ": ";
    line += what;
    Log::error(line);
}

// --- the frame ----------------------------------------------------------------------------------------

const std::filesystem::path& Engine::dataFolder() const {
    if (!dataFolder_)
        throw std::runtime_error("this engine has no data folder");
    return *dataFolder_;
}

void Engine::setApplicationPaused(bool paused) {
    // Only noted here; the next step tells the scripts. Of several changes between two frames the
    // last one counts, so a short pause and return arrives as a single call.
    impl_->pauseQueued = paused;
}

// Runs one frame. The order of the numbered parts is a contract for scripts: start comes before
// the first update, lateUpdate sees what updates, delayed calls and routines did, and queued
// destruction happens after drawing. Calling it from a hook is refused.
void Engine::step(float dt) {
    if (inFrame_)
        throw std::logic_error("Engine::step called from inside a frame");
    // Written as !(dt >= 0) so that NaN is caught along with negative values. The frame still
    // runs, with no time passing.
    if (!(dt >= 0.0f) || !std::isfinite(dt))
        dt = 0.0f;
    inFrame_ = true;
    deltaTime_ = dt;
    time_ += dt;
    ++frameCount_;
    Impl& w = *impl_;

    // 1. input edges
    input_.beginFrame();
    // Comes before the pointer is dispatched, so that the pointer meets the canvases as they are
    // laid out in this frame.
    layoutCanvases();
    // Device services in their order (adverts first: a pointer that lands on an advert is not the
    // game's), then the pointer.
    for (std::size_t i = 0; i < services_.frameServices.size(); ++i)
        services_.frameServices[i]->update(*this, dt);
    if (ui_)
        ui_->dispatchPointer(*this);
    if (w.pauseQueued) {
        // Copied and cleared before the hooks run, so a change that a hook asks for is kept for
        // the next frame.
        bool paused = *w.pauseQueued;
        w.pauseQueued.reset();
        for (std::size_t i = 0; i < w.scripts.size(); ++i) {
            SceneScript* s = w.scripts[i];
            if (s->dead_ || !s->awake_)
                continue;
            guarded(*this, s, "onApplicationPause", [&] { s->onApplicationPause(paused); });
        }
    }

    // 2. pending scene load
    if (scenes_.pending_) {
        // Cleared before the load, so a scene asked for while this one is applied is not lost. A
        // failed load is logged and the frame goes on.
        std::string name = *scenes_.pending_;
        scenes_.pending_.reset();
        try {
            scenes_.apply(name);
        } catch (const std::exception& e) {
            Log::error("scene \"" + name + "\" could not be loaded: " + e.what());
        }
    }

    // 3. start pass
    runStartPass();

    // 4. fixed steps
    fixedAccumulator_ += dt;
    // The accumulator carries the time not yet simulated. If the fixed step were 0.02 s, a frame
    // of 0.05 s would make two steps and leave 0.01 s for later frames. kMaxFixedSteps bounds the
    // work of one frame.
    int steps = 0;
    while (fixedAccumulator_ + kTimeSlack >= kFixedDeltaTime && steps < kMaxFixedSteps) {
        fixedAccumulator_ -= kFixedDeltaTime;
        ++steps;
        // Fixed hooks see the length of the fixed step; the frame's own dt is put back after each
        // round, so the update hooks see that one.
        deltaTime_ = kFixedDeltaTime;
        for (std::size_t i = 0; i < w.scripts.size(); ++i) {
            SceneScript* s = w.scripts[i];
            // A script destroyed earlier in the pass has live_ 0, so this one test also covers
            // dead scripts.
            if (!(s->live_ & detail::kFixedUpdate))
                continue;
            guarded(*this, s, "fixedUpdate", [&] { s->fixedUpdate(); });
        }
        w.contacts.clear();
        try {
            // The bodies move their nodes through the setters, which count as changes.
            detail::QuietReads quiet(drawChanges_);
            physics_->step(*this, kFixedDeltaTime, w.contacts);
        } catch (const std::exception& e) {
            Log::error(std::string("physics step failed: ") + e.what());
        }
        // Outside the try block, so contacts reported before a physics failure still reach the
        // scripts.
        dispatchContacts();
        deltaTime_ = dt;
    }
    // Reached when the step limit cut the loop short. The whole steps left over are dropped, so
    // one slow frame does not burden the next: with a step of 0.02 s, a rest of 0.13 s becomes
    // 0.01 s.
    if (fixedAccumulator_ >= kFixedDeltaTime)
        fixedAccumulator_ = std::fmod(fixedAccumulator_, kFixedDeltaTime);
    // The slack in the loop allows a step slightly early, which can leave a tiny negative rest.
    if (fixedAccumulator_ < 0)
        fixedAccumulator_ = 0;

    // 5. frame hooks
    for (std::size_t i = 0; i < w.scripts.size(); ++i) {
        SceneScript* s = w.scripts[i];
        if (!(s->live_ & detail::kUpdate))
            continue;
        guarded(*this, s, "update", [&] { s->update(); });
    }

    // 6. delayed calls, routines, answers of the workers
    runDelayedCalls();
    runRoutines();
    // Drained before lateUpdate and drawing, so what the answers change can show in this frame.
    frameQueue_->drain();

    // 7. late frame hooks
    for (std::size_t i = 0; i < w.scripts.size(); ++i) {
        SceneScript* s = w.scripts[i];
        if (!(s->live_ & detail::kLateUpdate))
            continue;
        guarded(*this, s, "lateUpdate", [&] { s->lateUpdate(); });
    }

    // 8. visibility
    updateVisibility();

    // 9. drawing
    audio_->update(*this, dt);
    // A failure to draw is caught here so that the frame still reaches the destruction and the
    // reset of inFrame_, without which the next step would be refused.
    try {
        renderer_->draw(*this);
    } catch (const std::exception& e) {
        Log::error(std::string("drawing failed: ") + e.what());
    }

    // 10. end-of-frame destruction
    runDestruction();
    // A second kind of scene request, applied after this frame's drawing and destruction, while
    // pending_ is applied near the start of a frame.
    if (scenes_.endOfFrame_) {
        std::string name = *scenes_.endOfFrame_;
        scenes_.endOfFrame_.reset();
        try {
            scenes_.apply(name);
        } catch (const std::exception& e) {
            Log::error("scene \"" + name + "\" could not be loaded: " + e.what());
        }
    }
    prefs_->saveLogged();
    inFrame_ = false;
}

// Calls start once for each script, at the first pass that finds it enabled, active and not queued
// for destruction. Dead scripts drop out; the others that are not ready wait, in their order, for
// a later pass.
void Engine::runStartPass() {
    Impl& w = *impl_;
    if (w.pendingStart.empty())
        return;
    std::vector<SceneScript*> batch;
    // Taking the list aside leaves pendingStart empty for scripts that the start hooks register.
    batch.swap(w.pendingStart);
    std::vector<SceneScript*> waiting;
    for (SceneScript* s : batch) {
        if (s->dead_ || s->started_)
            continue;
        if (!s->enabled_ || !s->node_->activeInHierarchy_ || s->destroyQueued_) {
            waiting.push_back(s);
            continue;
        }
        // Set before refreshLive and the hook, so the script counts as started even when its start
        // fails.
        s->started_ = true;
        drawChanges_.changed(); // its node may show from now on
        s->refreshLive();
        guarded(*this, s, "start", [&] { s->start(); });
    }
    // Scripts added during the pass wait for the next one, behind those still waiting.
    waiting.insert(waiting.end(), w.pendingStart.begin(), w.pendingStart.end());
    w.pendingStart.swap(waiting);
}

void Engine::dispatchContacts() {
    Impl& w = *impl_;
    std::vector<ContactEvent> contacts;
    contacts.swap(w.contacts);
    auto tell = [&](const Node& self, const Node& other, bool trigger) {
        // Looked up for each contact, because the hooks of an earlier one may have destroyed the
        // node.
        SceneNode* n = self.get();
        if (!n)
            return;
        for (std::size_t i = 0; i < n->scripts_.size(); ++i) {
            SceneScript* s = n->scripts_[i].get();
            if (s->dead_ || !s->awake_)
                continue;
            if (trigger)
                guarded(*this, s, "onTriggerEnter2D", [&] { s->onTriggerEnter2D(other); });
            else
                guarded(*this, s, "onCollisionEnter2D", [&] { s->onCollisionEnter2D(other); });
        }
    };
    for (const ContactEvent& c : contacts) {
        // Both sides are told, each with the other as its argument. The first side's hooks may
        // destroy the second, which then is skipped.
        tell(c.a, c.b, c.trigger);
        tell(c.b, c.a, c.trigger);
    }
}

// Runs on copies: the due calls are taken out of the list first, so the called methods may add or
// cancel calls freely while the loop goes on.
void Engine::runDelayedCalls() {
    Impl& w = *impl_;
    if (w.delayed.empty())
        return;
    // Calls due now, by due time then by the order they were asked for; calls asked for while
    // these run wait for the next frame.
    std::vector<Impl::DelayedCall> due;
    for (auto& c : w.delayed)
        if (c.due <= time_ + kTimeSlack)
            due.push_back(c);
    if (due.empty())
        return;
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    // Take them out (repeating calls go back with their next due time).
    std::erase_if(w.delayed, [&](const Impl::DelayedCall& c) { return c.due <= time_ + kTimeSlack; });
    for (auto& c : due) {
        if (c.script->dead_)
            continue;
        // A repeating call goes back before its method runs, so the method can end the repetition
        // with cancelInvoke.
        if (c.repeat >= 0) {
            Impl::DelayedCall next = c;
            // Counted from the due time, not from now, so the rhythm does not drift: a call due at
            // 1.0 with a repeat of 0.5, run in a frame at 1.02, is next due at 1.5. A repeat of 0
            // means once a frame.
            next.due = c.repeat > 0 ? c.due + c.repeat : time_ + kTimeSlack * 2;
            // Missed repeats are not made up for. If that frame came at 3.0, the next due time of
            // 1.5 would already be past, and it moves to just after 3.0, so a call runs at most
            // once a frame.
            if (next.due <= time_ + kTimeSlack)
                next.due = time_ + kTimeSlack * 2;
            next.seq = w.delayedSeq++;
            w.delayed.push_back(next);
        }
        SceneScript* s = c.script;
        guarded(*this, s, ("delayed call " + c.method).c_str(), [&] {
            if (!callMethod(*s, c.method, {}))
                throw ScriptRegistryError("class " + s->className() + " has no method \"" + c.method + "\"");
        });
    }
}

// Gives each waiting routine at most one step a frame. Finished entries are only marked during the
// walk and erased at the end, so the indexes stay valid while steps start or stop routines.
void Engine::runRoutines() {
    Impl& w = *impl_;
    if (w.routines.empty())
        return;
    w.runningRoutines = true;
    std::size_t n = w.routines.size(); // routines started by these steps begin next frame
    for (std::size_t i = 0; i < n; ++i) {
        if (w.routines[i].done)
            continue;
        SceneScript* s = w.routines[i].script;
        // An inactive node ends the routine for good rather than pausing it.
        if (s->dead_ || !s->node_->activeInHierarchy_) {
            w.routines[i].done = true;
            continue;
        }
        if (time_ + kTimeSlack < w.routines[i].resumeAt)
            continue;
        // The frames count only once the wait is over. A count of 0 or 1 runs in this pass; a
        // count of 3 runs in the third.
        if (--w.routines[i].framesLeft > 0)
            continue;
        RoutineControl ctl;
        ctl.dt_ = deltaTime_;
        bool done = true;
        RoutineStep step = w.routines[i].step; // the vector may grow while it runs
        guarded(*this, s, "routine", [&] { done = step(ctl); });
        // Fetched only after the step, since a routine started by it may have moved the entries.
        auto& r = w.routines[i];
        if (done) {
            r.done = true;
        } else {
            // A stop asked for during the step has already set r.done, which stays set here, so
            // the routine still ends below.
            r.framesLeft = ctl.frames_;
            // 0.0 never lies ahead of the clock, so without a wait only framesLeft decides when
            // the routine goes on.
            r.resumeAt = ctl.wait_ > 0 ? time_ + ctl.wait_ : 0.0;
        }
    }
    w.runningRoutines = false;
    std::erase_if(w.routines, [](const Impl::RoutineEntry& r) { return r.done; });
}

// Compares each sprite's bounds with the main camera's view and tells the node's scripts only when
// the answer changes. Without a camera every sprite counts as invisible.
void Engine::updateVisibility() {
    Camera* cam = mainCamera();
    Rect view = cam ? cam->worldView() : Rect{};
    // Only nodes that were given a sprite renderer; a hook may add more, so walk by index.
    const std::vector<SceneNode*>& spriteNodes = nodesGiven(SpriteRenderer::kTypeName);
    for (std::size_t i = 0; i < spriteNodes.size(); ++i) {
        SceneNode* n = spriteNodes[i];
        if (!n->life_->node || n->prototype_)
            continue;
        for (std::size_t ci = 0; ci < n->components_.size(); ++ci) {
            // A node may carry several sprite renderers; each keeps its own isVisible and reports
            // its own changes.
            auto* sr = dynamic_cast<SpriteRenderer*>(n->components_[ci].get());
            if (!sr)
                continue;
            bool visible = false;
            if (cam && sr->enabled && sr->sprite && n->activeInHierarchy_) {
                Bounds b = sr->bounds();
                Rect r{b.min().x, b.min().y, b.size().x, b.size().y};
                visible = r.overlaps(view);
            }
            if (visible == sr->isVisible)
                continue;
            // Stored before the hooks run, so they read the new state.
            sr->isVisible = visible;
            for (std::size_t k = 0; k < n->scripts_.size(); ++k) {
                SceneScript* s = n->scripts_[k].get();
                if (s->dead_ || !s->awake_)
                    continue;
                if (visible)
                    guarded(*this, s, "onBecameVisible", [&] { s->onBecameVisible(); });
                else
                    guarded(*this, s, "onBecameInvisible", [&] { s->onBecameInvisible(); });
            }
        }
    }
}

// Carries out the removals queued during the frame, scripts before nodes. The limit of 100 rounds
// keeps hooks that go on destroying from holding the frame forever; what is left then stays queued
// for the next one.
void Engine::runDestruction() {
    Impl& w = *impl_;
    // onDestroy hooks may destroy more: loop until nothing is queued.
    for (int round = 0; round < 100 && (!w.destroyQueue.empty() || !w.scriptRemoveQueue.empty()); ++round) {
        std::vector<SceneScript*> removed;
        // Swapped out, so that what the hooks queue goes into a later round instead of growing the
        // list being walked.
        removed.swap(w.scriptRemoveQueue);
        for (SceneScript* s : removed) {
            // Skips a script that was queued twice or has already died with its node.
            if (s->dead_)
                continue;
            if (s->enableNotified_) {
                s->enableNotified_ = false;
                guarded(*this, s, "onDisable", [&] { s->onDisable(); });
            }
            if (s->awake_)
                guarded(*this, s, "onDestroy", [&] { s->onDestroy(); });
            // Marked dead only after the hooks, which still run on a living script.
            s->dead_ = true;
            s->live_ = 0;
            w.needsCompaction = true;
            drawChanges_.changed();
        }
        std::vector<SceneNode*> queue;
        queue.swap(w.destroyQueue);
        for (SceneNode* n : queue)
            if (n->life_->node)
                destroyNow(*n);
        if (!removed.empty()) {
            // Free removed scripts after the lists no longer point at them.
            compact(w);
            for (SceneScript* s : removed) {
                SceneNode* n = s->node_;
                if (!n->life_->node)
                    continue; // freed with its node
                std::erase_if(n->scripts_,
                              [s](const std::unique_ptr<SceneScript>& p) { return p.get() == s; });
            }
        }
    }
    if (w.needsCompaction)
        compact(w);
}

// --- canvases and pointer -----------------------------------------------------------------------------

void Engine::layoutCanvases() {
    // Reads every canvas at every frame; what it changes counts through the setters.
    detail::QuietReads quiet(drawChanges_);
    if (ui_)
        ui_->layout(*this);
}

Node Engine::pointerTarget(glm::vec2 screen) const {
    // Without a UI no node can be under the pointer, so the answer is an empty handle.
    return ui_ ? ui_->pointerTarget(const_cast<Engine&>(*this), screen) : Node();
}

} // namespace engine
