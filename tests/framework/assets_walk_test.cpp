// Every scene and node template under assets/ names only resources that exist: sprites (and their
// slices), clips, fonts, materials and templates. Components are walked by their keys; script fields,
// whose kinds only the registry knows, are checked by building each file and finding no warning. Every
// script class a file names is one the game registers.
#include "game/game_engine.h"
#include "platform/core/engine.h"
#include "platform/core/errors.h"
#include "platform/core/log.h"
#include "platform/core/resource_store.h"
#include "platform/core/script_registry.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct AssetFile {
    fs::path file;
    std::string resourcePath; // "_Com/_SoundControl" for templates, the scene name for scenes
    bool scene = false;
};

// One use of a resource: where names the node and component for the failure message, and an empty
// slice means the sprite as a whole.
struct Reference {
    std::string where;
    std::string path;
    engine::AssetKind kind;
    std::string slice;
};

bool endsWith(const std::string& s, const std::string& suffix) {
    // The length test has to come first, because the unsigned subtraction would wrap around for a
    // text shorter than the suffix.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::vector<AssetFile> assetFiles() {
    std::vector<AssetFile> out;
    const fs::path root = BUGSLING_ASSETS_DIR;
    // The order in which files are visited is not specified, so nothing may depend on which one
    // comes first.
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file())
            continue;
        // generic_string uses forward slashes on every platform, which the prefix and slash tests
        // below rely on.
        std::string rel = fs::relative(e.path(), root).generic_string();
        if (endsWith(rel, ".node.json")) {
            // The resource path is the relative path without its ending:
            // "_Com/_SoundControl.node.json" becomes "_Com/_SoundControl".
            out.push_back({e.path(), rel.substr(0, rel.size() - std::string(".node.json").size()), false});
        } else if (endsWith(rel, ".scene.json") && rel.rfind("scenes/", 0) == 0 &&
                   rel.find('/', 7) == std::string::npos) {
            // The 7 is the length of "scenes/". A file in a deeper folder has another slash after
            // that position and was already left out, so what remains is a bare scene name.
            std::string name = rel.substr(7);
            out.push_back({e.path(), name.substr(0, name.size() - std::string(".scene.json").size()), true});
        }
    }
    return out;
}

json readJson(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    // Throws on text that is not JSON, and also on the empty text that an unreadable file gives.
    return json::parse(s.str());
}

// A reference is a path text, or an object with "path" (and for sprites maybe "slice").
void addRef(std::vector<Reference>& refs, const std::string& where, const json& v, engine::AssetKind kind) {
    // A value of any other shape, null included, adds no reference and raises no failure here.
    if (v.is_string())
        refs.push_back({where, v.get<std::string>(), kind, ""});
    else if (v.is_object() && v.contains("path") && v["path"].is_string())
        refs.push_back({where, v["path"].get<std::string>(), kind, v.value("slice", std::string())});
}

// Collects the references of a node, then of its children, passing the growing path down, so a
// message can read like Scene/Parent/Child:Type.
void walkNode(const json& n, const std::string& parentWhere, std::vector<Reference>& refs) {
    if (!n.is_object())
        return;
    const std::string where = parentWhere + "/" + n.value("name", n.value("template", std::string("?")));
    // The template is noted but not opened: its file lies under assets/ as well and is walked on
    // its own.
    if (n.contains("template"))
        addRef(refs, where, n["template"], engine::AssetKind::NodeTemplate);
    if (n.contains("components") && n["components"].is_array()) {
        for (const auto& c : n["components"]) {
            if (!c.is_object())
                continue;
            const std::string cw = where + ":" + c.value("type", std::string("?"));
            if (c.contains("sprite"))
                addRef(refs, cw, c["sprite"], engine::AssetKind::Sprite);
            // A texture is looked up in the same way as a sprite.
            if (c.contains("texture"))
                addRef(refs, cw, c["texture"], engine::AssetKind::Sprite);
            if (c.contains("material"))
                addRef(refs, cw, c["material"], engine::AssetKind::Material);
            if (c.contains("clip"))
                addRef(refs, cw, c["clip"], engine::AssetKind::AudioClip);
            if (c.contains("font") && c["font"].is_string()) {
                // A built-in face ("Arial.ttf") maps to its description under Font/.
                std::string f = c["font"].get<std::string>();
                // "Arial.ttf" loses its last four characters and becomes "Font/Arial"; a name
                // without that ending is taken as a path already.
                if (endsWith(f, ".ttf"))
                    f = "Font/" + f.substr(0, f.size() - 4);
                refs.push_back({cw, f, engine::AssetKind::Font, ""});
            }
        }
    }
    if (n.contains("children") && n["children"].is_array())
        for (const auto& c : n["children"])
            walkNode(c, where, refs);
}

std::vector<Reference> referencesOf(const AssetFile& f, const json& j) {
    std::vector<Reference> refs;
    const std::string label = f.resourcePath;
    if (f.scene) {
        // A scene is either a bare array of nodes or an object with a "nodes" array; without that
        // key it counts as empty. The conditional yields a temporary, which the const reference
        // keeps alive for the loop.
        const json& nodes = j.is_array() ? j : j.value("nodes", json::array());
        for (const auto& n : nodes)
            walkNode(n, label, refs);
    } else {
        walkNode(j, label, refs);
    }
    return refs;
}

