// The game-server sends against servers started by the test on free loopback ports: the local game
// server for whole exchanges, a capturing HTTPS server for the exact bytes of each post, and ports that
// refuse or never answer for the failures.
#include "data/xml_form.h"
#include "framework/Base.h"
#include "gameserver/game_server.h"
#include "gameserver/score_store.h"
#include "platform/core/log.h"
#include "platform/core/prefs_store.h"
#include "platform/core/tasks.h"
#include "records/rRankingControl.h"
#include "services/game_server_posts.h"
#include "support/game_fixture.h"
#include "support/https_test_server.h"
#include "support/local_game_server.h"
#include "support/temp_dir.h"
#include "support/test_cert.h"

#include <gmock/gmock.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <regex>
#include <thread>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using RankSendControl = game::rRankingControl::RankSendControl;

namespace {

// Start2 and Update2 are empty so that nothing is sent except by the test's own calls on Base's
// send methods.
class Sender : public game::Base {
public:
    void Start2() override {}
    void Update2() override {}
};

// Answers handed to one callback, with the thread each came on.
struct Answers {
    std::vector<std::string> texts;
    std::vector<std::thread::id> threads;
    // The returned callback holds a pointer to this object, so an Answers must stay at its address
    // and outlive every send that may still call it. There is no lock: the vectors rely on the
    // callbacks coming on the frame thread, which the tests check through `threads`.
    std::function<void(const std::string&)> sink() {
        return [this](const std::string& txt) {
            texts.push_back(txt);
            threads.push_back(std::this_thread::get_id());
        };
    }
};

// The lines of the send pattern, in the order they were logged (workers log from their own threads).
std::vector<std::string> patternLines(const engine::LogCapture& log) {
    std::vector<std::string> out;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and a line that merely mentions the words later is left out.
    for (const std::string& t : log.texts())
        if (t.rfind("Task Run", 0) == 0)
            out.push_back(t);
    return out;
}

class SendTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::ScriptRegistry::instance().add<Sender>("TestRankSender",
                                                       [](auto& c) { c.base(typeid(game::Base)); });
        loadScene("test_base_min");
        sender = &eng->createNode("Sender")->addScript<Sender>();
        frames(1); // the start sequence sets Base's application id
    }
    // Without a `ca` the CA file setting becomes an empty string. That is enough for ports that
    // refuse or stay silent, where no certificate is ever presented.
    void pointAt(const std::string& url, const std::filesystem::path& ca = {}) {
        prefs().setString(game::posts::GameServerUrlKey, url);
        prefs().setString(game::posts::GameServerCaFileKey, ca.string());
    }
    // Runs frames until `done` holds, waiting for the workers' hand-backs instead of sleeping (the limit
    // only stops a hung test).
    bool stepUntil(const std::function<bool()>& done) {
        // The steady clock keeps the limit independent of changes to the system time.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            // The limit is looked at only after `done` has failed, so a condition that comes true
            // late still counts as success.
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            // The wait ends at a post or after 50 ms, and a frame is stepped either way.
            // Conditions that no post announces, such as a request reaching the capturing server,
            // are therefore checked again too.
            eng->frameQueue().waitForPost(std::chrono::milliseconds(50));
            eng->step(0.02f);
        }
        return true;
    }
    // A few more frames once everything expected has come, so a second hand-back would show.
    void settle() {
        // The order matters: once the workers are idle, whatever they hand back is already queued,
        // and the three frames then deliver it. Stepping first could miss a late hand-back.
        eng->workers().waitIdle();
        frames(3, 0.02f);
    }

    // Points at the script on the "Sender" node, which goes away with that node; a test that
    // destroys the node must not use it afterwards.
    Sender* sender = nullptr;
};

// ---------------------------------------------------------------------------------------------------
// Against the local game server.

class GameServerSend : public SendTest {
protected:
    void SetUp() override {
        SendTest::SetUp();
        // Needs the engine made by the base SetUp, because the settings live in the engine's prefs
        // store.
        local.point(prefs());
    }
    // Members of this class are destroyed before the engine in the base class, so a post still
    // running would lose its server halfway. Waiting here lets it finish first.
    void TearDown() override { eng->workers().waitIdle(); }

    testsupport::LocalGameServer local;
    // Declared after `local`, since its initializer already calls into it.
    gameserver::GameServer* server = &local.server();
};

