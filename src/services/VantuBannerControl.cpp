/*
 * Reads a promotion feed on a worker thread and shows one entry of it as a video with a title. The
 * first start in the process calls Start2, whose worker runs ReadFeed and appends matching entries
 * to bnList. Each banner's update waits until the list has something, picks one entry and prepares
 * its video, which PrepareCompleted then plays. The list and firs are shared by all banners, and
 * listLock_ guards the list between the worker and update. OnClick works on the entry this banner
 * picked.
 */
#include "services/VantuBannerControl.h"

#include "data/dData.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/prefs_store.h"
#include "platform/core/tasks.h"
#include "platform/render/render_components.h"
#include "platform/services/http_client.h"
#include "platform/services/url_opener_service.h"
#include "platform/ui/ui_components.h"
#include "services/game_server_posts.h"

#include <utility>

namespace game {

bool VantuBannerControl::firs = false;
std::vector<std::shared_ptr<const VantuBannerControl::Entry>> VantuBannerControl::bnList;
std::mutex VantuBannerControl::listLock_;

namespace {

// The maker's web site, which keeps a second copy of the feed. Plain HTTP, as that site serves it.
constexpr const char* kPromoWebUrlKey = "PromoWebUrl";
const char* const kDefaultPromoWebUrl = "http://127.0.0.1:18080";

std::string withoutTrailingSlashes(std::string s) {
    // Spaces go too, so "host/ /" becomes "host"; a setting of slashes alone ends up empty, and
    // FeedSources then uses the default.
    while (!s.empty() && (s.back() == '/' || s.back() == ' '))
        s.pop_back();
    return s;
}

void replaceAll(std::string& text, const std::string& what, const std::string& with) {
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not expanded again.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

} // namespace

VantuBannerControl::~VantuBannerControl() {
    // The handler holds a plain this, so it must be removed before the banner goes; the engine
    // itself may already have gone.
    if (preparedSubscription_) {
        if (auto* eng = engine::Engine::currentOrNull())
            eng->videos().unsubscribe(*preparedSubscription_);
    }
}

std::string VantuBannerControl::m(const std::string& v, const std::string& s, const std::string& e) {
    // A six-character start tag found at 10 gives p = 16; when it is missing, the -1 wraps around
    // and p becomes 5.
    const std::size_t found = v.find(s);
    // A missing start tag reads from one before the length of the tag, as the reader always has.
    const std::size_t p = (found == std::string::npos ? std::size_t(0) - 1 : found) + s.size();
    if (p > v.size())
        throw std::runtime_error("banner feed: \"" + s + "\" lies beyond the end of the text");
    const std::size_t n = v.find(e, p);
    if (n == std::string::npos)
        throw std::runtime_error("banner feed: no \"" + e + "\" after \"" + s + "\"");
    return v.substr(p, n - p);
}

std::vector<VantuBannerControl::Source> VantuBannerControl::FeedSources() {
    engine::Engine& eng = engine::Engine::current();
    const posts::Connection server = posts::ConnectionFrom(eng.prefs());
    std::string promo = withoutTrailingSlashes(eng.prefs().getString(kPromoWebUrlKey));
    if (promo.empty())
        promo = kDefaultPromoWebUrl;
    // The game server has to stay first: Start2 attaches the certificate file to the front element
    // only.
    return {{server.baseUrl + "/VantuBanner/", "banner.xml"},
            {promo + "/Pellomar/VantuBanner/", "banner.xml"}};
}

void VantuBannerControl::ReadFeed(const std::vector<Source>& sources, const std::string& ownId,
                                  const std::function<std::string(const Source&)>& download) {
    for (const Source& source : sources) {
        // A throw abandons the rest of this source and moves on to the next one; entries already
        // listed stay.
        try {
            std::string text = download(source);
            while (text.find("<banner>") != std::string::npos) {
                const std::string b = m(text, "<banner>", "</banner>");
                const std::string type = m(b, "<type>", "</type>");
                const std::string bntype = m(b, "<bntype>", "</bntype>");
                const std::string title = m(b, "<title>", "</title>");
                std::string image = m(b, "<image>", "</image>");
                replaceAll(image, "{localhost}", source.base);
                const std::string link = m(b, "<link>", "</link>");
                const std::string pkg = m(b, "<pkgname>", "</pkgname>");
                if (type == "android" && pkg != ownId) {
                    auto entry = std::make_shared<const Entry>(Entry{{"type", type},
                                                                     {"bntype", bntype},
                                                                     {"title", title},
                                                                     {"image", image},
                                                                     {"link", link},
                                                                     {"pkgn", pkg}});
                    // Held per entry, not during download or parsing, so update can already pick
                    // once the first entry is in.
                    std::lock_guard<std::mutex> lock(listLock_);
                    bnList.push_back(std::move(entry));
                }
                // 9 is the length of the closing tag, which must exist here, since m would have
                // thrown otherwise.
                text = text.substr(text.find("</banner>") + 9);
            }
            // A source read to its end finishes the search even when it gave no entry.
            return;
        } catch (const std::exception& e) {
            engine::Log::error(e.what());
        }
    }
}

void VantuBannerControl::Start2(const std::string& pkgname) {
    // Set before the worker starts, so banners that start meanwhile do not launch a second read.
    firs = true;
    engine::Engine& eng = engine::Engine::current();
    const std::vector<Source> sources = FeedSources();
    const posts::Connection server = posts::ConnectionFrom(eng.prefs());
    engine::WorkerPool& workers = eng.workers();
    engine::FrameQueue& frame = eng.frameQueue();
    // The settings are captured by value because this call can return before the worker is done;
    // workers and frame are references and must outlive the job.
    workers.run([sources, pkgname, server, &workers, &frame] {
        // ReadFeed walks the vector by reference, so the address test below recognises the game
        // server's element; a copied source would fail it.
        ReadFeed(sources, pkgname, [&](const Source& source) {
            // A fresh client per download, gone when it is done.
            engine::HttpClient client(workers, frame);
            client.setTimeout(server.timeout);
            // The certificate of a local game server is trusted for the game server only.
            if (&source == &sources.front() && !server.caFile.empty())
                client.setCaFile(server.caFile);
            engine::HttpResponse r = client.getNow(source.base + source.file);
            if (!r.ok())
                throw std::runtime_error("banner feed " + source.base + source.file + ": " + r.error);
            return r.body;
        });
    });
}

void VantuBannerControl::start() {
    pkgname = engine().device().applicationId;
    video = engine().find("_vantuimg");
    title = engine().find("_vantutitle");
    if (!firs)
        Start2(pkgname);
}

void VantuBannerControl::update() {
    {
        std::lock_guard<std::mutex> lock(listLock_);
        if (bnList.empty() || !first)
            return;
        // Cleared before the pick, so a failing pick is logged once and not repeated at every
        // update.
        first = false;
        try {
            const int idx = engine().device().range(0, static_cast<int>(bnList.size()));
            // The shared pointer keeps the entry alive after the lock is released, even if the
            // list is cleared.
            bnt = bnList.at(static_cast<std::size_t>(idx));
        } catch (const std::exception& e) {
            engine::Log::error(e.what());
            return;
        }
    }
    try {
        engine::VideoPlayer& vp = video->require<engine::VideoPlayer>();
        vp.url = bnt->at("image");
        engine::VideoService& videos = engine().videos();
        if (preparedSubscription_)
            videos.unsubscribe(*preparedSubscription_);
        // Subscribed before prepare is called, so the handler is in place whenever the event
        // comes.
        preparedSubscription_ =
            videos.onPrepared(video, [this](engine::VideoPlayer& p) { PrepareCompleted(p); });
        videos.prepare(video);
        title->require<engine::Text>().text = bnt->at("title");
    } catch (const std::exception& e) {
        engine::Log::error(e.what());
    }
}

void VantuBannerControl::PrepareCompleted(engine::VideoPlayer& vp) {
    // Each subscription serves one preparation and is dropped before playback starts.
    if (preparedSubscription_) {
        engine().videos().unsubscribe(*preparedSubscription_);
        preparedSubscription_.reset();
    }
    vp.play();
}

void VantuBannerControl::VideoPlayerOnPrepareCompleted(engine::VideoPlayer& source) {
    source.play();
}

void VantuBannerControl::OnClick() {
    if (!bnt)
        return;
    engine().urlOpener().open(bnt->at("link"));
    try {
        const std::string uid = dData::MyLoad()->USERID;
        posts::ClickRecordSend(uid, "AND", pkgname, bnt->at("pkgn"));
    } catch (...) {
        // The record is a courtesy to the server; the tap has done its work.
    }
}

std::vector<std::shared_ptr<const VantuBannerControl::Entry>> VantuBannerControl::EntriesForTest() {
    std::lock_guard<std::mutex> lock(listLock_);
    // The vector is copied under the lock; the entries themselves are shared.
    return bnList;
}

void VantuBannerControl::ResetProcessState() {
    std::lock_guard<std::mutex> lock(listLock_);
    firs = false;
    bnList.clear();
}

} // namespace game
