#pragma once

// The house adverts the local service serves: pictures made for this game's studio, listed in
// "Ads/ads.json" under the resource roots.

#include "platform/ads/ads_types.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct HouseAdvert {
    std::string id;
    std::string kind;    // "banner" for the bottom strip; anything else is a full-screen picture
    std::string picture; // resource path of the sprite, without extension ("Ads/drill_hop")
    std::string title;
};

class AdCatalogue {
public:
    // Accepts a list of entries, or an object holding the list under "adverts" or "ads". An entry
    // needs an id and a picture; the kind defaults to full screen. Unusable entries are skipped;
    // a text that is not JSON gives an empty catalogue and the reason in `error`.
    static AdCatalogue parse(std::string_view json, std::string* error = nullptr);

    void add(HouseAdvert advert);
    bool empty() const { return adverts_.empty(); }
    const std::vector<HouseAdvert>& adverts() const { return adverts_; }

    // The next advert for a format, taking turns so that the same picture does not come twice in a
    // row (full-screen formats share their turn). A full-screen format prefers entries whose kind names it
    // ("interstitial", "rewarded", "app_open") and otherwise takes any full-screen entry.
    std::optional<HouseAdvert> next(AdFormat format);

private:
    std::vector<HouseAdvert> adverts_;
    std::size_t turn_[2] = {0, 0}; // banner, full screen
};

} // namespace engine
