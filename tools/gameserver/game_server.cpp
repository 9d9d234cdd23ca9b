/*
 * Turns command-line options into a running HTTP(S) server on loopback. parseCommandLine fills
 * ServerOptions, the constructor only keeps them, and start() does the work that can fail: it
 * checks the certificate, opens the score store, builds the routes on it and last the daemon that
 * calls them. A request can arrive as soon as the daemon exists, so store and routes must come
 * before it. The port in baseUrl() is 0 until start() has succeeded.
 */
#include "gameserver/game_server.h"

#include "gameserver/banner_feed.h"
#include "gameserver/routes.h"
#include "gameserver/score_store.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace gameserver {

namespace {

constexpr const char* kLoopback = "127.0.0.1";

// An unreadable file and an empty one both throw with the file's name, so neither goes on as an
// empty PEM text.
std::string readPem(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    if (in)
        text << in.rdbuf();
    if (!in || text.str().empty())
        throw std::runtime_error("cannot read " + file.string());
    return text.str();
}

} // namespace

GameServer::GameServer(ServerOptions options) : options_(std::move(options)) {}

GameServer::~GameServer() {
    stop();
}

std::string GameServer::baseUrl() const {
    return std::string(options_.plain ? "http" : "https") + "://" + kLoopback + ":" + std::to_string(port_);
}

void GameServer::start() {
    if (options_.dataDir.empty())
        throw std::runtime_error("no data folder given");
    DaemonOptions d;
    d.port = options_.port;
    // hardware_concurrency() returns 0 when the count is unknown; the clamp makes that 2, and 16
    // cores become 8.
    d.threads = options_.threads > 0
                    ? options_.threads
                    : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2u, 8u));
    d.limits = options_.limits;
    if (!options_.plain) {
        if (options_.certFile.empty() || options_.keyFile.empty())
            throw std::runtime_error("HTTPS needs --cert and --key (or --plain)");
        d.certPem = readPem(options_.certFile);
        d.keyPem = readPem(options_.keyFile);
        // HttpDaemon checks the pair again, but it gets only the PEM texts; checking here lets the
        // message name both files.
        try {
            checkCertificate(d.certPem, d.keyPem);
        } catch (const std::runtime_error& e) {
            throw std::runtime_error("cannot use certificate " + options_.certFile.string() + " with key " +
                                     options_.keyFile.string() + ": " + e.what());
        }
    }
    if (options_.logRequests) {
        d.log = [](const HttpRequest& req, const HttpAnswer& answer) {
            // Only the path is logged: "/a?b=1" prints as "/a". Without a '?' find() gives npos
            // and the whole target stays.
            const std::string_view path = std::string_view(req.target).substr(0, req.target.find('?'));
            std::fprintf(stderr, "%s %.*s %d\n", req.method.c_str(), static_cast<int>(path.size()),
                         path.data(), answer.status);
        };
    }
    std::filesystem::create_directories(options_.dataDir);
    store_ = std::make_unique<ScoreStore>(options_.dataDir / "scores.sqlite3");
    ensureBannerFile(options_.dataDir);
    routes_ = std::make_unique<GameRoutes>(*store_, options_.dataDir);
    daemon_ = std::make_unique<HttpDaemon>(std::move(d),
                                           [this](const HttpRequest& r) { return routes_->handle(r); });
    port_ = daemon_->port();
}

void GameServer::stop() {
    // Destroying the daemon ends its threads, so no handler still uses routes_ or store_ when
    // those are destroyed later. A second call does nothing, so the destructor may follow an
    // explicit stop().
    daemon_.reset();
}

ServerOptions parseCommandLine(int argc, char** argv) {
    ServerOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i on to the value, so that the loop does not read it as an option.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                throw std::invalid_argument(a + " needs a value");
            return argv[++i];
        };
        if (a == "--port") {
            std::string v = value();
            int port = 0;
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), port);
            // "80x" stops before its end and an empty text sets ec, so both are refused.
            if (ec != std::errc() || end != v.data() + v.size() || port < 0 || port > 65535)
                throw std::invalid_argument("--port needs a port number");
            o.port = port;
        } else if (a == "--data-dir") {
            o.dataDir = value();
        } else if (a == "--cert") {
            o.certFile = value();
        } else if (a == "--key") {
            o.keyFile = value();
        } else if (a == "--plain") {
            o.plain = true;
        } else if (a == "--quiet") {
            o.logRequests = false;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
            // Returns before the --data-dir check, so --help works alone.
            return o;
        } else {
            throw std::invalid_argument("unknown option " + a);
        }
    }
    if (o.dataDir.empty())
        throw std::invalid_argument("--data-dir is required");
    return o;
}

std::string usage() {
    return "usage: bugsling_gameserver --port N --data-dir DIR --cert FILE --key FILE [--plain] [--quiet]\n"
           "  --port N        port on 127.0.0.1 (0: any free port)\n"
           "  --data-dir DIR  folder of the score database and the banner feed\n"
           "  --cert FILE     TLS certificate (PEM)\n"
           "  --key FILE      its private key (PEM)\n"
           "  --plain         plain HTTP instead of HTTPS\n"
           "  --quiet         no line per request\n"
           "  --help          this text\n";
}

} // namespace gameserver
