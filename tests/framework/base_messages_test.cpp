// Messages by language, the two set-up passes (texts, fonts, anchors, hidden nodes), toasts and number texts.
#include "framework/_ComMessage.h"
#include "framework_fixture.h"
#include "support/temp_dir.h"

#include <gmock/gmock.h>

#include <fstream>

using engine::Node;
using fwtest::FrameworkTest;
using fwtest::Probe;
using game::Base;

namespace {

// --- message lookup ------------------------------------------------------------------------------------

struct MsgCase {
    // Written to the device before the lookup; it names the wanted column unless the debug flag
    // overrules it.
    const char* language;
    // Goes into Base::LangDebug. With it set, an English device still answers the Korean cell of
    // GREET.
    bool langDebug;
    const char* code;
    const char* def;
    // The whole answer, compared exactly. An empty string here means that a blank cell was found,
    // not that the lookup gave up.
    const char* expected;
};
// A failing case names itself instead of dumping its bytes.
void PrintTo(const MsgCase& c, std::ostream* os) {
    *os << c.language << (c.langDebug ? " (debug language) " : " ") << c.code << " default \"" << c.def
        << "\" -> \"" << c.expected << "\"";
}

// Joins the engine fixture with a table row as parameter, so each row runs as a test of its own
// with a freshly built fixture.
class MessageLookup : public FrameworkTest, public ::testing::WithParamInterface<MsgCase> {};

// Sets both inputs of the choice, device language and debug flag, and then asks once. The column
// is picked during the call, so the order of these lines matters.
TEST_P(MessageLookup, AnswersTheCellOfTheDeviceLanguage) {
    const MsgCase& c = GetParam();
    eng->device().setLanguage(c.language);
    // The flag is static and outlives a fixture object, so it is assigned for false rows too
    // instead of relying on what an earlier test left.
    Base::LangDebug = c.langDebug;
    EXPECT_EQ(Base::Msg(c.code, c.def), c.expected);
}

// The rows follow the order of the choice: debug language, device language, Default, and last the
// caller's default. An id without a row skips straight to the caller's default.
INSTANTIATE_TEST_SUITE_P(
    Table, MessageLookup,
    ::testing::Values(
        // A language column turns backslash-n into a line break.
        MsgCase{"en", false, "GREET", "", "Hello\nall"},
        MsgCase{"ja", false, "GREET", "", "こんにちは\nみんな"},
        // No column for the language: "Default", with only its doubled yen marks folded.
        MsgCase{"fr", false, "GREET", "", "Hi\u00a5nall\\nx"},
        // The debug language wins over the device; a row without that cell falls back to "Default".
        MsgCase{"en", true, "GREET", "", "안녕"}, MsgCase{"ja", true, "NOKO", "", "Def only"},
        // An existing empty cell is the answer; it does not fall back.
        MsgCase{"en", false, "EMPTYEN", "d", ""},
        // Unknown ids answer the default.
        MsgCase{"en", false, "NOPE", "given", "given"},
        // A row with neither the language nor "Default" is a failure: the default, and an error line.
        MsgCase{"fr", false, "NODEF", "d", "d"}),
    [](const auto& info) {
        // Names within a suite must be unique. GREET is asked on an English device with and
        // without the debug flag, so without the suffix both rows would be called en_GREET.
        return std::string(info.param.language) + "_" + info.param.code +
               (info.param.langDebug ? "_debug" : "");
    });

// Unknown id and row without a usable cell give the same kind of answer, the default. The error
// line is what tells them apart.
TEST_F(FrameworkTest, MsgWithoutDefaultAnswersEmptyAndARowWithoutCellsLogsAnError) {
    eng->device().setLanguage("fr");
    // With the second argument left out, the default is an empty string.
    EXPECT_EQ(Base::Msg("NOPE"), "");
    EXPECT_EQ(Base::Msg("NODEF", "d"), "d");
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "NODEF"));
}

// Lan takes the Japanese text first and the other text second. Walks through three states:
// Japanese device, the same device with the debug flag, then a German device.
TEST_F(FrameworkTest, LanChoosesJapaneseOnlyOnAJapaneseDeviceWithoutDebugLanguage) {
    eng->device().setLanguage("ja");
    EXPECT_EQ(Base::Lan("カブト", "Beetle"), "カブト");
    Base::LangDebug = true;
    EXPECT_EQ(Base::Lan("カブト", "Beetle"), "Beetle");
    // Lowered again so that the German result below comes from the device language alone; with the
    // flag still up the second text would appear anyway.
    Base::LangDebug = false;
    eng->device().setLanguage("de");
    EXPECT_EQ(Base::Lan("カブト", "Beetle"), "Beetle");
}

