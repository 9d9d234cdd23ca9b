#pragma once
// Base of every component a node carries. Components are plain data that the engine and the
// backends read; the few that act (audio, bodies) forward to the engine's backend interfaces.
#include <memory>
#include <string_view>

namespace engine {

class SceneNode;
class Node;
class Engine;
class NodeRemap;

class Component {
public:
    virtual ~Component() = default;

    // The node carrying this component (always set once the component is attached).
    SceneNode& sceneNode() const;
    Node node() const;
    Engine& engine() const;

    // Copy for instantiation; the copy is attached to its new node by the caller.
    virtual std::unique_ptr<Component> clone() const = 0;
    // The name used in scene files ("SpriteRenderer", "Camera", ...).
    virtual std::string_view typeName() const = 0;
    // After cloning a tree: point node references inside the original tree at the copies.
    virtual void remapNodes(const NodeRemap& remap) {}
    // After copying a tree, on each copy below the copy's root (whose parents are in place by then):
    // take the place the original had, where that depends on the parent.
    virtual void placeAsCopyOf(const Component& original) {}

protected:
    Component() = default;
    Component(const Component&) = default;
    Component& operator=(const Component&) = default;

private:
    friend class SceneNode;
    SceneNode* owner_ = nullptr;
};

// CRTP helper so each component gets clone() and its type name without boilerplate.
template <class T> class ComponentOf : public Component {
public:
    std::unique_ptr<Component> clone() const override {
        auto copy = std::make_unique<T>(static_cast<const T&>(*this));
        return copy;
    }
    std::string_view typeName() const override { return T::kTypeName; }
};

} // namespace engine
