/*
 * Runs the game server inside the test process and talks to it in two ways: through the HttpClient
 * the game uses, and through a raw socket for requests that no proper client would send. Fixtures
 * give each test a data folder and a client; one serves over TLS with a certificate made on the
 * spot, another serves plain HTTP with limits that a test may change before it starts the server.
 * Results are checked in the answers and directly in the server's store, so a refused request can
 * be shown to have left nothing behind.
 */
#include "gameserver/game_server.h"
#include "gameserver/ranking_text.h"
#include "gameserver/score_store.h"

#include "platform/core/tasks.h"
#include "platform/services/http_client.h"
#include "support/temp_dir.h"
#include "support/test_cert.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

using engine::HttpClient;
using engine::HttpResponse;

namespace {

// Fields stay text, in the order the answer gives them, so tests compare exactly what was sent.
struct Row {
    std::string rank, appid, userid, score, name;
};

// Reads an answer the way the game does: plain splits on "@@@" and ",".
std::vector<Row> parse(const std::string& text) {
    auto split = [](const std::string& s, const std::string& sep) {
        std::vector<std::string> out;
        // Cuts at each whole separator and keeps empty parts; text without a separator comes back
        // as a single part.
        std::size_t start = 0, at;
        while ((at = s.find(sep, start)) != std::string::npos) {
            out.push_back(s.substr(start, at - start));
            start = at + sep.size();
        }
        out.push_back(s.substr(start));
        return out;
    };
    std::vector<Row> rows;
    // An empty board is an empty answer. Splitting it would give one empty record, which would
    // fail the field count below.
    if (text.empty())
        return rows;
    for (const std::string& record : split(text, "@@@")) {
        auto f = split(record, ",");
        // EXPECT is used because ASSERT cannot return from a function that has a result; the `if`
        // then keeps a short record from being indexed.
        EXPECT_EQ(f.size(), 5u) << record;
        if (f.size() == 5)
            rows.push_back({f[0], f[1], f[2], f[3], f[4]});
    }
    return rows;
}

// A server of the test's own in a folder that goes with it, and a client to reach it.
class ServerTestBase : public ::testing::Test {
protected:
    // The order of the members matters, since they are destroyed from the last to the first: the
    // client goes before the workers and queue it was built with, and the folder goes after the
    // server that keeps its data there.
    testsupport::TempDir dir;
    std::unique_ptr<gameserver::GameServer> server;
    engine::WorkerPool workers{1};
    engine::FrameQueue frame;
    HttpClient client{workers, frame};
};

class GameServerTest : public ServerTestBase {
protected:
    // The certificate files must exist before the server starts. The client is given the same file
    // as its authority, which works because the certificate is self-signed.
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
        // Texts are percent-encoded because a bare "&" or "=" in a name would break up the pairs.
        // The path is a parameter so that a test can post to the Rank100 board as well.
        std::string q = "?p=" + std::to_string(p) + "&id=" + HttpClient::percentEncode(id) +
                        "&appid=com.bugsling.game&un=" + HttpClient::percentEncode(un) +
                        "&rn=" + HttpClient::percentEncode(rn) + "&";
        return client.postEmptyNow(server->baseUrl() + path + q);
    }
    // A post with 0 points and no user only fetches the board, so this can be called between posts
    // without changing a ranking.
    std::vector<Row> top(const std::string& rn) {
        HttpResponse r = rank(0, "", "", rn);
        EXPECT_TRUE(r.ok()) << r.error;
        return parse(r.body);
    }

    testsupport::TestCertificate cert;
};

} // namespace

