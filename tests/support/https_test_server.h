#pragma once

#include "support/temp_dir.h"
#include "support/test_cert.h"

#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// An HTTPS server on a free loopback port with a certificate made for the test. Add handlers through
// server() before start(); clients trust caFile().
class HttpsTestServer {
public:
    HttpsTestServer();
    ~HttpsTestServer();
    HttpsTestServer(const HttpsTestServer&) = delete;
    HttpsTestServer& operator=(const HttpsTestServer&) = delete;

    httplib::Server& server() { return *server_; }
    void start();
    void stop();
    int port() const { return port_; }
    // "https://127.0.0.1:PORT"
    std::string baseUrl() const;
    const std::filesystem::path& caFile() const { return cert_.certFile; }

private:
    TempDir dir_;
    TestCertificate cert_;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = 0;
};

// A loopback port that accepts connections into its queue but never answers: requests to it time out.
class SilentPort {
public:
    SilentPort();
    ~SilentPort();
    int port() const { return port_; }
    // Takes the next connection off the queue (kept open, unanswered) once a client has connected:
    // then its request is in flight. False when none came within `limit` (a safety net, not a timing
    // check).
    bool acceptOne(std::chrono::milliseconds limit = std::chrono::seconds(30));

private:
    int fd_ = -1;
    int port_ = 0;
    std::vector<int> accepted_;
};

// A loopback port with nothing listening on it (connections are refused).
int closedLoopbackPort();

} // namespace testsupport
