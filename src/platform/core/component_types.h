#pragma once
// The component types that scene and template files name ("type": "SpriteRenderer"), each with the
// reader of its fields (the format is in docs/assets.md). The core adds its own types; each folder
// above it adds its own through its register function, which whoever composes the engine calls, so
// the core names no component of the UI, physics or rendering.
#include "platform/core/assets.h"
#include "platform/core/method_arg.h"
#include "platform/core/scene_node.h"
#include "platform/core/script_registry.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One component object of a file, read into its node.
class ComponentReader {
public:
    ComponentReader(SceneNode& node, const Json& json, FieldContext& context)
        : node_(node), json_(json), context_(context) {}

    SceneNode& node() const { return node_; }
    FieldContext& context() const { return context_; }
    // The value under `key`, or null when the file leaves it out.
    const Json* value(const char* key) const;
    bool has(const char* key) const { return value(key) != nullptr; }
    // Reads the value under `key` into `out` (the field codecs of script_registry.h); a value left
    // out leaves `out` as it is.
    template <class T> void read(const char* key, T& out) const {
        if (const Json* v = value(key))
            readFieldValue(*v, context_, out);
    }
    // "material": the component's own copy of the named material.
    void material(std::shared_ptr<Material>& out) const;
    // A list of bound calls ({"method", "script", "target", "argument"}); a call without a target
    // calls this node.
    void calls(const char* key, std::vector<MethodCall>& out) const;
    // A node reference under `key`, assigned once the whole tree exists.
    void reference(const char* key, std::function<void(Node)> assign) const;

    // The node's component of type T, added when it has none (a type a file may name twice).
    template <class T> T& obtain() const {
        if (T* existing = node_.get<T>())
            return *existing;
        return node_.add<T>();
    }

private:
    SceneNode& node_;
    const Json& json_;
    FieldContext& context_;
};

using ComponentRead = void (*)(const ComponentReader&);
// Checks a component once its whole file is built, where its node's place in the world is known;
// throws AssetFormatError for a value that cannot be used.
using ComponentCheck = void (*)(const Component&);

class ComponentTypes {
public:
    // Adds the reader of a type name (a second one for the same name replaces the first).
    void add(std::string typeName, ComponentRead read) { readers_[std::move(typeName)] = read; }
    // The reader of a type name, or null for a type no folder added.
    ComponentRead find(std::string_view typeName) const {
        auto it = readers_.find(typeName);
        return it == readers_.end() ? nullptr : it->second;
    }

    // Adds the check of a type name (a second one for the same name replaces the first).
    void addCheck(std::string typeName, ComponentCheck check) { checks_[std::move(typeName)] = check; }
    // The check of a type name, or null when it has none.
    ComponentCheck findCheck(std::string_view typeName) const {
        auto it = checks_.find(typeName);
        return it == checks_.end() ? nullptr : it->second;
    }

private:
    std::map<std::string, ComponentRead, std::less<>> readers_;
    std::map<std::string, ComponentCheck, std::less<>> checks_;
};

// The core's own types: Camera, AudioSource, SpriteRenderer. Every engine has them.
void registerCoreComponents(ComponentTypes& types);

} // namespace engine
