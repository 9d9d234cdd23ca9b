#pragma once
// The library's servers with a connection loop of our own. The library reads a request head for as
// long as each of its lines comes within the read time-out, so a few clients that trickle their
// headers in hold every thread of the pool and lock every other player out. Here each connection is
// served by our loop on the library's accept loop, pool, parser and routes, and a request head (the TLS
// handshake included) must be complete within a deadline however its bytes arrive.
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <memory>

namespace gameserver {

struct ConnectionLimits {
    // From the connection's start (or, on a kept-alive connection, from the next request's first
    // byte) to the end of the request's headers.
    std::chrono::milliseconds head{5000};
    // Any other wait for the client: the body's bytes, room to write the answer.
    std::chrono::milliseconds read{5000};
    std::chrono::milliseconds write{5000};
    // How long a kept-alive connection may stay idle, and how many requests it may carry.
    std::chrono::milliseconds keepAlive{5000};
    int keepAliveMax = 5;
};

std::unique_ptr<httplib::Server> makePlainServer(const ConnectionLimits& limits);
// Throws std::runtime_error when the certificate or the key cannot be used.
std::unique_ptr<httplib::Server> makeTlsServer(const std::filesystem::path& certFile,
                                               const std::filesystem::path& keyFile,
                                               const ConnectionLimits& limits);

} // namespace gameserver
