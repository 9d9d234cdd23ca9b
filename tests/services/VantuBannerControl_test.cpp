/*
 * Checks the promotional banner from feed text to tap. The tag search and the feed reader are
 * tested on plain strings with a fake download; the scene tests fetch the feed from a local game
 * server, with a web site as second source. Entries collect in process-wide state that each read
 * appends to, so the fixtures reset it before and after. In a scene the order is: start the
 * script, let the worker finish the download, run a frame in which the banner picks an entry, and
 * another before its video is prepared.
 */
#include "services/VantuBannerControl.h"
#include "services/device_services_fixture.h"

#include "data/dData.h"
#include "gameserver/banner_feed.h"
#include "gameserver/game_server.h"
#include "gameserver/score_store.h"
#include "platform/render/render_components.h"
#include "platform/services/url_opener_service.h"
#include "platform/ui/ui_components.h"
#include "services/game_server_posts.h"
#include "support/frame_wait.h"
#include "support/https_test_server.h"
#include "support/test_cert.h"

#include <httplib.h>

#include <fstream>
#include <set>
#include <thread>

namespace {

using game::VantuBannerControl;
using Source = VantuBannerControl::Source;

// One feed entry. The reader replaces {localhost} in the image with the base address of the source
// that delivered the feed.
std::string banner(const std::string& type, const std::string& pkg, const std::string& title,
                   const std::string& image = "{localhost}v.mp4") {
    return "<banner><type>" + type + "</type><bntype>1</bntype><title>" + title + "</title><image>" + image +
           "</image><link>market://details?id=" + pkg + "</link><pkgname>" + pkg + "</pkgname></banner>\n";
}

TEST(BannerTags, TheTextBetweenTheFirstStartTagAndTheNextEndTag) {
    EXPECT_EQ(VantuBannerControl::m("<a>x</a><a>y</a>", "<a>", "</a>"), "x");
    EXPECT_EQ(VantuBannerControl::m("<a></a>", "<a>", "</a>"), "");
    // No start tag: read from one before the tag's length (5 for "<link>").
    EXPECT_EQ(VantuBannerControl::m("<type>x</type>abc</link>", "<link>", "</link>"), ">x</type>abc");
    // Without an end tag there is no value. In the last two calls the missing start tag puts the
    // beginning at 2 and 7 (tag length less one), past the end of texts of length 0 and 2.
    EXPECT_THROW(VantuBannerControl::m("<a>x", "<a>", "</a>"), std::runtime_error);
    EXPECT_THROW(VantuBannerControl::m("", "<a>", "</a>"), std::runtime_error);
    EXPECT_THROW(VantuBannerControl::m("ab", "<abcdef>", "</a>"), std::runtime_error);
}

class FeedReader : public ::testing::Test {
protected:
    FeedReader() {
        engine::Log::setStderrEnabled(false);
        VantuBannerControl::ResetProcessState();
    }
    ~FeedReader() override {
        VantuBannerControl::ResetProcessState();
        engine::Log::setStderrEnabled(true);
    }
    // Reads with each source answering its text, or failing when it has none.
    void read(std::vector<std::optional<std::string>> texts) {
        VantuBannerControl::ReadFeed(sources, "com.bugsling.game", [&](const Source& s) -> std::string {
            // The index comes from the element's address, which works only while ReadFeed passes
            // on references to the elements of this vector; a copied Source would give a
            // meaningless index. The texts need one item for each source that is asked.
            std::size_t k = &s - sources.data();
            downloads.push_back(k);
            if (!texts[k])
                throw std::runtime_error("connection refused " + s.base);
            return *texts[k];
        });
    }
    std::vector<std::string> field(const char* key) const {
        std::vector<std::string> out;
        for (const auto& e : VantuBannerControl::EntriesForTest())
            out.push_back(e->at(key));
        return out;
    }

