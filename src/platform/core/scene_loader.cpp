/*
 * Finds scenes by name, decides when a load happens and swaps the active scene. Requests made
 * during a frame are only noted down, and apply() does the actual change: parse the file, unload
 * the old scene, tell the handlers, build the new one. prepare() can start the parsing early on a
 * worker, sharing the result through a small locked record that apply() picks up if it is ready.
 */
#include "platform/core/scene_loader.h"

#include "platform/core/engine_internal.h"
#include "platform/core/log.h"
#include "platform/core/scene_builder.h"

#include <fstream>
#include <mutex>

namespace engine {

namespace {
std::string sceneFile(const std::string& name) {
    return "scenes/" + name + ".scene.json";
}

bool validName(std::string_view name) {
    // Scene names are plain file names: no folders, nothing that climbs out of scenes/.
    if (name.empty() || name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos)
        return false;
    return name != "." && name != "..";
}
} // namespace

bool SceneLoader::exists(std::string_view name) const {
    return validName(name) && engine_.resources().findFile(sceneFile(std::string(name))).has_value();
}

void SceneLoader::load(const std::string& name) {
    if (!exists(name))
        throw SceneLoadError("no scene is named \"" + name + "\"");
    // Only the name is kept, so a second call in the same frame replaces the first.
    if (engine_.inFrame()) {
        endOfFrame_ = name;
        return;
    }
    apply(name);
}

void SceneLoader::loadAsync(const std::string& name) {
    if (!exists(name))
        throw SceneLoadError("no scene is named \"" + name + "\"");
    pending_ = name;
}

// Shared by the loader and a worker. The mutex guards `done` and `json`; `file` is const, so both
// sides read it without the lock.
struct SceneLoader::Read {
    explicit Read(std::filesystem::path f) : file(std::move(f)) {}
    const std::filesystem::path file;
    std::mutex mutex;
    bool done = false;
    std::optional<Json> json; // none: it could not be read (apply() reads it again, to say why)
};

void SceneLoader::prepare(const std::string& name) {
    if (!exists(name))
        return;
    read_ = std::make_shared<Read>(*engine_.resources().findFile(sceneFile(name)));
    // Needs read_ to be set already, since preparedPictures() takes its file from there.
    engine_.renderer().prepare(preparedPictures());
    // The worker holds its own shared pointer, so the record outlives a later prepare() or apply()
    // that drops read_.
    engine_.workers().run([read = read_] {
        std::optional<Json> json;
        try {
            std::ifstream in(read->file);
            json = Json::parse(in);
        } catch (const std::exception&) {
        }
        // Locked only for the hand-over. Parsing happens before it, so apply() never waits for the
        // disk here.
        std::lock_guard lock(read->mutex);
        read->json = std::move(json);
        read->done = true;
    });
}

std::function<std::vector<std::filesystem::path>()> SceneLoader::preparedPictures() const {
    if (!read_)
        return nullptr;
    // File and roots are captured by value, so the function needs neither the loader nor the store
    // when it runs on another thread.
    return [file = read_->file, roots = engine_.resources().roots()] {
        return ResourceStore::picturesNamedBy(file, roots);
    };
}

SceneLoader::SubscriptionId SceneLoader::onUnloaded(UnloadedHandler handler) {
    SubscriptionId id = nextId_++;
    handlers_.emplace_back(id, std::move(handler));
    return id;
}

void SceneLoader::unsubscribe(SubscriptionId id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

void SceneLoader::fireUnloaded(const std::string& name) {
    // Handlers may subscribe more handlers: walk a copy.
    auto handlers = handlers_;
    for (auto& [id, h] : handlers) {
        // A handler that throws a standard exception is logged, and the remaining handlers and the
        // load go on.
        try {
            h(name);
        } catch (const std::exception& e) {
            Log::error("a scene-unloaded handler failed: " + std::string(e.what()));
        }
    }
}

void SceneLoader::apply(const std::string& name) {
    auto file = engine_.resources().findFile(sceneFile(name));
    if (!file)
        throw SceneLoadError("no scene is named \"" + name + "\"");
    // Read and parse before anything is torn down, so a broken file keeps the current scene.
    Json j;
    bool ready = false;
    // Moving read_ out clears it in any case, so a prepared file serves one load at most. A record
    // for another scene, or one not finished, is ignored and the file is read below.
    if (std::shared_ptr<Read> read = std::move(read_); read && read->file == *file) {
        std::lock_guard lock(read->mutex);
        if (read->done && read->json) {
            j = std::move(*read->json);
            ready = true;
        }
    }
    if (!ready) {
        try {
            std::ifstream in(*file);
            j = Json::parse(in);
        } catch (const std::exception& e) {
            throw SceneLoadError("scene \"" + name + "\" cannot be read: " + e.what());
        }
    }
    // Copied because active_ is overwritten below. Nodes present without a named scene also count
    // as a scene, and handlers then get an empty name.
    std::string old = active_;
    bool hadScene = !old.empty() || !engine_.sceneRoots().empty();
    engine_.unloadActiveScene();
    if (hadScene)
        fireUnloaded(old);
    // Set before building, as scripts awakened by buildScene() may ask for the active scene's
    // name.
    active_ = name;
    engine_.activeContainer().name = name;
    try {
        SceneBuilder::buildScene(engine_, j, name);
    } catch (...) {
        // Leave no half-built scene behind.
        engine_.unloadActiveScene();
        throw;
    }
    engine_.layoutCanvases();
}

} // namespace engine
