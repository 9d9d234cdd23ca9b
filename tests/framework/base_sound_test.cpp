// The sound player's pool, the routes that reach it, the stored sound settings and the music keeper.
#include "behaviours/Simple.h"
#include "framework/_SoundScript.h"
#include "framework_fixture.h"

#include <gmock/gmock.h>

using engine::Node;
using fwtest::FrameworkTest;
using fwtest::Probe;
using ::testing::ElementsAre;

namespace {

// Checks sound from the request on a script down to the clips the headless audio backend records
// as played. Requests made on a probe go to the script on "_SoundControl", which hands out sources
// from a pool it builds only on its own start. Most tests therefore call ready() first, and those
// about early requests load the scene themselves. Later tests cover the stored switch and music
// volume, which outlive a call in the preferences, and then the music keeper and Simple.
class SoundTest : public FrameworkTest {
protected:
    // A scene whose first script has made "_SoundControl", and whose player has built its pool.
    Probe& ready() {
        loadScene("framework_min");
        Probe& p = addProbe("Player");
        frames(2);
        return p;
    }
    // Needs the node to exist, so call it only after ready() or after enough frames.
    game::_SoundScript& player() { return find("_SoundControl")->requireScript<game::_SoundScript>(); }
};

TEST_F(SoundTest, ElevenPlaysInOneFrameOnAPoolOfTenPlayTen) {
    Probe& p = ready();
    ASSERT_EQ(player().pool().size(), 10u);
    std::vector<engine::AudioSource*> got;
    // No frame passes between the calls, so no source can become free again. Sources come out in
    // pool order, and the eleventh request gets null instead of cutting off a running clip.
    for (int k = 0; k < 11; ++k)
        got.push_back(p.SoundOn2("pichu"));
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(got[k], player().pool()[k]) << k;
    EXPECT_EQ(got[10], nullptr);
    EXPECT_EQ(audio().played().size(), 10u);
    // Once the clips have finished, the pool is free again.
    frames(20);
    EXPECT_NE(p.SoundOn2("pichu"), nullptr);
}

TEST_F(SoundTest, APlayBeforeThePlayerHasBuiltItsPoolIsDropped) {
    loadScene("framework_min");
    Probe& p = addProbe("Early");
    std::vector<bool> answers;
    // The first frame makes "_SoundControl"; its own start, which builds the pool, comes a frame later.
    p.onUpdate2 = [&](Probe& self) { answers.push_back(self.SoundOn2("pichu") != nullptr); };
    frames(2);
    // The early request is dropped, not queued: two requests lead to a single played clip.
    EXPECT_THAT(answers, ElementsAre(false, true));
    EXPECT_THAT(playedClips(), ElementsAre("pichu"));
}

TEST_F(SoundTest, AMissingClipTakesASourceAndPlaysNothing) {
    Probe& p = ready();
    // A source comes back even though the clip is missing, so a non-null result does not prove
    // that anything is heard.
    EXPECT_NE(p.SoundOn2("no_such_clip"), nullptr);
    EXPECT_NE(p.SoundOn2("no_such_clip"), nullptr);
    EXPECT_TRUE(audio().played().empty());
    EXPECT_EQ(p.LoadAudioClip("no_such_clip"), nullptr);
    EXPECT_NE(p.LoadAudioClip("pichu"), nullptr);
}

TEST_F(SoundTest, SoundOnWaitsForVisibilityWhileSoundOn2AlwaysPlays) {
    Probe& p = ready();
    EXPECT_EQ(p.SoundOn("pichu"), nullptr);
    p.SoundOnMuchu();
    EXPECT_TRUE(audio().played().empty());
    EXPECT_NE(p.SoundOn2("pichu"), nullptr);
    // Called by hand to stand for the engine's notice; from here on SoundOn is let through.
    p.onBecameVisible();
    EXPECT_NE(p.SoundOn("bu"), nullptr);
    EXPECT_THAT(playedClips(), ElementsAre("pichu", "bu"));
}

TEST_F(SoundTest, AScriptThatAskedBeforeThePlayerExistedStaysSilent) {
    loadScene("framework_min");
    // Its Start2 runs before its own start makes "_SoundControl", so the miss is cached.
    Probe& early = addProbe("Early", [](Probe& self) { self.SoundOn2("pichu"); });
    frames(2);
    Probe& late = addProbe("Late");
    frames(1);
    // The player exists by now, but this script keeps the miss from its Start2 and does not look
    // again.
    EXPECT_EQ(early.SoundOn2("pichu"), nullptr);
    // The delayed form goes through the same stored miss, so it stays silent even after the frame
    // that makes it due.
    early.SoundOn2("pichu", 0.f);
    frames(1);
    EXPECT_TRUE(audio().played().empty());
    // The late script first asks when the player is already there, which shows that the silence
    // belongs to one script and not to the player.
    EXPECT_NE(late.SoundOn2("pichu"), nullptr);
}

TEST_F(SoundTest, DelayedPlayWaitsForTheScriptsFrameTime) {
    Probe& p = ready();
    p.SoundOn2("kyrin", 0.35f);
    frames(3);
    EXPECT_TRUE(audio().played().empty());
    // The delay of 0.35 s is not reached by the third frame but is by the fourth.
    frames(1);
    EXPECT_THAT(playedClips(), ElementsAre("kyrin"));
}

TEST_F(SoundTest, AudioShotReusesOneSourcePerIndex) {
    Probe& p = ready();
    auto clip = p.LoadAudioClip("hit");
    p.AudioShot(3, clip);
    // The same index goes back to the same source at once, without waiting for the first clip to
    // end; index 4 gets a source on another node.
    p.AudioShot(3, clip);
    p.AudioShot(4, clip);
    ASSERT_EQ(audio().played().size(), 3u);
    EXPECT_EQ(audio().played()[0].nodeName, audio().played()[1].nodeName);
    EXPECT_NE(audio().played()[0].nodeName, audio().played()[2].nodeName);
}

TEST_F(SoundTest, ObjCloseTapsThenHidesAndObjOpenFollowsAPath) {
    Probe& p = ready();
    Node panel = eng->createNode("Panel");
    Node inner = eng->createNode("Inner", panel);
    inner->setActive(false);
    std::vector<bool> activeWhenTapped;
    // A comma separates the steps of the path, and an inactive node at its end is still found.
    p.ObjOpen("Panel,Inner");
    EXPECT_TRUE(inner->activeSelf());
    p.ObjClose("Panel");
    EXPECT_FALSE(panel->activeSelf());
    // Opening and closing each play the tap once, hence two.
    EXPECT_THAT(playedClips(), ElementsAre("pichu", "pichu"));
    // Missing nodes: the tap sound, nothing else.
    EXPECT_NO_THROW(p.ObjClose("Nobody"));
    EXPECT_NO_THROW(p.ObjOpen("Nobody,Inner2"));
}

// --- stored settings and volumes ----------------------------------------------------------------------

struct SwitchCase {
    // The switch as found in the preferences. Only 1 counts as on, so 7 is treated like 0 and
    // switches to 1.
    int stored;
    // The switch after the call, which doubles as the expected volume of the effect sources.
    int after;
    // The button is drawn at half alpha when sound is off and fully when it is on.
    float alpha;
};
// A failing case names itself instead of dumping its bytes.
void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << "stored " << c.stored << " -> " << c.after << ", alpha " << c.alpha;
}

