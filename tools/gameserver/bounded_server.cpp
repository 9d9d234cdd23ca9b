/*
 * Replaces the HTTP library's loop for a connection with one on a non-blocking socket, where waits
 * for the peer go through poll with a time limit. The two factories wrap the library's plain or
 * TLS server in BoundedServer, which sets up a Connection for an accepted socket and lets the
 * library parse and answer requests through it. A head deadline is set before a request is read
 * and lifted by the request hook once its headers are in. If it passes first, the connection ends.
 */
#include "gameserver/bounded_server.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace gameserver {

namespace {

using Clock = std::chrono::steady_clock;

// On failure both outputs keep their old values. An address that is neither IPv4 nor IPv6 gives an
// empty ip and leaves the port alone.
void addressOf(int fd, bool peer, std::string& ip, int& port) {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    int rc = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len)
                  : ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    if (rc != 0)
        return;
    char text[INET6_ADDRSTRLEN] = {};
    if (addr.ss_family == AF_INET) {
        auto* a = reinterpret_cast<sockaddr_in*>(&addr);
        ::inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
        port = ntohs(a->sin_port);
    } else if (addr.ss_family == AF_INET6) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&addr);
        ::inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
        port = ntohs(a->sin6_port);
    }
    ip = text;
}

// One client connection, plain or TLS, on a non-blocking socket. Every wait is bounded by its own
// time-out and, while a request head is being read, by the head's deadline.
class Connection final : public httplib::Stream {
public:
    // A null ssl means plain traffic. Neither the socket nor the TLS session is owned here, and
    // the limits are held by reference, so all of them must outlive the connection.
    Connection(int fd, SSL* ssl, const ConnectionLimits& limits) : fd_(fd), ssl_(ssl), limits_(limits) {}

    void beginHead(Clock::time_point deadline) { headDeadline_ = deadline; }
    void endHead() { headDeadline_.reset(); }
    bool headExpired() const { return headExpired_; }

    // The socket does not block, so SSL_accept comes back whenever it needs the peer and is called
    // again after the wait. beginHead() must come first for the head's deadline to cover these
    // waits.
    bool handshake() {
        for (;;) {
            int r = SSL_accept(ssl_);
            if (r == 1)
                return true;
            if (!waitForSsl(SSL_get_error(ssl_, r)))
                return false;
        }
    }

    // Waits for the first byte of the next request, waking now and then to see whether the server
    // still runs.
    template <class Running> bool waitForRequest(Clock::time_point until, Running running) {
        // Bytes already taken from the socket are invisible to poll. Without this test, a request
        // that arrived together with the previous one would sit unnoticed until the time ran out.
        if (pos_ < len_ || (ssl_ && SSL_pending(ssl_) > 0))
            return true;
        while (running()) {
            const auto left = until - Clock::now();
            if (left <= Clock::duration::zero())
                return false;
            pollfd p{fd_, POLLIN, 0};
            int r = ::poll(&p, 1, toPollMs(std::min<Clock::duration>(left, std::chrono::milliseconds(100))));
            // A hang-up or socket error also counts as ready; the read that follows reports it.
            if (r > 0)
                return true;
            if (r < 0 && errno != EINTR)
                return false;
        }
        return false;
    }

    // Looks at held bytes first, for the same reason as waitForRequest().
    bool is_readable() const override {
        return pos_ < len_ || (ssl_ && SSL_pending(ssl_) > 0) || wait(POLLIN, limits_.read);
    }
    bool is_writable() const override { return wait(POLLOUT, limits_.write); }

    // Refills only when the buffer is used up, and may give less than asked: a request for 5000
    // bytes gets at most 4096. 0 means the peer closed, -1 an error or a time-out.
    ssize_t read(char* ptr, size_t size) override {
        if (pos_ == len_) {
            ssize_t n = fill();
            if (n <= 0)
                return n;
        }
        const std::size_t n = std::min(size, len_ - pos_);
        std::memcpy(ptr, buffer_ + pos_, n);
        pos_ += n;
        return static_cast<ssize_t>(n);
    }

