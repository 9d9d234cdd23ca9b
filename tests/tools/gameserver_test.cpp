#include "gameserver/game_server.h"
#include "gameserver/ranking_text.h"
#include "gameserver/score_store.h"

#include "platform/http_client.h"
#include "platform/tasks.h"
#include "support/temp_dir.h"
#include "support/test_cert.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using engine::HttpClient;
using engine::HttpResponse;

namespace {

struct Row {
    std::string rank, appid, userid, score, name;
};

// Reads an answer the way the game does: plain splits on "@@@" and ",".
std::vector<Row> parse(const std::string& text) {
    auto split = [](const std::string& s, const std::string& sep) {
        std::vector<std::string> out;
        std::size_t start = 0, at;
        while ((at = s.find(sep, start)) != std::string::npos) {
            out.push_back(s.substr(start, at - start));
            start = at + sep.size();
        }
        out.push_back(s.substr(start));
        return out;
    };
    std::vector<Row> rows;
    if (text.empty()) return rows;
    for (const std::string& record : split(text, "@@@")) {
        auto f = split(record, ",");
        EXPECT_EQ(f.size(), 5u) << record;
        if (f.size() == 5) rows.push_back({f[0], f[1], f[2], f[3], f[4]});
    }
    return rows;
}

class GameServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        cert = testsupport::makeTestCertificate(dir.path());
        gameserver::ServerOptions o;
        o.dataDir = dir.path() / "data";
        o.certFile = cert.certFile;
        o.keyFile = cert.keyFile;
        o.logRequests = false;
        server = std::make_unique<gameserver::GameServer>(o);
        server->start();
        client.setCaFile(cert.certFile);
    }

    // The rank post exactly as the game builds it: keys in order, each pair ending with "&".
    HttpResponse rank(long long p, const std::string& id, const std::string& un, const std::string& rn,
                      const std::string& path = "/Info/Rank.aspx") {
        std::string q = "?p=" + std::to_string(p) + "&id=" + HttpClient::percentEncode(id) +
                        "&appid=com.bugsling.game&un=" + HttpClient::percentEncode(un) +
                        "&rn=" + HttpClient::percentEncode(rn) + "&";
        return client.postEmptyNow(server->baseUrl() + path + q);
    }
    std::vector<Row> top(const std::string& rn) {
        HttpResponse r = rank(0, "", "", rn);
        EXPECT_TRUE(r.ok()) << r.error;
        return parse(r.body);
    }

    testsupport::TempDir dir;
    testsupport::TestCertificate cert;
    std::unique_ptr<gameserver::GameServer> server;
    engine::WorkerPool workers{1};
    engine::FrameQueue frame;
    HttpClient client{workers, frame};
};

} // namespace

TEST_F(GameServerTest, OnlyABetterScoreReplacesTheStoredOnePerKey) {
    auto r = rank(500, "u1", "Ann", "26_51");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.body, "1,com.bugsling.game,u1,500,Ann");

    rank(300, "u1", "Ann B", "26_51");  // worse: the score stays, the latest name is kept
    rank(900, "u1", "Ann", "ALL");      // another key is another ranking
    rank(700, "u2", "Bob", "26_51");
    auto week = top("26_51");
    ASSERT_EQ(week.size(), 2u);
    EXPECT_EQ(week[0].userid, "u2");
    EXPECT_EQ(week[1].userid, "u1");
    EXPECT_EQ(week[1].score, "500");
    EXPECT_EQ(week[1].name, "Ann B");

    rank(800, "u1", "Ann", "26_51");
    week = top("26_51");
    EXPECT_EQ(week[0].userid, "u1");
    EXPECT_EQ(week[0].score, "800");
    auto all = top("ALL");
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].score, "900");
    // Rank100 keeps boards of its own.
    EXPECT_EQ(rank(0, "", "", "26_51", "/Info/Rank100.aspx").body, "");
}

TEST_F(GameServerTest, AnswersTheTop100HighestFirstEqualScoresInOrderReached) {
    for (int i = 0; i < 105; ++i) rank(1000 + (i % 50) * 10, "user" + std::to_string(i), "n", "ALL");
    auto rows = top("ALL");
    ASSERT_EQ(rows.size(), 100u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].rank, std::to_string(i + 1));
        if (i > 0) {
            EXPECT_LE(std::stoll(rows[i].score), std::stoll(rows[i - 1].score));
        }
    }
    // 1490 was reached by user49 first, then by user99.
    EXPECT_EQ(rows[0].score, "1490");
    EXPECT_EQ(rows[0].userid, "user49");
    EXPECT_EQ(rows[1].userid, "user99");
}

TEST_F(GameServerTest, NamesArriveWholeAndAreAnsweredSafely) {
    const std::string tricky = "A&B=C#D E 虫とり";
    rank(10, "u1", tricky, "ALL");
    rank(20, "u2", "x,y@@@z@", "ALL");
    auto rows = top("ALL");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].name, tricky);
    EXPECT_EQ(rows[0].name, "x\xEF\xBC\x8Cy\xEF\xBC\xA0\xEF\xBC\xA0\xEF\xBC\xA0z\xEF\xBC\xA0");
    EXPECT_EQ(rows[0].userid, "u2");
    EXPECT_EQ(gameserver::safeField("a,b@c"), "a\xEF\xBC\x8C" "b\xEF\xBC\xA0" "c");
}