// Runs the same body once per row of the table, on top of the sound fixture.
class SoundSwitch : public SoundTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SoundSwitch, SetVolumeSimpleTogglesTheStoredSwitchAndTheVolumesOfItsTree) {
    const SwitchCase& c = GetParam();
    // Stored before ready(), so that every script starts with this value already in place.
    eng->prefs().setInt("_AudioStatusKey", c.stored);
    Probe& p = ready();
    Node button = eng->createNode("SoundButton");
    button->add<engine::Image>();
    // Both sources hang below the probe because the call walks the tree of the script it is made
    // on.
    Node se = eng->createNode("Se", p.node());
    auto& seSrc = se->add<engine::AudioSource>();
    Node bgm = eng->createNode("BGM", p.node());
    auto& bgmSrc = bgm->add<engine::AudioSource>();

    p.SetVolumeSimple(button);
    EXPECT_EQ(eng->prefs().getInt("_AudioStatusKey", -1), c.after);
    EXPECT_FLOAT_EQ(button->require<engine::Image>().color.a, c.alpha);
    EXPECT_FLOAT_EQ(seSrc.volume, static_cast<float>(c.after));
    // A node named "BGM" follows the music setting, here its default of 0.5, and ignores the
    // switch.
    EXPECT_FLOAT_EQ(bgmSrc.volume, 0.5f);
    // The pool is not below the probe, yet its volumes have to follow the switch as well.
    for (auto* src : player().pool())
        EXPECT_FLOAT_EQ(src->volume, static_cast<float>(c.after));
}

