// The code stands in layers, folder by folder: each folder of src/platform (the engine) and each folder
// of src/ above it (the game) is a library that links only folders declared before it in
// cmake/targets.cmake, so the build allows no cycle. Every library sees all of src/, though, so the
// compiler takes an include of a folder the library does not link; this walk over the sources refuses
// it, and a declared link the folder never includes. The engine includes nothing of the game.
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

// The game folder of an include ("battle" of #include "battle/bMain.h"); none for the engine's.
std::optional<std::string> includedGameFolder(const std::string& line) {
    auto folder = includedFolder(line);
    if (folder == "platform")
        return std::nullopt;
    return folder;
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

// The folders each folder links, as cmake/targets.cmake declares them ("ui: core physics").
std::map<std::string, std::set<std::string>> declaredLinks(const std::string& file) {
    std::map<std::string, std::set<std::string>> links;
    std::ifstream in(fs::path(BUGSLING_BINARY_DIR) / file);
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

struct Group {
    const char* name;
    fs::path dir;           // its folders are the folders below it
    const char* layersFile; // written by the build
    std::optional<std::string> (*folderOf)(const std::string& line);
    std::set<std::string> notOfIt; // folders below `dir` that are no part of the group
};

const Group Groups[] = {
    {"engine", Src / "platform", "platform_layers.txt", includedPlatformFolder, {}},
    {"game", Src, "game_layers.txt", includedGameFolder, {"platform"}},
};

void PrintTo(const Group& group, std::ostream* os) {
    *os << group.name;
}

class Layers : public testing::TestWithParam<Group> {};

TEST_P(Layers, EachFolderIncludesExactlyTheFoldersItLinks) {
    const Group& group = GetParam();
    const auto links = declaredLinks(group.layersFile);
    ASSERT_FALSE(links.empty()) << "no layers in " << group.layersFile;
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(group.dir)) {
        const std::string folder = entry.path().filename().string();
        if (!entry.is_directory() || group.notOfIt.count(folder))
            continue;
        const auto it = links.find(folder);
        if (it == links.end()) {
            found.push_back(fs::relative(entry.path(), Src).string() + " is no library of the " + group.name);
            continue;
        }
        std::set<std::string> included;
        eachLine(entry.path(), [&](const std::string& where, const std::string& line) {
            const auto other = group.folderOf(line);
            if (!other || *other == folder)
                return;
            included.insert(*other);
            if (!it->second.count(*other))
                found.push_back(where + ": " + line + "  (" + folder + " does not link " + *other + ")");
        });
        for (const std::string& linked : it->second)
            if (!included.count(linked))
                found.push_back(folder + " links " + linked + " but includes nothing of it");
    }
    EXPECT_TRUE(found.empty()) << testing::PrintToString(found);
}

INSTANTIATE_TEST_SUITE_P(Src, Layers, testing::ValuesIn(Groups),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EngineLayers, IncludeNothingOfTheGame) {
    std::vector<std::string> found;
    eachLine(Src / "platform", [&](const std::string& where, const std::string& line) {
        if (includedGameFolder(line))
            found.push_back(where + ": " + line);
    });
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
    EXPECT_EQ(includedGameFolder(R"(#include "battle/bMain.h")"), "battle");
    EXPECT_EQ(includedGameFolder(R"(#include "platform/core/log.h")"), std::nullopt);
    EXPECT_EQ(declaredLinks("platform_layers.txt").at("ui"), (std::set<std::string>{"core", "physics"}));
    EXPECT_EQ(declaredLinks("game_layers.txt").at("framework"), (std::set<std::string>{"data"}));
}

} // namespace