TEST_F(GameServerSend, BaseRankPostLogsThePatternInOrderAndHandsTheRankingBackOnTheFrameThread) {
    Answers got;
    sender->_wcCallBack = got.sink();
    sender->RankSend("u1", "Ann", 12345, "26_51");
    EXPECT_TRUE(got.texts.empty()) << "the answer comes back in a later frame";

    // The callback runs only while frames are stepped, so this loop both waits for the answer and
    // delivers it.
    ASSERT_TRUE(stepUntil([&] { return !got.texts.empty(); }));
    settle();
    ASSERT_EQ(got.texts.size(), 1u);
    // The send names no application id; the one in the answer is what the start sequence gave
    // Base.
    EXPECT_EQ(got.texts[0], "1,com.bugsling.game,u1,12345,Ann");
    EXPECT_EQ(got.threads[0], std::this_thread::get_id());
    EXPECT_THAT(patternLines(log), ElementsAre("Task Run Start", "Task Run In Start", "Task Run In End",
                                               "Task Run End >- Callback"));
    for (const engine::LogLine& line : log.lines())
        if (line.text.rfind("Task Run", 0) == 0) {
            EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;
        }
}

// Both sends start before any frame is stepped, so their workers may overlap. If they shared the
// arguments, one user's entry could be stored for both and the other would be missing.
TEST_F(GameServerSend, TwoPostsStartedInOneFrameEachSendTheirOwnUid) {
    Answers first, second;
    RankSendControl a, b;
    a._wcCallBack = first.sink();
    b._wcCallBack = second.sink();
    a.RankSend("com.bugsling.game", "u1", "Ann", 100, "26_51");
    b.RankSend("com.bugsling.game", "u2", "Bob", 200, "26_51");

    ASSERT_TRUE(stepUntil([&] { return !first.texts.empty() && !second.texts.empty(); }));
    settle();
    EXPECT_EQ(first.texts.size(), 1u);
    EXPECT_EQ(second.texts.size(), 1u);
    // The board comes back with the highest score first: u2 with 200, then u1 with 100.
    auto top = server->store().top("rank", "26_51", 100);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].userId, "u2");
    EXPECT_EQ(top[0].score, 200);
    EXPECT_EQ(top[0].name, "Bob");
    EXPECT_EQ(top[1].userId, "u1");
    EXPECT_EQ(top[1].score, 100);
    EXPECT_EQ(top[1].name, "Ann");
    // RankSendControl's own send logs nothing but an error's text.
    EXPECT_TRUE(patternLines(log).empty());
}

TEST_F(GameServerSend, NamesWithQuerySignsSpacesAndJapaneseArriveAsOneName) {
    // Each name breaks a different shortcut: "&", "=" and "#" would cut an unescaped query,
    // Japanese needs UTF-8 escapes, "+" and "%41" must not turn into a space and an "A", and a
    // name of two spaces must not be trimmed.
    const std::string names[] = {"A&B=C #D", "ムシ 太郎", "x+y%41&un=evil&rn=ALL", "  "};
    int k = 0;
    std::vector<std::unique_ptr<Answers>> answers;
    for (const std::string& name : names) {
        // Each Answers has its own heap allocation because the callbacks keep its address, which
        // must not change when the vector grows.
        answers.push_back(std::make_unique<Answers>());
        // This control is gone at the end of each turn of the loop, while its answer is usually
        // still to come.
        RankSendControl post;
        post._wcCallBack = answers.back()->sink();
        std::string uid = "u";
        uid += std::to_string(k);
        // The score carries the index as well: name 2 is sent as user "u2" with score 12.
        post.RankSend("com.bugsling.game", uid, name, 10 + k, "ALL");
        ++k;
    }
    // An answer for each post means that the server has dealt with all of them, so the board can
    // be read next.
    ASSERT_TRUE(stepUntil([&] {
        for (auto& a : answers)
            if (a->texts.empty())
                return false;
        return true;
    }));
    auto top = server->store().top("rank", "ALL", 100);
    ASSERT_EQ(top.size(), std::size(names));
    for (const gameserver::ScoreEntry& e : top) {
        // The index is taken back from the user id, so the check does not depend on the board's
        // order: "u2" gives 2, hence names[2] and score 12.
        int i = std::stoi(e.userId.substr(1));
        EXPECT_EQ(e.name, names[i]) << e.userId;
        EXPECT_EQ(e.score, 10 + i);
    }
    EXPECT_TRUE(server->store().top("rank", "26_51", 100).empty()) << "no name leaked into another key";
}

