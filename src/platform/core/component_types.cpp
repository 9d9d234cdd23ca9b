/*
 * Reads the JSON objects of components into live components and registers how the core types do
 * it. A registered reader gets or adds its component on the node, then copies fields by key; a key
 * the file leaves out keeps the component's default. Node references can't be looked up while the
 * tree is still being built, so they are handed to the context with a callback that fills in the
 * field later.
 */
#include "platform/core/component_types.h"

#include "platform/core/audio_source.h"
#include "platform/core/camera.h"
#include "platform/core/errors.h"
#include "platform/core/sprite_renderer.h"

#include <nlohmann/json.hpp>

namespace engine {

const Json* ComponentReader::value(const char* key) const {
    auto it = json_.find(key);
    return it == json_.end() ? nullptr : &*it;
}

void ComponentReader::material(std::shared_ptr<Material>& out) const {
    const Json* v = value("material");
    if (!v)
        return;
    // Read into a local first, so a value that yields no material leaves `out` as it was. The copy
    // keeps a later change to this component's material from reaching others that use the same
    // one.
    MaterialPtr m;
    readFieldValue(*v, context_, m);
    if (m)
        out = std::make_shared<Material>(*m);
}

void ComponentReader::calls(const char* key, std::vector<MethodCall>& out) const {
    const Json* list = value(key);
    if (!list)
        return;
    if (!list->is_array())
        throw AssetFormatError(std::string("\"") + key + "\" must be a list");
    // Sized once, before the loop: the callbacks below keep pointers to these elements, so the
    // list must not be resized until they have run.
    out.resize(list->size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto& c = (*list)[i];
        MethodCall& call = out[i];
        call.scriptClass = c.value("script", std::string());
        call.method = c.value("method", std::string());
        if (call.method.empty())
            throw AssetFormatError(std::string("a call in \"") + key + "\" needs a method");
        MethodCall* slot = &call;
        // Without a target the call is bound at once to the node being read; no callback is
        // needed, since that node exists.
        if (c.contains("target"))
            context_.resolveNode(c["target"], [slot](Node t) { slot->target = std::move(t); });
        else
            slot->target = node_.handle();
        if (c.contains("argument")) {
            const auto& a = c["argument"];
            // The integer test must come before the general number test, which also accepts
            // integers: 3 is stored as an int, 3.0 as a float. A value of another kind, such as
            // null or a list, leaves the argument at its default.
            if (a.is_boolean())
                call.argument = a.get<bool>();
            else if (a.is_number_integer())
                call.argument = a.get<int>();
            else if (a.is_number())
                call.argument = a.get<float>();
            else if (a.is_string())
                call.argument = a.get<std::string>();
            else if (a.is_object() && a.contains("node"))
                context_.resolveNode(a["node"], [slot](Node t) { slot->argument = std::move(t); });
        }
    }
}

void ComponentReader::reference(const char* key, std::function<void(Node)> assign) const {
    if (const Json* v = value(key))
        context_.resolveNode(*v, std::move(assign));
}

void registerCoreComponents(ComponentTypes& types) {
    types.add(Camera::kTypeName, [](const ComponentReader& r) {
        auto& c = r.obtain<Camera>();
        r.read("orthographicSize", c.orthographicSize);
        r.read("backgroundColor", c.backgroundColor);
        r.read("depth", c.depth);
        r.read("enabled", c.enabled);
        // Set only when the file gives it; otherwise Camera::aspect() follows the screen.
        if (const Json* a = r.value("aspect"))
            c.aspectOverride = a->get<float>();
    });
    types.add(SpriteRenderer::kTypeName, [](const ComponentReader& r) {
        auto& s = r.obtain<SpriteRenderer>();
        r.read("sprite", s.sprite);
        r.read("color", s.color);
        r.material(s.material);
        // Both keys fill the same field; when a file has both, the second read wins.
        r.read("sortingLayer", s.sortingLayerName);
        r.read("sortingLayerName", s.sortingLayerName);
        r.read("sortingOrder", s.sortingOrder);
        r.read("flipX", s.flipX);
        r.read("flipY", s.flipY);
        r.read("enabled", s.enabled);
    });
    types.add(AudioSource::kTypeName, [](const ComponentReader& r) {
        // Adds without looking for an existing source, where the two readers above reuse the one
        // they find.
        auto& a = r.node().add<AudioSource>();
        r.read("clip", a.clip);
        r.read("volume", a.volume);
        r.read("pitch", a.pitch);
        r.read("loop", a.loop);
        r.read("playOnAwake", a.playOnAwake);
        r.read("mute", a.mute);
        r.read("enabled", a.enabled);
    });
}

} // namespace engine
