/*
 * Plays the part of an advert network inside the game: loads, shows, clicks and rewards become
 * queued events, and the game's callbacks run from update. Each update lays out banners, handles
 * the pointer, advances the reward countdown, queues the loads that fall due, delivers the queue
 * and finally records banner impressions. A single optional record holds the full-screen advert,
 * so one at most is up at a time. Settings are read from the host whenever they are needed, so a
 * changed value applies from its next use.
 */
#include "platform/ads/ads_network.h"

#include "platform/core/log.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <sstream>

namespace engine {

namespace {

// Text made of blanks alone becomes empty, which the setting readers below treat as unset.
std::string trim(std::string s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// The close button: a square at the top right, a tenth of the view's width.
constexpr float closeSide = 0.1f;
// Gap between the button and the top and right edges, also measured in view widths.
constexpr float closeMargin = 0.03f;

} // namespace

bool isTestUnit(AdFormat format, const std::string& unitId) {
    return unitId == AdService::testUnitId(format);
}

// --- settings ---

std::string AdNetwork::setting(const char* key) const {
    // After detachHost there is no host, and each setting reads as unset, which leaves callers
    // with their defaults.
    return host_ ? trim(host_->setting(key)) : std::string();
}

float AdNetwork::number(const char* key, float def) const {
    const std::string text = setting(key);
    if (text.empty())
        return def;
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    // strtof leaves end at the start when it finds no number, and the default is used then. Text
    // after a number is ignored: "2.5s" reads as 2.5.
    return end == text.c_str() ? def : v;
}

// The setting is a switch or a comma-separated list of format names. "interstitial, rewarded"
// matches the rewarded format because each item is trimmed before it is compared.
bool AdNetwork::formatListed(const char* key, AdFormat format) const {
    const std::string text = setting(key);
    if (text.empty() || text == "0")
        return false;
    if (text == "1" || text == "all")
        return true;
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ','))
        if (trim(item) == adFormatName(format))
            return true;
    return false;
}

float AdNetwork::loadDelay() const {
    // A negative delay counts as zero, and such a load completes in the next update that looks at
    // the pending loads.
    return std::max(0.f, number("AdsLoadDelay", 0.5f));
}
bool AdNetwork::failsLoad(AdFormat format) const {
    return formatListed("AdsFailLoad", format);
}
bool AdNetwork::failsShow(AdFormat format) const {
    return formatListed("AdsFailShow", format);
}
float AdNetwork::rewardSeconds() const {
    return std::max(0.f, number("AdsRewardSeconds", 5.f));
}
Reward AdNetwork::reward() const {
    Reward r;
    r.amount = number("AdsRewardAmount", 1.f);
    r.type = setting("AdsRewardType");
    if (r.type.empty())
        r.type = "Reward";
    return r;
}

// --- catalogue ---

void AdNetwork::setCatalogue(AdCatalogue catalogue) {
    catalogue_ = std::move(catalogue);
}

AdCatalogue& AdNetwork::catalogue() {
    // The list is read at first use and then kept. An empty catalogue is stored before reading, so
    // a list that cannot be loaded is warned about once and not tried again on each load. The
    // rotation counters live in the catalogue, so setCatalogue brings its own.
    if (!catalogue_) {
        catalogue_ = AdCatalogue();
        const auto text = host_ ? host_->loadText("Ads/ads.json") : std::nullopt;
        if (!text) {
            Log::warning("Adverts: no house advert list \"Ads/ads.json\"; every load will find no advert");
        } else {
            std::string error;
            catalogue_ = AdCatalogue::parse(*text, &error);
            if (!error.empty())
                Log::warning("Adverts: \"Ads/ads.json\": " + error);
        }
    }
    return *catalogue_;
}

ResponseInfo AdNetwork::responseFor(const HouseAdvert& advert) {
    ResponseInfo info;
    // Banners and full-screen adverts draw on the same counter, and the first response is
    // "house-1".
    info.responseId = "house-" + std::to_string(++responses_);
    info.adapter = "HouseAdvertAdapter";
    info.advertId = advert.id;
    info.title = advert.title;
    return info;
}