TEST_F(GameServerTest, OnlyABetterScoreReplacesTheStoredOnePerKey) {
    auto r = rank(500, "u1", "Ann", "26_51");
    ASSERT_TRUE(r.ok()) << r.error;
    // The answer to a score post is the board itself, with the new score already in it.
    EXPECT_EQ(r.body, "1,com.bugsling.game,u1,500,Ann");

    rank(300, "u1", "Ann B", "26_51"); // worse: the score stays, the latest name is kept
    rank(900, "u1", "Ann", "ALL");     // another key is another ranking
    rank(700, "u2", "Bob", "26_51");
    auto week = top("26_51");
    ASSERT_EQ(week.size(), 2u);
    EXPECT_EQ(week[0].userid, "u2");
    EXPECT_EQ(week[1].userid, "u1");
    EXPECT_EQ(week[1].score, "500");
    EXPECT_EQ(week[1].name, "Ann B");

    // 800 beats both the player's own 500 and the 700 of u2, so the order turns round.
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
    // Scores go from 1000 to 1490 in steps of 10 and start again every 50 users, so ties are
    // certain. With 105 users the answer has to leave five out.
    for (int i = 0; i < 105; ++i)
        rank(1000 + (i % 50) * 10, "user" + std::to_string(i), "n", "ALL");
    auto rows = top("ALL");
    ASSERT_EQ(rows.size(), 100u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Ranks count 1 to 100 without gaps, and equal scores still get different ranks.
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
    // Holds characters with a meaning in a query, a space, and text outside ASCII; all of it must
    // come back unchanged.
    const std::string tricky = "A&B=C#D E 虫とり";
    rank(10, "u1", tricky, "ALL");
    // This name contains both the field and the record separator of the answer.
    rank(20, "u2", "x,y@@@z@", "ALL");
    auto rows = top("ALL");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].name, tricky);
    // Commas and "@" come back as the full-width characters U+FF0C and U+FF20, so the plain splits
    // in parse() still find five fields.
    EXPECT_EQ(rows[0].name, "x\xEF\xBC\x8Cy\xEF\xBC\xA0\xEF\xBC\xA0\xEF\xBC\xA0z\xEF\xBC\xA0");
    EXPECT_EQ(rows[0].userid, "u2");
    // The literal is cut into pieces because "b" and "c" are hex digits and would otherwise be
    // read as part of the \x escape before them.
    EXPECT_EQ(gameserver::safeField("a,b@c"), "a\xEF\xBC\x8C"
                                              "b\xEF\xBC\xA0"
                                              "c");
}

TEST_F(GameServerTest, FetchStoresNothing) {
    rank(100, "u1", "Ann", "26_1");
    // Read from the store, not through an answer, so that the count itself cannot be affected by a
    // fetch.
    auto before = server->store().top("rank", "26_1", 100).size();
    HttpResponse r = rank(0, "", "", "26_1");
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.body, "1,com.bugsling.game,u1,100,Ann");
    EXPECT_EQ(server->store().top("rank", "26_1", 100).size(), before);
    // Asking for a key nobody has posted to gives an empty answer and stores no row under it.
    EXPECT_EQ(rank(0, "", "", "26_2").body, "");
    EXPECT_TRUE(server->store().top("rank", "26_2", 100).empty());
}

