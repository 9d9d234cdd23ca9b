// Menu texts as the player reads them: the real scenes on a 540 x 960 screen (or a narrower one), each text
// laid out by the SDL text rasteriser at the size best fit gives it. A name split over two lines, a lone word
// on a second line or a label spilling out of its tag is what these catch.
#include "data/StageInf.h"
#include "data/dData.h"
#include "data/rRankData.h"
#include "framework/Base.h"
#include "game/game_engine.h"
#include "platform/compose/components.h"
#include "platform/core/camera.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/prefs_store.h"
#include "platform/render/render_list.h"
#include "platform/sdl/sdl_text.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_markup.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <filesystem>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Laid {
    int lines = 0;
    float width = 0, height = 0; // of the laid-out block, pixels
    float boxWidth = 0, boxHeight = 0;
};

class MenuTexts : public ::testing::Test {
protected:
    MenuTexts() {
        engine::Log::setStderrEnabled(false);
        reset();
    }
    ~MenuTexts() override {
        eng.reset();
        reset();
        engine::Log::setStderrEnabled(true);
    }
    static void reset() {
        game::Base::ResetProcessState();
        game::dData::_LoadGObj.reset();
        game::rRankData::_LoadGObj.reset();
    }
    void start(const char* lang, int width = 540, int height = 960) {
        screenW = width;
        screenH = height;
        eng.reset();
        engine::EngineConfig c;
        c.assetRoots = {BUGSLING_ASSETS_DIR, BUGSLING_GENERATED_DIR};
        eng = game::makeGameEngine(std::move(c));
        eng->device().setScreenSize(width, height);
        eng->device().setLanguage(lang);
        eng->device().setFixedNow(engine::LocalDateTime{2027, 1, 1, 12, 0, 0, 0, 0});
        // Every read of the game server is refused at once, on loopback.
        eng->prefs().setString("GameServerUrl", "https://127.0.0.1:1");
        eng->prefs().setString("PromoWebUrl", "http://127.0.0.1:1");
    }
    void show(const std::string& scene) {
        eng->scenes().load(scene);
        for (int k = 0; k < 3; ++k)
            eng->step(0.1f);
    }
    void click(std::string_view node) {
        eng->find(node)->require<engine::Button>().click();
        eng->step(0.1f);
    }

    // Every drawn text that reads `wanted`, laid out as the window would.
    std::vector<Laid> drawn(const std::string& wanted) {
        engine::RenderList list;
        engine::RenderListBuilder builder;
        builder.build(*eng, *eng->mainCamera(), screenW, screenH,
                      {0, 0, static_cast<float>(screenW), static_cast<float>(screenH)}, list);
        std::vector<Laid> out;
        for (const engine::DrawCommand& c : list.commands) {
            if (c.kind != engine::DrawCommand::Kind::Text)
                continue;
            std::string text;
            for (const auto& run : c.text.runs)
                text += run.text;
            if (text != wanted)
                continue;
            engine::sdl::RasterisedText r = rasteriser.render(c.text);
            if (!r.surface)
                continue;
            TTF_Font* font = TTF_OpenFont(c.text.fontFiles.front().c_str(), r.pixelSize);
            const int skip = font ? TTF_FontLineSkip(font) : 0;
            if (font)
                TTF_CloseFont(font);
            Laid l;
            // The rasteriser leaves two pixels on the right for overhanging glyphs.
            l.width = static_cast<float>(r.surface->w - 2);
            l.height = static_cast<float>(r.surface->h);
            l.lines = skip > 0 ? r.surface->h / static_cast<int>(std::lround(skip * c.text.lineSpacing)) : 0;
            l.boxWidth = c.text.box.w;
            l.boxHeight = c.text.box.h;
            SDL_FreeSurface(r.surface);
            out.push_back(l);
        }
        return out;
    }

    int screenW = 540, screenH = 960;
    std::unique_ptr<engine::Engine> eng;
    engine::sdl::TextRasteriser rasteriser;
};

void expectFits(const Laid& l) {
    EXPECT_LE(l.width, l.boxWidth + 1) << "wider than its box";
    EXPECT_LE(l.height, l.boxHeight + 1) << "taller than its box";
}

TEST_F(MenuTexts, RankingNamesStayOnOneLineInsideTheirRow) {
    start("en");
    const std::string names[] = {"Alexander_the_Great1", "むしキングとカブトムシ大好き", "Bo"};
    std::string rows;
    for (int k = 0; k < 3; ++k)
        rows += "@@@" + std::to_string(k + 1) + ",app,u" + std::to_string(k) + "," + std::to_string(900 - k) +
                "," + names[k];
    auto r = game::rRankData::MyLoad();
    r->RankingDataAll = rows;
    r->RankingDataWeek = rows;
    r->MySave();
    show("ranking");
    click("RankingTab");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto laid = drawn(name);
        ASSERT_EQ(laid.size(), 2u) << "once in each list";
        for (const Laid& l : laid) {
            EXPECT_EQ(l.lines, 1);
            expectFits(l);
        }
    }
}