// Replaces the asset root by a temporary directory, so the message table is exactly what a test
// writes, or absent if it writes nothing.
class MessageTableFiles : public FrameworkTest {
protected:
    // The directory is the sole root returned, so a table from the usual test assets cannot stand
    // in for a missing one.
    std::vector<std::filesystem::path> roots() override { return {dir.path()}; }
    // Must run before the first Msg call of a test, because that call is the one that loads the
    // table.
    void write(const std::string& text) {
        std::filesystem::create_directories(dir / "Data");
        // Binary mode keeps the \r\n line ends as written on any platform. The temporary stream
        // closes at the end of the statement, so the file is complete when write returns.
        std::ofstream(dir / "Data/MSG_MASTER.tsv", std::ios::binary) << text;
    }
    testsupport::TempDir dir{"bugsling-msg"};
};

// The call that triggers the failing load answers an empty string even though a default was given.
// Later calls treat the table as loaded and empty, so the id is unknown and the default comes
// back.
TEST_F(MessageTableFiles, MissingTableAnswersEmptyOnceThenTheDefault) {
    EXPECT_EQ(Base::Msg("A", "first"), "");
    EXPECT_EQ(Base::Msg("A", "second"), "second");
}

// Trace: the header puts the id in column two, "before" is stored under A, "lonely" ends the load
// with an error, and the line for B is not reached.
TEST_F(MessageTableFiles, ALineWithoutAnIdCellStopsTheLoadKeepingEarlierRows) {
    // "ID" is the second column, so a line of one cell has no id.
    write("Default\tID\r\nbefore\tA\r\nlonely\r\nafter\tB\r\n");
    EXPECT_EQ(Base::Msg("A", "d"), "d"); // the first call fails with the load
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "ID"));
    // The row read ahead of the broken line survives the failed load, and the load is not tried
    // again from the start.
    EXPECT_EQ(Base::Msg("A", "d"), "before");
    EXPECT_EQ(Base::Msg("B", "d"), "d");
}

// --- the set-up passes ----------------------------------------------------------------------------------

class SceneSetup : public FrameworkTest {
protected:
    // The language has to be set before the scene is loaded, since fonts and messages are chosen
    // from it. One frame then lets the set-up passes run.
    void start(const char* language) {
        eng->device().setLanguage(language);
        loadScene("framework_setup");
        frames(1);
    }
    // Looks the node up by name in the scene. The font is compared by path, which tells which rule
    // was applied to the text.
    std::string fontOf(const char* name) {
        Node n = findAny(name);
        return n->require<engine::Text>().fontPath;
    }
    // Searches below the node Probe, so the answer belongs to the tree of the starting script and
    // not to a text elsewhere in the scene.
    std::string fontUnderProbe(const char* name) {
        return findAny("Probe")->findChild(name)->require<engine::Text>().fontPath;
    }
};

// A text with no font ends up with Font/nikumaru like a replaced one, while a marked text keeps
// Font/Gothic. The same results hold inside and outside the script's tree.
TEST_F(SceneSetup, JapaneseDeviceKeepsTheThreeGameFontsAndMarkedTextsAndReplacesTheRest) {
    start("ja");
    EXPECT_EQ(fontOf("Plain"), "Font/nikumaru");
    EXPECT_EQ(fontOf("NoFont"), "Font/nikumaru");
    EXPECT_EQ(fontOf("Dot"), "Font/BestTen-DOT");
    EXPECT_EQ(fontOf("Marked"), "Font/Gothic");
    EXPECT_EQ(fontUnderProbe("ProbeText"), "Font/nikumaru");
    EXPECT_EQ(fontUnderProbe("ProbeMarked"), "Font/Gothic");
    EXPECT_EQ(fontUnderProbe("ProbeDot"), "Font/BestTen-DOT");
    // The path alone would also match if nothing had been loaded; this checks that a font object
    // is attached as well.
    EXPECT_NE(findAny("Plain")->require<engine::Text>().font, nullptr);
}