TEST_F(GameServerTest, BadInputGets400AndChangesNothing) {
    const std::string base = server->baseUrl() + "/Info/Rank.aspx?";
    const std::string cases[] = {
        "id=u1&appid=a&un=n&rn=ALL&",               // no p
        "p=abc&id=u1&appid=a&un=n&rn=ALL&",         // p not a number
        "p=-5&id=u1&appid=a&un=n&rn=ALL&",          // negative
        "p=99999999999&id=u1&appid=a&un=n&rn=ALL&", // too large
        "p=5&id=u1&appid=a&un=n&rn=&",              // empty ranking key
        "p=5&id=u1&appid=a&un=n&",                  // no ranking key
        "p=5&p=6&id=u1&appid=a&un=n&rn=ALL&",       // key given twice
        "p=5&id=&appid=a&un=n&rn=ALL&",             // a score without a user
        "p=5&id=u1&appid=a&un=%FF%FE&rn=ALL&",      // not UTF-8
        "p=5&id=u1&appid=a&un=Ann%00Bob&rn=ALL&",   // control characters in the name: NUL,
        "p=5&id=u1&appid=a&un=Ann%09&rn=ALL&",      // tab,
        "p=5&id=u1&appid=a&un=%1B%5B2J&rn=ALL&",    // escape,
        "p=5&id=u1&appid=a&un=Ann%7F&rn=ALL&",      // delete,
        "p=5&id=u1&appid=a&un=Ann%C2%85&rn=ALL&",   // a C1 control (next line)
    };
    for (const std::string& q : cases) {
        HttpResponse r = client.postEmptyNow(base + q);
        EXPECT_EQ(r.status, 400) << q;
    }
    // A wrongly accepted case with rn=ALL would have left a row on this board, so one look after
    // the loop covers them together.
    EXPECT_TRUE(server->store().top("rank", "ALL", 100).empty());

    // These forms lack required fields: the play record has no id or appid, the banner request no
    // appid, and the click no tp, apf or apt.
    EXPECT_EQ(client.postFormNow(server->baseUrl() + "/Info/UserPlayInfo.aspx", {{"xml", "<x/>"}}).status,
              400);
    EXPECT_EQ(client.postEmptyNow(server->baseUrl() + "/Info/Admob.aspx?").status, 400);
    EXPECT_EQ(client.postEmptyNow(server->baseUrl() + "/Info/VANTURecord.aspx?p=0&id=u&").status, 400);
    EXPECT_EQ(server->store().userPlayCount(), 0);
    EXPECT_EQ(server->store().clickCount(), 0);
}

TEST_F(GameServerTest, OtherPostsAreAcceptedAndTheBannerFeedIsServed) {
    HttpResponse adm = client.postEmptyNow(server->baseUrl() + "/Info/Admob.aspx?appid=com.bugsling.game&");
    EXPECT_TRUE(adm.ok());
    EXPECT_FALSE(adm.body.empty());

    // The XML carries quotes, "&" and ";", which must survive the form encoding.
    HttpResponse play =
        client.postFormNow(server->baseUrl() + "/Info/UserPlayInfo.aspx",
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
        // The block closes the file before the next request. The server is not restarted, so the
        // new text is served only if the feed is read when it is asked for.
        std::ofstream out(dir.path() / "data" / "banner.xml");
        out << "<banner><type>android</type></banner>";
    }
    EXPECT_EQ(client.getNow(server->baseUrl() + "/VantuBanner/banner.xml").body,
              "<banner><type>android</type></banner>");
}

TEST_F(GameServerTest, ScoresSurviveARestart) {
    rank(100, "u1", "Ann", "ALL");
    // Stopped first, so two servers never have the same data folder open.
    server->stop();
    gameserver::ServerOptions o;
    o.dataDir = dir.path() / "data";
    // The same data is served without TLS this time, so no certificate is needed.
    o.plain = true;
    o.logRequests = false;
    gameserver::GameServer plain(o);
    plain.start();
    HttpResponse r = client.postEmptyNow(plain.baseUrl() + "/Info/Rank.aspx?p=0&id=&appid=a&un=&rn=ALL&");
    // The answer carries the appid stored with the score, not the "a" of this request.
    EXPECT_EQ(r.body, "1,com.bugsling.game,u1,100,Ann");
}

