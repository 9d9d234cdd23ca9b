// The promotion feed ("banner.xml" from the game server or the maker's site): any text is read
// without a fault, and every entry it lists is an "android" one of another app.
#include "fuzz_support.h"
#include "services/VantuBannerControl.h"

using game::VantuBannerControl;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (fuzz::quietLog(), true);
    (void)quiet;
    const std::string text(fuzz::bytesOf(data, size));
    const std::string ownId = "jp.example.own";
    VantuBannerControl::ResetProcessState();
    VantuBannerControl::ReadFeed({{"http://127.0.0.1:9", "/banner.xml"}}, ownId,
                                 [&](const VantuBannerControl::Source&) { return text; });
    for (const auto& entry : VantuBannerControl::EntriesForTest()) {
        FUZZ_CHECK(entry->at("type") == "android", entry->at("type"));
        FUZZ_CHECK(entry->at("pkgn") != ownId, "the game's own app is listed");
    }
    return 0;
}
