#pragma once
// An HTTP(S) server on 127.0.0.1, event-driven: a few threads each wait on every connection they hold
// at once, so a client that is slow or silent costs a socket and a little memory, never a thread.
// Each connection must deliver its request's head within a deadline however its bytes arrive, and
// may stay silent only so long at any other point. Past the connection limit new connections wait in
// the listen queue until one closes.
#include "gameserver/routes.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace gameserver {

struct ConnectionLimits {
    // From the connection's start (the TLS handshake included) or, on a kept-alive connection, from the
    // end of the previous answer, to the end of the request's headers.
    std::chrono::milliseconds head{5000};
    // The longest silence of a client at any other point (its body, room to take the answer).
    std::chrono::seconds idle{5};
    // How many requests one connection may carry.
    int keepAliveMax = 5;
    // Open connections at most (lowered to what the process's descriptor limit allows).
    unsigned connections = 4096;
    // Memory for one connection's request head and its buffers: a request line or headers that do
    // not fit are refused with 414 or 431 as soon as they overflow it.
    std::size_t headBytes = 32u << 10;
    // A body longer than this is refused with 413.
    std::size_t bodyBytes = kMaxPostBody;
};

struct DaemonOptions {
    int port = 0; // 0: any free port
    // PEM texts; both empty: plain HTTP.
    std::string certPem;
    std::string keyPem;
    int threads = 4;
    ConnectionLimits limits;
    // Called once per answered request, on a server thread.
    std::function<void(const HttpRequest&, const HttpAnswer&)> log;
};

class HttpDaemon {
public:
    using Handler = std::function<HttpAnswer(const HttpRequest&)>;

    // Serves `handler` (called on the server's threads, several at once) until destroyed. Throws
    // std::runtime_error when the port cannot be had or the certificate and key cannot be used.
    HttpDaemon(DaemonOptions options, Handler handler);
    ~HttpDaemon();
    HttpDaemon(const HttpDaemon&) = delete;
    HttpDaemon& operator=(const HttpDaemon&) = delete;

    int port() const;

    struct State;

private:
    std::unique_ptr<State> state_;
};

// The certificate and key as GnuTLS reads them; throws std::runtime_error naming what is wrong.
void checkCertificate(const std::string& certPem, const std::string& keyPem);

} // namespace gameserver
