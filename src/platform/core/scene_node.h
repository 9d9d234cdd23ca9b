#pragma once
// The node tree. A SceneNode is owned by the engine's world; everything else holds it through a
// Node handle, which reads as null once the node is destroyed (destruction is queued to the end of
// the frame, so a node stays usable for the rest of the frame in which destroy() was called).
#include "platform/core/component.h"
#include "platform/core/errors.h"
#include "platform/core/math_types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Engine;
class SceneNode;
class SceneScript;
struct SceneContainer;

namespace detail {
// How many times the world may have changed in a way that alters what is drawn, so that a renderer
// can skip the walk over every node while nothing did. Setters of nodes count a change when they
// change something; reaching a component for writing (get, require, getAll, components) counts one
// too, because components are plain data written through the pointer. The engine's own passes that
// only read (drawing, canvas layout, the physics sync) hold it quiet and count what they change.
struct DrawChanges {
    std::uint64_t revision = 0;
    int quiet = 0;
    void changed() { ++revision; }
    void mayWrite() {
        if (quiet == 0)
            ++revision;
    }
};

// Holds the counting of component access off for a pass of the engine that only reads components.
class QuietReads {
public:
    explicit QuietReads(DrawChanges& c) : c_(c) { ++c_.quiet; }
    ~QuietReads() { --c_.quiet; }
    QuietReads(const QuietReads&) = delete;
    QuietReads& operator=(const QuietReads&) = delete;

private:
    DrawChanges& c_;
};

// Shared by every handle of one node; cleared when the node goes away.
struct NodeLife {
    SceneNode* node = nullptr;
    std::string lastName; // kept for the error message of a handle used after destruction
};
} // namespace detail

class Node {
public:
    Node() = default;
    Node(std::nullptr_t) {}

    // False for a null handle and once the node has been destroyed.
    explicit operator bool() const { return life_ && life_->node != nullptr; }
    bool alive() const { return static_cast<bool>(*this); }

    // Throw MissingNodeError on a null or destroyed handle.
    SceneNode* operator->() const { return &checked(); }
    SceneNode& operator*() const { return checked(); }
    SceneNode& checked() const;

    // The node or nullptr; never throws.
    SceneNode* get() const { return life_ ? life_->node : nullptr; }

    // Identity: two handles are equal when they were made for the same node (a destroyed node keeps
    // its identity, so maps keyed by nodes keep working). All null handles are equal.
    friend bool operator==(const Node& a, const Node& b) { return a.life_ == b.life_; }
    friend bool operator==(const Node& a, std::nullptr_t) { return !a; }

    // Ordering by identity, so std::map<Node, ...> works too.
    friend bool operator<(const Node& a, const Node& b) { return a.life_.get() < b.life_.get(); }
    std::size_t hash() const { return std::hash<const void*>()(life_.get()); }

private:
    friend class SceneNode;
    explicit Node(std::shared_ptr<detail::NodeLife> life) : life_(std::move(life)) {}
    std::shared_ptr<detail::NodeLife> life_;
};

class SceneNode {
public:
    ~SceneNode();
    SceneNode(const SceneNode&) = delete;
    SceneNode& operator=(const SceneNode&) = delete;

    Node handle() const { return Node(life_); }
    Engine& engine() const { return *engine_; }

    // --- identity ---
    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    // --- activity; enable/disable hooks of scripts fire on changes of activeInHierarchy ---
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // --- hierarchy ---
    Node parent() const;
    // worldPositionStays keeps the world position, rotation and scale; otherwise the local values stay.
    void setParent(Node parent, bool worldPositionStays = true);
    const std::vector<Node>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Node child(int index) const;                 // throws MissingNodeError when out of range
    Node findChild(std::string_view name) const; // direct child by name (active or not), or null
    // Descendant by a path of child names separated by '/', e.g. "Panel/Button/Text", or null.
    Node findPath(std::string_view path) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling();
    void setAsFirstSibling();
    Node root() const;
    bool isChildOf(const SceneNode& ancestor) const; // true for the node itself too

    // --- placement (position in world units, rotation as a quaternion, scale) ---
    glm::vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(glm::vec3 p);
    glm::quat localRotation() const { return localRotation_; }
    void setLocalRotation(glm::quat q);
    glm::vec3 localScale() const { return localScale_; }
    void setLocalScale(glm::vec3 s);
    glm::vec3 localEulerAngles() const; // degrees, each in [0, 360)
    void setLocalEulerAngles(glm::vec3 degrees);

    glm::vec3 position() const;
    void setPosition(glm::vec3 p);
    glm::quat rotation() const;
    void setRotation(glm::quat q);
    glm::vec3 eulerAngles() const; // degrees, each in [0, 360)
    void setEulerAngles(glm::vec3 degrees);
    glm::vec3 lossyScale() const;

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 transformPoint(glm::vec3 local) const;
    glm::vec3 inverseTransformPoint(glm::vec3 world) const;
    glm::vec3 transformDirection(glm::vec3 local) const;
    void translate(glm::vec3 delta) { setLocalPosition(localPosition_ + delta); } // in parent space
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