    std::vector<Source> sources{{"https://server/VantuBanner/", "banner.xml"},
                                {"http://site/Pellomar/VantuBanner/", "banner.xml"}};
    std::vector<std::size_t> downloads;
    engine::LogCapture log;
};

TEST_F(FeedReader, KeepsTheAndroidEntriesOfOtherAppsAndStopsAfterTheFirstGoodSource) {
    // Of the six entries three remain: the game's own package, the type spelled Android and the
    // ios one are dropped. The type is compared with its case.
    read({"<?xml?><banners>" + banner("android", "com.a", "A") +
              banner("android", "com.bugsling.game", "Own") + banner("Android", "com.c", "Case") +
              banner("ios", "com.d", "Ios") + banner("android", "com.b", "B") +
              banner("android", "com.e", "E", "http://cdn/{localhost}/x{localhost}") + "</banners>",
          "unused"});
    EXPECT_EQ(field("title"), (std::vector<std::string>{"A", "B", "E"}));
    EXPECT_EQ(field("pkgn"), (std::vector<std::string>{"com.a", "com.b", "com.e"}));
    EXPECT_EQ(field("image")[0], "https://server/VantuBanner/v.mp4");
    // Both placeholders are replaced, also in the middle of an address. The base ends in a slash,
    // so the one that follows the first placeholder is doubled.
    EXPECT_EQ(field("image")[2], "http://cdn/https://server/VantuBanner//xhttps://server/VantuBanner/");
    EXPECT_EQ(field("link")[1], "market://details?id=com.b");
    EXPECT_EQ(field("bntype")[0], "1");
    EXPECT_EQ(downloads, (std::vector<std::size_t>{0}));
}

TEST_F(FeedReader, ABrokenOrUnreachableSourceKeepsWhatItGaveAndTheNextIsReadToo) {
    // The middle entry has no title end tag of its own. The one in the com.z entry does not help,
    // since a tag is looked for only inside its banner; the reader gives up this source there,
    // keeps com.a and loses com.z.
    std::string broken = banner("android", "com.a", "A") +
                         "<banner><type>android</type><bntype>1</bntype><title>no end</banner>" +
                         banner("android", "com.z", "Z");
    read({broken, banner("android", "com.b", "B", "{localhost}b.mp4")});
    EXPECT_EQ(field("title"), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(field("image")[1], "http://site/Pellomar/VantuBanner/b.mp4");
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "</title>"));

    // Entries add up from read to read, so without this the com.a and com.b of the first part
    // would still be in the list.
    VantuBannerControl::ResetProcessState();
    read({std::nullopt, banner("android", "com.b", "B")});
    EXPECT_EQ(field("title"), (std::vector<std::string>{"B"}));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "connection refused https://server/VantuBanner/"));

    VantuBannerControl::ResetProcessState();
    read({std::nullopt, std::nullopt});
    EXPECT_TRUE(field("title").empty());
}

TEST_F(FeedReader, AnAnswerWithoutBannersIsAGoodEmptyFeed) {
    // A page with no banner tags counts as answered, so the second source is not asked although it
    // has an entry.
    read({"<html>Service Unavailable</html>", banner("android", "com.b", "B")});
    EXPECT_TRUE(field("title").empty());
    EXPECT_EQ(downloads, (std::vector<std::size_t>{0}));
}

TEST_F(FeedReader, AMissingLinkStartTagTakesTheValueFromFiveCharactersIn) {
    // The search for the link's start tag fails with -1, and adding its length 6 makes 5. Counted
    // in the text after the banner tag, index 5 is the closing bracket of the type tag, and the
    // value runs from there to the link's end tag.
    read({"<banner><type>android</type><bntype>1</bntype><title>T</title><image>i</image>"
          "<pkgname>com.a</pkgname>x</link></banner>",
          std::nullopt});
    ASSERT_EQ(field("link").size(), 1u);
    EXPECT_EQ(field("link")[0], ">android</type><bntype>1</bntype><title>T</title><image>i</image>"
                                "<pkgname>com.a</pkgname>x");
}

// The banner in a scene, fed by the local game server on a loopback port.
class Banner : public testsupport::DeviceServicesTest {
protected:
    void SetUp() override {
        VantuBannerControl::ResetProcessState();
        cert = testsupport::makeTestCertificate(serverDir.path());
        DeviceServicesTest::SetUp();
        // A fixed seed makes the random picks the same in each run.
        device().seed(7);
    }
    void TearDown() override { VantuBannerControl::ResetProcessState(); }

