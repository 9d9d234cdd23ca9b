/*
 * Turns the JSON text of the advert list into house adverts and hands them out in rotation.
 * Parsing is lenient: an unusable entry is dropped while the rest survives, and an error is
 * reported when the text is not JSON or holds no array. Picking an advert filters entries by
 * banner or full screen, then steps one of two turn counters kept between calls.
 */
#include "platform/ads/ads_catalogue.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {

std::string textOf(const nlohmann::json& entry, const char* key) {
    auto it = entry.find(key);
    // A value of another type counts as missing, because get<std::string>() throws on a
    // non-string.
    if (it == entry.end() || !it->is_string())
        return {};
    return it->get<std::string>();
}

// Pictures are named with or without their extension in the list; the resource store wants none.
std::string withoutExtension(std::string path) {
    for (const char* ext : {".svg", ".png"}) {
        const std::string e = ext;
        // The strict comparison leaves a bare ".png" as it is, and one extension at most is
        // removed: "a.png.svg" becomes "a.png".
        if (path.size() > e.size() && path.compare(path.size() - e.size(), e.size(), e) == 0)
            return path.substr(0, path.size() - e.size());
    }
    return path;
}

bool isBannerKind(const std::string& kind) {
    return kind == "banner";
}

} // namespace

AdCatalogue AdCatalogue::parse(std::string_view json, std::string* error) {
    AdCatalogue out;
    // The last argument turns parse exceptions off, so bad text comes back as a discarded value.
    nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded()) {
        if (error)
            *error = "the advert list is not JSON";
        return out;
    }
    const nlohmann::json* list = &doc;
    if (doc.is_object()) {
        if (doc.contains("adverts"))
            list = &doc["adverts"];
        else if (doc.contains("ads"))
            list = &doc["ads"];
    }
    if (!list->is_array()) {
        if (error)
            *error = "the advert list holds no list of adverts";
        return out;
    }
    for (const auto& entry : *list) {
        if (!entry.is_object())
            continue;
        HouseAdvert ad;
        ad.id = textOf(entry, "id");
        ad.kind = textOf(entry, "kind");
        ad.picture = withoutExtension(textOf(entry, "picture"));
        ad.title = textOf(entry, "title");
        if (ad.id.empty() || ad.picture.empty())
            continue;
        // A bare "drill_hop.png" ends up as "Ads/drill_hop"; a name that already has a folder
        // keeps it.
        if (ad.picture.find('/') == std::string::npos)
            ad.picture = "Ads/" + ad.picture;
        if (ad.kind.empty())
            ad.kind = "fullscreen";
        out.add(std::move(ad));
    }
    return out;
}

void AdCatalogue::add(HouseAdvert advert) {
    adverts_.push_back(std::move(advert));
}

std::optional<HouseAdvert> AdCatalogue::next(AdFormat format) {
    std::vector<const HouseAdvert*> exact;
    std::vector<const HouseAdvert*> fitting;
    const std::string name = adFormatName(format);
    for (const auto& ad : adverts_) {
        const bool banner = isBannerKind(ad.kind);
        if ((format == AdFormat::Banner) != banner)
            continue;
        fitting.push_back(&ad);
        if (ad.kind == name)
            exact.push_back(&ad);
    }
    const auto& pool = exact.empty() ? fitting : exact;
    if (pool.empty())
        return std::nullopt;
    // One turn for all full-screen formats, so an interstitial after a rewarded advert shows another game.
    std::size_t& turn = turn_[format == AdFormat::Banner ? 0 : 1];
    // The counter is reduced to the pool size of this call, since pools differ by format: turn 5
    // picks index 2 of three entries, but index 1 of two.
    const HouseAdvert& pick = *pool[turn % pool.size()];
    ++turn;
    return pick;
}

} // namespace engine
