/*
 * Turns a requested address into one that may be opened, and hands it to the launcher if the
 * setting allows. open() reads the store page prefix from the settings and calls resolve(), which
 * rejects bad input with a reason or returns the final address. That address is recorded before
 * the setting is checked, and the launcher runs last.
 */
#include "platform/services/url_opener_service.h"

#include "platform/core/log.h"
#include "platform/core/prefs_store.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

#include <sys/wait.h>
#include <unistd.h>

namespace engine {

namespace {

// A setting as text whatever kind it was stored as.
std::string settingText(const PrefsStore& prefs, const char* key) {
    // Tries text, then integer, then float, so a switch stored as the integer 1 reads as "1". An
    // unset key gives an empty string.
    if (!prefs.hasKey(key))
        return {};
    std::string s = prefs.getString(key);
    if (!s.empty())
        return s;
    // An unlikely default, which tells a missing integer from a stored 0 or -1.
    const int none = -0x7fffffff;
    int i = prefs.getInt(key, none);
    if (i != none)
        return std::to_string(i);
    float f = prefs.getFloat(key, -1.0f);
    return f == 1.0f ? "1" : "";
}

std::string lower(std::string_view s) {
    std::string out(s);
    // Taken as unsigned char because tolower() is undefined for negative values.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// The result is false in every case, so a check can report and return in one statement; `reason`
// may be null.
bool fail(std::string* reason, std::string text) {
    if (reason)
        *reason = std::move(text);
    return false;
}

bool schemeOf(std::string_view url, std::string& scheme, std::string* reason) {
    std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return fail(reason, "no scheme");
    if (!std::isalpha(static_cast<unsigned char>(url[0])))
        return fail(reason, "bad scheme");
    for (std::size_t k = 1; k < colon; ++k) {
        unsigned char c = static_cast<unsigned char>(url[k]);
        if (!std::isalnum(c) && c != '+' && c != '.' && c != '-')
            return fail(reason, "bad scheme");
    }
    // Lower case lets callers compare directly. The length is unchanged, so they can cut the
    // original address at scheme.size() + 1.
    scheme = lower(url.substr(0, colon));
    return true;
}

bool webAddress(std::string_view url, std::string* reason) {
    std::string scheme;
    if (!schemeOf(url, scheme, reason))
        return false;
    if (scheme != "https" && scheme != "http")
        return fail(reason, "scheme \"" + scheme + "\" is not opened");
    std::string_view rest = url.substr(scheme.size() + 1);
    // The size test comes before rest[2], which would otherwise read past the end of a bare "//".
    if (rest.substr(0, 2) != "//" || rest.size() == 2 || rest[2] == '/')
        return fail(reason, "no host");
    return true;
}

} // namespace

UrlOpener::UrlOpener(const PrefsStore& prefs) : prefs_(prefs), launcher_(&UrlOpener::launchXdgOpen) {}

std::optional<std::string> UrlOpener::resolve(std::string_view url, std::string_view storePagePrefix,
                                              std::string* reason) {
    // Unsigned, so that bytes from 0x80 up do not count as negative and fall under the 0x20 limit.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) {
            fail(reason, "blank or control character in the address");
            return std::nullopt;
        }
    std::string scheme;
    if (!schemeOf(url, scheme, reason))
        return std::nullopt;
    if (scheme == "market") {
        constexpr std::string_view kDetails = "//details?id=";
        std::string_view rest = url.substr(scheme.size() + 1);
        if (rest.substr(0, kDetails.size()) != kDetails) {
            fail(reason, "only market://details?id= links are opened");
            return std::nullopt;
        }
        std::string_view app = rest.substr(kDetails.size());
        // An application id is letters, digits, "_" and "." (anything after "&" is a further
        // parameter of the link, which the store page does not need).
        app = app.substr(0, app.find('&'));
        // all_of() is true for an empty range, so an empty id needs its own test. An id followed
        // by "&x=1" has already been cut to the id.
        if (app.empty() || !std::all_of(app.begin(), app.end(), [](unsigned char c) {
                return std::isalnum(c) || c == '_' || c == '.';
            })) {
            fail(reason, "the market link names no application");
            return std::nullopt;
        }
        std::string page = std::string(storePagePrefix) + std::string(app);
        // The prefix comes from a setting, so the combined page must pass the same check as a
        // direct web address.
        if (!webAddress(page, reason)) {
            // webAddress() has already filled in `reason`; its text is kept as the end of the
            // longer message.
            if (reason)
                *reason = "the store page \"" + page + "\" is not a web address: " + *reason;
            return std::nullopt;
        }
        return page;
    }
    if (!webAddress(url, reason))
        return std::nullopt;
    return std::string(url);
}

bool UrlOpener::openingAllowed() const {
    // Read at each call, so a changed setting counts from the next open(). Unset gives an empty
    // string, which means off.
    std::string v = lower(settingText(prefs_, kOpenUrlsSettingKey));
    return v == "1" || v == "true" || v == "on" || v == "yes";
}

std::optional<std::string> UrlOpener::open(std::string_view url) {
    std::string prefix = settingText(prefs_, kStorePageUrlKey);
    if (prefix.empty())
        prefix = kDefaultStorePageUrl;
    std::string reason;
    std::optional<std::string> target = resolve(url, prefix, &reason);
    if (!target) {
        Log::warning("URL not opened: " + reason + " (\"" + std::string(url) + "\")");
        return std::nullopt;
    }
    requested_.push_back(*target);
    if (!openingAllowed()) {
        Log::info("URL not opened (" + std::string(kOpenUrlsSettingKey) + " is off): " + *target);
        return target;
    }
    Log::info("Opening URL: " + *target);
    bool started = false;
    try {
        // An empty launcher counts as not started, as does one that throws.
        started = launcher_ && launcher_(*target);
    } catch (const std::exception&) {
        started = false;
    }
    if (!started)
        Log::warning("URL could not be opened with xdg-open: " + *target);
    // The result tells that the address was accepted, not that it was opened.
    return target;
}

bool UrlOpener::launchXdgOpen(const std::string& url) {
    // Everything the child needs is made before fork: after it only async-signal-safe calls.
    std::string program = "xdg-open";
    // execvp() takes pointers to non-const characters, so the argument is a writable copy.
    std::string arg = url;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // The child exits at once and the grandchild is left to the system to reap, so no zombie
        // stays with the game. The exit code reports whether this second fork worked.
        pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::execvp(argv[0], argv);
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    // A signal can interrupt the wait, which is then repeated; it is short, as the child only
    // forks and exits.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace engine