// --- start-up ---

void AdNetwork::start(std::function<void(const InitializationStatus&)> onComplete) {
    // started_ turns true when this event is delivered, not when start returns.
    post([this, onComplete = std::move(onComplete)] {
        started_ = true;
        InitializationStatus status;
        status.adapters["HouseAdvertAdapter"] = "Ready";
        if (onComplete)
            onComplete(status);
    });
}

// --- events ---

void AdNetwork::post(std::function<void()> event) {
    events_.push_back(std::move(event));
}

void AdNetwork::deliver() {
    // What handlers post while this runs waits for the next frame.
    std::deque<std::function<void()>> batch;
    // Swapping also protects the loop: a handler that posted into the deque being walked would
    // invalidate its iterators.
    batch.swap(events_);
    for (auto& event : batch)
        guarded(event);
}

// Catching around each single event lets the rest of the batch run when one handler throws; what
// remained of the throwing event itself is lost.
void AdNetwork::guarded(const std::function<void()>& event) {
    try {
        event();
    } catch (const std::exception& e) {
        Log::error(std::string("Adverts: a handler failed: ") + e.what());
    } catch (...) {
        Log::error("Adverts: a handler failed");
    }
}

// --- banners ---

void AdNetwork::registerBanner(const std::shared_ptr<BannerView>& banner) {
    // The network owns a registered banner along with the game, so it stays alive until
    // destroyBanner even if the game drops its pointer.
    banners_.push_back(banner);
}

void AdNetwork::loadBanner(const std::shared_ptr<BannerView>& banner) {
    // The serial makes the newest request win. If two loads get serials 4 and 5, the first finds 5
    // in the banner when it falls due and returns without an event.
    const unsigned serial = ++banner->loadSerial_;
    std::weak_ptr<BannerView> weak = banner;
    PendingLoad load;
    load.left = loadDelay();
    load.complete = [this, weak, serial] {
        auto b = weak.lock();
        if (!b || b->destroyed_ || b->loadSerial_ != serial)
            return;
        std::optional<AdError> error;
        std::optional<HouseAdvert> advert;
        // The order of these checks matters: next() spends a turn of the rotation, so it runs only
        // after the id and the simulated failure have been ruled out.
        if (b->unitId_.empty())
            error = AdError{ad_error::InvalidRequest, "bugsling.ads", "Invalid ad unit id."};
        else if (failsLoad(AdFormat::Banner))
            error = AdError{ad_error::NetworkError, "bugsling.ads", "The advert network did not answer."};
        else if (!(advert = catalogue().next(AdFormat::Banner)))
            error = AdError{ad_error::NoFill, "bugsling.ads", "No fill."};
        // A failed reload leaves the earlier advert and loaded_ untouched, so a banner that had a
        // picture keeps it.
        if (error) {
            b->onBannerAdLoadFailed.raise(*error);
            return;
        }
        b->advert_ = *advert;
        b->response_ = responseFor(*advert);
        b->test_ = isTestUnit(AdFormat::Banner, b->unitId_);
        b->loaded_ = true;
        // A fresh advert counts as a new impression, which update records after delivery. The
        // state is complete before the event is raised, so the handler already sees a loaded
        // banner.
        b->impressionRecorded_ = false;
        b->onBannerAdLoaded.raise();
    };
    loads_.push_back(std::move(load));
}

void AdNetwork::destroyBanner(BannerView& banner) {
    // The flag is needed besides the removal: the game may still hold the banner, and then pending
    // loads and queued clicks can lock their weak pointers and must find out this way.
    banner.destroyed_ = true;
    banners_.erase(std::remove_if(banners_.begin(), banners_.end(),
                                  [&](const std::shared_ptr<BannerView>& b) { return b.get() == &banner; }),
                   banners_.end());
}

void AdNetwork::relayoutBanners() {
    if (!host_)
        return;
    // This runs each frame, so adaptive banners follow a changed screen size; banners of fixed
    // size are left alone.
    const int w = host_->screenWidth(), h = host_->screenHeight();
    for (const auto& banner : banners_)
        if (banner->size_.adaptive)
            banner->size_ = AdSize::anchoredAdaptive(banner->size_.orientation, w, h);
}

