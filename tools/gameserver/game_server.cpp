#include "gameserver/game_server.h"

#include "gameserver/banner_feed.h"
#include "gameserver/ranking_text.h"
#include "gameserver/score_store.h"

#include <httplib.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace gameserver {

namespace {

constexpr const char* kLoopback = "127.0.0.1";
constexpr int kTopCount = 100;
// Parallel clients each open a fresh connection: the library's own queue of 5 would drop them.
constexpr int kListenQueue = 512;
// The largest field: a save's XML (a full one is about 400 KB).
constexpr std::size_t kMaxXmlBytes = 4u << 20;
// A form body may carry every byte of it as "%XX", beside the other, short fields.
constexpr std::size_t kMaxPostBody = 3 * kMaxXmlBytes + (64u << 10);

struct BadRequest : std::runtime_error {
    using std::runtime_error::runtime_error;
};

bool validUtf8(std::string_view s) {
    static constexpr std::uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t n;
        std::uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            n = 1, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3, cp = c & 0x07;
        } else {
            return false;
        }
        if (i + n >= s.size()) return false;
        for (std::size_t k = 1; k <= n; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (cp < smallest[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

// One value of a parameter that must be given exactly once, as UTF-8 of at most `maxBytes`.
std::string param(const httplib::Request& req, const char* key, std::size_t maxBytes, bool required = true) {
    std::size_t count = req.get_param_value_count(key);
    if (count == 0 && !required) return {};
    if (count != 1) throw BadRequest(std::string("parameter ") + key + (count ? " given twice" : " missing"));
    std::string v = req.get_param_value(key);
    if (v.size() > maxBytes) throw BadRequest(std::string("parameter ") + key + " too long");
    if (!validUtf8(v)) throw BadRequest(std::string("parameter ") + key + " is not UTF-8");
    return v;
}

long long score(const httplib::Request& req) {
    std::string p = param(req, "p", 16);
    long long value = 0;
    auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), value);
    if (p.empty() || ec != std::errc() || end != p.data() + p.size() || value < 0 || value > INT32_MAX)
        throw BadRequest("parameter p is not a score");
    return value;
}

void answer(httplib::Response& res, const std::string& text) { res.set_content(text, "text/plain; charset=utf-8"); }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// application/x-www-form-urlencoded: "+" is a space, "%XX" a byte; a "%" without two hex digits stays.
std::string formDecode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

void addFormFields(std::string_view body, httplib::Params& params) {
    while (!body.empty()) {
        std::size_t amp = body.find('&');
        std::string_view pair = body.substr(0, amp);
        body = amp == std::string_view::npos ? std::string_view() : body.substr(amp + 1);
        std::size_t eq = pair.find('=');
        std::string key = formDecode(pair.substr(0, eq));
        if (key.empty()) continue;
        params.emplace(std::move(key), eq == std::string_view::npos ? std::string() : formDecode(pair.substr(eq + 1)));
    }
}

// A post reads its body itself: the library parses a form body only up to 8 KB (its own fixed limit)
// and answers 413 beyond, far below a save. Here the body may be as long as the payload limit, and
// its fields join those of the query.
httplib::Server::HandlerWithContentReader withForm(httplib::Server::Handler handler) {
    return [handler](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& content) {
        std::string body;
        if (!content([&body](const char* data, std::size_t n) {
                body.append(data, n);
                return true;
            })) {
            if (res.status < 400) res.status = 400; // the library has set 413 for a body over the limit
            return;
        }
        httplib::Request request = req;
        if (req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
            addFormFields(body, request.params);
        request.body = std::move(body);
        handler(request, res);
    };
}

// Runs a handler, turning bad input into 400 (nothing stored) and store failures into 500.
template <typename F> httplib::Server::Handler guarded(F f) {
    return [f](const httplib::Request& req, httplib::Response& res) {
        try {
            f(req, res);
        } catch (const BadRequest& e) {
            res.status = 400;
            answer(res, std::string("bad request: ") + e.what());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "gameserver: %s failed: %s\n", req.path.c_str(), e.what());
            res.status = 500;
            answer(res, "server error");
        }
    };
}

} // namespace

GameServer::GameServer(ServerOptions options) : options_(std::move(options)) {}

GameServer::~GameServer() { stop(); }

std::string GameServer::baseUrl() const {
    return std::string(options_.plain ? "http" : "https") + "://" + kLoopback + ":" + std::to_string(port_);
}

void GameServer::start() {
    if (options_.dataDir.empty()) throw std::runtime_error("no data folder given");
    std::filesystem::create_directories(options_.dataDir);
    store_ = std::make_unique<ScoreStore>(options_.dataDir / "scores.sqlite3");
    ensureBannerFile(options_.dataDir);

    if (options_.plain) {
        server_ = makePlainServer(options_.limits);
    } else {
        if (options_.certFile.empty() || options_.keyFile.empty())
            throw std::runtime_error("HTTPS needs --cert and --key (or --plain)");
        server_ = makeTlsServer(options_.certFile, options_.keyFile, options_.limits);
    }
    const int threads = std::max(1, options_.threads);
    server_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    server_->set_payload_max_length(kMaxPostBody);
    // Accepted sockets inherit TCP_NODELAY from the listening one on Linux; without it every TLS
    // answer waits for the peer's delayed ACK (about 40 ms).
    server_->set_socket_options([this](int sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        listenFd_ = sock;
    });
    if (options_.logRequests) {
        server_->set_logger([](const httplib::Request& req, const httplib::Response& res) {
            std::fprintf(stderr, "%s %s %d\n", req.method.c_str(), req.path.c_str(), res.status);
        });
    }
    routes();

    if (options_.port == 0) {
        port_ = server_->bind_to_any_port(kLoopback);
    } else {
        port_ = server_->bind_to_port(kLoopback, options_.port) ? options_.port : -1;
    }
    if (port_ <= 0 || listenFd_ < 0) {
        server_.reset();
        throw std::runtime_error("cannot listen on " + std::string(kLoopback) + ":" +
                                 std::to_string(options_.port));
    }
    ::listen(listenFd_, kListenQueue);
    thread_ = std::thread([this] { server_->listen_after_bind(); });
}

void GameServer::stop() {
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
}

void GameServer::wait() {
    if (thread_.joinable()) thread_.join();
}

void GameServer::routes() {
    // Without a length, and not chunked, the library would read a body until the client closes: on a
    // kept-alive connection that is a wait for the read time-out. Such a request is answered at once.
    server_->set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        const bool takesBody = req.method == "POST" || req.method == "PUT" || req.method == "PATCH";
        if (!takesBody || req.has_header("Content-Length") || req.has_header("Transfer-Encoding"))
            return httplib::Server::HandlerResponse::Unhandled;
        res.status = 411;
        answer(res, "length required");
        return httplib::Server::HandlerResponse::Handled;
    });
    auto rank = [this](const char* board) {
        return guarded([this, board](const httplib::Request& req, httplib::Response& res) {
            long long p = score(req);
            ScoreEntry entry;
            entry.score = p;
            entry.userId = param(req, "id", 64);
            entry.appId = param(req, "appid", 128);
            entry.name = param(req, "un", 256);
            std::string key = param(req, "rn", 64);
            if (key.empty()) throw BadRequest("parameter rn is empty");
            bool fetch = p == 0 && entry.userId.empty();
            if (!fetch && entry.userId.empty()) throw BadRequest("a score needs a user id");
            auto top = fetch ? store_->top(board, key, kTopCount) : store_->post(board, key, entry, kTopCount);
            answer(res, rankingText(top));
        });
    };
    server_->Post("/Info/Rank.aspx", withForm(rank("rank")));
    server_->Post("/Info/Rank100.aspx", withForm(rank("rank100")));

    server_->Post("/Info/Admob.aspx", withForm(guarded([](const httplib::Request& req, httplib::Response& res) {
        param(req, "appid", 128);
        answer(res, "OK");
    })));
    server_->Post("/Info/UserPlayInfo.aspx", withForm(guarded([this](const httplib::Request& req, httplib::Response& res) {
        std::string xml = param(req, "xml", kMaxXmlBytes);
        std::string id = param(req, "id", 64);
        std::string appid = param(req, "appid", 128);
        if (id.empty()) throw BadRequest("parameter id is empty");
        store_->saveUserPlay(id, appid, xml);
        answer(res, "OK");
    })));
    server_->Post("/Info/VANTURecord.aspx", withForm(guarded([this](const httplib::Request& req, httplib::Response& res) {
        score(req);
        std::string id = param(req, "id", 64);
        std::string tp = param(req, "tp", 16);
        std::string from = param(req, "apf", 128);
        std::string to = param(req, "apt", 128);
        store_->saveClick(id, tp, from, to);
        answer(res, "OK");
    })));
    server_->Get("/VantuBanner/banner.xml", [this](const httplib::Request&, httplib::Response& res) {
        std::ifstream in(bannerFile(options_.dataDir), std::ios::binary);
        if (!in) {
            res.status = 404;
            return;
        }
        std::stringstream text;
        text << in.rdbuf();
        res.set_content(text.str(), "application/xml; charset=utf-8");
    });
}

ServerOptions parseCommandLine(int argc, char** argv) {
    ServerOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
            return argv[++i];
        };
        if (a == "--port") {
            std::string v = value();
            int port = 0;
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), port);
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
            return o;
        } else {
            throw std::invalid_argument("unknown option " + a);
        }
    }
    if (o.dataDir.empty()) throw std::invalid_argument("--data-dir is required");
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
