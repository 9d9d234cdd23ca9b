#pragma once

// Plain data of the local advertising service: formats, sizes, requests, errors, rewards and the
// small multicast event type that adverts raise. Everything here runs on the frame thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine {

enum class AdFormat { Banner, AppOpen, Interstitial, Rewarded };

// "banner", "app_open", "interstitial", "rewarded": the words the failure settings use.
const char* adFormatName(AdFormat format);

enum class AdPosition { Top, Bottom };

enum class ScreenOrientation { Portrait, Landscape };

// The app's state as the advertising service sees it.
enum class AppState { Background, Foreground };
const char* appStateName(AppState state);

enum class MaxAdContentRating { Unspecified, G, PG, T, MA };
enum class TagForChildDirectedTreatment { Unspecified, True, False };

// Process-wide options that apply to every later request.
struct RequestConfiguration {
    TagForChildDirectedTreatment tagForChildDirectedTreatment = TagForChildDirectedTreatment::Unspecified;
    MaxAdContentRating maxAdContentRating = MaxAdContentRating::Unspecified;
};

// One advert request. The local service takes no targeting options; the type exists so that every
// load names what it asks for, as a network client would.
struct AdRequest {
    std::vector<std::string> keywords;
};

// Size of a banner in screen pixels.
struct AdSize {
    int width = 0;
    int height = 0;
    // An anchored adaptive size follows the screen: whenever the screen's size changes (a resized
    // window) the service sizes the banner again for the full new width, so the strip keeps its
    // share of the view instead of its first pixels.
    bool adaptive = false;
    ScreenOrientation orientation = ScreenOrientation::Portrait;

    // The adaptive banner for a full-width strip: the classic 320 x 50 proportion, but never taller
    // than a sixth of the screen in landscape or a tenth in portrait.
    static AdSize anchoredAdaptive(ScreenOrientation orientation, int width, int screenHeight);
    // The same pixels.
    bool operator==(const AdSize& o) const { return width == o.width && height == o.height; }
};

// Start-up result: one line per adapter. The game does not read it.
struct InitializationStatus {
    std::map<std::string, std::string> adapters;
};

struct AdError {
    int code = 0;
    std::string domain = "bugsling.ads";
    std::string message;
    std::string toString() const;
};

// What the service tells about the advert it served.
struct ResponseInfo {
    std::string responseId;
    std::string adapter;
    std::string advertId;
    std::string title;
    std::string toString() const;
};

// A paid event: value in micros of the currency.
struct AdValue {
    std::int64_t value = 0;
    std::string currencyCode;
};

struct Reward {
    double amount = 0;
    std::string type;
};

// Error codes of the local service.
namespace ad_error {
inline constexpr int InternalError = 0;
inline constexpr int InvalidRequest = 1;
inline constexpr int NetworkError = 2;
inline constexpr int NoFill = 3;
inline constexpr int AlreadyShown = 10;
inline constexpr int AnotherAdShowing = 11;
inline constexpr int ShowFailed = 12;
inline constexpr int NotReady = 13;
} // namespace ad_error

// A multicast event: handlers are added with += and all run, in subscription order, when the service
// raises it. The service raises events only from its frame-thread update.
template <class... Args> class AdEvent {
public:
    using Handler = std::function<void(Args...)>;

    AdEvent& operator+=(Handler handler) {
        if (handler)
            handlers_.push_back(std::move(handler));
        return *this;
    }
    std::size_t size() const { return handlers_.size(); }
    void clear() { handlers_.clear(); }

    // A handler may subscribe more while the event runs; those run from the next raise on.
    void raise(Args... args) const {
        const auto handlers = handlers_;
        for (const auto& h : handlers)
            h(args...);
    }

private:
    std::vector<Handler> handlers_;
};

} // namespace engine
