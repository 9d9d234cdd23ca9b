#pragma once

// The posts of the game to its game server, and the send pattern they all share: the exchange runs on a
// worker of the engine's pool, so the frame never waits for the network, and its answer text (or the
// failure answer, "" for most posts) is handed back on the frame thread.
//
// Each send keeps its arguments, the connection settings read when it started and its answer in a
// record of its own; the worker fills the answer, and the frame thread reads it only after the worker
// is done. Nothing else is shared between the two threads.
//
// Settings (text values, so that `bugsling --set KEY=VALUE` works):
//   GameServerUrl      base address of the server, an https address (default DefaultGameServerUrl)
//   GameServerCaFile   certificate authority file (PEM) trusted for the server, for a local server
//                      with its own certificate; empty: the system's store. Peers are always verified.
//   GameServerTimeout  seconds a post may take for connecting and answering together (default 15)

#include "platform/services/http_client.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Engine;
class PrefsStore;
} // namespace engine

namespace game::posts {

inline constexpr const char* GameServerUrlKey = "GameServerUrl";
inline constexpr const char* GameServerCaFileKey = "GameServerCaFile";
inline constexpr const char* GameServerTimeoutKey = "GameServerTimeout";

// The server used while GameServerUrl holds no address: the local game server as the run script
// starts it. A build for another server changes this value.
extern std::string DefaultGameServerUrl;
inline constexpr std::chrono::milliseconds DefaultTimeout{15000};

// Where and how a send talks to the server, read from the settings when the send starts.
struct Connection {
    std::string baseUrl; // without a trailing "/"
    std::filesystem::path caFile;
    std::chrono::milliseconds timeout = DefaultTimeout;
};
Connection ConnectionFrom(const engine::PrefsStore& prefs);

using QueryPairs = std::vector<std::pair<std::string, std::string>>;

// "?" and then, for each pair in order, key "=" value "&": the query always ends with "&". Values are
// percent-encoded as UTF-8; keys are the game's own plain names and go as they are.
std::string Query(const QueryPairs& pairs);

// One post of the table of posts.
struct Post {
    std::string path;                       // "/Info/Rank.aspx", ...
    QueryPairs query;                       // sent as Query(query) after the path
    std::optional<engine::HttpFields> form; // an HTML-form body instead of a query (the user-data post)
    std::string failAnswer;                 // the answer of a failed exchange
    bool patternLog = false;                // the worker logs "Task Run In Start" / "Task Run In End"
    bool logQuery = false;                  // the worker logs "pst >- " and the query before posting
};

// The record of one send. The worker writes `answer` and then sets `finished`; the frame thread reads
// the answer only after that.
struct SendRecord {
    Post post;
    Connection connection;
    std::string answer;
    std::atomic<bool> finished{false};
    std::atomic<bool> handedBack{false};
    // Touched on the frame thread only; moved out when it runs, so the worker never destroys it.
    std::function<void(const std::string&)> handBack;
};

// The exchange of one record, as the worker runs it: opens a client, builds the URL, posts, keeps the
// answer body. Any failure is logged at information level and leaves the failure answer.
void Exchange(SendRecord& record, engine::WorkerPool& workers, engine::FrameQueue& frame);

// Starts a send and returns. `handBack` gets the answer on the frame thread, as a rule in a later frame;
// when the worker has already finished by the time the send checks for it, at once, before Send
// returns. An exception thrown by `handBack` is not caught here.
void Send(engine::Engine& eng, Post post, std::function<void(const std::string&)> handBack);

// The click record of the cross-promotion banner: uid the player's user id, tp the platform ("AND"),
// apf the own application identifier, apt the promoted one. Nothing reads the answer.
void ClickRecordSend(const std::string& uid, const std::string& tp, const std::string& apf,
                     const std::string& apt);

} // namespace game::posts
