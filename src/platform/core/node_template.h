#pragma once
// A loaded node template: a prototype node tree that lives inactive outside every scene (its
// scripts are never started), so enumerating every node also lists it. Instantiating copies the
// prototype: components are cloned and scripts are created fresh from the registry with the
// prototype's registered field values (node references inside the tree point into the copy).
#include "platform/core/scene_node.h"

#include <memory>
#include <string>

namespace engine {

class NodeTemplate {
public:
    const std::string& path() const { return path_; }
    const std::string& name() const { return name_; }
    // The prototype's root; null once the engine that loaded it is gone.
    Node prototype() const { return prototype_; }

private:
    friend class Engine;
    friend class ResourceStore;
    std::string path_;
    std::string name_;
    Node prototype_;
};

using NodeTemplatePtr = std::shared_ptr<const NodeTemplate>;

} // namespace engine
