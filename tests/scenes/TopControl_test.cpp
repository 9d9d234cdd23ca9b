/*
 * Steps the title scene through its fade, its move to the scene named in nxtScene, and the reading
 * of the promotion feed at each start. Time passes only through frames, so each moment is a frame
 * count times a frame length. The feed tests add a local server with its own certificate; the read
 * happens on the engine's workers, which must be idle before the entries are counted.
 */
#include "scenes/TopControl.h"

#include "scenes/scenes_fixture.h"

#include "gameserver/banner_feed.h"
#include "gameserver/game_server.h"
#include "services/VantuBannerControl.h"
#include "services/game_server_posts.h"
#include "support/recording_renderer.h"
#include "support/temp_dir.h"
#include "support/test_cert.h"

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using scenetest::MenuSceneTest;

class Title : public MenuSceneTest {
protected:
    float titleAlpha() const { return find("Title")->require<engine::Text>().color.a; }
};

// Frames of a quarter second keep every sum exact: -1 + 0.25 n while rising, then down from 2.25.
TEST_F(Title, FadesInFromBelowZeroAndOutOnceAlphaPassesTwo) {
    loadScene("title");
    struct Step {
        int frame;
        float alpha;
    };
    // At frame 12 alpha is exactly 2 and still rises; only 2.25 is past the limit. From there
    // frame 14 gives 2 and frame 20 gives 2.25 - 7 x 0.25 = 0.5.
    const Step steps[] = {{1, -0.75f}, {4, 0.f}, {8, 1.f}, {12, 2.f}, {13, 2.25f}, {14, 2.f}, {20, 0.5f}};
    int done = 0;
    for (const Step& s : steps) {
        // The table counts frames from the start, so only the difference is run: 3 frames to get
        // from 1 to 4.
        frames(s.frame - done, 0.25f);
        done = s.frame;
        EXPECT_FLOAT_EQ(titleAlpha(), s.alpha) << "after frame " << s.frame;
    }
}

TEST_F(Title, TheFirstFrameDrawnShowsTheTitleTransparent) {
    auto recorder = std::make_unique<testsupport::RecordingRenderer>();
    // Taken before the move; the recorder stays where it is on the heap, so the reference holds as
    // long as the engine keeps the renderer.
    auto& drawn = recorder->frames;
    eng->setRenderer(std::move(recorder));
    loadScene("title");
    const std::string shown = find("Title")->require<engine::Text>().text;
    ASSERT_FALSE(shown.empty());
    frames(1, 0.1f);
    ASSERT_EQ(drawn.size(), 1u);
    for (const auto& [text, alpha] : testsupport::RecordingRenderer::texts(drawn[0]))
        if (text == shown) {
            // A title that is not drawn at all passes too; what may not happen is one visible
            // frame before the fade takes hold.
            EXPECT_LE(alpha, 0.f) << "the title is drawn only once its fade has set it transparent";
        }
    EXPECT_FALSE(drawn[0].commands.empty()) << "the rest of the title scene shows";
}

TEST_F(Title, MovesToTheNamedSceneFiveSecondsInWithTheTapSound) {
    loadScene("title");
    scriptOn<game::TopControl>("Title").nxtScene = "zukan";
    frames(49); // 4.9 s
    EXPECT_EQ(timesPlayed("pichu"), 0);
    EXPECT_EQ(eng->scenes().activeSceneName(), "title");
    // Now at 5.1 s, between the sound and the load; the four frames further down reach 5.5 s, past
    // the load at 5.3 s.
    frames(2); // Next is due at 5 s: the tap sound, then the load 0.3 s later
    EXPECT_EQ(timesPlayed("pichu"), 1);
    EXPECT_EQ(eng->scenes().activeSceneName(), "title");
    frames(4);
    EXPECT_EQ(eng->scenes().activeSceneName(), "zukan");
}

// A next scene that this build does not have: the move fails with plain words in the log, and the
// title stays up and running.
TEST_F(Title, AMissingNextSceneIsLoggedAndTheTitleStays) {
    loadScene("title");
    // The scene's own value is checked before it is replaced.
    EXPECT_EQ(scriptOn<game::TopControl>("Title").nxtScene, "main");
    scriptOn<game::TopControl>("Title").nxtScene = "nowhere";
    // 6 s, enough for the move to have been tried and to have failed.
    frames(60);
    EXPECT_TRUE(
        logged(engine::LogLevel::Error, "the scene after the title, \"nowhere\", is not in this build"));
    EXPECT_EQ(eng->scenes().activeSceneName(), "title");
    frames(1);
    EXPECT_TRUE(find("Title"));
}

// Every visit of the title reads the promotion feed again, each read appending its entries.
class TitleFeed : public Title {
protected:
    void SetUp() override {
        // The feed entries belong to the process, not to the engine, so those of an earlier test
        // must be cleared before counting.
        game::VantuBannerControl::ResetProcessState();
        cert = testsupport::makeTestCertificate(serverDir.path());
        Title::SetUp();
        gameserver::ServerOptions o;
        o.dataDir = serverDir / "data";
        std::filesystem::create_directories(o.dataDir);
        // The temporary stream closes at the end of the statement, so the feed is complete on disk
        // before the server starts.
        std::ofstream(gameserver::bannerFile(o.dataDir), std::ios::binary) << gameserver::sampleBannerFeed();
        o.certFile = cert.certFile;
        o.keyFile = cert.keyFile;
        o.logRequests = false;
        server = std::make_unique<gameserver::GameServer>(o);
        server->start();
        prefs().setString(game::posts::GameServerUrlKey, server->baseUrl());
        // The server's own certificate serves as the authority file, which lets the client accept
        // it.
        prefs().setString(game::posts::GameServerCaFileKey, cert.certFile.string());
        prefs().setString(game::posts::GameServerTimeoutKey, "5");
    }
    void TearDown() override { game::VantuBannerControl::ResetProcessState(); }

    // Declared before the server, so it is destroyed after it and the files outlive their user.
    testsupport::TempDir serverDir;
    testsupport::TestCertificate cert;
    std::unique_ptr<gameserver::GameServer> server;
};

TEST_F(TitleFeed, EveryStartOfTheTitleReadsTheFeedAgain) {
    loadScene("title");
    frames(1);
    eng->workers().waitIdle();
    const std::size_t once = game::VantuBannerControl::EntriesForTest().size();
    // With no entries the comparison below would hold as 0 == 0.
    EXPECT_GT(once, 0u);
    loadScene("title");
    frames(1);
    eng->workers().waitIdle();
    EXPECT_EQ(game::VantuBannerControl::EntriesForTest().size(), 2 * once);
}

} // namespace
