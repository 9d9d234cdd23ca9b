#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class WorkerPool;
class FrameQueue;

// One answer. `error` is empty on success; a refused connection, a time-out, a TLS failure or an
// HTTP status of 400 or above sets it (status and body are still kept for the last case).
struct HttpResponse {
    long status = 0;
    std::string body;
    std::string error;
    bool ok() const { return error.empty(); }
};

using HttpCallback = std::function<void(const HttpResponse&)>;
using HttpFields = std::vector<std::pair<std::string, std::string>>;

// HTTP(S) on libcurl, a fresh connection per request. Peers are always verified; setCaFile() adds a
// certificate authority for a local server with its own certificate. The asynchronous forms run on the
// worker pool and hand the answer to the callback on the frame thread (through the FrameQueue).
class HttpClient {
public:
    HttpClient(WorkerPool& workers, FrameQueue& frame);

    // A certificate file (PEM) trusted instead of the system's; empty path: the system's store.
    void setCaFile(std::filesystem::path file) { caFile_ = std::move(file); }
    const std::filesystem::path& caFile() const { return caFile_; }
    // For connecting and answering together; 15 s by default.
    void setTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }
    std::chrono::milliseconds timeout() const { return timeout_; }

    void get(std::string url, HttpCallback callback);
    void postEmpty(std::string url, HttpCallback callback);
    // application/x-www-form-urlencoded body of `fields`, in order.
    void postForm(std::string url, HttpFields fields, HttpCallback callback);

    // Blocking forms, for code that already runs on a worker (they never touch the FrameQueue).
    HttpResponse getNow(const std::string& url) const;
    HttpResponse postEmptyNow(const std::string& url) const;
    HttpResponse postFormNow(const std::string& url, const HttpFields& fields) const;
    // Raw body bytes of a GET (texture downloads); same as getNow, named for what callers want.
    HttpResponse fetchBytes(const std::string& url) const { return getNow(url); }

    // RFC 3986: unreserved characters (A-Z a-z 0-9 - . _ ~) kept, every other byte of the UTF-8 text
    // as %XX with upper-case hex digits.
    static std::string percentEncode(std::string_view utf8);
    // "k1=v1&k2=v2" with both sides percent-encoded.
    static std::string formEncode(const HttpFields& fields);

private:
    enum class Method { Get, PostEmpty, PostForm };
    HttpResponse perform(Method method, const std::string& url, const std::string& body) const;
    void start(Method method, std::string url, std::string body, HttpCallback callback);

    WorkerPool& workers_;
    FrameQueue& frame_;
    std::filesystem::path caFile_;
    std::chrono::milliseconds timeout_{15000};
};

} // namespace engine