    // Sends everything or answers -1; a partial count is never returned. The time limit applies to
    // each wait, not to the whole transfer.
    ssize_t write(const char* ptr, size_t size) override {
        std::size_t done = 0;
        while (done < size) {
            // The cap also keeps the length within the int that SSL_write takes.
            const std::size_t chunk = std::min<std::size_t>(size - done, 1 << 20);
            if (ssl_) {
                // After a wait OpenSSL expects the same data and length again. That holds because
                // done has not moved, so the next round computes the same chunk.
                int r = SSL_write(ssl_, ptr + done, static_cast<int>(chunk));
                if (r > 0) {
                    done += static_cast<std::size_t>(r);
                } else if (!waitForSsl(SSL_get_error(ssl_, r))) {
                    return -1;
                }
                continue;
            }
            // MSG_NOSIGNAL turns a write to a closed peer into an error return; otherwise SIGPIPE
            // could end the whole process.
            ssize_t n = ::send(fd_, ptr + done, chunk, MSG_NOSIGNAL);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (!wait(POLLOUT, limits_.write))
                    return -1;
            } else {
                return -1;
            }
        }
        return static_cast<ssize_t>(done);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { addressOf(fd_, true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { addressOf(fd_, false, ip, port); }
    socket_t socket() const override { return fd_; }

private:
    // With 0.3 ms left this gives 1, not 0.
    static int toPollMs(Clock::duration d) {
        // Rounded up, so a wait never ends just before its deadline and spins.
        return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(d).count());
    }

    // Until the socket is ready for `events`, at most `limit` and never past the head's deadline.
    bool wait(short events, std::chrono::milliseconds limit) const {
        Clock::time_point until = Clock::now() + limit;
        // With a 5 s limit and a deadline 2 s away, the wait is 2 s and counts as the head's. A
        // peer that trickles bytes gets a new limit with each wait, but the deadline stays where
        // it is.
        const bool headBound = headDeadline_ && *headDeadline_ < until;
        if (headBound)
            until = *headDeadline_;
        for (;;) {
            const auto left = until - Clock::now();
            if (left <= Clock::duration::zero()) {
                // Tells a late head from an ordinary time-out, which leaves the flag false.
                headExpired_ = headBound;
                return false;
            }
            pollfd p{fd_, events, 0};
            int r = ::poll(&p, 1, toPollMs(left));
            if (r > 0)
                return true;
            // After a signal the time left is worked out anew, so interruptions do not lengthen
            // the wait.
            if (r < 0 && errno != EINTR)
                return false;
        }
    }

    // TLS may need to write in order to read, or the reverse, so the direction comes from the
    // error code and not from the caller. Any other code ends the operation.
    bool waitForSsl(int error) const {
        if (error == SSL_ERROR_WANT_READ)
            return wait(POLLIN, limits_.read);
        if (error == SSL_ERROR_WANT_WRITE)
            return wait(POLLOUT, limits_.write);
        return false;
    }

    ssize_t fill() {
        // Emptied first, so that after a failure read() finds no stale bytes.
        pos_ = len_ = 0;
        for (;;) {
            if (ssl_) {
                int r = SSL_read(ssl_, buffer_, sizeof buffer_);
                if (r > 0) {
                    len_ = static_cast<std::size_t>(r);
                    return r;
                }
                int error = SSL_get_error(ssl_, r);
                // The peer closed the TLS session properly, which read() passes on as end of
                // stream.
                if (error == SSL_ERROR_ZERO_RETURN)
                    return 0;
                if (!waitForSsl(error))
                    return -1;
                continue;
            }
            ssize_t n = ::recv(fd_, buffer_, sizeof buffer_, 0);
            if (n >= 0) {
                len_ = static_cast<std::size_t>(n);
                return n;
            }
            if (errno == EINTR)
                continue;
            if ((errno != EAGAIN && errno != EWOULDBLOCK) || !wait(POLLIN, limits_.read))
                return -1;
        }
    }

    int fd_;
    SSL* ssl_;
    const ConnectionLimits& limits_;
    std::optional<Clock::time_point> headDeadline_;
    // Mutable because wait() is const, as the stream's const readiness checks call it.
    mutable bool headExpired_ = false;
    char buffer_[4096];
    // Unread bytes are those from pos_ up to len_; equal values mean the buffer is empty.
    std::size_t pos_ = 0, len_ = 0;
};

// Works over either of the library's server classes. The base is built first from the forwarded
// arguments, then the limits are copied in, so connections can refer to them while the server
// lives.
template <class Base> class BoundedServer final : public Base {
public:
    template <class... Args>
    explicit BoundedServer(const ConnectionLimits& limits, Args&&... args)
        : Base(std::forward<Args>(args)...), limits_(limits) {}

private:
    static constexpr bool kTls = std::is_base_of_v<httplib::SSLServer, Base>;

    // Replaces the library's loop for one accepted connection (a private virtual of the base).
    bool process_and_close_socket(socket_t sock) override {
        ::fcntl(sock, F_SETFL, ::fcntl(sock, F_GETFL) | O_NONBLOCK);
        // Stays null for a plain server, which is how Connection knows not to use TLS.
        std::unique_ptr<SSL, decltype(&SSL_free)> ssl(nullptr, &SSL_free);
        if constexpr (kTls) {
            ssl.reset(SSL_new(this->ssl_context()));
            if (ssl)
                SSL_set_fd(ssl.get(), sock);
        }
        Connection conn(sock, ssl.get(), limits_);
        // The first request's head counts from the connection's start, handshake included.
        Clock::time_point headUntil = Clock::now() + limits_.head;
        conn.beginHead(headUntil);
        // If SSL_new failed, ok is false and the loop is skipped, so a TLS server never falls back
        // to plain traffic.
        bool ok = !kTls || (ssl && conn.handshake());
        // The listening socket goes at stop(), well before the library counts itself stopped.
        auto running = [this] { return this->svr_sock_ != INVALID_SOCKET; };
        // With keepAliveMax at 3, left runs 3, 2, 1, and at 1 the library is told to close after
        // the answer.
        for (int left = limits_.keepAliveMax; ok && left > 0; --left) {
            // The first round waits up to the head's deadline, later ones up to the keep-alive
            // time.
            if (!conn.waitForRequest(headUntil, running))
                break;
            // Later heads are timed from their first byte, so idle time between requests counts
            // only against keep-alive. The first keeps the deadline set before the handshake.
            if (left != limits_.keepAliveMax)
                conn.beginHead(Clock::now() + limits_.head);
            bool closed = false;
            // The request hook runs once the headers are read: from there on the body and the answer
            // have the ordinary time-outs.
            ok = this->process_request(conn, left == 1, closed,
                                       [&conn](httplib::Request&) { conn.endHead(); });
            if (closed || conn.headExpired())
                break;
            headUntil = Clock::now() + limits_.keepAlive;
        }
        // Skipped after a failure, since OpenSSL does not allow a shutdown call once the session
        // has had a fatal error.
        if (ssl && ok)
            SSL_shutdown(ssl.get()); // a courtesy: never waited for
        // Freed while the descriptor is still open, because the session refers to it. SSL_set_fd
        // does not pass on ownership, so the socket still has to be closed here.
        ssl.reset();
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        return ok;
    }

    ConnectionLimits limits_;
};

} // namespace

// Returned as the library's base type, so callers set up either kind of server in the same way.
std::unique_ptr<httplib::Server> makePlainServer(const ConnectionLimits& limits) {
    return std::make_unique<BoundedServer<httplib::Server>>(limits);
}

std::unique_ptr<httplib::Server> makeTlsServer(const std::filesystem::path& certFile,
                                               const std::filesystem::path& keyFile,
                                               const ConnectionLimits& limits) {
    auto server =
        std::make_unique<BoundedServer<httplib::SSLServer>>(limits, certFile.c_str(), keyFile.c_str());
    // The library's constructor does not throw for an unusable certificate or key but leaves the
    // server invalid. Testing here makes the failure show at start-up instead of when the server
    // is asked to listen.
    if (!server->is_valid())
        throw std::runtime_error("cannot use certificate " + certFile.string() + " with key " +
                                 keyFile.string());
    return server;
}

} // namespace gameserver