    // --- components ---
    template <class T> T* get() const;
    // The same for reading only: not counted as a change (see detail::DrawChanges).
    template <class T> const T* peek() const;
    template <class T> T& require() const;
    template <class T> T& add();
    template <class T> std::vector<T*> getAll() const;
    template <class T> T* getInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> getAllInChildren(bool includeInactive = false) const;
    Component& addComponent(std::unique_ptr<Component> c);
    void removeComponent(const Component* c); // takes effect at once
    const std::vector<std::unique_ptr<Component>>& components() const {
        changes_->mayWrite();
        return components_;
    }

    // --- scripts ---
    // A script added at run time starts at the next start pass, so fields set right after adding it
    // are in place when its start hook runs. Its enable hook runs at once (when the node is active).
    template <class T> T& addScript();
    SceneScript& addScript(std::string_view className); // throws ScriptRegistryError for an unknown class
    template <class T> T* script() const;               // first script dynamic_cast-able to T, or nullptr
    template <class T> T& requireScript() const;
    template <class T> std::vector<T*> scriptsOf() const;
    std::vector<SceneScript*> scripts() const;
    SceneScript* scriptByClass(std::string_view className) const;
    void removeScript(SceneScript* s); // queued to the end of the frame like node destruction
    // An enabled script of this node still waits for its start (it gets it at the next start pass).
    bool awaitingStart() const;

    // --- lifetime ---
    void dontDestroyOnLoad(); // moves this node's root to the persistent root
    void destroy();           // queued: takes effect at the end of the frame
    bool destroyQueued() const { return destroyQueued_; }
    bool isTemplatePrototype() const { return prototype_; }
    std::uint64_t creationIndex() const { return creationIndex_; }
    // "" for survivors, the scene name for nodes of a loaded scene, the path for template prototypes.
    const std::string& containerName() const;

private:
    friend class Engine;
    friend class SceneBuilder;
    SceneNode(Engine& engine, std::string name);

    // awaken = false leaves the enable hook to the caller (scene building sets fields first).
    SceneScript& attachScript(std::unique_ptr<SceneScript> s, std::string_view className, bool awaken = true);
    void markTransformDirty();
    void changed() const { changes_->changed(); }
    void refreshActiveInHierarchy(bool notify);
    [[noreturn]] void throwMissingComponent(const char* typeName) const;
    static std::string scriptClassName(const std::type_info& t);

    Engine* engine_;
    detail::DrawChanges* changes_; // the engine's
    std::shared_ptr<detail::NodeLife> life_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyQueued_ = false;
    bool prototype_ = false;
    std::uint64_t creationIndex_ = 0;

    SceneNode* parent_ = nullptr;
    SceneContainer* container_ = nullptr; // set on roots only
    std::vector<Node> children_;

    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    mutable bool worldDirty_ = true;
    mutable glm::mat4 localToWorld_{1.0f};

    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<SceneScript>> scripts_;
};

// ---------------------------------------------------------------------------------------------

template <class T> T* SceneNode::get() const {
    static_assert(std::is_base_of_v<Component, T>);
    changes_->mayWrite();
    for (const auto& c : components_)
        if (auto* p = dynamic_cast<T*>(c.get()))
            return p;
    return nullptr;
}

template <class T> const T* SceneNode::peek() const {
    static_assert(std::is_base_of_v<Component, T>);
    for (const auto& c : components_)
        if (auto* p = dynamic_cast<const T*>(c.get()))
            return p;
    return nullptr;
}

template <class T> T& SceneNode::require() const {
    if (T* p = get<T>())
        return *p;
    throwMissingComponent(T::kTypeName);
}

template <class T> T& SceneNode::add() {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T&>(addComponent(std::make_unique<T>()));
}

template <class T> std::vector<T*> SceneNode::getAll() const {
    changes_->mayWrite();
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* p = dynamic_cast<T*>(c.get()))
            out.push_back(p);
    return out;
}

template <class T> T* SceneNode::getInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_)
        return nullptr;
    if (T* p = get<T>())
        return p;
    for (const Node& c : children_)
        if (SceneNode* n = c.get())
            if (T* p = n->getInChildren<T>(includeInactive))
                return p;
    return nullptr;
}

template <class T> std::vector<T*> SceneNode::getAllInChildren(bool includeInactive) const {
    std::vector<T*> out;
    std::function<void(const SceneNode&)> walk = [&](const SceneNode& n) {
        if (!includeInactive && !n.activeInHierarchy_)
            return;
        for (T* p : n.getAll<T>())
            out.push_back(p);
        for (const Node& c : n.children_)
            if (SceneNode* cn = c.get())
                walk(*cn);
    };
    walk(*this);
    return out;
}

template <class T> T* SceneNode::script() const {
    for (const auto& s : scripts_)
        if (auto* p = dynamic_cast<T*>(s.get()))
            return p;
    return nullptr;
}

template <class T> std::vector<T*> SceneNode::scriptsOf() const {
    std::vector<T*> out;
    for (const auto& s : scripts_)
        if (auto* p = dynamic_cast<T*>(s.get()))
            out.push_back(p);
    return out;
}

} // namespace engine

template <> struct std::hash<engine::Node> {
    std::size_t operator()(const engine::Node& n) const noexcept { return n.hash(); }
};