// Two rules overlap here: the scene-wide one and the one for the starting script's tree. Inside
// the tree the second has the last word, and even the marker does not hold it off.
TEST_F(SceneSetup, OtherDevicesGiveEveryTextOfTheStartingTreeTheBuiltInFont) {
    start("en");
    // Inside the script's tree: the built-in font, also where the marker says otherwise.
    for (const char* n : {"ProbeText", "ProbeMarked", "ProbeDot"})
        EXPECT_EQ(fontUnderProbe(n), "Arial.ttf") << n;
    // Outside it, only the scene-wide font rule applied.
    EXPECT_EQ(fontOf("Plain"), "Font/nikumaru");
    EXPECT_EQ(fontOf("Marked"), "Font/Gothic");
    EXPECT_EQ(fontOf("Dot"), "Font/BestTen-DOT");
}

// Covers a message node in the Canvas, one under the script, and one whose message is blank and
// which therefore keeps the text "keep" from the scene.
TEST_F(SceneSetup, TextNodesNamedByMessageIdsShowTheMessageUnlessItIsBlank) {
    Probe* seen = nullptr;
    eng->device().setLanguage("en");
    loadScene("framework_setup");
    // Start2 runs before the per-tree pass, so what it writes into such a node is replaced.
    probeOn("Probe").onStart2 = [&](Probe& p) {
        // Recorded to prove later that the hook ran. Without that, finding "Title" would say
        // nothing about who wrote last.
        seen = &p;
        p.node()->findChild("_TITLE")->require<engine::Text>().text = "from Start2";
    };
    frames(1);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(find("Canvas")->findChild("_TITLE")->require<engine::Text>().text, "Title");
    EXPECT_EQ(find("Probe")->findChild("_TITLE")->require<engine::Text>().text, "Title");
    EXPECT_EQ(find("_BLANK")->require<engine::Text>().text, "keep");
    // Stops the test here if the optional is empty, because the next line dereferences it.
    ASSERT_TRUE(Base::_MsgNames.has_value());
    // ElementsAre checks the order too. _BLANK is listed although its message is not shown, so the
    // list holds ids, not applied texts.
    EXPECT_THAT(*Base::_MsgNames, ::testing::ElementsAre("_TITLE", "_BLANK", "_GONE"));
}

TEST_F(SceneSetup, MarkedNodesAreHiddenAndStoredVolumesApplied) {
    // Stored before start, because the volumes are applied while the scene is being set up.
    eng->prefs().setInt("_AudioStatusKey", 0);
    start("en");
    EXPECT_FALSE(findAny("Hidden")->activeSelf());
    EXPECT_FLOAT_EQ(findAny("BGM")->require<engine::AudioSource>().volume, 0.5f); // no music volume stored
    EXPECT_FLOAT_EQ(findAny("bgm")->require<engine::AudioSource>().volume, 0.f);  // only "BGM" is music
    EXPECT_FLOAT_EQ(findAny("Se")->require<engine::AudioSource>().volume, 0.f);
}

// One corner object: the two flags choose the signs of its expected x and y, and depth is the z it
// must still have afterwards.
struct AnchorCase {
    const char* name;
    bool right;
    bool top;
    float depth;
};
void PrintTo(const AnchorCase& c, std::ostream* os) {
    *os << c.name << (c.top ? " top" : " bottom") << (c.right ? " right" : " left") << " depth " << c.depth;
}

// Reuses start from SceneSetup. The scene is loaded again for each row, so one misplaced anchor
// does not hide the others.
class CornerAnchors : public SceneSetup, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(CornerAnchors, GoToTheirViewCornerKeepingTheirDepthAndTurnTransparent) {
    const AnchorCase& c = GetParam();
    start("en");
    // Ortho size 5 on the 1080 x 1920 reference screen: the view is 5.625 wide and 10 high.
    const float x = c.right ? 2.8125f : -2.8125f;
    const float y = c.top ? 5.f : -5.f;
    Node n = find(c.name);
    // A missing node ends the test here, before it is dereferenced.
    ASSERT_TRUE(n);
    EXPECT_NEAR(n->position().x, x, 1e-4);
    EXPECT_NEAR(n->position().y, y, 1e-4);
    EXPECT_NEAR(n->position().z, c.depth, 1e-4);
    EXPECT_FLOAT_EQ(n->require<engine::SpriteRenderer>().color.a, 0.f);
}