AdRect AdNetwork::bannerRect(const BannerView& banner) const {
    const int sh = host_ ? host_->screenHeight() : 0;
    // Banner height is in pixels and the rectangle in screen fractions: 100 pixels on a screen
    // 1000 high give 0.1. The cap keeps a tall banner within the view, and a tenth stands in when
    // the screen height is unknown.
    const float h = sh > 0 ? std::min(1.f, float(banner.size_.height) / float(sh)) : 0.1f;
    AdRect r{0.f, 0.f, 1.f, h};
    // y grows upwards, so a top banner with h = 0.1 starts at 0.9; other positions stay at the
    // bottom edge.
    if (banner.position_ == AdPosition::Top)
        r.y = 1.f - h;
    return r;
}

// --- full-screen adverts ---

void AdNetwork::loadFullScreen(
    AdFormat format, const std::string& unitId,
    std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)> done) {
    PendingLoad load;
    load.left = loadDelay();
    load.complete = [this, format, unitId, done = std::move(done)] {
        std::optional<AdError> error;
        std::optional<HouseAdvert> advert;
        if (unitId.empty())
            error = AdError{ad_error::InvalidRequest, "bugsling.ads", "Invalid ad unit id."};
        else if (failsLoad(format))
            error = AdError{ad_error::NetworkError, "bugsling.ads", "The advert network did not answer."};
        else if (!(advert = catalogue().next(format)))
            error = AdError{ad_error::NoFill, "bugsling.ads", "No fill."};
        if (error) {
            done(nullptr, error);
            return;
        }
        const bool test = isTestUnit(format, unitId);
        const ResponseInfo info = responseFor(*advert);
        std::shared_ptr<FullScreenAd> ad;
        // Each case must build the class that the typed load functions cast to.
        switch (format) {
        case AdFormat::AppOpen:
            ad = std::make_shared<AppOpenAd>(self(), unitId, *advert, test, info);
            break;
        case AdFormat::Interstitial:
            ad = std::make_shared<InterstitialAd>(self(), unitId, *advert, test, info);
            break;
        case AdFormat::Rewarded:
            ad = std::make_shared<RewardedAd>(self(), unitId, *advert, test, info);
            break;
        case AdFormat::Banner:
            break;
        }
        done(ad, std::nullopt);
    };
    loads_.push_back(std::move(load));
}

void AdNetwork::show(const std::shared_ptr<FullScreenAd>& ad, std::function<void(const Reward&)> onReward) {
    std::optional<AdError> error;
    // The first check that applies decides the error, so an advert shown before reports
    // AlreadyShown even while another one is up.
    if (ad->destroyed_)
        error = AdError{ad_error::NotReady, "bugsling.ads", "The advert was destroyed."};
    else if (ad->shown_)
        error = AdError{ad_error::AlreadyShown, "bugsling.ads", "The advert has already been shown."};
    else if (showing_)
        error = AdError{ad_error::AnotherAdShowing, "bugsling.ads", "Another full screen advert is showing."};
    else if (failsShow(ad->format_))
        error = AdError{ad_error::ShowFailed, "bugsling.ads", "The advert could not be shown."};
    // An advert gets one try: after a failed show it is spent as well.
    ad->shown_ = true;
    if (error) {
        std::weak_ptr<FullScreenAd> weak = ad;
        // The failure is posted, so show never raises it from inside the caller's own call, and
        // the weak pointer does not keep a released advert alive.
        post([weak, e = *error] {
            auto a = weak.lock();
            if (a && !a->destroyed_)
                a->onAdFullScreenContentFailed.raise(e);
        });
        return;
    }
    Showing s;
    s.ad = ad;
    s.onReward = std::move(onReward);
    if (ad->format_ == AdFormat::Rewarded)
        s.countdownTotal = s.countdownLeft = rewardSeconds();
    // The slot is taken at once although opened is still false, so a second show before the next
    // delivery fails with AnotherAdShowing.
    showing_ = std::move(s);
    post([this, ad] {
        // The advert may have been closed before this event arrived, or another may have taken the
        // slot; then there is nothing to open or pause.
        if (!showing_ || showing_->ad != ad)
            return;
        showing_->opened = true;
        if (host_)
            host_->applicationPause(true);
        // The pause comes first because a destroyed advert still covers the game. The flag is
        // tested again after each event, since a handler may destroy the advert.
        if (ad->destroyed_)
            return;
        ad->onAdFullScreenContentOpened.raise();
        if (ad->destroyed_)
            return;
        ad->onAdImpressionRecorded.raise();
        if (ad->destroyed_)
            return;
        ad->onAdPaid.raise(AdValue{0, "USD"});
    });
}

