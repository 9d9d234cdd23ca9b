/*
 * Runs HttpClient against a local HTTPS server and checks what callers get back. An asynchronous
 * request is started with a callback, and the test then drains the frame queue until that callback
 * has stored the answer, so it must run on the test's own thread. The blocking calls return their
 * response directly and must leave the queue empty. The last test needs no server and checks the
 * two encoders on fixed strings.
 */
#include "platform/services/http_client.h"

#include "platform/core/log.h"
#include "platform/core/tasks.h"
#include "support/frame_wait.h"
#include "support/https_test_server.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

using engine::HttpClient;
using engine::HttpResponse;
using namespace std::chrono_literals;

namespace {

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = server.server();
        s.Get("/hello",
              [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
        // Echoes the Content-Length header itself, so a POST sent without one would answer "len="
        // instead of "len=0".
        s.Post("/empty", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("len=" + req.get_header_value("Content-Length") + " body=" + req.body +
                                " p=" + req.get_param_value("p"),
                            "text/plain");
        });
        s.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
            std::string out = req.get_header_value("Content-Type") + "|";
            // Reads the fields in a fixed order, so the answer does not depend on the order in
            // which the client sent them.
            for (const char* k : {"xml", "id", "appid"})
                out += std::string(k) + "=" + req.get_param_value(k) + "|";
            res.set_content(out, "text/plain");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("nope", "text/plain");
        });
        server.start();
        client.setCaFile(server.caFile());
    }

    // Runs one asynchronous request and waits for its answer, draining the frame queue as the
    // engine would; records on which thread the callback ran.
    template <typename Start> HttpResponse await(Start start) {
        std::optional<HttpResponse> answer;
        start([&](const HttpResponse& r) {
            answer = r;
            callbackThread = std::this_thread::get_id();
        });
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value. If the drain gives up, a default response goes back and the caller's checks go
        // on.
        EXPECT_TRUE(testsupport::drainUntil(frame, [&] { return answer.has_value(); }));
        return answer.value_or(HttpResponse{});
    }

    testsupport::HttpsTestServer server;
    engine::WorkerPool workers{2};
    engine::FrameQueue frame;
    // Built from the workers and the queue, so it is declared after both; members are destroyed in
    // reverse order, the client first.
    HttpClient client{workers, frame};
    std::thread::id callbackThread;
};

} // namespace

TEST_F(HttpClientTest, GetEmptyPostAndFormPostAnswerOnTheFrameThread) {
    HttpResponse get = await([&](auto cb) { client.get(server.baseUrl() + "/hello", cb); });
    EXPECT_TRUE(get.ok()) << get.error;
    EXPECT_EQ(get.status, 200);
    EXPECT_EQ(get.body, "hi");
    EXPECT_EQ(callbackThread, std::this_thread::get_id());

    // The URL already has a query that ends in "&"; the parameter must still arrive as p=5.
    HttpResponse post = await([&](auto cb) { client.postEmpty(server.baseUrl() + "/empty?p=5&", cb); });
    EXPECT_TRUE(post.ok()) << post.error;
    EXPECT_EQ(post.body, "len=0 body= p=5");
    EXPECT_EQ(callbackThread, std::this_thread::get_id());

    // Quotes, "&", "+", "%" and non-ASCII text would be changed on the way if they were not
    // encoded. The server decodes them, so equality proves the round trip.
    std::string xml = "<a b=\"1\">&amp; 日本語+%</a>";
    HttpResponse form = await([&](auto cb) {
        client.postForm(server.baseUrl() + "/form", {{"xml", xml}, {"id", "u 1"}, {"appid", "com.x"}}, cb);
    });
    EXPECT_TRUE(form.ok()) << form.error;
    EXPECT_EQ(form.body, "application/x-www-form-urlencoded|xml=" + xml + "|id=u 1|appid=com.x|");
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
}

TEST_F(HttpClientTest, FailuresAreHandedBackAsErrors) {
    engine::Log::setStderrEnabled(false);
    testsupport::SilentPort silent;
    struct Case {
        const char* what;
        std::string url;
        std::chrono::milliseconds timeout;
        bool trustServer;
    } cases[] = {
        {"refused", "https://127.0.0.1:" + std::to_string(testsupport::closedLoopbackPort()) + "/", 15s,
         true},
        {"time-out", "https://127.0.0.1:" + std::to_string(silent.port()) + "/", 300ms, true},
        {"unknown certificate", server.baseUrl() + "/hello", 15s, false},
        {"HTTP 404", server.baseUrl() + "/missing", 15s, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew for each case, so the 300 ms limit of the time-out case does not carry over to
        // the next one.
        client.setTimeout(c.timeout);
        client.setCaFile(c.trustServer ? server.caFile() : std::filesystem::path{});
        int calls = 0;
        HttpResponse r = await([&](auto cb) {
            // The callback runs after this lambda has returned, so `cb` is captured by copy; the
            // counter outlives the wait and may be a reference.
            client.postEmpty(c.url, [&, cb](const HttpResponse& res) {
                ++calls;
                cb(res);
            });
        });
        // A 404 counts as a failure as well, although the server did answer.
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(r.error.empty());
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(callbackThread, std::this_thread::get_id());
    }
    engine::Log::setStderrEnabled(true);
}

TEST_F(HttpClientTest, BlockingFormsWorkWithoutTheFrameQueue) {
    HttpResponse r = client.getNow(server.baseUrl() + "/hello");
    EXPECT_EQ(r.body, "hi");
    HttpResponse bytes = client.fetchBytes(server.baseUrl() + "/missing");
    EXPECT_EQ(bytes.status, 404);
    EXPECT_EQ(bytes.body, "nope");
    EXPECT_EQ(frame.pending(), 0u);
}

TEST(HttpClientEncoding, PercentEncodingKeepsOnlyUnreservedCharacters) {
    // Encoding works on UTF-8 bytes: the single character 虫 is E8 99 AB and becomes three escapes.
    // A space becomes %20, not "+".
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b&c=d#e", "a%20b%26c%3Dd%23e"},
        {"+/?%@,", "%2B%2F%3F%25%40%2C"},
        {"虫", "%E8%99%AB"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HttpClient::percentEncode(c.in), c.out) << c.in;
    // An empty value keeps its "=", and the "&" inside a value is escaped so that it cannot be
    // taken for the separator.
    EXPECT_EQ(HttpClient::formEncode({{"a b", "1&2"}, {"x", ""}}), "a%20b=1%262&x=");
}
