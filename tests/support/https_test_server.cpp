/*
 * Provides the loopback endpoints the network tests send to: a working HTTPS server, a port that
 * connects but stays silent, and a port that refuses. The server gets its certificate and handlers
 * first, then start() binds and listens on a thread of its own, and stop() ends and joins that
 * thread. The two bare ports share one helper that lets the system choose a free number.
 */
#include "support/https_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testsupport {

namespace {

// A socket bound to 127.0.0.1 on a port the system picks; answers the fd and the port.
int bindLoopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        throw std::runtime_error("bind");
    }
    // Port 0 asked the system to choose, so the real number has to be read back from the socket.
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

} // namespace

HttpsTestServer::HttpsTestServer()
    : dir_("bugsling-https"), cert_(makeTestCertificate(dir_.path())),
      server_(std::make_unique<httplib::SSLServer>(cert_.certFile.c_str(), cert_.keyFile.c_str())) {
    if (!server_->is_valid())
        throw std::runtime_error("test HTTPS server cannot load its certificate");
    server_->set_socket_options([](int sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    });
}

HttpsTestServer::~HttpsTestServer() {
    stop();
}

void HttpsTestServer::start() {
    // Binding happens on the caller's thread, so the port is known and baseUrl() is valid as soon
    // as start() returns.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0)
        throw std::runtime_error("test HTTPS server cannot bind");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
}

void HttpsTestServer::stop() {
    server_->stop();
    // Lets stop() be called by a test and again by the destructor, or without a start().
    if (thread_.joinable())
        thread_.join();
}

std::string HttpsTestServer::baseUrl() const {
    return "https://127.0.0.1:" + std::to_string(port_);
}

SilentPort::SilentPort() {
    fd_ = bindLoopback(port_);
    ::listen(fd_, 16);
}

SilentPort::~SilentPort() {
    for (int fd : accepted_)
        ::close(fd);
    if (fd_ >= 0)
        ::close(fd_);
}

bool SilentPort::acceptOne(std::chrono::milliseconds limit) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(limit.count())) != 1)
        return false;
    int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return false;
    // Kept open until the destructor, because closing it would end the client's request early.
    accepted_.push_back(fd);
    return true;
}

int closedLoopbackPort() {
    int port = 0;
    // Binding and closing again yields a number that was free a moment ago.
    int fd = bindLoopback(port);
    ::close(fd);
    return port;
}

} // namespace testsupport