TEST_F(GameServerSend, AFetchStoresNothingAndAnswersTheBoard) {
    Answers posted, fetched;
    sender->_wcCallBack = posted.sink();
    sender->RankSend("u1", "Ann", 50, "26_51");
    // The fetch must not start before the post is answered, or it could find an empty board.
    ASSERT_TRUE(stepUntil([&] { return !posted.texts.empty(); }));

    RankSendControl fetch;
    fetch._wcCallBack = fetched.sink();
    // An empty user id and name with score 0 make this a fetch. Had it been stored as a score, the
    // board would hold two entries at the end.
    fetch.RankSend("com.bugsling.game", "", "", 0, "26_51");
    ASSERT_TRUE(stepUntil([&] { return !fetched.texts.empty(); }));
    EXPECT_EQ(fetched.texts[0], "1,com.bugsling.game,u1,50,Ann");
    EXPECT_EQ(server->store().top("rank", "26_51", 100).size(), 1u);
}

TEST_F(GameServerSend, ACallbackSetAfterTheSendIsTheOneCalledEvenWhenTheControlIsGone) {
    Answers early, late;
    auto control = std::make_unique<RankSendControl>();
    control->_wcCallBack = early.sink();
    control->RankSend("com.bugsling.game", "u1", "Ann", 7, "ALL");
    // The callback is looked up when the answer is handed back, not when the send starts, so this
    // replacement takes effect although the request is already on its way.
    control->_wcCallBack = late.sink();
    control.reset(); // the caller may drop its instance once the send is started

    // The same rule for a script's send, with the sender still alive. One answer from each send
    // makes the two texts expected in `late`.
    sender->RankSend("u2", "Bob", 8, "ALL");
    sender->_wcCallBack = late.sink();

    ASSERT_TRUE(stepUntil([&] { return late.texts.size() == 2; }));
    // Gives a third call, or a call to the replaced callback, the chance to show up before the
    // counts are checked.
    settle();
    EXPECT_TRUE(early.texts.empty());
    EXPECT_EQ(late.texts.size(), 2u);
}

TEST_F(GameServerSend, AScriptDestroyedBeforeItsAnswerIsLeftAlone) {
    Answers got;
    sender->_wcCallBack = got.sink();
    sender->RankSend("u1", "Ann", 9, "ALL");
    // The post has already been started and is not cancelled by this; only its hand-back has to be
    // dropped.
    sender->self().destroy();
    frames(1, 0.02f); // the node and its script go at the end of this frame
    eng->workers().waitIdle();
    // `got` outlives the script, so a wrong call during these frames would be seen as a text in
    // it.
    frames(3, 0.02f);
    EXPECT_TRUE(got.texts.empty());
    EXPECT_EQ(server->store().top("rank", "ALL", 100).size(), 1u) << "the post itself was made";
}

TEST_F(GameServerSend, AFullSaveReachesTheServerWhole) {
    auto save = game::dData::MyLoad(); // the first run fills the whole bug master
    // Setting the flag and a two-digit level on every entry brings the save up to the size of a
    // far advanced player's.
    for (auto& bug : save->Master) {
        bug->FLG = true;
        bug->lvl = 99;
    }
    pugi::xml_document doc;
    game::data::WriteObject(game::data::NewDocument(doc, game::dData::ClassName), *save);
    const std::string xml = game::data::DocumentBytes(doc);
    // Guards the test itself: with a small save it would pass without showing that a large body
    // arrives uncut.
    ASSERT_GT(xml.size(), 250000u) << "not a full save"; // about 300 KB, 400 KB as stored Base64

    sender->UserDataSend(save->USERID, xml);
    // This send has no callback to wait for, so the idle workers are the sign that the request has
    // ended.
    eng->workers().waitIdle();
    const std::string stored = local.store().latestUserPlay(save->USERID);
    // Compared as a plain bool so that a failure prints the two sizes instead of two documents of
    // some 300 KB each.
    EXPECT_TRUE(stored == xml) << stored.size() << " of " << xml.size() << " bytes stored";
}

TEST_F(GameServerSend, RejectedPostsHandBackTheFailureAnswer) {
    // An empty ranking key is refused by the server with HTTP 400.
    Answers rank;
    sender->_wcCallBack = rank.sink();
    sender->RankSend("u1", "Ann", 9, "");
    ASSERT_TRUE(stepUntil([&] { return !rank.texts.empty(); }));
    // Exactly one empty text: the caller is told of the failure once, and the status code appears
    // only in the log.
    EXPECT_THAT(rank.texts, ElementsAre(""));
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "400"));
}

