// bugsling_gameserver_load: hostile and normal clients against a running local game server, on
// loopback only. Run by hand (not in CI), e.g.
//   bugsling_gameserver --port 18443 --data-dir /tmp/srv --cert c.pem --key k.pem --quiet &
//   bugsling_gameserver_load --url https://127.0.0.1:18443 --ca c.pem latency --slow 100 --idle 1000
//   bugsling_gameserver_load --url https://127.0.0.1:18443 --ca c.pem posts --clients 50 --seconds 60
//   bugsling_gameserver_load --url https://127.0.0.1:18443 --ca c.pem longline
// latency: while `slow` clients send their request one byte a second (over TLS: the handshake's first
//   message, one byte a second), reconnecting when dropped, and `idle` connections are held (also
//   reopened when dropped), `clients` normal clients post scores for `seconds` and their answers'
//   latencies are printed.
// posts: `clients` clients post rising scores, each on a fresh connection, then the board is read
//   back: every client's best answered score must be on it.
// longline: one request whose request line is 100 KB; prints how long the refusal took.
#include <curl/curl.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    std::string url = "https://127.0.0.1:18443";
    std::string ca;
    std::string mode = "latency";
    int slow = 100;
    int idle = 1000;
    int clients = 8;
    int seconds = 30;
};

bool tls(const Options& o) {
    return o.url.rfind("https://", 0) == 0;
}

int portOf(const std::string& url) {
    std::size_t colon = url.rfind(':');
    if (colon == std::string::npos || colon < 6)
        return url.rfind("https://", 0) == 0 ? 443 : 80;
    return std::atoi(url.c_str() + colon + 1);
}

std::size_t collect(char* data, std::size_t size, std::size_t n, void* out) {
    static_cast<std::string*>(out)->append(data, size * n);
    return size * n;
}

struct Answer {
    long status = 0;
    std::string body;
    std::string error;
    double ms = 0;
};

// One post on a fresh connection (with a new TLS handshake), as the game sends it.
Answer post(const Options& o, const std::string& pathAndQuery, long timeoutMs = 30000) {
    Answer a;
    CURL* h = curl_easy_init();
    char errorText[CURL_ERROR_SIZE] = {};
    const std::string url = o.url + pathAndQuery;
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
    if (!o.ca.empty())
        curl_easy_setopt(h, CURLOPT_CAINFO, o.ca.c_str());
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, "");
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, 0L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &a.body);
    const auto start = Clock::now();
    CURLcode rc = curl_easy_perform(h);
    a.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (rc == CURLE_OK) {
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &a.status);
    } else {
        a.error = errorText[0] ? errorText : curl_easy_strerror(rc);
    }
    curl_easy_cleanup(h);
    return a;
}

// The first bytes a TLS client sends: its ClientHello, made by OpenSSL into memory.
std::string clientHello() {
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    SSL* ssl = SSL_new(ctx);
    BIO* in = BIO_new(BIO_s_mem());
    BIO* out = BIO_new(BIO_s_mem());
    SSL_set_bio(ssl, in, out);
    SSL_set_tlsext_host_name(ssl, "localhost");
    SSL_connect(ssl);
    char* data = nullptr;
    long n = BIO_get_mem_data(out, &data);
    std::string hello(data, static_cast<std::size_t>(n));
    SSL_free(ssl);
    SSL_CTX_free(ctx);
    return hello;
}

