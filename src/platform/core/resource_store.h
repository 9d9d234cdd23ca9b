#pragma once
// The assets packed with the app, found by a resource path without extension ("Data/MSG_MASTER",
// "cAmin/btl111_001"). Roots are searched in order: the source tree's assets/, the build's
// generated/ folder, or a folder given with --assets. The extension of the file tells its kind:
//   text      .txt .csv .tsv or none
//   sprite    .png (optional PATH.sprite.json: pixelsPerUnit, pivot, slices; beside the picture, or
//             at the same path under another root: pictures baked from SVG at build time lie in
//             generated/, their descriptions in assets/)
//   audio     .wav .ogg
//   font      .font.json
//   material  .material.json
//   template  .node.json
#include "platform/core/assets.h"
#include "platform/core/node_template.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class Engine;

using Asset = std::variant<std::string, SpritePtr, AudioClipPtr, FontPtr, MaterialPtr, NodeTemplatePtr>;

class ResourceStore {
public:
    explicit ResourceStore(std::vector<std::filesystem::path> roots = {});

    // Changing the roots forgets where paths were found.
    void addRoot(std::filesystem::path root);
    void setRoots(std::vector<std::filesystem::path> roots);
    const std::vector<std::filesystem::path>& roots() const { return roots_; }

    // Each loader answers none (empty optional / null pointer) when nothing is at the path, and
    // throws AssetTypeError when the path holds only an asset of another kind. A file of the right
    // kind that cannot be read throws AssetFormatError.
    std::optional<std::string> loadText(std::string_view path);
    SpritePtr loadSprite(std::string_view path);
    std::vector<SpritePtr> loadSlices(std::string_view path); // the named slices; empty when none
    SpritePtr loadSlice(std::string_view path, std::string_view sliceName);
    AudioClipPtr loadAudioClip(std::string_view path);
    FontPtr loadFont(std::string_view path);
    MaterialPtr loadMaterial(std::string_view path);
    // Templates are loaded once per engine: the prototype tree stays listed among all nodes.
    NodeTemplatePtr loadTemplate(std::string_view path);

    std::optional<Asset> load(std::string_view path, AssetKind kind);

    // The kinds present at a path (usually one), and the file of a kind, if any.
    std::vector<AssetKind> kindsAt(std::string_view path) const;
    std::optional<std::filesystem::path> fileFor(std::string_view path, AssetKind kind) const;
    // A file by its path relative to a root, extension included (scene files, project.json).
    std::optional<std::filesystem::path> findFile(std::string_view relativePath) const;

    void clearCache();

    // The picture files an asset file (a scene, a template, a material) names, directly or through
    // the templates and materials it names, found under `roots`. Reads files only, touches no store:
    // safe on any thread.
    static std::vector<std::filesystem::path>
    picturesNamedBy(const std::filesystem::path& assetFile, const std::vector<std::filesystem::path>& roots);

    struct SpriteMeta; // a picture's pixels per unit, pivot and slices (PATH.sprite.json)

private:
    friend class Engine;
    void setEngine(Engine* e) { engine_ = e; }
    void checkKind(std::string_view path, AssetKind wanted) const;
    TexturePtr textureFor(const std::filesystem::path& file, std::string_view path);

    std::vector<std::filesystem::path> roots_;
    Engine* engine_ = nullptr;
    std::map<std::string, TexturePtr, std::less<>> textures_;
    std::map<std::string, NodeTemplatePtr, std::less<>> templates_;
    // Read once: every text of a list asks for its font, every face for its sprite's
    // description. Asset files do not change while the game runs.
    std::map<std::string, FontPtr, std::less<>> fonts_;
    std::map<std::string, std::shared_ptr<const SpriteMeta>, std::less<>> spriteMeta_;
    const SpriteMeta& spriteMeta(const std::filesystem::path& image);
    std::filesystem::path metaFileFor(const std::filesystem::path& image) const; // empty: none
    // Where a path of a kind was found (hits only: a file added later is still found).
    mutable std::map<std::string, std::filesystem::path, std::less<>> found_;
};

} // namespace engine