TEST(UserIds, TwoAreDifferentVersion4UuidsOf32LowerCaseHexDigits) {
    std::string a = game::Base::USERID();
    std::string b = game::Base::USERID();
    EXPECT_NE(a, b);
    for (const std::string& id : {a, b}) {
        // The pattern is a UUID without its hyphens: 12 digits, the version digit 4, 3 digits, a
        // variant digit from 8 to b, and 15 more, which makes 12 + 1 + 3 + 1 + 15 = 32.
        EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}"))) << id;
    }
}

// ---------------------------------------------------------------------------------------------------
// The exact bytes of every post, seen by a server that records what it receives.

class CapturedSend : public SendTest {
protected:
    // `target` is the request line's path together with its query, still escaped, so the tests can
    // compare the exact bytes.
    struct Received {
        std::string target, body, contentType;
    };

    void SetUp() override {
        SendTest::SetUp();
        // The handler takes a POST to whatever path and runs on the server's threads, so
        // everything it shares with the test is guarded by `mutex`.
        server.server().Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::unique_lock lock(mutex);
                // Recorded before the wait below, so a test can see that a request has arrived
                // while its answer is still held.
                received.push_back({req.target, req.body, req.get_header_value("Content-Type")});
                // The wait gives up the lock while it sleeps, so other requests can be recorded
                // and receivedNow() can read. With `open` true it does not wait at all.
                released.wait(lock, [this] { return open; });
            }
            res.set_content("answer of " + req.path, "text/plain");
        });
        server.start();
        pointAt(server.baseUrl() + "/", server.caFile()); // a trailing "/" on the base is not doubled
    }
    void TearDown() override {
        // Must come before waiting for the workers: if a test stops early with `open` still false,
        // the held answers would keep them busy until their posts time out.
        release();
        eng->workers().waitIdle();
    }

    void release() {
        std::lock_guard lock(mutex);
        open = true;
        // More than one handler may be waiting, as when two sends are held at once, so all of them
        // are woken.
        released.notify_all();
    }
    std::vector<Received> receivedNow() {
        std::lock_guard lock(mutex);
        // A copy made under the lock, which the test can go through while the server goes on
        // recording.
        return received;
    }

    // Declared before the server, which goes first and so never waits on a gone lock.
    std::mutex mutex;
    std::condition_variable released;
    bool open = true;
    std::vector<Received> received;
    testsupport::HttpsTestServer server;
};

TEST_F(CapturedSend, EveryPostGoesToItsPathWithItsKeysInOrderEachPairEndingWithAmpersand) {
    struct Case {
        const char* what;
        std::function<void()> send;
        std::string target, body, contentType;
    };
    const std::string appid = "com.bugsling.game";
    // The query posts carry everything in the target and leave the body empty. The user-data post
    // does the opposite: its pairs are in a form body, and the last one has no "&" after it. In
    // the first case "&" becomes %26, a space %20, and each Japanese character three escaped
    // bytes.
    std::vector<Case> cases = {
        {"rank post", [&] { sender->RankSend("u1", "A&B=C #D ムシ", 12345, "26_51"); },
         "/Info/"
         "Rank.aspx?p=12345&id=u1&appid=com.bugsling.game&un=A%26B%3DC%20%23D%20%E3%83%A0%E3%82%B7&rn=26_51&",
         "", ""},
        {"ranking fetch",
         [&] {
             RankSendControl c;
             c.RankSend(appid, "", "", 0, "26_51");
         },
         "/Info/Rank.aspx?p=0&id=&appid=com.bugsling.game&un=&rn=26_51&", "", ""},
        {"rank-100 post", [&] { sender->RankSend100("u2", "Bob", -3, "ALL"); },
         "/Info/Rank100.aspx?p=-3&id=u2&appid=com.bugsling.game&un=Bob&rn=ALL&", "", ""},
        {"advert-setting post", [&] { sender->AdmSend(); }, "/Info/Admob.aspx?appid=com.bugsling.game&", "",
         ""},
        {"click record", [&] { game::posts::ClickRecordSend("u3", "AND", appid, "com.other.app"); },
         "/Info/VANTURecord.aspx?p=0&id=u3&tp=AND&apf=com.bugsling.game&apt=com.other.app&", "", ""},
        {"user-data form post", [&] { sender->UserDataSend("u4", "<a b=\"1\">&x y</a>"); },
         "/Info/UserPlayInfo.aspx",
         "xml=%3Ca%20b%3D%221%22%3E%26x%20y%3C%2Fa%3E&id=u4&appid=com.bugsling.game",
         "application/x-www-form-urlencoded"},
    };
    for (const Case& c : cases) {
        // Each send finishes before the next starts, so the newest record belongs to this case,
        // and the count shows that it made exactly one request.
        std::size_t before = receivedNow().size();
        c.send();
        eng->workers().waitIdle();
        auto got = receivedNow();
        ASSERT_EQ(got.size(), before + 1) << c.what;
        EXPECT_EQ(got.back().target, c.target) << c.what;
        EXPECT_EQ(got.back().body, c.body) << c.what;
        // An empty `contentType` in a case means that the header is not checked, not that it must
        // be missing.
        if (!c.contentType.empty()) {
            EXPECT_EQ(got.back().contentType, c.contentType) << c.what;
        }
    }
    EXPECT_TRUE(log.contains(engine::LogLevel::Info,
                             "pst >- ?p=0&id=u3&tp=AND&apf=com.bugsling.game&apt=com.other.app&"));
}

