#pragma once
// The game server's pages, apart from any transport: a request as read off the wire goes in, the answer
// comes out. The HTTP daemon feeds it, and so can a test or a fuzzer.
#include <filesystem>
#include <string>

namespace gameserver {

class ScoreStore;

struct HttpRequest {
    std::string method;
    // The request target exactly as sent: the path, then "?" and the query when there is one.
    std::string target;
    std::string contentType;
    // Whether the request said how its body ends (Content-Length or Transfer-Encoding).
    bool bodyFramed = false;
    std::string body;
};

struct HttpAnswer {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
};

// The largest field: a save's XML (a full one is about 400 KB).
inline constexpr std::size_t kMaxXmlBytes = 4u << 20;
// A form body may carry every byte of it as "%XX", beside the other, short fields.
inline constexpr std::size_t kMaxPostBody = 3 * kMaxXmlBytes + (64u << 10);

class GameRoutes {
public:
    // `store` and the data folder (which holds the banner feed) outlive the routes.
    GameRoutes(ScoreStore& store, std::filesystem::path dataDir);

    // Bad input is answered 400 and stores nothing; a store failure is answered 500.
    HttpAnswer handle(const HttpRequest& request) const;

private:
    ScoreStore& store_;
    std::filesystem::path dataDir_;
};

} // namespace gameserver