TEST(GameServerCommandLine, TakesTheRunScriptsFlags) {
    const char* argv[] = {"bugsling_gameserver", "--port", "18443",         "--data-dir", "srv", "--cert",
                          "srv/server.crt",      "--key",  "srv/server.key"};
    // 9 counts the program name and four flags with their values.
    auto o = gameserver::parseCommandLine(9, const_cast<char**>(argv));
    EXPECT_EQ(o.port, 18443);
    EXPECT_EQ(o.dataDir, "srv");
    EXPECT_EQ(o.certFile, "srv/server.crt");
    EXPECT_EQ(o.keyFile, "srv/server.key");
    EXPECT_FALSE(o.plain);

    // One port above 65535, one unknown option, and one command line that is incomplete.
    const char* bad[][3] = {
        {"x", "--port", "70000"}, {"x", "--bogus", "1"}, {"x", "--port", "1"}}; // the last lacks --data-dir
    for (auto& args : bad)
        EXPECT_THROW(gameserver::parseCommandLine(3, const_cast<char**>(args)), std::invalid_argument);

    gameserver::ServerOptions noCert;
    testsupport::TempDir d;
    noCert.dataDir = d.path();
    // Without a certificate and without `plain` the server must refuse to start, not fall back to
    // plain HTTP.
    EXPECT_THROW(gameserver::GameServer(noCert).start(), std::runtime_error);
}

namespace {

// A client speaking HTTP by hand over one kept-open loopback connection.
class RawClient {
public:
    explicit RawClient(int port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        // A failed connection is remembered, not thrown: send() and untouched() then return false,
        // and the test fails there.
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~RawClient() { ::close(fd_); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    // True only if the whole text was taken in one call. MSG_NOSIGNAL turns writing to a closed
    // connection into an error; otherwise SIGPIPE would end the test program.
    bool send(const std::string& text) {
        return connected_ &&
               ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
    }
    // What the server sends until it closes the connection or, with `headOnly`, until the end of an
    // answer's head. The limit only stops a hung test.
    std::string read(bool headOnly, std::chrono::seconds limit = std::chrono::seconds(30)) {
        std::string got;
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!(headOnly && got.find("\r\n\r\n") != std::string::npos)) {
            // Worked out anew in each round, so the limit covers the whole read and not each piece
            // of it.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            pollfd p{fd_, POLLIN, 0};
            // poll gives 0 when the time is up and -1 on an error; both end the read as timed out.
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) != 1) {
                timedOut_ = true;
                break;
            }
            char buf[4096];
            ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            // 0 means the server closed the connection and a negative number that it was reset;
            // neither counts as a time-out.
            if (n <= 0)
                break;
            // A piece may reach past the end of the head, so with headOnly the result can already
            // hold part of the body.
            got.append(buf, static_cast<std::size_t>(n));
        }
        return got;
    }
    bool timedOut() const { return timedOut_; }
    // Whether the server has neither closed the connection nor sent anything on it.
    bool untouched() const {
        // Asks without waiting. A closed connection counts as readable just like one with data, so
        // 0 means that neither has happened.
        pollfd p{fd_, POLLIN, 0};
        return connected_ && ::poll(&p, 1, 0) == 0;
    }

private:
    int fd_;
    bool connected_ = false;
    bool timedOut_ = false;
};

class PlainGameServer : public ServerTestBase {
protected:
    // Only fills in the options. A test can still change them, and must do so before start(),
    // which hands them to the server.
    PlainGameServer() {
        options.dataDir = dir.path() / "data";
        options.plain = true;
        options.logRequests = false;
        // Long enough that an answer held back for a time-out never comes within a test.
        options.limits.idle = std::chrono::minutes(2);
        options.limits.head = std::chrono::minutes(2);
    }
    void start() {
        server = std::make_unique<gameserver::GameServer>(options);
        server->start();
    }

    gameserver::ServerOptions options;
};

} // namespace