TEST_F(CapturedSend, TheAnswersGoToTheirCallbacksUntouchedAndOnlyThoseSendsCallBack) {
    Answers rank, rank100, adm;
    sender->_wcCallBack = rank.sink();
    sender->RankSend("u1", "Ann", 1, "ALL");
    ASSERT_TRUE(stepUntil([&] { return !rank.texts.empty(); }));
    // Replaced only after the first answer has come; otherwise that answer would go to `rank100`.
    sender->_wcCallBack = rank100.sink();
    sender->RankSend100("u1", "Ann", 1, "ALL");
    ASSERT_TRUE(stepUntil([&] { return !rank100.texts.empty(); }));
    sender->_AdmwcCallBack = adm.sink();
    sender->AdmSend();
    ASSERT_TRUE(stepUntil([&] { return !adm.texts.empty(); }));

    // From here the log holds only what the next two sends write, which the last check relies on.
    log.clear();
    // Both callbacks are set again so that a wrong call by either send would add a second text to
    // `rank` or `adm`.
    sender->_wcCallBack = rank.sink();
    sender->_AdmwcCallBack = adm.sink();
    sender->UserDataSend("u1", "<x/>");
    game::posts::ClickRecordSend("u1", "AND", "a", "b");
    settle();

    // The server answers with the path alone, without the query, so each text shows which page its
    // callback was served from.
    EXPECT_THAT(rank.texts, ElementsAre("answer of /Info/Rank.aspx"));
    EXPECT_THAT(rank100.texts, ElementsAre("answer of /Info/Rank100.aspx"));
    EXPECT_THAT(adm.texts, ElementsAre("answer of /Info/Admob.aspx"));
    // The user-data post logs its start and its worker lines but calls nothing; the click record
    // logs only its query.
    EXPECT_THAT(patternLines(log), ElementsAre("Task Run Start", "Task Run In Start", "Task Run In End"));
}

TEST_F(CapturedSend, ACallbackSetWhileTheServerHoldsTheAnswerIsTheOneCalled) {
    // Set before the first send, when no handler can be reading it yet.
    open = false;
    Answers early, late;
    RankSendControl control;
    control._wcCallBack = early.sink();
    control.RankSend("com.bugsling.game", "u1", "Ann", 3, "ALL");
    sender->_wcCallBack = early.sink();
    sender->RankSend("u1", "Ann", 3, "ALL");

    // Both requests have reached the server, which holds its answers: frames go by without a hand-back.
    ASSERT_TRUE(stepUntil([&] { return receivedNow().size() == 2; }));
    // Had either send already handed something back, these frames would deliver it to `early`, and
    // the check at the end would fail.
    frames(3, 0.02f);
    control._wcCallBack = late.sink();
    sender->_wcCallBack = late.sink();
    release();

    ASSERT_TRUE(stepUntil([&] { return late.texts.size() == 2; }));
    settle();
    EXPECT_TRUE(early.texts.empty());
    EXPECT_EQ(late.texts.size(), 2u);
}

// ---------------------------------------------------------------------------------------------------
// No server, or one that never answers.

