// The game server's requests as they come off the wire: the input is sent as it is on a connection to
// a plain server on loopback (then the client stops sending). Whatever the bytes, the server sends
// nothing but whole HTTP answers, or closes without a word, and it closes within its deadlines; after
// every input it still answers a well-formed score post and ranking fetch, and the ranking the inputs
// post to most reads back as well-formed records.
#include "fuzz_support.h"
#include "gameserver/game_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using fuzz::fail;

gameserver::GameServer& server() {
    static std::unique_ptr<gameserver::GameServer> s = [] {
        gameserver::ServerOptions o;
        o.dataDir = fuzz::scratchDir() / "gameserver";
        o.plain = true;
        o.logRequests = false;
        o.threads = 2;
        // Short, so an input that leaves its request open costs little; a hang shows as a failure below.
        o.limits.head = std::chrono::milliseconds(100);
        o.limits.idle = std::chrono::seconds(1);
        auto made = std::make_unique<gameserver::GameServer>(o);
        made->start();
        return made;
    }();
    return *s;
}

// Sends `bytes`, stops sending, and reads until the server closes. The connection is reset at the end
// so that no port waits in TIME_WAIT: a run makes hundreds of thousands of them.
std::string exchange(std::string_view bytes) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(server().port()));
    if (fd < 0)
        fail("no socket");
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        // Interrupted by libFuzzer's timer, the connection goes on being made.
        if (errno != EINTR)
            fail("cannot connect");
        pollfd p{fd, POLLOUT, 0};
        while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
        }
        int error = 0;
        socklen_t len = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0 || error != 0)
            fail("cannot connect");
    }
    for (std::size_t done = 0; done < bytes.size();) {
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue; // libFuzzer's timer
        if (n <= 0)
            break; // the server has refused the rest
        done += static_cast<std::size_t>(n);
    }
    // The library misses an end of stream that comes in with the last request: the connection would
    // then wait for its next head's deadline. A moment for the answer to start avoids most of those.
    pollfd first{fd, POLLIN, 0};
    ::poll(&first, 1, 2);
    ::shutdown(fd, SHUT_WR);
    std::string got;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        const int ready = left.count() > 0 ? ::poll(&p, 1, static_cast<int>(left.count())) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready != 1)
            fail("the server kept the connection open past its deadlines");
        char buf[16384];
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got.append(buf, static_cast<std::size_t>(n));
    }
    linger reset{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ::close(fd);
    return got;
}

// The status codes of the answers in `wire`, which must be nothing but whole HTTP/1.x answers; `body`
// is the last one's body.
std::vector<int> statuses(const std::string& wire, std::string& body) {
    std::vector<int> codes;
    std::size_t at = 0;
    while (at < wire.size()) {
        if (wire.compare(at, 7, "HTTP/1.") != 0 || wire.size() < at + 12 || wire[at + 8] != ' ')
            fail("not an HTTP answer: " + wire.substr(at, 40));
        codes.push_back(std::atoi(wire.c_str() + at + 9));
        const std::size_t headEnd = wire.find("\r\n\r\n", at);
        if (headEnd == std::string::npos)
            fail("an answer without the end of its head");
        const std::string head = wire.substr(at, headEnd + 2 - at);
        const std::size_t lengthAt = head.find("\r\nContent-Length: ");
        std::size_t length =
            lengthAt == std::string::npos ? 0 : std::strtoul(head.c_str() + lengthAt + 18, nullptr, 10);
        // An answer to HEAD has its length and no body: the wire ends, or the next answer follows.
        if (headEnd + 4 == wire.size() || wire.compare(headEnd + 4, 7, "HTTP/1.") == 0)
            length = 0;
        if (headEnd + 4 + length > wire.size())
            fail("an answer shorter than its Content-Length");
        body = wire.substr(headEnd + 4, length);
        at = headEnd + 4 + length;
        // No client reads past an answer that closes the connection. (The library's own refusal of a
        // malformed Content-Length sends its head twice, the second time as part of its body.)
        if (head.find("\r\nConnection: close\r\n") != std::string::npos)
            break;
    }
    return codes;
}

void checkRanking(const std::string& text) {
    if (text.empty())
        return;
    std::size_t from = 0;
    for (;;) {
        const std::size_t end = text.find("@@@", from);
        const std::string record =
            text.substr(from, end == std::string::npos ? std::string::npos : end - from);
        std::size_t commas = 0;
        for (char c : record)
            commas += c == ',';
        if (commas != 4)
            fail("a ranking record of " + std::to_string(commas + 1) + " fields: " + record);
        if (end == std::string::npos)
            return;
        from = end + 3;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string body;
    for (int status : statuses(exchange({reinterpret_cast<const char*>(data), size}), body))
        if (status < 100 || status > 599)
            fail("status " + std::to_string(status));

    // A good player is still served, and the board the inputs post to most reads back as records.
    body.clear();
    auto request = [](const std::string& query, bool last) {
        return "POST /Info/Rank.aspx?" + query + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n" +
               (last ? "Connection: close\r\n" : "") + "\r\n";
    };
    std::string all;
    std::vector<int> codes = statuses(exchange(request("p=0&id=&appid=a&un=&rn=ALL&", false)), all);
    if (codes.size() != 1 || codes[0] != 200)
        fail("a ranking fetch was not answered 200");
    checkRanking(all);
    // (the highest score there is, on a board of the check's own: it stays on the board whatever else)
    codes = statuses(exchange(request("p=2147483647&id=fuzz&appid=a&un=Fuzz&rn=check-board&", false) +
                              request("p=0&id=&appid=a&un=&rn=check-board&", true)),
                     body);
    if (codes.size() != 2 || codes[0] != 200 || codes[1] != 200)
        fail("a good post and fetch were not both answered 200");
    if (body.find(",fuzz,2147483647,") == std::string::npos)
        fail("the good post is not on its board: " + body.substr(0, 200));
    checkRanking(body);
    return 0;
}