// The script classes of a node and its children: "scripts" holds class names, or objects with "class".
void scriptClassesOf(const json& n, const std::string& where, std::map<std::string, std::string>& out) {
    if (!n.is_object())
        return;
    if (n.contains("scripts") && n["scripts"].is_array())
        for (const auto& s : n["scripts"]) {
            // emplace leaves an existing entry alone, so a class stays linked to the first place
            // where it was found.
            if (s.is_string())
                out.emplace(s.get<std::string>(), where);
            else if (s.is_object() && s.contains("class") && s["class"].is_string())
                out.emplace(s["class"].get<std::string>(), where);
        }
    if (n.contains("children") && n["children"].is_array())
        for (const auto& c : n["children"])
            scriptClassesOf(c, where, out);
}

bool exists(engine::ResourceStore& store, const Reference& r) {
    // The switch has no default, so a compiler that warns about unhandled enum values can point
    // out a new AssetKind; until it gets a case, its references count as not existing.
    switch (r.kind) {
    case engine::AssetKind::Sprite:
        return r.slice.empty() ? store.loadSprite(r.path) != nullptr
                               : store.loadSlice(r.path, r.slice) != nullptr;
    case engine::AssetKind::AudioClip:
        return store.loadAudioClip(r.path) != nullptr;
    case engine::AssetKind::Font:
        return store.loadFont(r.path) != nullptr;
    case engine::AssetKind::Material:
        return store.loadMaterial(r.path) != nullptr;
    case engine::AssetKind::NodeTemplate:
        return store.loadTemplate(r.path) != nullptr;
    case engine::AssetKind::Text:
        // Text comes back as an optional, so an existing but empty text still counts as found.
        return store.loadText(r.path).has_value();
    }
    return false;
}

class AssetsWalk : public ::testing::Test {
protected:
    // The stderr switch is global state, so the destructor turns it on again for the tests that
    // follow.
    AssetsWalk() { engine::Log::setStderrEnabled(false); }
    ~AssetsWalk() override { engine::Log::setStderrEnabled(true); }
};

TEST_F(AssetsWalk, EveryResourceThatAFileNamesExists) {
    engine::Engine eng;
    game::composeGameEngine(eng);
    const auto files = assetFiles();
    // Without this, a wrong assets folder would leave the loop with nothing to do and the test
    // would pass.
    ASSERT_FALSE(files.empty());
    for (const AssetFile& f : files) {
        json j;
        try {
            j = readJson(f.file);
        } catch (const std::exception& e) {
            // A broken file is reported and skipped, so one run lists the problems of the other
            // files too.
            ADD_FAILURE() << f.file.generic_string() << " is not valid JSON: " << e.what();
            continue;
        }
        for (const Reference& r : referencesOf(f, j)) {
            // A lookup may throw instead of returning nothing; catching it per reference lets the
            // remaining ones be checked.
            try {
                EXPECT_TRUE(exists(eng.resources(), r))
                    << r.where << " names " << engine::assetKindName(r.kind) << " \"" << r.path << "\""
                    << (r.slice.empty() ? "" : " slice \"" + r.slice + "\"") << ", which does not exist";
            } catch (const std::exception& e) {
                ADD_FAILURE() << r.where << " names \"" << r.path << "\": " << e.what();
            }
        }
    }
}

TEST_F(AssetsWalk, EveryFileBuildsWithoutAWarning) {
    for (const AssetFile& f : assetFiles()) {
        // Each file gets a new engine, so it can't build merely because an earlier file left
        // something loaded.
        engine::Engine eng;
        game::composeGameEngine(eng);
        // The capture starts after the engine is composed, so the messages checked below come from
        // building this one file.
        engine::LogCapture log;
        try {
            if (f.scene)
                eng.scenes().load(f.resourcePath);
            else
                EXPECT_NE(eng.resources().loadTemplate(f.resourcePath), nullptr) << f.resourcePath;
        } catch (const std::exception& e) {
            ADD_FAILURE() << f.file.generic_string() << ": " << e.what();
            continue;
        }
        // Any level other than Info fails, errors as well as warnings.
        for (const auto& line : log.lines())
            EXPECT_EQ(line.level, engine::LogLevel::Info) << f.file.generic_string() << ": " << line.text;
    }
}

// The game registers its scripts folder by folder, explicitly: a class left out of its folder's list
// would make every scene naming it fail to build, and only here is that seen for all files at once.
TEST_F(AssetsWalk, EveryScriptClassAFileNamesIsRegistered) {
    engine::ScriptRegistry& registry = engine::ScriptRegistry::instance();
    game::registerGameScripts(registry);
    std::map<std::string, std::string> named; // class -> the first file naming it
    for (const AssetFile& f : assetFiles()) {
        const json j = readJson(f.file);
        // A template file is a single node, so it is wrapped in an array of one and both kinds of
        // file go through the same loop.
        const json& roots = f.scene ? (j.is_array() ? j : j.value("nodes", json::array())) : json::array({j});
        for (const auto& n : roots)
            scriptClassesOf(n, f.file.generic_string(), named);
    }
    // If the walk stopped finding scripts, say after a change of the "scripts" key, the loop below
    // would have nothing to check; one class known to be in use guards against that.
    ASSERT_TRUE(named.count("bMain")) << "the walk found no script of the battle scene";
    for (const auto& [cls, where] : named) {
        const engine::ScriptClassInfo* info = registry.find(cls);
        // An abstract class counts as a failure too, since a node can't be given an instance of
        // it.
        EXPECT_TRUE(info && !info->isAbstract())
            << where << " names the script class \"" << cls << "\", which the game does not register";
    }
    EXPECT_TRUE(registry.duplicates().empty()) << testing::PrintToString(registry.duplicates());
}

} // namespace
