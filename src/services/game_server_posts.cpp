/*
 * A post is copied into a shared record with the connection settings of that moment, a pool worker
 * carries out the exchange, and the answer goes back to the caller's function on the frame thread.
 * The record is the only thing the two threads share, and two atomic flags order their access: one
 * says the answer is written, the other that it has been delivered. Failures end as an answer
 * text, never as an exception leaving the worker's exchange.
 */
#include "services/game_server_posts.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/prefs_store.h"
#include "platform/core/tasks.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace game::posts {

std::string DefaultGameServerUrl = "https://127.0.0.1:18443";

namespace {

// A setting as text, whatever kind it was stored as (a test or a tool may store a number).
std::string settingText(const engine::PrefsStore& prefs, const char* key) {
    if (!prefs.hasKey(key))
        return {};
    std::string text = prefs.getString(key);
    if (!text.empty())
        return text;
    // NaN and, below, the smallest int serve as "not there" marks, so neither value can be read
    // back as a setting. A stored float 2.5 gives "2.500000", which the timeout parser accepts.
    float f = prefs.getFloat(key, std::numeric_limits<float>::quiet_NaN());
    if (!std::isnan(f))
        return std::to_string(f);
    constexpr int none = std::numeric_limits<int>::min();
    int i = prefs.getInt(key, none);
    return i == none ? std::string() : std::to_string(i);
}

std::string trimmed(std::string s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && space(s.back()))
        s.pop_back();
    std::size_t b = 0;
    while (b < s.size() && space(s[b]))
        ++b;
    return s.substr(b);
}

} // namespace

Connection ConnectionFrom(const engine::PrefsStore& prefs) {
    Connection c;
    c.baseUrl = trimmed(settingText(prefs, GameServerUrlKey));
    if (c.baseUrl.empty())
        c.baseUrl = DefaultGameServerUrl;
    // The paths of the posts begin with "/": a base written with a trailing one would double it.
    while (!c.baseUrl.empty() && c.baseUrl.back() == '/')
        c.baseUrl.pop_back();
    c.caFile = trimmed(settingText(prefs, GameServerCaFileKey));

    std::string t = trimmed(settingText(prefs, GameServerTimeoutKey));
    double seconds = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), seconds);
    // The number must fill the whole text, so "15s" keeps the default, as do zero, negative values
    // and a day or more. Rounding up means a tiny positive value still gives at least 1 ms: 0.0001
    // becomes 1, not 0.
    if (!t.empty() && ec == std::errc() && end == t.data() + t.size() && seconds > 0 && seconds < 86400)
        c.timeout = std::chrono::milliseconds(static_cast<long long>(std::ceil(seconds * 1000.0)));
    return c;
}

std::string Query(const QueryPairs& pairs) {
    // The pairs p=0 and tp=AND give "?p=0&tp=AND&"; no pairs at all still give "?".
    std::string q = "?";
    for (const auto& [key, value] : pairs) {
        q += key;
        q += '=';
        q += engine::HttpClient::percentEncode(value);
        q += '&';
    }
    return q;
}

// Catching everything matters to Send: its worker task marks the record finished and queues the
// delivery only after this returns.
void Exchange(SendRecord& record, engine::WorkerPool& workers, engine::FrameQueue& frame) {
    const Post& post = record.post;
    if (post.patternLog)
        engine::Log::info("Task Run In Start");
    try {
        // A client of its own per send, gone when this block ends on every path.
        engine::HttpClient client(workers, frame);
        if (!record.connection.caFile.empty())
            client.setCaFile(record.connection.caFile);
        client.setTimeout(record.connection.timeout);
        // A post with a form ignores its query pairs, and logQuery then logs an empty query.
        std::string query = post.form ? std::string() : Query(post.query);
        std::string url = record.connection.baseUrl + post.path + query;
        if (post.logQuery)
            engine::Log::info("pst >- " + query);
        engine::HttpResponse response =
            post.form ? client.postFormNow(url, *post.form) : client.postEmptyNow(url);
        // An unsuccessful response is thrown so that it takes the same path as a client error:
        // failAnswer replaces the body and the reason is logged.
        if (!response.ok())
            throw std::runtime_error(response.error);
        record.answer = std::move(response.body);
    } catch (const std::exception& e) {
        record.answer = post.failAnswer;
        engine::Log::info(e.what());
    } catch (...) {
        record.answer = post.failAnswer;
        engine::Log::info("the post failed");
    }
    if (post.patternLog)
        engine::Log::info("Task Run In End");
}

namespace {

// Runs the hand-back once: whichever of the send's own check and the frame queue comes first.
void deliver(const std::shared_ptr<SendRecord>& record) {
    // exchange returns the previous value, so the first caller sees false and goes on while a
    // second one sees true and leaves.
    if (record->handedBack.exchange(true))
        return;
    // Moving the function out and emptying the field releases its captures here, on the frame
    // thread, even if the worker drops the last reference to the record afterwards.
    auto handBack = std::move(record->handBack);
    record->handBack = nullptr;
    if (handBack)
        handBack(record->answer);
}

} // namespace

void Send(engine::Engine& eng, Post post, std::function<void(const std::string&)> handBack) {
    auto record = std::make_shared<SendRecord>();
    record->post = std::move(post);
    record->connection = ConnectionFrom(eng.prefs());
    record->handBack = std::move(handBack);

    engine::WorkerPool& workers = eng.workers();
    engine::FrameQueue& frame = eng.frameQueue();
    // The task holds the record by shared pointer, so it outlives Send, but the pool and the queue
    // by reference: both must outlive every task still running.
    workers.run([record, &workers, &frame] {
        Exchange(*record, workers, frame);
        // This store comes after the answer is written, and its release pairs with the acquire
        // load below, so a thread that sees true also sees the complete answer.
        record->finished.store(true, std::memory_order_release);
        frame.post([record] { deliver(record); });
    });
    // If the pool ran the task before run returned, the answer is delivered now. The delivery
    // already queued then finds handedBack set and does nothing.
    if (record->finished.load(std::memory_order_acquire))
        deliver(record);
}

void ClickRecordSend(const std::string& uid, const std::string& tp, const std::string& apf,
                     const std::string& apt) {
    Post post;
    post.path = "/Info/VANTURecord.aspx";
    post.query = {{"p", "0"}, {"id", uid}, {"tp", tp}, {"apf", apf}, {"apt", apt}};
    post.logQuery = true;
    Send(engine::Engine::current(), std::move(post), nullptr);
}

} // namespace game::posts
