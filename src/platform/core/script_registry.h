#pragma once
// The registry of script classes: each class registers once, with its name, the public fields scene
// files may set, and the methods callable by name. Each folder of the game registers its classes in one
// function, called where an engine is built for the game:
//
//   void registerBattleScripts(engine::ScriptRegistry& registry) {
//       registry.add<bMain>("bMain", [](auto& c) {
//           c.template base<Base>();                 // fields and methods registered for Base
//           c.field("NScene", &bMain::NScene);       // pointer to a member of a base class works too
//           c.method("NextScene", &bMain::NextScene);
//       });
//   }
//
// Field types: bool, int, std::int64_t, float, double, std::string, glm::vec2, glm::vec3, Color,
// Node, SpritePtr, AudioClipPtr, FontPtr, MaterialPtr, TexturePtr, NodeTemplatePtr, enums (written
// as their number) and std::vector of any of these. Methods take zero or one argument
// (bool, int, float, std::string, Node; by value or const reference); a result is ignored.
#include "platform/core/assets.h"
#include "platform/core/method_arg.h"
#include "platform/core/node_template.h"
#include "platform/core/scene_node.h"
#include "platform/core/scene_script.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class SceneScript;
class ResourceStore;
struct PointerEvent;
using Json = nlohmann::json;

// Given to field readers while a scene or template is built.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    // Resolves a node reference (a path of child names from the file's root, or a scene-wide
    // name) once the whole tree exists; `assign` receives the node, or null when none matches.
    virtual void resolveNode(const Json& ref, std::function<void(Node)> assign) = 0;
    virtual ResourceStore& resources() = 0;
    // A value that could not be used (wrong JSON type, missing asset); logged as a warning.
    virtual void warn(const std::string& message) = 0;
};

// Maps nodes of a template prototype (or of a cloned tree) to their copies.
class NodeRemap {
public:
    virtual ~NodeRemap() = default;
    virtual Node map(const Node& original) const = 0;
};

// --- field value codecs (defined for the listed types in script_registry.cpp) ---
void readFieldValue(const Json& j, FieldContext& ctx, bool& out);
void readFieldValue(const Json& j, FieldContext& ctx, int& out);
void readFieldValue(const Json& j, FieldContext& ctx, std::int64_t& out);
void readFieldValue(const Json& j, FieldContext& ctx, float& out);
void readFieldValue(const Json& j, FieldContext& ctx, double& out);
void readFieldValue(const Json& j, FieldContext& ctx, std::string& out);
void readFieldValue(const Json& j, FieldContext& ctx, glm::vec2& out);
void readFieldValue(const Json& j, FieldContext& ctx, glm::vec3& out);
void readFieldValue(const Json& j, FieldContext& ctx, Color& out);
void readFieldValue(const Json& j, FieldContext& ctx, Node& out);
void readFieldValue(const Json& j, FieldContext& ctx, SpritePtr& out);
void readFieldValue(const Json& j, FieldContext& ctx, AudioClipPtr& out);
void readFieldValue(const Json& j, FieldContext& ctx, FontPtr& out);
void readFieldValue(const Json& j, FieldContext& ctx, MaterialPtr& out);
void readFieldValue(const Json& j, FieldContext& ctx, TexturePtr& out);
void readFieldValue(const Json& j, FieldContext& ctx, NodeTemplatePtr& out);
// A JSON number as a float; one beyond the float range is +-infinity, which the checks of the
// components that need finite values refuse.
float jsonFloat(const Json& j);
float narrowToFloat(double d);
// Helpers for vectors and enums.
bool jsonIsArray(const Json& j);
std::size_t jsonSize(const Json& j);
const Json& jsonAt(const Json& j, std::size_t i);

template <class E>
requires std::is_enum_v<E>
void readFieldValue(const Json& j, FieldContext& ctx, E& out) {
    std::int64_t v = static_cast<std::int64_t>(out);
    readFieldValue(j, ctx, v);
    out = static_cast<E>(v);
}

template <class V> void readFieldValue(const Json& j, FieldContext& ctx, std::vector<V>& out) {
    if (!jsonIsArray(j)) {
        ctx.warn("expected a list");
        return;
    }
    out.clear();
    out.resize(jsonSize(j));
    for (std::size_t i = 0; i < out.size(); ++i) {
        if constexpr (std::is_same_v<V, bool>) {
            bool b = false;
            readFieldValue(jsonAt(j, i), ctx, b);
            out[i] = b;
        } else if constexpr (std::is_same_v<V, Node>) {
            // Node references resolve later: write into the list by index (the list is not resized
            // again before resolution, so the slot stays valid).
            Node* slot = &out[i];
            ctx.resolveNode(jsonAt(j, i), [slot](Node n) { *slot = std::move(n); });
        } else {
            readFieldValue(jsonAt(j, i), ctx, out[i]);
        }
    }
}