TEST_F(MenuTexts, MapTextsFitTheirPlaceInBothLanguages) {
    struct Case {
        const char* lang;
        const char* tag;
        const char* timeAttack;
    };
    const Case cases[] = {
        {"en", "One-shot clear!", "Two minutes: defeat as many bugs as you can!"},
        {"ja", "ワンショットクリア！", "2分間でできるだけたくさんの虫をたおそう！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        reset();
        start(c.lang);
        auto d = game::dData::MyLoad();
        for (auto* lst :
             {&d->stageLst1, &d->stageLst2, &d->stageLst3, &d->stageLst4, &d->stageLst5, &d->stageLst6})
            for (int k = 0; k < 2; ++k) {
                auto s = std::make_shared<game::StageInf>();
                s->status = 2;
                s->oneKill = 1;
                lst->push_back(s);
            }
        d->MySave();
        show("main");
        // The tag over a stage: its label inside it with room above and below.
        const auto tags = drawn(c.tag);
        ASSERT_FALSE(tags.empty());
        for (const Laid& l : tags) {
            EXPECT_LE(l.lines, 2);
            expectFits(l);
            EXPECT_LE(l.height, l.boxHeight * 0.85f) << "touches the tag's rim";
        }
        // The time-attack line under its stage: one line, no word left alone below it.
        click("tab6");
        const auto desc = drawn(c.timeAttack);
        ASSERT_EQ(desc.size(), 1u);
        EXPECT_EQ(desc[0].lines, 1);
        expectFits(desc[0]);
    }
}

TEST_F(MenuTexts, EncyclopediaNamesLeaveNoLettersAloneOnASecondLine) {
    struct Case {
        const char* lang;
        const char* name;
        int lines;
    };
    // Names on the first page; a long English one still breaks between its words.
    const Case cases[] = {
        {"ja", "ゴホンヅノカブト", 1},
        {"ja", "ナナホシテントウ", 1},
        {"ja", "ゴライアスオオツノハナムグリ", 1},
        {"en", "Five-horned Rhinoceros Beetle", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        start(c.lang);
        auto d = game::dData::MyLoad();
        for (auto& bug : d->Master)
            bug->FLG = true;
        d->MySave();
        show("zukan");
        const auto laid = drawn(c.name);
        ASSERT_EQ(laid.size(), 1u);
        EXPECT_EQ(laid[0].lines, c.lines);
        expectFits(laid[0]);
    }
}

TEST_F(MenuTexts, OneWordMapTabsKeepTheirWordWholeOnANarrowScreen) {
    // Small sizes round to wider glyphs; at 400 pixels "Volcano" once broke before its last letter.
    for (const char* lang : {"en", "ja"}) {
        SCOPED_TRACE(lang);
        reset();
        start(lang, 400, 711);
        show("main");
        const bool en = std::string(lang) == "en";
        for (const char* tab : {en ? "Forest" : "森", en ? "Meadow" : "草原", en ? "Volcano" : "火山"}) {
            SCOPED_TRACE(tab);
            const auto laid = drawn(tab);
            ASSERT_EQ(laid.size(), 1u);
            EXPECT_EQ(laid[0].lines, 1);
            expectFits(laid[0]);
        }
    }
}

TEST_F(MenuTexts, CoinBalanceStaysOnOneLineInEveryStatusBar) {
    // A long balance must shrink, not break after a comma onto a second line: best fit takes the
    // largest size that fits, and a box tall enough for two lines once gave "98,765,4" over "32".
    struct Case {
        int coins;
        const char* shown;
    };
    const Case cases[] = {{0, "0"}, {98765432, "98,765,432"}, {2147483647, "2,147,483,647"}};
    for (int width : {540, 1080})
        for (const char* lang : {"ja", "en"})
            for (const Case& c : cases)
                for (const char* scene : {"main", "charList", "gacha", "coinbonus"}) {
                    SCOPED_TRACE(std::to_string(width) + " " + lang + " " + scene + " " + c.shown);
                    reset();
                    start(lang, width, width * 16 / 9);
                    auto d = game::dData::MyLoad();
                    d->coin = c.coins;
                    d->MySave();
                    show(scene);
                    const auto laid = drawn(c.shown);
                    ASSERT_EQ(laid.size(), 1u);
                    EXPECT_EQ(laid[0].lines, 1);
                    expectFits(laid[0]);
                }
}

// The texts a scene holds, as they would be drawn: those on screen from the render list, and those
// of inactive nodes (panels, dialogs) at the size of their rectangle on this screen.
std::vector<engine::DrawText> sceneTexts(engine::Engine& eng, int width, int height) {
    std::vector<engine::DrawText> out;
    engine::RenderList list;
    engine::RenderListBuilder builder;
    builder.build(eng, *eng.mainCamera(), width, height,
                  {0, 0, static_cast<float>(width), static_cast<float>(height)}, list);
    for (const engine::DrawCommand& c : list.commands)
        if (c.kind == engine::DrawCommand::Kind::Text)
            out.push_back(c.text);
    const std::vector<std::string> fonts = out.empty() ? std::vector<std::string>{} : out.front().fontFiles;
    const float k = static_cast<float>(height) / 1920.0f; // screen pixels per canvas unit
    for (const engine::Node& n : eng.allNodes()) {
        if (!n || n->activeInHierarchy() || n->isTemplatePrototype())
            continue;
        const auto* tx = n->get<engine::Text>();
        const auto* rt = n->get<engine::RectTransform>();
        if (!tx || !rt || tx->text.empty())
            continue;
        float scale = 1;
        for (engine::Node p = n; p && !p->get<engine::Canvas>(); p = p->parent())
            scale *= std::abs(p->localScale().x);
        engine::DrawText t;
        t.fontFiles = fonts;
        if (tx->font) {
            t.fontFiles = {tx->font->file.string()};
            for (const auto& fb : tx->font->fallbacks)
                t.fontFiles.push_back(fb.string());
        }
        t.runs = tx->richText ? engine::parseColorMarkup(tx->text, tx->color)
                              : std::vector<engine::TextRun>{{tx->text, tx->color}};
        t.pixelSize = tx->fontSize * k * scale;
        t.bestFit = tx->bestFit;
        t.minPixelSize = tx->minSize * k * scale;
        t.maxPixelSize = tx->maxSize * k * scale;
        t.box = {0, 0, rt->rect().width * k * scale, rt->rect().height * k * scale};
        t.alignment = tx->alignment;
        t.lineSpacing = tx->lineSpacing;
        t.language = eng.device().languageCode();
        if (t.box.w > 0 && !t.fontFiles.empty())
            out.push_back(std::move(t));
    }
    return out;
}

TEST_F(MenuTexts, EveryTextOfTheShippedScenesBreaksOnlyWhereItsLanguageAllows) {
    // Each line after the first starts where ICU's line-break iterator for the language allows a
    // break (between phrases in Japanese), never with a stop, a comma or a closing bracket; a line
    // broken inside a word is one the word alone was too wide for.
    const std::u32string forbidden = U"、。，．」』）］｝〕〉》】)]}!?！？,.";
    std::vector<std::string> scenes;
    for (const auto& e :
         std::filesystem::directory_iterator(std::filesystem::path(BUGSLING_ASSETS_DIR) / "scenes")) {
        const std::string f = e.path().filename().string();
        scenes.push_back(f.substr(0, f.find('.')));
    }
    std::sort(scenes.begin(), scenes.end());
    for (const char* lang : {"ja", "en"}) {
        UErrorCode status = U_ZERO_ERROR;
        const std::string ja = "ja@lw=phrase";
        std::unique_ptr<icu::BreakIterator> breaks(icu::BreakIterator::createLineInstance(
            icu::Locale(std::string(lang) == "ja" ? ja.c_str() : lang), status));
        ASSERT_TRUE(U_SUCCESS(status));
        for (int width : {540, 400})
            for (const std::string& scene : scenes) {
                SCOPED_TRACE(std::string(lang) + " " + std::to_string(width) + " " + scene);
                reset();
                start(lang, width, width * 16 / 9);
                show(scene);
                const auto texts = sceneTexts(*eng, screenW, screenH);
                ASSERT_FALSE(texts.empty());
                for (const engine::DrawText& t : texts) {
                    std::string visible;
                    for (const auto& run : t.runs)
                        visible += run.text;
                    SCOPED_TRACE(visible);
                    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(visible);
                    breaks->setText(u);
                    const auto laid = rasteriser.layout(t);
                    for (std::size_t i = 1; i < laid.lines.size(); ++i) {
                        const auto& line = laid.lines[i];
                        const int32_t at = u.moveIndex32(0, static_cast<int32_t>(line.begin));
                        if (at == 0 || at >= u.length() || u.charAt(at - 1) == '\n' ||
                            u.charAt(at - 1) == '\r')
                            continue;
                        SCOPED_TRACE(line.text);
                        EXPECT_EQ(forbidden.find(static_cast<char32_t>(u.char32At(at))), std::u32string::npos)
                            << "a line starts with a character that may not";
                        if (!laid.lines[i - 1].forced) {
                            EXPECT_TRUE(breaks->isBoundary(at)) << "a break inside a word";
                        } else {
                            // Forced: the line before it held no place the iterator allows a break.
                            const int32_t from =
                                u.moveIndex32(0, static_cast<int32_t>(laid.lines[i - 1].begin));
                            for (int32_t q = from + 1; q <= at; ++q)
                                EXPECT_FALSE(breaks->isBoundary(q))
                                    << "broken inside a word that could have moved down whole";
                        }
                    }
                }
            }
    }
}

} // namespace