TEST_F(GameServerTest, FetchStoresNothing) {
    rank(100, "u1", "Ann", "26_1");
    auto before = server->store().top("rank", "26_1", 100).size();
    HttpResponse r = rank(0, "", "", "26_1");
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.body, "1,com.bugsling.game,u1,100,Ann");
    EXPECT_EQ(server->store().top("rank", "26_1", 100).size(), before);
    EXPECT_EQ(rank(0, "", "", "26_2").body, "");
    EXPECT_TRUE(server->store().top("rank", "26_2", 100).empty());
}

TEST_F(GameServerTest, BadInputGets400AndChangesNothing) {
    const std::string base = server->baseUrl() + "/Info/Rank.aspx?";
    const std::string cases[] = {
        "id=u1&appid=a&un=n&rn=ALL&",                  // no p
        "p=abc&id=u1&appid=a&un=n&rn=ALL&",            // p not a number
        "p=-5&id=u1&appid=a&un=n&rn=ALL&",             // negative
        "p=99999999999&id=u1&appid=a&un=n&rn=ALL&",    // too large
        "p=5&id=u1&appid=a&un=n&rn=&",                 // empty ranking key
        "p=5&id=u1&appid=a&un=n&",                     // no ranking key
        "p=5&p=6&id=u1&appid=a&un=n&rn=ALL&",          // key given twice
        "p=5&id=&appid=a&un=n&rn=ALL&",                // a score without a user
        "p=5&id=u1&appid=a&un=%FF%FE&rn=ALL&",         // not UTF-8
    };
    for (const std::string& q : cases) {
        HttpResponse r = client.postEmptyNow(base + q);
        EXPECT_EQ(r.status, 400) << q;
    }
    EXPECT_TRUE(server->store().top("rank", "ALL", 100).empty());

    EXPECT_EQ(client.postFormNow(server->baseUrl() + "/Info/UserPlayInfo.aspx", {{"xml", "<x/>"}}).status, 400);
    EXPECT_EQ(client.postEmptyNow(server->baseUrl() + "/Info/Admob.aspx?").status, 400);
    EXPECT_EQ(client.postEmptyNow(server->baseUrl() + "/Info/VANTURecord.aspx?p=0&id=u&").status, 400);
    EXPECT_EQ(server->store().userPlayCount(), 0);
    EXPECT_EQ(server->store().clickCount(), 0);
}

TEST_F(GameServerTest, OtherPostsAreAcceptedAndTheBannerFeedIsServed) {
    HttpResponse adm = client.postEmptyNow(server->baseUrl() + "/Info/Admob.aspx?appid=com.bugsling.game&");
    EXPECT_TRUE(adm.ok());
    EXPECT_FALSE(adm.body.empty());

    HttpResponse play = client.postFormNow(server->baseUrl() + "/Info/UserPlayInfo.aspx",
                                           {{"xml", "<dData a=\"1\">&amp;</dData>"}, {"id", "u1"}, {"appid", "a"}});
    EXPECT_TRUE(play.ok()) << play.error;
    EXPECT_EQ(server->store().userPlayCount(), 1);

    HttpResponse click = client.postEmptyNow(server->baseUrl() +
                                             "/Info/VANTURecord.aspx?p=0&id=u1&tp=AND&apf=com.a&apt=com.b&");
    EXPECT_TRUE(click.ok()) << click.error;
    EXPECT_EQ(server->store().clickCount(), 1);

    // A sample feed is written on first run and served from the data folder as it stands.
    HttpResponse feed = client.getNow(server->baseUrl() + "/VantuBanner/banner.xml");
    EXPECT_TRUE(feed.ok());
    EXPECT_NE(feed.body.find("<banner>"), std::string::npos);
    EXPECT_NE(feed.body.find("<pkgname>"), std::string::npos);
    {
        std::ofstream out(dir.path() / "data" / "banner.xml");
        out << "<banner><type>android</type></banner>";
    }
    EXPECT_EQ(client.getNow(server->baseUrl() + "/VantuBanner/banner.xml").body,
              "<banner><type>android</type></banner>");
}

TEST_F(GameServerTest, ScoresSurviveARestart) {
    rank(100, "u1", "Ann", "ALL");
    server->stop();
    gameserver::ServerOptions o;
    o.dataDir = dir.path() / "data";
    o.plain = true;
    o.logRequests = false;
    gameserver::GameServer plain(o);
    plain.start();
    HttpResponse r = client.postEmptyNow(plain.baseUrl() + "/Info/Rank.aspx?p=0&id=&appid=a&un=&rn=ALL&");
    EXPECT_EQ(r.body, "1,com.bugsling.game,u1,100,Ann");
}

TEST(GameServerCommandLine, TakesTheRunScriptsFlags) {
    const char* argv[] = {"bugsling_gameserver", "--port", "18443", "--data-dir", "srv",
                          "--cert", "srv/server.crt", "--key", "srv/server.key"};
    auto o = gameserver::parseCommandLine(9, const_cast<char**>(argv));
    EXPECT_EQ(o.port, 18443);
    EXPECT_EQ(o.dataDir, "srv");
    EXPECT_EQ(o.certFile, "srv/server.crt");
    EXPECT_EQ(o.keyFile, "srv/server.key");
    EXPECT_FALSE(o.plain);

    const char* bad[][3] = {{"x", "--port", "70000"}, {"x", "--bogus", "1"}, {"x", "--port", "1"}}; // the last lacks --data-dir
    for (auto& args : bad) EXPECT_THROW(gameserver::parseCommandLine(3, const_cast<char**>(args)), std::invalid_argument);

    gameserver::ServerOptions noCert;
    testsupport::TempDir d;
    noCert.dataDir = d.path();
    EXPECT_THROW(gameserver::GameServer(noCert).start(), std::runtime_error);
}