    void startServer(const std::string& feed) {
        gameserver::ServerOptions o;
        o.dataDir = serverDir / "data";
        std::filesystem::create_directories(o.dataDir);
        // The temporary stream is closed at the end of this statement, so the whole feed is on
        // disk before the server starts.
        std::ofstream(gameserver::bannerFile(o.dataDir), std::ios::binary) << feed;
        o.certFile = cert.certFile;
        o.keyFile = cert.keyFile;
        o.logRequests = false;
        server = std::make_unique<gameserver::GameServer>(o);
        server->start();
        useServer(server->baseUrl());
    }
    void useServer(const std::string& url) {
        prefs().setString(game::posts::GameServerUrlKey, url);
        prefs().setString(game::posts::GameServerCaFileKey, cert.certFile.string());
        prefs().setString(game::posts::GameServerTimeoutKey, "5");
    }
    // A banner with its video and title nodes; started in the next frame.
    VantuBannerControl& addBanner() {
        engine::Node v = eng->createNode("_vantuimg");
        v->add<engine::RawImage>();
        v->add<engine::VideoPlayer>();
        eng->createNode("_vantutitle")->add<engine::Text>().text = "scene's own";
        return eng->createNode("VantuBanner")->addScript<VantuBannerControl>();
    }
    // Starts whatever was added and waits until the feed's worker is done.
    void startAndRead() {
        // The frame runs the script's start, which queues the download if no feed was started yet;
        // waiting first would find nothing to wait for. The entries are picked up in a later
        // frame, so tests run one more.
        frames(1);
        eng->workers().waitIdle();
    }

    // Destroyed in reverse order, so the server goes before the certificate and the directory with
    // its data.
    testsupport::TempDir serverDir;
    testsupport::TestCertificate cert;
    std::unique_ptr<gameserver::GameServer> server;
};

TEST_F(Banner, ShowsAFeedEntryPlaysItsStillAndATapOpensItsLinkAndPostsTheClick) {
    startServer(gameserver::sampleBannerFeed());
    VantuBannerControl& b = addBanner();
    startAndRead();
    EXPECT_EQ(VantuBannerControl::EntriesForTest().size(), 2u);
    frames(1); // the pick
    ASSERT_TRUE(b.ShownEntry());
    const std::string title = b.ShownEntry()->at("title");
    EXPECT_EQ(find("_vantutitle")->get<engine::Text>()->text, title);
    auto* vp = find("_vantuimg")->get<engine::VideoPlayer>();
    EXPECT_EQ(vp->url.rfind(server->baseUrl() + "/VantuBanner/", 0), 0u) << vp->url;
    frames(1); // prepared
    EXPECT_TRUE(vp->prepared);
    EXPECT_TRUE(vp->playing);
    EXPECT_TRUE(find("_vantuimg")->get<engine::RawImage>()->texture);

    // Taken before the tap, as the click is posted by a worker: only after waitIdle below is the
    // count sure to be one higher.
    const long long clicks = server->store().clickCount();
    b.OnClick();
    ASSERT_EQ(eng->urlOpener().requested().size(), 1u);
    EXPECT_EQ(eng->urlOpener().requested()[0],
              std::string(engine::kDefaultStorePageUrl) + b.ShownEntry()->at("pkgn"));
    eng->workers().waitIdle();
    frames(1);
    EXPECT_EQ(server->store().clickCount(), clicks + 1);
    EXPECT_TRUE(log.contains("pst >- ?p=0&id=" + game::dData::MyLoad()->USERID +
                             "&tp=AND&apf=com.bugsling.game&apt=" + b.ShownEntry()->at("pkgn") + "&"));
}