INSTANTIATE_TEST_SUITE_P(Table, CornerAnchors,
                         ::testing::Values(AnchorCase{"LeftTop", false, true, 4.f},
                                           AnchorCase{"LeftTop2", false, true, 3.f},
                                           AnchorCase{"RightTop", true, true, 2.f},
                                           AnchorCase{"RightBottom", true, false, 1.f},
                                           AnchorCase{"LeftBottom", false, false, -1.f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Unlike the anchors above, these two are told apart by how they treat depth: right-top is moved
// in z as well, left-top ends at 0.
TEST_F(SceneSetup, SceneCornerObjectsTakeTheViewCornersOnce) {
    start("en");
    // The top-right object takes the corner's depth too (one unit in front of the camera).
    EXPECT_NEAR(find("_RightTopObject")->position().x, 2.8125f, 1e-4);
    EXPECT_NEAR(find("_RightTopObject")->position().y, 5.f, 1e-4);
    EXPECT_NEAR(find("_RightTopObject")->position().z, -9.f, 1e-4);
    EXPECT_NEAR(find("_LeftTopObject")->position().x, -2.8125f, 1e-4);
    EXPECT_NEAR(find("_LeftTopObject")->position().y, 5.f, 1e-4);
    EXPECT_NEAR(find("_LeftTopObject")->position().z, 0.f, 1e-4);
}

// --- toasts ---------------------------------------------------------------------------------------------

TEST_F(FrameworkTest, ToastShowsForThreeSecondsThenHidesWithoutBeingDestroyed) {
    // Alert hangs its panel under the scene's Canvas, so a scene that has one must be loaded
    // first.
    loadScene("framework_min");
    Probe& p = addProbe("Caller");
    frames(1);
    // The second argument is the panel's height, checked below on its RectTransform.
    Node alert = p.Alert("saved", 120.f);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->parent(), find("Canvas"));
    Node text = alert->findChild("alertcom");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->require<engine::Text>().text, "saved");
    EXPECT_EQ(text->require<engine::Text>().fontSize, 20);
    EXPECT_FLOAT_EQ(alert->require<engine::RectTransform>().size().y, 120.f);

    // Frames of 0.25 s: the panel counts 3 s down from the first frame after it was made.
    frames(11, 0.25f);
    // Eleven frames make 2.75 s, short of 3. The next one reaches exactly 3.0 s, and as 0.25 has
    // an exact binary form the sum carries no rounding error.
    EXPECT_TRUE(alert->activeSelf());
    EXPECT_GT(alert->require<engine::Image>().color.a, 0.f);
    frames(1, 0.25f);
    EXPECT_FALSE(alert->activeSelf());
    EXPECT_TRUE(alert); // hidden, still in the scene
}

// Ties the presence of an icon to the height at which the text must stand.
struct ToastIconCase {
    bool withSprite;
    float textY;
};
void PrintTo(const ToastIconCase& c, std::ostream* os) {
    *os << (c.withSprite ? "with icon" : "text only") << ", text at y " << c.textY;
}

class ToastIcon : public FrameworkTest, public ::testing::WithParamInterface<ToastIconCase> {};

// The icon child exists only when a sprite was passed. With it the text sits at -12 to leave room,
// without it at 0.
TEST_P(ToastIcon, TextMovesToTheMiddleWithoutAnIcon) {
    loadScene("framework_min");
    Probe& p = addProbe("Caller");
    frames(1);
    // Stays null for the text-only row, which is how the caller asks for a toast without an icon.
    engine::SpritePtr sp;
    if (GetParam().withSprite)
        sp = std::make_shared<engine::Sprite>();
    Node alert = p.Alert(sp, "hello");
    EXPECT_FLOAT_EQ(alert->findChild("alertcom")->localPosition().y, GetParam().textY);
    EXPECT_EQ(static_cast<bool>(alert->findChild("alerticn")), GetParam().withSprite);
    // No height is given in this call, so the panel has its default of 50.
    EXPECT_FLOAT_EQ(alert->require<engine::RectTransform>().size().y, 50.f);
    EXPECT_NE(alert->script<game::_ComMessage>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, ToastIcon,
                         ::testing::Values(ToastIconCase{false, 0.f}, ToastIconCase{true, -12.f}),
                         [](const auto& info) {
                             return std::string(info.param.withSprite ? "WithIcon" : "TextOnly");
                         });

// The panel hides itself but is not destroyed, so the same script object can be used for a second
// message.
TEST_F(FrameworkTest, ComMessagePanelShowsItsCommentAgainAfterFading) {
    loadScene("framework_min");
    Probe& p = addProbe("Caller");
    frames(1);
    Node panel = p.Copy("_Com/_ComMessage", find("Canvas"));
    frames(1);
    auto& msg = panel->requireScript<game::_ComMessage>();
    msg.SetComment("again");
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(panel->findChild("Text")->require<engine::Text>().text, "again");
    // 13 frames of 0.25 s are 3.25 s, one frame more than the 3 s the panel stays up.
    frames(13, 0.25f);
    EXPECT_FALSE(panel->activeSelf());
    msg.SetComment("once more");
    // No frame has run since the call, so SetComment itself switches the panel back on.
    EXPECT_TRUE(panel->activeSelf());
}

// --- number texts ---------------------------------------------------------------------------------------

struct NumberCase {
    const char* culture;
    int value;
    // The number with the culture's grouping mark.
    const char* kanma;
    // The short form, whose decimal mark follows the culture too.
    const char* kval;
};
void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.culture << " " << c.value << " -> \"" << c.kanma << "\" / \"" << c.kval << "\"";
}

class NumberTexts : public FrameworkTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberTexts, FollowTheDeviceCulture) {
    const NumberCase& c = GetParam();
    eng->device().setCulture(c.culture);
    loadScene("framework_min");
    Probe& p = addProbe("Caller");
    EXPECT_EQ(p.Kanma(c.value), c.kanma);
    EXPECT_EQ(p.Kval(c.value), c.kval);
}