AdRect AdNetwork::closeButton() const {
    const int sw = host_ ? host_->screenWidth() : 0;
    const int sh = host_ ? host_->screenHeight() : 0;
    const float aspect = (sw > 0 && sh > 0) ? float(sw) / float(sh) : 9.f / 16.f;
    const float w = closeSide;
    // Heights are fractions of the screen height, so the aspect ratio makes the button square in
    // pixels. At 1080 x 1920 the aspect is 0.5625: the width is 0.1 of 1080 and the height 0.05625
    // of 1920, both 108 pixels.
    const float h = closeSide * aspect;
    const float my = closeMargin * aspect;
    return AdRect{1.f - closeMargin - w, 1.f - my - h, w, h};
}

void AdNetwork::close() {
    if (!showing_)
        return;
    auto ad = showing_->ad;
    // Copied before the reset destroys the record. An advert closed before it opened never paused
    // the game, so no resume notice follows.
    const bool opened = showing_->opened;
    // The slot is free from here on. If another advert is shown right away, the queue order still
    // delivers this one's resume notice before the next one's pause.
    showing_.reset();
    // The game gets the foreground back before it hears that the advert closed, as on a phone.
    post([this, ad, opened] {
        if (opened && host_)
            host_->applicationPause(false);
        if (!ad->destroyed_)
            ad->onAdFullScreenContentClosed.raise();
    });
}

bool AdNetwork::closeFullScreen() {
    if (!showing_)
        return false;
    close();
    return true;
}

bool AdNetwork::clickFullScreen() {
    if (!showing_)
        return false;
    std::weak_ptr<FullScreenAd> weak = showing_->ad;
    // A click leaves the advert on screen; closing is a separate step.
    post([weak] {
        auto a = weak.lock();
        if (a && !a->destroyed_)
            a->onAdClicked.raise();
    });
    return true;
}

// --- pointer ---

bool AdNetwork::handlePointer(const AdPointer& p) {
    if (showing_) {
        const AdRect close = closeButton();
        if (p.down)
            showing_->press = close.contains(p.x, p.y) ? Showing::Press::Close : Showing::Press::Picture;
        if (p.up) {
            // Taken out first, because closeFullScreen destroys the record that holds it. A
            // release counts only where its press began: sliding from the button onto the picture
            // does neither, and a press made before the advert came up finds None.
            const auto press = showing_->press;
            showing_->press = Showing::Press::None;
            if (press == Showing::Press::Close && close.contains(p.x, p.y))
                closeFullScreen();
            else if (press == Showing::Press::Picture && !close.contains(p.x, p.y))
                clickFullScreen();
        }
        // While a full-screen advert is up the game sees no pointer at all.
        return p.down || p.up || p.held;
    }
    // A press on a banner belongs to it until the release, which clicks when it lands on the strip.
    bool captured = false;
    if (p.down) {
        pressedBanner_.reset();
        // Walking backwards gives the press to the banner registered last where two overlap.
        for (auto it = banners_.rbegin(); it != banners_.rend(); ++it) {
            if ((*it)->isOnScreen() && bannerRect(**it).contains(p.x, p.y)) {
                pressedBanner_ = *it;
                break;
            }
        }
    }
    auto pressed = pressedBanner_.lock();
    if (!pressed)
        return false;
    captured = true;
    if (p.up) {
        pressedBanner_.reset();
        // Tested again at the release, since the banner may have been hidden or moved during the
        // press.
        if (pressed->isOnScreen() && bannerRect(*pressed).contains(p.x, p.y)) {
            std::weak_ptr<BannerView> weak = pressed;
            post([weak] {
                auto b = weak.lock();
                if (b && !b->destroyed_)
                    b->onAdClicked.raise();
            });
        }
    }
    return captured;
}

