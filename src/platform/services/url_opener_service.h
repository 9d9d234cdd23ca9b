#pragma once
// Opening an address with the system (the browser, or the store page of an app). Only the schemes
// the game uses pass: "https", "http" and "market". A "market://details?id=APP" link has no handler
// on a desktop, so it becomes the store page of APP: the setting AndroidStorePageUrl followed by APP.
// Opening runs `xdg-open ADDRESS` by fork and exec, without a shell, and only while the setting
// OpenUrlsWithSystem is on ("1" or "true"); it is off unless set (tests never start a browser), and
// an address that would have been opened is logged.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PrefsStore;

inline constexpr const char* kOpenUrlsSettingKey = "OpenUrlsWithSystem";
inline constexpr const char* kStorePageUrlKey = "AndroidStorePageUrl";
inline constexpr const char* kDefaultStorePageUrl = "https://play.google.com/store/apps/details?id=";

class UrlOpener {
public:
    // Starts the program for an address; answers false when it could not be started.
    using Launcher = std::function<bool(const std::string& url)>;

    explicit UrlOpener(const PrefsStore& prefs);

    // The address that the system would be given for `url`, or none with the reason when the
    // address is refused (another scheme, control characters or blanks, a market link that names
    // no app).
    static std::optional<std::string> resolve(std::string_view url, std::string_view storePagePrefix,
                                              std::string* reason = nullptr);

    // Resolves and, when the setting allows, opens. Answers the resolved address, or none when it
    // was refused (a warning is logged). Never throws.
    std::optional<std::string> open(std::string_view url);

    // Resolved addresses of this run, whether the setting let them open or not.
    const std::vector<std::string>& requested() const { return requested_; }
    // Replaces xdg-open (tests).
    void setLauncher(Launcher launcher) { launcher_ = std::move(launcher); }
    bool openingAllowed() const;

    // Runs `xdg-open url` detached: fork, fork again and exec, so the game never waits for it and
    // leaves no child behind.
    static bool launchXdgOpen(const std::string& url);

private:
    const PrefsStore& prefs_;
    Launcher launcher_;
    std::vector<std::string> requested_;
};

} // namespace engine
