// The base of the game code includes only what lies below it: a script base that reaches up into the
// behaviours, services or scenes standing on it makes every change up there a change of the base. The
// whole game is one library that sees all of src/, so the compiler takes such an include; this walk over
// the sources refuses it. The same holds inside the engine: each folder of src/platform is a library
// that may include only the folders it links, and the build declares them in an order without cycles.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path Src = fs::path(BUGSLING_SOURCE_DIR) / "src";

// The first folder of a quoted include ("platform" of #include "platform/core/log.h"); none for an include
// of the same folder or of a system header.
std::optional<std::string> includedFolder(const std::string& line) {
    static const std::regex include(R"(^\s*#\s*include\s*"([^"/]+)/)");
    std::smatch m;
    if (!std::regex_search(line, m, include))
        return std::nullopt;
    return m[1].str();
}

// The engine folder of an include ("core" of #include "platform/core/log.h").
std::optional<std::string> includedPlatformFolder(const std::string& line) {
    static const std::regex include(R"(^\s*#\s*include\s*"platform/([^"/]+)/)");
    std::smatch m;
    if (!std::regex_search(line, m, include))
        return std::nullopt;
    return m[1].str();
}

// Calls `each` with every line of the C++ files below `dir`, named "path:line".
template <class F> void eachLine(const fs::path& dir, F&& each) {
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
            continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number)
            each(fs::relative(entry.path(), Src).string() + ":" + std::to_string(number), line);
    }
}

struct Layer {
    const char* folder;              // under src/
    std::vector<const char*> allowed; // the folders of src/ it may include from, itself among them
};

// Each folder of src/ not listed as allowed lies above (or beside) the layer, including one added later.
const Layer Layers[] = {
    {"data", {"data", "platform"}},
    {"framework", {"framework", "data", "platform"}},
};

class IncludeLayers : public testing::TestWithParam<Layer> {};

TEST_P(IncludeLayers, IncludeNothingFromAFolderAbove) {
    const Layer& layer = GetParam();
    std::set<std::string> above;
    for (const auto& entry : fs::directory_iterator(Src))
        if (entry.is_directory())
            above.insert(entry.path().filename().string());
    for (const char* folder : layer.allowed)
        above.erase(folder);

    std::vector<std::string> found;
    eachLine(Src / layer.folder, [&](const std::string& where, const std::string& line) {
        const auto folder = includedFolder(line);
        if (folder && above.count(*folder))
            found.push_back(where + ": " + line);
    });
    EXPECT_TRUE(found.empty()) << "src/" << layer.folder << " includes from a folder above it:\n"
                               << testing::PrintToString(found);
}

INSTANTIATE_TEST_SUITE_P(Src, IncludeLayers, testing::ValuesIn(Layers),
                         [](const auto& info) { return std::string(info.param.folder); });

// The folders each engine folder links, as cmake/targets.cmake declares them ("ui: core physics").
std::map<std::string, std::set<std::string>> platformLinks() {
    std::map<std::string, std::set<std::string>> links;
    std::ifstream in(fs::path(BUGSLING_BINARY_DIR) / "platform_layers.txt");
    std::string line;
    while (std::getline(in, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::istringstream rest(line.substr(colon + 1));
        auto& linked = links[line.substr(0, colon)];
        for (std::string part; rest >> part;)
            linked.insert(part);
    }
    return links;
}

TEST(PlatformLayers, EachEngineFolderIncludesExactlyTheFoldersItLinks) {
    const auto links = platformLinks();
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(Src / "platform")) {
        if (!entry.is_directory())
            continue;
        const std::string folder = entry.path().filename().string();
        const auto it = links.find(folder);
        if (it == links.end()) {
            found.push_back("src/platform/" + folder + " is no library of the engine");
            continue;
        }
        std::set<std::string> included;
        eachLine(entry.path(), [&](const std::string& where, const std::string& line) {
            const auto other = includedPlatformFolder(line);
            if (!other || *other == folder)
                return;
            included.insert(*other);
            if (!it->second.count(*other))
                found.push_back(where + ": " + line + "  (" + folder + " does not link " + *other + ")");
        });
        for (const std::string& linked : it->second)
            if (!included.count(linked))
                found.push_back("src/platform/" + folder + " links " + linked + " but includes nothing of it");
    }
    EXPECT_TRUE(found.empty()) << testing::PrintToString(found);
}

// A walk that recognised no include would pass on anything, so the reading itself is pinned here.
TEST(IncludeLayers, ReadsTheFolderOfEachQuotedInclude) {
    EXPECT_EQ(includedFolder(R"(#include "services/game_server_posts.h")"), "services");
    EXPECT_EQ(includedFolder(R"(  #  include "scenes/rMain.h" // why)"), "scenes");
    EXPECT_EQ(includedFolder(R"(#include "Base.h")"), std::nullopt);
    EXPECT_EQ(includedFolder(R"(#include <box2d/box2d.h>)"), std::nullopt);
    EXPECT_EQ(includedFolder(R"(// #include "scenes/rMain.h")"), std::nullopt);
    EXPECT_EQ(includedPlatformFolder(R"(#include "platform/core/log.h")"), "core");
    EXPECT_EQ(includedPlatformFolder(R"(#include "services/game_server_posts.h")"), std::nullopt);
    EXPECT_EQ(includedPlatformFolder(R"(// #include "platform/ads/ads_service.h")"), std::nullopt);
    EXPECT_EQ(platformLinks().at("ui"), (std::set<std::string>{"core", "physics"}));
}

} // namespace
