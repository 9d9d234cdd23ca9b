#pragma once
// Builds node trees from scene and template files (the format is described in docs/assets.md).
#include "platform/core/engine.h"
#include "platform/core/script_registry.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace engine {

class SceneBuilder : public FieldContext {
public:
    // The prototype tree of a template, inactive and outside every scene. Throws AssetFormatError.
    static Node buildTemplate(Engine& engine, const Json& file, const std::string& path);
    // The nodes of a scene file into the active scene; scripts are awakened in file order.
    // Throws SceneLoadError.
    static void buildScene(Engine& engine, const Json& file, const std::string& name);

    // FieldContext
    void resolveNode(const Json& ref, std::function<void(Node)> assign) override;
    ResourceStore& resources() override;
    void warn(const std::string& message) override;

private:
    SceneBuilder(Engine& engine, SceneContainer* container, bool prototype, std::string label);
    SceneNode& buildNode(const Json& j, SceneNode* parent);
    SceneNode& placeTemplate(const Json& j, SceneNode* parent);
    void applyNodeSettings(SceneNode& n, const Json& j);
    void readComponents(SceneNode& n, const Json& list);
    void readComponent(SceneNode& n, const Json& j);
    void readScripts(SceneNode& n, const Json& list);
    void applyFields(SceneScript& s, const Json& fields);
    Node resolvePath(const std::string& path, SceneNode* contextRoot) const;
    // Runs the component checks over the tree of `n`; throws AssetFormatError naming the node.
    void checkComponents(SceneNode& n, SceneNode& root);
    void finish();

    struct Deferred {
        Json ref;
        std::function<void(Node)> assign;
        SceneNode* contextRoot;
        std::string where;
    };
    Engine& engine_;
    SceneContainer* container_;
    bool prototype_;
    std::string label_;
    std::vector<Deferred> deferred_;
    std::vector<SceneScript*> created_;
    std::vector<SceneNode*> fileRoots_;
    SceneNode* contextRoot_ = nullptr; // the template instance whose overrides are being read
    std::string where_;                // node being read, for messages
};

} // namespace engine