// --- frame ---

bool AdNetwork::update(float dt, const AdPointer& pointer) {
    // Layout comes before the pointer so that hits are tested against this frame's banner sizes.
    relayoutBanners();
    const bool captured = handlePointer(pointer);

    // opened is set during deliver, further down, so the first time step subtracted is that of the
    // following frame. A reward that falls due here is delivered in this same update.
    if (showing_ && showing_->opened && showing_->ad->format_ == AdFormat::Rewarded &&
        !showing_->rewardPaid) {
        showing_->countdownLeft -= dt;
        if (showing_->countdownLeft <= 0.f) {
            showing_->countdownLeft = 0.f;
            showing_->rewardPaid = true;
            if (showing_->onReward && !showing_->ad->destroyed_) {
                // The event carries its own copy of the callback and the reward, so it still pays
                // if the advert is closed before the queue is delivered.
                auto pay = showing_->onReward;
                const Reward r = reward();
                post([pay, r] { pay(r); });
            }
        }
    }

    // Loads that fall due complete in the order they were asked for.
    std::vector<PendingLoad> due;
    for (auto& load : loads_)
        load.left -= dt;
    // Waiting loads move to the front and due ones to the back, each group keeping its order:
    // times left of 0.2, -0.1, 0.4 and 0 leave the first and third waiting.
    auto split = std::stable_partition(loads_.begin(), loads_.end(),
                                       [](const PendingLoad& l) { return l.left > 0.f; });
    std::move(split, loads_.end(), std::back_inserter(due));
    loads_.erase(split, loads_.end());
    // Completions go through the queue so that an exception in one is caught. A load requested
    // from inside one joins the pending list after this pass and waits for a later update.
    for (auto& load : due)
        post(std::move(load.complete));

    deliver();

    // A banner that has just come on screen (its load delivered above, or shown again) records its
    // impression in the same frame.
    for (const auto& banner : std::vector<std::shared_ptr<BannerView>>(banners_)) {
        // The loop walks a copy of the list because a handler may destroy a banner, which erases
        // it from banners_; the copy also keeps that banner alive meanwhile.
        if (!banner->isOnScreen() || banner->impressionRecorded_)
            continue;
        // Set before the events, so a throwing handler does not bring the impression back each
        // frame.
        banner->impressionRecorded_ = true;
        guarded([&] {
            banner->onAdImpressionRecorded.raise();
            if (!banner->destroyed_)
                banner->onAdPaid.raise(AdValue{0, "USD"});
        });
    }
    return captured;
}

// Builds a fresh snapshot from the current state. A full-screen advert appears in it as soon as
// its show is accepted, before the opened event, and stays until closed even if destroyed.
AdOverlay AdNetwork::overlay() const {
    AdOverlay out;
    for (const auto& banner : banners_) {
        if (!banner->isOnScreen() || !banner->advert_)
            continue;
        AdOverlay::Banner b;
        b.rect = bannerRect(*banner);
        b.picture = banner->advert_->picture;
        b.title = banner->advert_->title;
        b.test = banner->test_;
        out.banners.push_back(std::move(b));
    }
    if (showing_) {
        AdOverlay::FullScreen f;
        f.format = showing_->ad->format_;
        f.picture = showing_->ad->advert_.picture;
        f.title = showing_->ad->advert_.title;
        f.test = showing_->ad->test_;
        f.closeButton = closeButton();
        // Both countdown values stay 0 for formats without a reward.
        f.countdownTotal = showing_->countdownTotal;
        f.countdownLeft = showing_->countdownLeft;
        f.rewardEarned = showing_->rewardPaid;
        out.fullScreen = std::move(f);
    }
    return out;
}

} // namespace engine