template <class F> void copyFieldValue(F& dst, const F& src, const NodeRemap&) {
    dst = src;
}
inline void copyFieldValue(Node& dst, const Node& src, const NodeRemap& remap) {
    dst = remap.map(src);
}
inline void copyFieldValue(std::vector<Node>& dst, const std::vector<Node>& src, const NodeRemap& remap) {
    dst.clear();
    for (const Node& n : src)
        dst.push_back(remap.map(n));
}

// --- method argument conversion ---
void convertMethodArg(const MethodArg& a, bool& out);
void convertMethodArg(const MethodArg& a, int& out);
void convertMethodArg(const MethodArg& a, float& out);
void convertMethodArg(const MethodArg& a, std::string& out);
void convertMethodArg(const MethodArg& a, Node& out);

struct FieldInfo {
    std::string name;
    std::function<void(SceneScript&, const Json&, FieldContext&)> read;
    std::function<void(SceneScript&, const SceneScript&, const NodeRemap&)> copy; // may be empty
};

struct MethodInfo {
    std::string name;
    int arity = 0;
    std::function<void(SceneScript&, const MethodArg&)> call;
};

class ScriptClassInfo {
public:
    const std::string& name() const { return name_; }
    std::type_index type() const { return type_; }
    bool isAbstract() const { return !create_; }
    std::unique_ptr<SceneScript> create() const; // throws ScriptRegistryError for abstract classes

    // Own entries first, then those of the registered bases (nearest first).
    const FieldInfo* field(std::string_view name) const;
    const MethodInfo* method(std::string_view name) const;
    // Every field, bases first, each name once (a class's own entry hides its base's).
    std::vector<const FieldInfo*> allFields() const;
    // Which pointer hooks the class defines itself (see detail::pointerHookMask).
    std::uint32_t pointerHooks() const { return pointerHooks_; }
    // Which frame hooks the class defines itself (see detail::frameHookMask).
    std::uint8_t frameHooks() const { return frameHooks_; }

private:
    template <class> friend class ScriptClassBuilder;
    friend class ScriptRegistry;
    ScriptClassInfo(std::string name, std::type_index type) : name_(std::move(name)), type_(type) {}
    std::vector<const ScriptClassInfo*> bases() const;

    std::string name_;
    std::type_index type_;
    std::function<std::unique_ptr<SceneScript>()> create_;
    std::vector<FieldInfo> fields_;
    std::map<std::string, MethodInfo, std::less<>> methods_;
    std::vector<std::type_index> baseTypes_;
    std::uint32_t pointerHooks_ = ~0u;
    std::uint8_t frameHooks_ = 0x7;
};

template <class T> class ScriptClassBuilder;

class ScriptRegistry {
public:
    static ScriptRegistry& instance();

    // Registers T as `name` with the fields, methods and bases `describe` gives it. The same class under
    // the same name again changes nothing, so a program may register its classes for every engine it
    // builds.
    template <class T>
    void add(std::string name, const std::function<void(ScriptClassBuilder<T>&)>& describe = {});
    // Gives a class registered before more fields and methods: a folder standing on the class's own
    // folder names what it defines there. An entry named again replaces the earlier one, so extending
    // twice the same way changes nothing. Throws ScriptRegistryError when T is not registered.
    template <class T> void extend(const std::function<void(ScriptClassBuilder<T>&)>& describe);

    const ScriptClassInfo* find(std::string_view name) const;
    const ScriptClassInfo* find(std::type_index type) const;
    const ScriptClassInfo& require(std::string_view name) const; // throws ScriptRegistryError
    std::vector<const ScriptClassInfo*> classes() const;

    // The first registration of a name wins; a second one is remembered as a duplicate and reported
    // (add<T> leaves out its own class registered again).
    void add(std::unique_ptr<ScriptClassInfo> info);
    const std::vector<std::string>& duplicates() const { return duplicates_; }

private:
    ScriptClassInfo& mutableInfo(std::type_index type); // throws ScriptRegistryError when not registered

    std::map<std::string, std::unique_ptr<ScriptClassInfo>, std::less<>> byName_;
    std::unordered_map<std::type_index, const ScriptClassInfo*> byType_;
    std::vector<std::string> duplicates_;
};

