/*
 * Turns one parsed HTTP request into one answer. The path picks the page, and the checks of method
 * and body framing come first; then the fields of the query and of a form body are gathered into
 * one multimap, from which each value is taken through a check of count, length and UTF-8. A page
 * reads its values before it calls the store, so refused input never reaches the database.
 * Failures inside a form page travel as exceptions and become status 400 or 500 at the end of
 * handle().
 */
#include "gameserver/routes.h"

#include "gameserver/banner_feed.h"
#include "gameserver/ranking_text.h"
#include "gameserver/score_store.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace gameserver {

namespace {

constexpr int kTopCount = 100;

// Marks a request that can't be accepted, as opposed to a failure of the server. Its message is
// sent back to the client, so it must hold only what the client may see.
struct BadRequest : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using Params = std::multimap<std::string, std::string>;

// Checks that `s` is UTF-8; with `noControls`, also that it holds no control character (C0, DEL, C1).
bool validText(std::string_view s, bool noControls) {
    // Least code point for n continuation bytes; a smaller value is an overlong form. C0 80
    // decodes to 0, which is below smallest[1] = 0x80, and is refused.
    static constexpr std::uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t n;
        std::uint32_t cp;
        if (c < 0x80) {
            if (noControls && (c < 0x20 || c == 0x7F))
                return false;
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
        // n counts the bytes after the lead byte, so the last one read is s[i + n]; a sequence cut
        // off by the end of the text fails here, before that read.
        if (i + n >= s.size())
            return false;
        for (std::size_t k = 1; k <= n; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC starts as 2, becomes 0x82, then
            // 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Three bytes could also encode the surrogates D800 to DFFF, but UTF-8 does not allow
        // them.
        if (cp < smallest[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        // C1 controls take two bytes (C2 80 to C2 9F), so the single-byte test above can't see
        // them.
        if (noControls && cp >= 0x80 && cp <= 0x9F)
            return false;
        i += n + 1;
    }
    return true;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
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
            // "%4A" gives 4 * 16 + 10 = 74, the letter "J". The result may be any byte, even 0 or
            // part of a UTF-8 sequence, so param() checks the text after decoding.
            out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// "k=v&k2=v2": pairs without a key are skipped; a key without "=" has the empty value.
void addFormFields(std::string_view text, Params& params) {
    while (!text.empty()) {
        std::size_t amp = text.find('&');
        // Splitting comes before decoding, so a "%26" or "%3D" inside a value stays data. Without
        // "&", amp is npos and the pair is all that is left.
        std::string_view pair = text.substr(0, amp);
        text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
        std::size_t eq = pair.find('=');
        std::string key = formDecode(pair.substr(0, eq));
        if (key.empty())
            continue;
        params.emplace(std::move(key),
                       eq == std::string_view::npos ? std::string() : formDecode(pair.substr(eq + 1)));
    }
}

struct Text {
    std::size_t maxBytes;
    bool required = true;
    bool noControls = false;
};

// One value of a parameter that must be given exactly once, as UTF-8 of at most `maxBytes`.
std::string param(const Params& params, const char* key, Text rule) {
    // Query and body share the map, so a key present in both counts twice and is refused, even
    // when it is optional.
    std::size_t count = params.count(key);
    if (count == 0 && !rule.required)
        return {};
    if (count != 1)
        throw BadRequest(std::string("parameter ") + key + (count ? " given twice" : " missing"));
    const std::string& v = params.find(key)->second;
    if (v.size() > rule.maxBytes)
        throw BadRequest(std::string("parameter ") + key + " too long");
    if (!validText(v, false))
        throw BadRequest(std::string("parameter ") + key + " is not UTF-8");
    if (rule.noControls && !validText(v, true))
        throw BadRequest(std::string("parameter ") + key + " holds a control character");
    return v;
}

long long score(const Params& params) {
    std::string p = param(params, "p", {16});
    long long value = 0;
    // from_chars takes no leading space or "+" and stops at the first character that is not a
    // digit, so "12x" leaves end short of the text and fails. Accepted scores run from 0 to
    // 2147483647.
    auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), value);
    if (p.empty() || ec != std::errc() || end != p.data() + p.size() || value < 0 || value > INT32_MAX)
        throw BadRequest("parameter p is not a score");
    return value;
}

HttpAnswer text(int status, std::string body) {
    HttpAnswer a;
    a.status = status;
    a.body = std::move(body);
    return a;
}

} // namespace

GameRoutes::GameRoutes(ScoreStore& store, std::filesystem::path dataDir)
    : store_(store), dataDir_(std::move(dataDir)) {}

HttpAnswer GameRoutes::handle(const HttpRequest& req) const {
    const std::size_t question = req.target.find('?');
    const std::string_view path = std::string_view(req.target).substr(0, question);
    const bool post = req.method == "POST";

    if (path == "/VantuBanner/banner.xml") {
        if (req.method != "GET" && req.method != "HEAD")
            return text(405, "method not allowed");
        std::ifstream in(bannerFile(dataDir_), std::ios::binary);
        if (!in)
            return text(404, "not found");
        std::stringstream feed;
        feed << in.rdbuf();
        HttpAnswer a = text(200, feed.str());
        a.contentType = "application/xml; charset=utf-8";
        return a;
    }
    const bool known = path == "/Info/Rank.aspx" || path == "/Info/Rank100.aspx" ||
                       path == "/Info/Admob.aspx" || path == "/Info/UserPlayInfo.aspx" ||
                       path == "/Info/VANTURecord.aspx";
    if (!known)
        return text(404, "not found");
    if (!post)
        return text(405, "method not allowed");
    // Without a length, and not chunked, the body would only end when the client closes.
    if (!req.bodyFramed)
        return text(411, "length required");

    Params params;
    if (question != std::string::npos)
        addFormFields(std::string_view(req.target).substr(question + 1), params);
    // A prefix test, so parameters after the type, such as "; charset=utf-8", are accepted. A body
    // of another type adds no fields.
    if (req.contentType.rfind("application/x-www-form-urlencoded", 0) == 0)
        addFormFields(req.body, params);

    try {
        if (path == "/Info/Rank.aspx" || path == "/Info/Rank100.aspx") {
            const char* board = path == "/Info/Rank.aspx" ? "rank" : "rank100";
            long long p = score(params);
            ScoreEntry entry;
            entry.score = p;
            entry.userId = param(params, "id", {64});
            entry.appId = param(params, "appid", {128});
            entry.name = param(params, "un", {256, true, true});
            std::string key = param(params, "rn", {64});
            if (key.empty())
                throw BadRequest("parameter rn is empty");
            // Score 0 with an empty id only reads the list; score 0 with an id is posted like any
            // other. The id field itself must be sent in both cases.
            bool fetch = p == 0 && entry.userId.empty();
            if (!fetch && entry.userId.empty())
                throw BadRequest("a score needs a user id");
            auto top = fetch ? store_.top(board, key, kTopCount) : store_.post(board, key, entry, kTopCount);
            return text(200, rankingText(top));
        }
        if (path == "/Info/Admob.aspx") {
            // Called only for its checks: the value is dropped and nothing is stored.
            param(params, "appid", {128});
            return text(200, "OK");
        }
        if (path == "/Info/UserPlayInfo.aspx") {
            std::string xml = param(params, "xml", {kMaxXmlBytes});
            std::string id = param(params, "id", {64});
            std::string appid = param(params, "appid", {128});
            if (id.empty())
                throw BadRequest("parameter id is empty");
            store_.saveUserPlay(id, appid, xml);
            return text(200, "OK");
        }
        // "/Info/VANTURecord.aspx"
        score(params);
        std::string id = param(params, "id", {64});
        std::string tp = param(params, "tp", {16});
        std::string from = param(params, "apf", {128});
        std::string to = param(params, "apt", {128});
        store_.saveClick(id, tp, from, to);
        return text(200, "OK");
    } catch (const BadRequest& e) {
        return text(400, std::string("bad request: ") + e.what());
    } catch (const std::exception& e) {
        // path is a view without a closing zero, so its length goes along with it. The reason is
        // written to the log only; the client gets a fixed text.
        std::fprintf(stderr, "gameserver: %.*s failed: %s\n", static_cast<int>(path.size()), path.data(),
                     e.what());
        return text(500, "server error");
    }
}

} // namespace gameserver
