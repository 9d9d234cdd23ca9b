#pragma once

#include "gameserver/http_daemon.h"

#include <filesystem>
#include <memory>
#include <string>

namespace gameserver {

class GameRoutes;
class ScoreStore;

struct ServerOptions {
    int port = 0; // 0: any free port (tests)
    std::filesystem::path dataDir;
    std::filesystem::path certFile;
    std::filesystem::path keyFile;
    bool plain = false; // HTTP without TLS, only when asked for
    bool logRequests = true;
    bool help = false; // --help: print the usage and do nothing else
    int threads = 0;   // each waits on many connections at once; 0: one per core, 2 to 8
    ConnectionLimits limits;
};

// The game's server on loopback only. start() binds and serves on threads of its own.
class GameServer {
public:
    explicit GameServer(ServerOptions options);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Throws std::runtime_error when the data folder, the certificate or the port is unusable.
    void start();
    // Closes every connection and lets the port go; the store stays readable.
    void stop();

    int port() const { return port_; }
    // "https://127.0.0.1:PORT" (or http with --plain).
    std::string baseUrl() const;
    ScoreStore& store() { return *store_; }

private:
    ServerOptions options_;
    std::unique_ptr<ScoreStore> store_;
    std::unique_ptr<GameRoutes> routes_;
    std::unique_ptr<HttpDaemon> daemon_;
    int port_ = 0;
};

// Command line of the program: --port N --data-dir DIR --cert FILE --key FILE [--plain] [--quiet], or
// --help. Throws std::invalid_argument with a one-line reason.
ServerOptions parseCommandLine(int argc, char** argv);
// The lines that --help prints.
std::string usage();

} // namespace gameserver