// The limits are strict: 1000 stays plain and 1001 becomes 1.0K; 1000000 is still 1000.0K and
// 1000001 becomes 1.0M. One decimal is kept, so 1234567 gives 1.2M, or 1,2M in German.
INSTANTIATE_TEST_SUITE_P(Table, NumberTexts,
                         ::testing::Values(NumberCase{"en_US", 0, "0", "0"},
                                           NumberCase{"en_US", 1000, "1,000", "1000"},
                                           NumberCase{"en_US", 1001, "1,001", "1.0K"},
                                           NumberCase{"en_US", 1000000, "1,000,000", "1000.0K"},
                                           NumberCase{"en_US", 1000001, "1,000,001", "1.0M"},
                                           NumberCase{"en_US", 1234567, "1,234,567", "1.2M"},
                                           NumberCase{"de_DE", 1234567, "1.234.567", "1,2M"},
                                           NumberCase{"de_DE", 1500, "1.500", "1,5K"}),
                         [](const auto& info) {
                             return std::string(info.param.culture) + "_" + std::to_string(info.param.value);
                         });

// A half goes up: 2.5 gives 3, where rounding to even would give 2. Rare answers an empty text for
// zero and for negative counts.
TEST_F(FrameworkTest, KanmaOfAFloatRoundsAndRareRepeatsItsMark) {
    loadScene("framework_min");
    Probe& p = addProbe("Caller");
    EXPECT_EQ(p.Kanma(2.5f), "3");
    EXPECT_EQ(p.Kanma(1234.4f), "1,234");
    EXPECT_EQ(p.Rare(3, "★"), "★★★");
    EXPECT_EQ(p.Rare(0, "★"), "");
    EXPECT_EQ(p.Rare(-2, "★"), "");
}

// --- tables, named texts, version ------------------------------------------------------------------------

TEST_F(FrameworkTest, DataLoadSkipsBlankLinesAndFailsOnAShortLine) {
    loadScene("framework_min");
    Probe& p = addProbe("Caller");
    // The path has no extension. Each row maps header names to cells, and the values stay text.
    auto rows = p.DataLoad("Data/framework_rows");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("name"), "alpha");
    EXPECT_EQ(rows[1].at("value"), "2");
    EXPECT_EQ(rows[1].size(), 2u); // cells beyond the header are dropped
    EXPECT_THROW(p.DataLoad("Data/framework_short"), std::exception);
    // A missing table throws as a short line does, so an empty result is not used to signal
    // failure.
    EXPECT_THROW(p.DataLoad("Data/no_such_table"), std::exception);
}

TEST_F(FrameworkTest, SetCommWritesAMessageIntoANamedTextAndIgnoresAMissingNode) {
    eng->device().setLanguage("en");
    loadScene("framework_min");
    Probe& p = addProbe("Caller");
    // Made at run time and found by name later, which shows that SetComm does not depend on nodes
    // that came with the scene.
    Node label = eng->createNode("Label", find("Canvas"));
    label->add<engine::Text>();
    frames(1);
    p.SetComm("Label", "GREET", "x");
    EXPECT_EQ(label->require<engine::Text>().text, "Hello\nall");
    EXPECT_NO_THROW(p.SetComm("Nobody", "GREET", "x"));
    eng->device().version = "1.2.3";
    // Replaces the message written before with "Version." followed by the device's version.
    p.SetVersionInfo("Label");
    EXPECT_EQ(label->require<engine::Text>().text, "Version.1.2.3");
}

} // namespace