TEST_F(PlainGameServer, APostWithoutALengthIsAnsweredAtOnceOnAKeptConnection) {
    start();
    RawClient raw(server->port());
    ASSERT_TRUE(raw.send("POST /Info/Admob.aspx?appid=a& HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    const std::string head = raw.read(true);
    EXPECT_FALSE(raw.timedOut());
    // 411 is "Length Required". The position 0 makes rfind a check that the answer starts with
    // this text.
    EXPECT_EQ(head.rfind("HTTP/1.1 411", 0), 0u) << head;
    // The same connection serves the next request, which states its length.
    ASSERT_TRUE(
        raw.send("POST /Info/Admob.aspx?appid=a& HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n"));
    // (the first read may already hold some of the 411's body)
    EXPECT_NE((head + raw.read(true)).find("\r\n\r\nlength requiredHTTP/1.1 200"), std::string::npos);
}

TEST_F(PlainGameServer, ClientsTricklingInTheirHeadsAreDroppedSoOthersAreServed) {
    // Two threads against four unfinished requests: if each request held a thread until its
    // time-out, the proper client below could be served only once clients were dropped after 100
    // ms.
    options.threads = 2;
    options.limits.head = std::chrono::milliseconds(100);
    start();
    // Twice as many as the server has threads, each stopping in the middle of its headers.
    std::vector<std::unique_ptr<RawClient>> slow;
    for (int k = 0; k < 4; ++k) {
        slow.push_back(std::make_unique<RawClient>(server->port()));
        ASSERT_TRUE(slow.back()->send("POST /Info/Admob.aspx?appid=a& HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    }
    HttpResponse r = client.postEmptyNow(server->baseUrl() + "/Info/Admob.aspx?appid=a&");
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.body, "OK");
    for (auto& c : slow) {
        // Returns as soon as the server closes the connection. If it never does, the 30-second
        // limit ends the read and timedOut() tells so.
        c->read(false);
        EXPECT_FALSE(c->timedOut()) << "a slow client still holds its connection";
    }
}

TEST_F(PlainGameServer, OverlongHeadsAndBodiesAreRefusedAtOnce) {
    start();
    // 100 << 10 is 102400 bytes in the request line alone, without the empty line that would end
    // the head.
    const std::string bigLine =
        "POST /Info/Admob.aspx?appid=" + std::string(100 << 10, 'a') + "& HTTP/1.1\r\n";
    const struct {
        std::string request;
        const char* answer;
    } cases[] = {
        // The head is never finished: the server must not wait for it.
        {bigLine, "HTTP/1.1 414"},
        {"POST /Info/Admob.aspx?appid=a& HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Note: " +
             std::string(100 << 10, 'b'),
         "HTTP/1.1 431"},
        // The body is never sent: its stated length alone is too much.
        {"POST /Info/UserPlayInfo.aspx HTTP/1.1\r\nHost: 127.0.0.1\r\n"
         "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 100000000\r\n\r\n",
         "HTTP/1.1 413"},
    };
    for (const auto& c : cases) {
        RawClient raw(server->port());
        // The result is ignored because a refusal may come while the text is still being sent;
        // only the answer counts.
        raw.send(c.request); // the server may stop reading before the end
        const std::string head = raw.read(true);
        EXPECT_FALSE(raw.timedOut()) << c.answer;
        EXPECT_EQ(head.rfind(c.answer, 0), 0u) << head.substr(0, 200);
    }
    EXPECT_EQ(server->store().userPlayCount(), 0);
}

// Clients that trickle in their request a byte at a time, and clients that connect and say nothing,
// held open by the dozen while a player posts a score and reads the board, over HTTP and over HTTPS.
TEST_F(ServerTestBase, SlowAndSilentClientsHeldOpenLeaveEveryoneElseServed) {
    // Each round has a server, folder and certificate of its own, so the scores of the HTTP round
    // cannot show up in the HTTPS round. The fixture's own server pointer stays unused.
    for (bool plain : {true, false}) {
        SCOPED_TRACE(plain ? "HTTP" : "HTTPS");
        testsupport::TempDir where;
        testsupport::TestCertificate cert = testsupport::makeTestCertificate(where.path());
        gameserver::ServerOptions o;
        o.dataDir = where.path() / "data";
        o.plain = plain;
        o.certFile = cert.certFile;
        o.keyFile = cert.keyFile;
        o.logRequests = false;
        // Far past the test's end, so every hostile connection stays held throughout.
        o.limits.head = std::chrono::minutes(5);
        o.limits.idle = std::chrono::minutes(5);
        gameserver::GameServer srv(o);
        srv.start();
        client.setCaFile(cert.certFile);

        // Over TLS a slow client trickles a handshake record that announces 512 bytes.
        const std::string slowText =
            plain ? "POST /Info/Admob.aspx?appid=a& HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Wait: "
                  : std::string("\x16\x03\x01\x02\x00", 5);
        std::vector<std::unique_ptr<RawClient>> slow, idle;
        for (int k = 0; k < 20; ++k) {
            slow.push_back(std::make_unique<RawClient>(srv.port()));
            ASSERT_TRUE(slow.back()->send(slowText));
        }
        for (int k = 0; k < 100; ++k)
            idle.push_back(std::make_unique<RawClient>(srv.port()));
        // Tells the thread to stop. Between its start and join() there must be no ASSERT: an early
        // return would destroy a thread that is still joinable, and that ends the program.
        std::atomic<bool> done{false};
        std::thread trickle([&] {
            while (!done) {
                // The bytes extend the value of X-Wait over HTTP, or the body of the unfinished
                // record over TLS, so neither request ever becomes complete.
                for (auto& c : slow)
                    c->send(plain ? "w" : std::string(1, '\0'));
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });

        HttpResponse posted =
            client.postEmptyNow(srv.baseUrl() + "/Info/Rank.aspx?p=42&id=u1&appid=a&un=Ann&rn=ALL&");
        HttpResponse board =
            client.postEmptyNow(srv.baseUrl() + "/Info/Rank.aspx?p=0&id=&appid=a&un=&rn=ALL&");
        // Joined before the checks below, so that the slow connections are no longer used from two
        // threads.
        done = true;
        trickle.join();
        EXPECT_EQ(posted.status, 200) << posted.error;
        EXPECT_EQ(board.body, "1,a,u1,42,Ann") << board.error;
        // Counts the connections that are still open and silent; all 20 slow and 100 idle ones
        // make the 120 expected.
        int held = 0;
        for (auto& c : slow)
            held += c->untouched();
        for (auto& c : idle)
            held += c->untouched();
        EXPECT_EQ(held, 120) << "the server dropped or answered hostile connections instead of holding them";
    }
}

TEST(GameServerProgram, HelpPrintsTheUsageAndExitsZero) {
    const std::filesystem::path exe =
        std::filesystem::path(BUGSLING_BINARY_DIR) / "tools" / "gameserver" / "bugsling_gameserver";
    if (!std::filesystem::exists(exe))
        GTEST_SKIP() << "the server is not built";
    // Runs the program through the shell, with its path in quotes, and joins the error output to
    // the normal one so that complaints are caught too. The result is the exit code, or -1 if the
    // program ended in another way, such as by a signal.
    auto run = [&](const std::string& args, std::string& output) {
        FILE* p = popen(("'" + exe.string() + "' " + args + " 2>&1").c_str(), "r");
        std::array<char, 4096> buf{};
        // fread gives 0 once the program has closed its output, which ends the loop; pclose then
        // waits for it and fetches its status.
        while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p))
            output.append(buf.data(), n);
        int status = pclose(p);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    std::string help, bad;
    EXPECT_EQ(run("--help", help), 0);
    EXPECT_EQ(help.rfind("usage: bugsling_gameserver", 0), 0u) << help;
    for (const char* opt : {"--port", "--data-dir", "--cert", "--key", "--plain", "--quiet", "--help"})
        EXPECT_NE(help.find(opt), std::string::npos) << opt;
    // A wrong option ends with 2, so a script can tell it from the 0 of a call for help.
    EXPECT_EQ(run("--bogus", bad), 2);
    EXPECT_NE(bad.find("unknown option --bogus"), std::string::npos) << bad;
}