// Test names are built from the stored value and must be unique, so a new row needs a value not
// used yet.
INSTANTIATE_TEST_SUITE_P(Table, SoundSwitch,
                         ::testing::Values(SwitchCase{1, 0, 0.5f}, SwitchCase{0, 1, 1.0f},
                                           SwitchCase{7, 1, 1.0f}),
                         [](const auto& info) { return "Stored" + std::to_string(info.param.stored); });

TEST_F(SoundTest, SettingsDefaultToSoundOnAndHalfMusicAndAreStoredByTheProperties) {
    Probe& p = ready();
    EXPECT_EQ(p._AudioStatus(), 1);
    EXPECT_FLOAT_EQ(p._BGMAudioStatus(), 0.5f);
    p._AudioStatus(0);
    p._BGMAudioStatus(0.25f);
    // The fallback of -1 can't be mistaken for a stored value, so it would expose a setting that
    // was never written.
    EXPECT_EQ(eng->prefs().getInt("_AudioStatusKey", -1), 0);
    EXPECT_FLOAT_EQ(eng->prefs().getFloat("_BGMAudioStatusKey", -1.f), 0.25f);

    Node music = eng->createNode("BGM");
    auto& a = music->add<engine::AudioSource>();
    auto& b = music->add<engine::AudioSource>();
    // The name is compared with case: "bgm" counts as an effect source and gets the switch, 0,
    // instead of 0.25.
    Node lower = eng->createNode("bgm");
    auto& c = lower->add<engine::AudioSource>();
    // A volume that neither setting uses, so a source that is passed over can be told apart.
    a.volume = b.volume = c.volume = 0.9f;
    p.AudioVolumAllSet();
    EXPECT_FLOAT_EQ(a.volume, 0.25f);
    EXPECT_FLOAT_EQ(b.volume, 0.25f);
    EXPECT_FLOAT_EQ(c.volume, 0.f);
    // The per-tree pass sets only the first source of each node.
    a.volume = b.volume = 0.9f;
    p.SetAudioVol(music);
    EXPECT_FLOAT_EQ(a.volume, 0.25f);
    EXPECT_FLOAT_EQ(b.volume, 0.9f);
}

// --- music keeper and Simple ----------------------------------------------------------------------------

TEST_F(FrameworkTest, TheFirstMusicKeeperSurvivesAndLaterOnesRemoveThemselves) {
    loadScene("framework_bgm_a");
    frames(1);
    Node kept = find("_BGM");
    ASSERT_TRUE(kept);
    loadScene("framework_bgm_b");
    // Gives the second scene's keeper time to find that it is not the first and to remove itself.
    frames(2);
    EXPECT_TRUE(kept);
    int count = 0;
    // Counts inactive nodes too, but not template prototypes, which carry the name without being
    // in the scene.
    for (const Node& n : eng->allNodes())
        if (n && n->name() == "_BGM" && !n->isTemplatePrototype())
            ++count;
    EXPECT_EQ(count, 1);
    // The flag is static and outlives the game; the fixture sets it back to true before and after
    // each test.
    EXPECT_FALSE(game::_BGM::DontDestroyEnabled);
}

TEST_F(FrameworkTest, SimpleTakesItsButtonClipAndLoadsItsScene) {
    loadScene("framework_nav_a");
    Node n = eng->createNode("Simple");
    auto& s = n->addScript<game::Simple>();
    s.goScene = "framework_nav_b";
    // The clip is looked up by the script's own start, so audPuni can be read only after a frame.
    frames(1);
    ASSERT_NE(s.audPuni, nullptr);
    EXPECT_EQ(s.audPuni->name, "monyu");
    s.GoScene();
    frames(5);
    EXPECT_EQ(eng->scenes().activeSceneName(), "framework_nav_b");
}

} // namespace