TEST_F(SendTest, WithoutAServerRankPostsHandBackEmptyAndAdmSendHandsBackEXP) {
    // The port refuses the connection, so each send fails quickly and not through its time-out.
    pointAt("https://127.0.0.1:" + std::to_string(testsupport::closedLoopbackPort()));
    Answers rank, adm, control;
    sender->_wcCallBack = rank.sink();
    sender->_AdmwcCallBack = adm.sink();
    sender->RankSend("u1", "Ann", 1, "ALL");
    sender->AdmSend();
    RankSendControl c;
    c._wcCallBack = control.sink();
    c.RankSend("com.bugsling.game", "u1", "Ann", 1, "ALL");

    ASSERT_TRUE(
        stepUntil([&] { return !rank.texts.empty() && !adm.texts.empty() && !control.texts.empty(); }));
    settle();
    EXPECT_THAT(rank.texts, ElementsAre(""));
    // The advert-setting send reports a failure with a text of its own, while both kinds of rank
    // send hand back an empty one.
    EXPECT_THAT(adm.texts, ElementsAre("EXP"));
    EXPECT_THAT(control.texts, ElementsAre(""));
    EXPECT_EQ(rank.threads[0], std::this_thread::get_id());
    // Each failure is logged once, at information level, and nothing is retried.
    int errors = 0;
    // Failure lines are recognised by the server address in their text. Three sends give three
    // lines; a retry that failed again would raise the count.
    for (const engine::LogLine& line : log.lines())
        if (line.text.find("127.0.0.1") != std::string::npos) {
            EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;
            ++errors;
        }
    EXPECT_EQ(errors, 3);
}

TEST_F(SendTest, APostTheServerNeverAnswersEndsAtTheTimeOutWithEmpty) {
    // The system completes the connection but nobody replies to it, so only the client's own
    // time-out can end the request.
    testsupport::SilentPort silent;
    pointAt("https://127.0.0.1:" + std::to_string(silent.port()));
    // The setting is text in seconds, so this allows 300 ms and keeps the test short.
    prefs().setString(game::posts::GameServerTimeoutKey, "0.3");
    Answers got;
    sender->_wcCallBack = got.sink();
    sender->RankSend("u1", "Ann", 1, "ALL");
    ASSERT_TRUE(stepUntil([&] { return !got.texts.empty(); }));
    settle();
    EXPECT_THAT(got.texts, ElementsAre(""));
    // The same four lines as for a successful post: a time-out still goes through the callback.
    EXPECT_THAT(patternLines(log), ElementsAre("Task Run Start", "Task Run In Start", "Task Run In End",
                                               "Task Run End >- Callback"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "time")) << "curl's time-out text";
}

// ---------------------------------------------------------------------------------------------------
// The connection settings.

TEST(GameServerConnection, ReadsItsSettingsWithDefaults) {
    struct Case {
        std::map<std::string, std::string> settings;
        std::string url;
        std::string ca;
        long long timeoutMs;
    };
    const Case cases[] = {
        {{}, game::posts::DefaultGameServerUrl, "", 15000},
        {{{"GameServerUrl", "https://127.0.0.1:9/"}, {"GameServerCaFile", "certs/ca.pem"}},
         "https://127.0.0.1:9",
         "certs/ca.pem",
         15000},
        {{{"GameServerUrl", " https://127.0.0.1:9// "}, {"GameServerTimeout", "2.5"}},
         "https://127.0.0.1:9",
         "",
         2500},
        {{{"GameServerTimeout", "soon"}}, game::posts::DefaultGameServerUrl, "", 15000},
        {{{"GameServerTimeout", "-1"}}, game::posts::DefaultGameServerUrl, "", 15000},
    };
    for (const Case& c : cases) {
        // A new store for each case, so that no setting carries over from the one before.
        engine::PrefsStore prefs;
        for (const auto& [k, v] : c.settings)
            prefs.setString(k, v);
        game::posts::Connection got = game::posts::ConnectionFrom(prefs);
        EXPECT_EQ(got.baseUrl, c.url);
        EXPECT_EQ(got.caFile.string(), c.ca);
        EXPECT_EQ(got.timeout.count(), c.timeoutMs);
    }
    // The time-out may also be stored as a number instead of text: 4 gives 4000 ms.
    engine::PrefsStore numeric;
    numeric.setInt("GameServerTimeout", 4);
    EXPECT_EQ(game::posts::ConnectionFrom(numeric).timeout.count(), 4000);
}

} // namespace
