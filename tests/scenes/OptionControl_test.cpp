/*
 * Works the options panel through its buttons and checks the name field, the sound switch and
 * closing. The two settings are kept at different moments: a press on the sound button writes its
 * preference and changes the effect volume at once, while the name goes into the save when the
 * panel closes. openPanel loads the scene anew and opens the panel through the opener's script,
 * with a frame after each step.
 */
#include "scenes/OptionControl.h"

#include "behaviours/Simple.h"
#include "scenes/scenes_fixture.h"

namespace {

using scenetest::MenuSceneTest;

class Options : public MenuSceneTest {
protected:
    // The scene places the panel hidden under "Canvas", as a menu does; a menu button opens it.
    void openPanel() {
        loadScene("scenes_options");
        frames(1);
        scriptOn<game::Simple>("opener").ObjOpen("Canvas,OptionPanel");
        frames(1);
    }
    engine::InputField& field() { return find("namefield")->require<engine::InputField>(); }
    engine::Color buttonColour() { return find("audVolButton")->require<engine::Image>().color; }
    float effectVolume() { return find("effect")->require<engine::AudioSource>().volume; }
    static bool isWhite(const engine::Color& c) {
        return c.r == 1.f && c.g == 1.f && c.b == 1.f && c.a == 1.f;
    }
    static bool isGrey(const engine::Color& c) {
        // The grey is 174/255, about 0.682, which a float cannot hold exactly, hence the
        // tolerance; alpha must be exactly 1.
        return std::abs(c.r - 0xAE / 255.f) < 1e-4f && std::abs(c.g - 0xAE / 255.f) < 1e-4f &&
               std::abs(c.b - 0xAE / 255.f) < 1e-4f && c.a == 1.f;
    }
};

TEST_F(Options, OpeningShowsTheStoredNameAndTheSoundState) {
    for (int sound : {1, 0}) {
        SCOPED_TRACE(sound);
        // Name and sound state are set before the panel opens, because it takes over both as it
        // appears.
        save()->USERNAME = "Kabuto";
        prefs().setInt("_AudioStatusKey", sound);
        openPanel();
        EXPECT_EQ(field().text, "Kabuto");
        // The field's value and the text drawn for it are separate, so both are checked.
        EXPECT_EQ(field().textComponent->require<engine::Text>().text, "Kabuto");
        EXPECT_TRUE(sound == 1 ? isWhite(buttonColour()) : isGrey(buttonColour()));
        findAny("OptionPanel")->setActive(false);
        frames(1);
    }
}

TEST_F(Options, SoundSwitchPressedTwiceIsOnAgainAndEveryEffectFollowsAtOnce) {
    openPanel();
    EXPECT_EQ(effectVolume(), 1.f);
    click("audVolButton");
    // The default of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(prefs().getInt("_AudioStatusKey", -1), 0);
    EXPECT_TRUE(isGrey(buttonColour()));
    EXPECT_EQ(effectVolume(), 0.f);
    click("audVolButton");
    EXPECT_EQ(prefs().getInt("_AudioStatusKey", -1), 1);
    EXPECT_TRUE(isWhite(buttonColour()));
    EXPECT_EQ(effectVolume(), 1.f);
}

TEST_F(Options, CloseStoresTheNameAsTypedAndHidesThePanel) {
    openPanel();
    // The spaces at both ends must survive, so the name may not be trimmed on its way to the save.
    field().setText("  mushi ");
    click("CloseBtn");
    frames(1);
    EXPECT_FALSE(findAny("OptionPanel")->activeSelf());
    // What was stored, read back from the settings rather than from the cache.
    EXPECT_EQ(game::dData::MyLoadNew()->USERNAME, "  mushi ");
}

// The map places the panel under a name of its own; closing must still take it away.
TEST_F(Options, APanelPlacedUnderAnotherNameStillCloses) {
    loadScene("scenes_options");
    frames(1);
    // Renamed before it is first opened, so the close button cannot rely on finding a node called
    // "OptionPanel".
    findAny("OptionPanel")->setName("OptionPanelS");
    scriptOn<game::Simple>("opener").ObjOpen("Canvas,OptionPanelS");
    frames(1);
    click("CloseBtn");
    frames(1);
    EXPECT_FALSE(findAny("OptionPanelS")->activeSelf());
    // Opening it a second time shows that closing only hid the panel and did not destroy it.
    scriptOn<game::Simple>("opener").ObjOpen("Canvas,OptionPanelS");
    frames(1);
    EXPECT_TRUE(findAny("OptionPanelS")->activeInHierarchy());
}

} // namespace
