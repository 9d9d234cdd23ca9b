// The base of the game code includes only what lies below it: a script base that reaches up into the
// behaviours, services or scenes standing on it makes every change up there a change of the base. The
// whole game is one library that sees all of src/, so the compiler takes such an include; this walk over
// the sources refuses it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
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
    for (const auto& entry : fs::recursive_directory_iterator(Src / layer.folder)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
            continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            const auto folder = includedFolder(line);
            if (folder && above.count(*folder))
                found.push_back(fs::relative(entry.path(), Src).string() + ":" + std::to_string(number) +
                                ": " + line);
        }
    }
    EXPECT_TRUE(found.empty()) << "src/" << layer.folder << " includes from a folder above it:\n"
                               << testing::PrintToString(found);
}

INSTANTIATE_TEST_SUITE_P(Src, IncludeLayers, testing::ValuesIn(Layers),
                         [](const auto& info) { return std::string(info.param.folder); });

// A walk that recognised no include would pass on anything, so the reading itself is pinned here.
TEST(IncludeLayers, ReadsTheFolderOfEachQuotedInclude) {
    EXPECT_EQ(includedFolder(R"(#include "services/game_server_posts.h")"), "services");
    EXPECT_EQ(includedFolder(R"(  #  include "scenes/rMain.h" // why)"), "scenes");
    EXPECT_EQ(includedFolder(R"(#include "Base.h")"), std::nullopt);
    EXPECT_EQ(includedFolder(R"(#include <box2d/box2d.h>)"), std::nullopt);
    EXPECT_EQ(includedFolder(R"(// #include "scenes/rMain.h")"), std::nullopt);
}

} // namespace
