// Every text a menu scene shows, its panels and template copies included, follows the device language:
// no English words left on a Japanese device, no Japanese on an English one.
#include "platform/ui/text_markup.h"
#include "scenes/scenes_fixture.h"

#include <regex>

namespace {

using scenetest::MenuSceneTest;

// Texts that are the same in every language: the title's two-line logo, the version line, and the
// default player name ("AAA") in the options' name field.
bool sameInEveryLanguage(const engine::Node& n) {
    for (engine::Node p = n; p; p = p->parent())
        if (p->name() == "Title" || p->name() == "versiontxt" || p->name() == "namefield")
            return true;
    return false;
}

class SceneLanguage : public MenuSceneTest, public ::testing::WithParamInterface<const char*> {
protected:
    // The texts of the running scene, inactive ones included, as "node: text".
    std::vector<std::string> textsMatching(const std::regex& pattern) {
        std::vector<std::string> out;
        for (const engine::Node& n : eng->allNodes()) {
            if (!n || n->isTemplatePrototype() || n->destroyQueued() || sameInEveryLanguage(n))
                continue;
            if (const auto* t = n->get<engine::Text>();
                t && std::regex_search(engine::stripColorMarkup(t->text), pattern))
                out.push_back(n->name() + ": " + t->text);
        }
        return out;
    }
};

TEST_P(SceneLanguage, JapaneseShowsNoEnglishWordAndEnglishNoJapanese) {
    // Three Latin letters in a row make an English word ("Lv." and "①" do not); any kana or kanji
    // is Japanese.
    const std::regex latinWord("[A-Za-z]{3}");
    const std::regex japanese("\xE3[\x81-\x83]|[\xE4-\xE9][\x80-\xBF]{2}");
    for (const char* lang : {"ja", "en"}) {
        SCOPED_TRACE(lang);
        device().setLanguage(lang);
        loadScene(GetParam());
        frames(3);
        const auto left = textsMatching(std::string(lang) == "ja" ? latinWord : japanese);
        EXPECT_TRUE(left.empty()) << ::testing::PrintToString(left);
    }
}

INSTANTIATE_TEST_SUITE_P(MenuScenes, SceneLanguage,
                         ::testing::Values("title", "main", "charList", "zukan", "coinbonus", "ranking",
                                           "gacha"));

TEST_F(MenuSceneTest, MapHeaderNamesTheFirstViewInTheDeviceLanguageBeforeAnyTab) {
    device().setLanguage("ja");
    loadScene("main");
    frames(2);
    EXPECT_EQ(text("stagename"), "森エリア");
}

} // namespace