int connectTo(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 && errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The slow and the idle clients, on one thread: each connection is reopened when the server drops it.
class Hostiles {
public:
    Hostiles(const Options& o) : port_(portOf(o.url)) {
        slowText_ = tls(o) ? clientHello()
                           : "POST /Info/Admob.aspx?appid=com.bugsling.game& HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                             "Content-Length: 0\r\nX-Padding: " +
                                 std::string(4000, 'a');
        for (int i = 0; i < o.slow; ++i)
            conns_.push_back({-1, true, 0});
        for (int i = 0; i < o.idle; ++i)
            conns_.push_back({-1, false, 0});
        thread_ = std::thread([this] { run(); });
    }
    ~Hostiles() {
        stop_ = true;
        thread_.join();
        for (Conn& c : conns_)
            if (c.fd >= 0)
                ::close(c.fd);
    }
    // Waits until every connection has been opened once.
    void waitOpen() {
        while (!stop_ && open_.load() < static_cast<int>(conns_.size()))
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    int reconnects() const { return reconnects_.load(); }
    int open() const { return open_.load(); }

private:
    struct Conn {
        int fd;
        bool slow;
        std::size_t sent;
    };

    void reopen(Conn& c) {
        if (c.fd >= 0) {
            ::close(c.fd);
            ++reconnects_;
        }
        c.fd = connectTo(port_);
        c.sent = 0;
    }

    void run() {
        for (Conn& c : conns_) {
            reopen(c);
            ++open_;
        }
        reconnects_ = 0;
        auto nextByte = Clock::now();
        std::vector<pollfd> fds(conns_.size());
        while (!stop_) {
            for (std::size_t i = 0; i < conns_.size(); ++i)
                fds[i] = {conns_[i].fd, POLLIN, 0};
            ::poll(fds.data(), fds.size(), 100);
            for (std::size_t i = 0; i < conns_.size(); ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                char buf[4096];
                ssize_t n = ::recv(conns_[i].fd, buf, sizeof buf, 0);
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
                    reopen(conns_[i]);
            }
            if (Clock::now() >= nextByte) {
                nextByte += std::chrono::seconds(1);
                for (Conn& c : conns_) {
                    if (!c.slow || c.fd < 0)
                        continue;
                    if (c.sent < slowText_.size() &&
                        ::send(c.fd, slowText_.data() + c.sent, 1, MSG_NOSIGNAL) == 1)
                        ++c.sent;
                }
            }
        }
    }

    int port_;
    std::string slowText_;
    std::vector<Conn> conns_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> open_{0}, reconnects_{0};
};

double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    std::size_t i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

std::string rankQuery(long long score, const std::string& id, const std::string& key) {
    return "/Info/Rank.aspx?p=" + std::to_string(score) + "&id=" + id + "&appid=com.bugsling.game&un=" + id +
           "&rn=" + key + "&";
}

int latency(const Options& o) {
    Hostiles hostile(o);
    hostile.waitOpen();
    std::this_thread::sleep_for(std::chrono::seconds(2)); // the slow ones have started their heads
    std::printf("held: %d slow, %d idle (%d open)\n", o.slow, o.idle, hostile.open());
    std::mutex m;
    std::vector<double> ms;
    int failed = 0;
    std::map<std::string, int> errors;
    const auto until = Clock::now() + std::chrono::seconds(o.seconds);
    std::vector<std::thread> threads;
    for (int k = 0; k < o.clients; ++k) {
        threads.emplace_back([&, k] {
            for (long long n = 1; Clock::now() < until; ++n) {
                Answer a = post(o, rankQuery(n, "lat" + std::to_string(k), "LATENCY"));
                std::lock_guard lock(m);
                if (a.status == 200) {
                    ms.push_back(a.ms);
                } else {
                    ++failed;
                    ++errors[a.error.empty() ? "status " + std::to_string(a.status) : a.error];
                }
            }
        });
    }
    for (auto& t : threads)
        t.join();
    std::printf("normal clients: %d; answered %zu, failed %d; ms p50 %.1f p99 %.1f max %.1f\n", o.clients,
                ms.size(), failed, percentile(ms, 0.5), percentile(ms, 0.99), percentile(ms, 1.0));
    for (auto& [e, n] : errors)
        std::printf("  %d x %s\n", n, e.c_str());
    std::printf("hostile reconnects after being dropped: %d\n", hostile.reconnects());
    return failed == 0 ? 0 : 1;
}

int posts(const Options& o) {
    const std::string key = "LOAD" + std::to_string(::getpid());
    std::vector<long long> best(static_cast<std::size_t>(o.clients), 0);
    std::atomic<int> sent{0}, failed{0};
    std::vector<double> ms;
    std::mutex m;
    const auto until = Clock::now() + std::chrono::seconds(o.seconds);
    std::vector<std::thread> threads;
    for (int k = 0; k < o.clients; ++k) {
        threads.emplace_back([&, k] {
            for (long long n = 1; Clock::now() < until; ++n) {
                Answer a = post(o, rankQuery(n, "post" + std::to_string(k), key));
                ++sent;
                if (a.status == 200) {
                    best[static_cast<std::size_t>(k)] = n;
                    std::lock_guard lock(m);
                    ms.push_back(a.ms);
                } else {
                    ++failed;
                }
            }
        });
    }
    for (auto& t : threads)
        t.join();
    Answer board = post(o, "/Info/Rank.aspx?p=0&id=&appid=com.bugsling.game&un=&rn=" + key + "&");
    int lost = 0;
    for (int k = 0; k < o.clients; ++k) {
        const std::string row =
            ",post" + std::to_string(k) + "," + std::to_string(best[static_cast<std::size_t>(k)]) + ",";
        if (board.body.find(row) == std::string::npos)
            ++lost;
    }
    std::printf("posts: %d clients for %d s; sent %d, failed %d; ms p50 %.1f p99 %.1f max %.1f\n", o.clients,
                o.seconds, sent.load(), failed.load(), percentile(ms, 0.5), percentile(ms, 0.99),
                percentile(ms, 1.0));
    std::printf("clients whose best answered score is missing from the board: %d\n", lost);
    return failed == 0 && lost == 0 ? 0 : 1;
}

// Sends `text` (over TLS for an https address) and waits at most `limit` for the server to answer or to
// close. Returns the first line of the answer, or what happened instead.
std::string exchangeRaw(const Options& o, const std::string& text, std::chrono::seconds limit, double& ms) {
    int fd = connectTo(portOf(o.url));
    pollfd p{fd, POLLOUT, 0};
    ::poll(&p, 1, 5000);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    timeval tv{static_cast<time_t>(limit.count()), 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    SSL_CTX* ctx = tls(o) ? SSL_CTX_new(TLS_client_method()) : nullptr;
    SSL* ssl = nullptr;
    if (ctx) {
        ssl = SSL_new(ctx);
        SSL_set_fd(ssl, fd);
        if (SSL_connect(ssl) != 1) {
            SSL_free(ssl);
            SSL_CTX_free(ctx);
            ::close(fd);
            return "TLS handshake failed";
        }
    }
    const auto start = Clock::now();
    std::string got;
    std::size_t done = 0;
    while (done < text.size()) { // the server may refuse before it has read everything
        int n = ssl ? SSL_write(ssl, text.data() + done, static_cast<int>(text.size() - done))
                    : static_cast<int>(::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL));
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    char buf[4096];
    for (;;) {
        int n = ssl ? SSL_read(ssl, buf, sizeof buf) : static_cast<int>(::recv(fd, buf, sizeof buf, 0));
        if (n <= 0)
            break;
        got.append(buf, static_cast<std::size_t>(n));
        if (got.find("\r\n") != std::string::npos)
            break;
    }
    ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (ssl)
        SSL_free(ssl);
    if (ctx)
        SSL_CTX_free(ctx);
    ::close(fd);
    if (got.empty())
        return ms >= static_cast<double>(limit.count()) * 1000 ? "no answer" : "closed without an answer";
    return got.substr(0, got.find("\r\n"));
}

int longLine(const Options& o) {
    const std::string line = "POST /Info/Admob.aspx?appid=" + std::string(100 * 1024, 'a') + "& HTTP/1.1\r\n";
    double ms = 0;
    // The request line alone, its head never finished: refused as soon as the line is too long?
    std::string first = exchangeRaw(o, line, std::chrono::seconds(20), ms);
    std::printf("100 KB request line, head left open: \"%s\" after %.1f ms\n", first.c_str(), ms);
    first =
        exchangeRaw(o, line + "Host: 127.0.0.1\r\nContent-Length: 0\r\n\r\n", std::chrono::seconds(20), ms);
    std::printf("100 KB request line, whole request: \"%s\" after %.1f ms\n", first.c_str(), ms);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&] {
            if (i + 1 >= argc)
                throw std::invalid_argument(a + " needs a value");
            return std::string(argv[++i]);
        };
        if (a == "--url")
            o.url = value();
        else if (a == "--ca")
            o.ca = value();
        else if (a == "--slow")
            o.slow = std::stoi(value());
        else if (a == "--idle")
            o.idle = std::stoi(value());
        else if (a == "--clients")
            o.clients = std::stoi(value());
        else if (a == "--seconds")
            o.seconds = std::stoi(value());
        else if (a == "latency" || a == "posts" || a == "longline")
            o.mode = a;
        else {
            std::fprintf(stderr,
                         "usage: bugsling_gameserver_load [--url U] [--ca FILE] [latency|posts|longline]"
                         " [--slow N] [--idle N] [--clients N] [--seconds S]\n");
            return 2;
        }
    }
    if (o.url.rfind("https://127.", 0) != 0 && o.url.rfind("http://127.", 0) != 0) {
        std::fprintf(stderr, "bugsling_gameserver_load: only loopback addresses (127.x.x.x)\n");
        return 2;
    }
    // A thousand connections and more need more descriptors than the usual soft limit.
    rlimit r{};
    if (::getrlimit(RLIMIT_NOFILE, &r) == 0 && r.rlim_cur < r.rlim_max) {
        r.rlim_cur = r.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &r);
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    int rc = o.mode == "posts" ? posts(o) : o.mode == "longline" ? longLine(o) : latency(o);
    curl_global_cleanup();
    return rc;
}