TEST_F(Banner, WhenTheGameServerDoesNotAnswerTheWebSitesCopyIsShown) {
    useServer("https://127.0.0.1:" + std::to_string(testsupport::closedLoopbackPort()));
    httplib::Server site;
    site.Get("/Pellomar/VantuBanner/banner.xml", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(banner("android", "com.site", "From the site", "{localhost}site.mp4"),
                        "application/xml");
    });
    const int port = site.bind_to_any_port("127.0.0.1");
    // The port is bound before the thread starts, so its number is known and can go into the
    // settings.
    std::thread serving([&] { site.listen_after_bind(); });
    prefs().setString("PromoWebUrl", "http://127.0.0.1:" + std::to_string(port) + "/");

    VantuBannerControl& b = addBanner();
    startAndRead();
    frames(1);
    // Stopped and joined before the first ASSERT: one that failed would return from the test with
    // the thread still joinable, and destroying such a thread ends the program.
    site.stop();
    serving.join();

    ASSERT_TRUE(b.ShownEntry());
    EXPECT_EQ(b.ShownEntry()->at("title"), "From the site");
    EXPECT_EQ(b.ShownEntry()->at("image"),
              "http://127.0.0.1:" + std::to_string(port) + "/Pellomar/VantuBanner/site.mp4");
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "/VantuBanner/banner.xml"));
}

TEST_F(Banner, WithNoFeedAtAllTheBannerKeepsTheScenesTitleAndATapDoesNothing) {
    useServer("https://127.0.0.1:" + std::to_string(testsupport::closedLoopbackPort()));
    prefs().setString("PromoWebUrl", "http://127.0.0.1:" + std::to_string(testsupport::closedLoopbackPort()));
    VantuBannerControl& b = addBanner();
    startAndRead();
    frames(3);
    EXPECT_FALSE(b.ShownEntry());
    EXPECT_EQ(find("_vantutitle")->get<engine::Text>()->text, "scene's own");
    b.OnClick();
    EXPECT_TRUE(eng->urlOpener().requested().empty());
}

TEST_F(Banner, EveryFeedStartAppendsAgainAndBannersPickAmongAllEntries) {
    std::string feed;
    for (const char* app : {"com.a", "com.b", "com.c"})
        feed += banner("android", app, app);
    feed += banner("android", "com.bugsling.game", "own");
    startServer(feed);
    // Two starts of a feed with three foreign apps and the game's own give 2 x 3 = 6 entries.
    VantuBannerControl::Start2("com.bugsling.game");
    VantuBannerControl::Start2("com.bugsling.game"); // the title scene entered twice
    eng->workers().waitIdle();
    EXPECT_EQ(VantuBannerControl::EntriesForTest().size(), 6u);

    // A banner that starts once a feed was started reads nothing more itself.
    std::vector<VantuBannerControl*> banners;
    // Forty picks among six entries, two for each app, make it very unlikely that an app is
    // missed, and the fixed seed keeps the outcome the same.
    for (int k = 0; k < 40; ++k)
        banners.push_back(&addBanner());
    startAndRead();
    frames(1);
    EXPECT_EQ(VantuBannerControl::EntriesForTest().size(), 6u);
    std::set<std::string> shown;
    for (auto* b : banners) {
        ASSERT_TRUE(b->ShownEntry());
        shown.insert(b->ShownEntry()->at("pkgn"));
    }
    EXPECT_EQ(shown, (std::set<std::string>{"com.a", "com.b", "com.c"}));
}

TEST_F(Banner, ClosingTheGameDoesNotWaitForTheFeedOfAServerThatHangs) {
    // These locals hide the fixture's server, which stays unset here. The first takes the
    // connection but does not answer, so the download hangs.
    testsupport::SilentPort server, site;
    useServer("https://127.0.0.1:" + std::to_string(server.port()));
    // Long enough that a close which waited for the downloads would meet their time-outs in the log.
    prefs().setString(game::posts::GameServerTimeoutKey, "10");
    prefs().setString("PromoWebUrl", "http://127.0.0.1:" + std::to_string(site.port()));
    VantuBannerControl::Start2("com.bugsling.game");
    ASSERT_TRUE(server.acceptOne()); // the game server's download is under way

    eng.reset();
    std::vector<std::string> errors;
    for (const auto& line : log.lines())
        if (line.level == engine::LogLevel::Error)
            errors.push_back(line.text);
    ASSERT_EQ(errors.size(), 2u); // each source given up, the web site's without trying
    for (const std::string& e : errors)
        EXPECT_NE(e.find("cancelled"), std::string::npos) << e;
}

} // namespace