template <class T> class ScriptClassBuilder {
public:
    explicit ScriptClassBuilder(ScriptClassInfo& info) : info_(info) {}

    // Fields and methods of a registered base class of T (resolved when first looked up, so the
    // order of registrations does not matter).
    template <class B>
    requires std::is_base_of_v<B, T> ScriptClassBuilder& base() {
        info_.baseTypes_.emplace_back(typeid(B));
        return *this;
    }

    // The same without a template argument list, handy inside a generic lambda.
    ScriptClassBuilder& base(std::type_index baseType) {
        info_.baseTypes_.push_back(baseType);
        return *this;
    }

    template <class C, class F>
    requires(std::is_base_of_v<C, T> && !std::is_function_v<F>) ScriptClassBuilder& field(std::string name,
                                                                                          F C::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.read = [member](SceneScript& s, const Json& j, FieldContext& ctx) {
            readFieldValue(j, ctx, static_cast<T&>(s).*member);
        };
        f.copy = [member](SceneScript& dst, const SceneScript& src, const NodeRemap& remap) {
            copyFieldValue(static_cast<T&>(dst).*member, static_cast<const T&>(src).*member, remap);
        };
        addField(std::move(f));
        return *this;
    }

    // A field with its own reader (and optional copier), for values no codec covers.
    ScriptClassBuilder& field(std::string name, std::function<void(T&, const Json&, FieldContext&)> read,
                              std::function<void(T&, const T&, const NodeRemap&)> copy = {}) {
        FieldInfo f;
        f.name = std::move(name);
        f.read = [read](SceneScript& s, const Json& j, FieldContext& ctx) {
            read(static_cast<T&>(s), j, ctx);
        };
        if (copy)
            f.copy = [copy](SceneScript& d, const SceneScript& s, const NodeRemap& r) {
                copy(static_cast<T&>(d), static_cast<const T&>(s), r);
            };
        addField(std::move(f));
        return *this;
    }

    template <class C, class R>
    requires std::is_base_of_v<C, T> ScriptClassBuilder& method(std::string name, R (C::*fn)()) {
        addMethod(std::move(name), 0, [fn](SceneScript& s, const MethodArg&) { (static_cast<T&>(s).*fn)(); });
        return *this;
    }

    template <class C, class R>
    requires std::is_base_of_v<C, T> ScriptClassBuilder& method(std::string name, R (C::*fn)() const) {
        addMethod(std::move(name), 0, [fn](SceneScript& s, const MethodArg&) { (static_cast<T&>(s).*fn)(); });
        return *this;
    }

    template <class C, class R, class A>
    requires std::is_base_of_v<C, T> ScriptClassBuilder& method(std::string name, R (C::*fn)(A)) {
        addMethod(std::move(name), 1, [fn](SceneScript& s, const MethodArg& a) {
            std::remove_cvref_t<A> value{};
            convertMethodArg(a, value);
            (static_cast<T&>(s).*fn)(value);
        });
        return *this;
    }

    // A method given as a callable taking the script (and the raw argument).
    ScriptClassBuilder& method(std::string name, std::function<void(T&, const MethodArg&)> fn) {
        addMethod(std::move(name), 1,
                  [fn](SceneScript& s, const MethodArg& a) { fn(static_cast<T&>(s), a); });
        return *this;
    }

private:
    void addField(FieldInfo f) {
        for (FieldInfo& known : info_.fields_)
            if (known.name == f.name) {
                known = std::move(f);
                return;
            }
        info_.fields_.push_back(std::move(f));
    }
    void addMethod(std::string name, int arity, std::function<void(SceneScript&, const MethodArg&)> call) {
        MethodInfo m{name, arity, std::move(call)};
        info_.methods_.insert_or_assign(std::move(name), std::move(m));
    }
    ScriptClassInfo& info_;
};

namespace detail {
// Bit i is set when T, or a class between it and SceneScript, defines pointer hook i itself, in the
// order down, up, click, begin drag, drag, end drag, drop. Pointer events bubble up the tree past
// scripts that define none of them, as the UI expects.
template <class T> std::uint32_t pointerHookMask() {
    using Hook = void (SceneScript::*)(const PointerEvent&);
    std::uint32_t m = 0;
    if (!std::is_same_v<decltype(&T::onPointerDown), Hook>)
        m |= 1u << 0;
    if (!std::is_same_v<decltype(&T::onPointerUp), Hook>)
        m |= 1u << 1;
    if (!std::is_same_v<decltype(&T::onPointerClick), Hook>)
        m |= 1u << 2;
    if (!std::is_same_v<decltype(&T::onBeginDrag), Hook>)
        m |= 1u << 3;
    if (!std::is_same_v<decltype(&T::onDrag), Hook>)
        m |= 1u << 4;
    if (!std::is_same_v<decltype(&T::onEndDrag), Hook>)
        m |= 1u << 5;
    if (!std::is_same_v<decltype(&T::onDrop), Hook>)
        m |= 1u << 6;
    return m;
}
} // namespace detail

template <class T>
void ScriptRegistry::add(std::string name, const std::function<void(ScriptClassBuilder<T>&)>& describe) {
    if (const ScriptClassInfo* known = find(name); known && known->type() == std::type_index(typeid(T)))
        return;
    auto info = std::unique_ptr<ScriptClassInfo>(new ScriptClassInfo(std::move(name), typeid(T)));
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info->create_ = [] { return std::unique_ptr<SceneScript>(new T()); };
    info->pointerHooks_ = detail::pointerHookMask<T>();
    info->frameHooks_ = detail::frameHookMask<T>();
    ScriptClassBuilder<T> builder(*info);
    if (describe)
        describe(builder);
    add(std::move(info));
}

template <class T> void ScriptRegistry::extend(const std::function<void(ScriptClassBuilder<T>&)>& describe) {
    ScriptClassBuilder<T> builder(mutableInfo(typeid(T)));
    if (describe)
        describe(builder);
}

} // namespace engine
