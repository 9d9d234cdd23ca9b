#pragma once

#include "gameserver/bounded_server.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace gameserver {

class ScoreStore;

struct ServerOptions {
    int port = 0; // 0: any free port (tests)
    std::filesystem::path dataDir;
    std::filesystem::path certFile;
    std::filesystem::path keyFile;
    bool plain = false; // HTTP without TLS, only when asked for
    bool logRequests = true;
    bool help = false; // --help: print the usage and do nothing else
    int threads = 32;
    ConnectionLimits limits;
};

// The game's server on loopback only. start() binds and serves on a thread of its own.
class GameServer {
public:
    explicit GameServer(ServerOptions options);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Throws std::runtime_error when the data folder, the certificate or the port is unusable.
    void start();
    void stop();
    // Blocks until stop() is called from another thread.
    void wait();

    int port() const { return port_; }
    // "https://127.0.0.1:PORT" (or http with --plain).
    std::string baseUrl() const;
    ScoreStore& store() { return *store_; }

private:
    void routes();

    ServerOptions options_;
    std::unique_ptr<ScoreStore> store_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    int listenFd_ = -1;
};

// Command line of the program: --port N --data-dir DIR --cert FILE --key FILE [--plain] [--quiet], or
// --help. Throws std::invalid_argument with a one-line reason.
ServerOptions parseCommandLine(int argc, char** argv);
// The lines that --help prints.
std::string usage();

} // namespace gameserver
