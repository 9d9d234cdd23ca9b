/*
 * Bundles the running engine's settings store, device and text resources for the data code.
 */
#include "data/data_context.h"

#include "platform/core/engine.h"
#include "platform/core/resource_store.h"

namespace game::data {

DataContext DataContext::Current() {
    engine::Engine& e = engine::Engine::current();
    engine::ResourceStore* resources = &e.resources();
    // The context holds references and a raw pointer, so it must not outlive the engine.
    return DataContext{e.prefs(), e.device(),
                       [resources](const std::string& path) { return resources->loadText(path); }};
}

engine::Device* DataContext::CurrentDevice() {
    engine::Engine* e = engine::Engine::currentOrNull();
    return e ? &e->device() : nullptr;
}

} // namespace game::data
