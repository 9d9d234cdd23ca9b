/*
 * Locates the promotion feed in the data folder and puts a built-in sample there when the file is
 * absent. bannerFile() is the single place that forms the path, so a reader that asks it finds the
 * file ensureBannerFile() wrote.
 */
#include "gameserver/banner_feed.h"

#include <fstream>
#include <stdexcept>

namespace gameserver {

std::filesystem::path bannerFile(const std::filesystem::path& dataDir) {
    return dataDir / "banner.xml";
}

std::string sampleBannerFeed() {
    // "{localhost}" is replaced by the game with the address it read the feed from.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<banners>\n"
           "<banner>\n"
           "<type>android</type>\n"
           "<bntype>1</bntype>\n"
           "<title>Pocket Garden</title>\n"
           "<image>{localhost}pocketgarden.mp4</image>\n"
           "<link>market://details?id=com.bugsling.pocketgarden</link>\n"
           "<pkgname>com.bugsling.pocketgarden</pkgname>\n"
           "</banner>\n"
           "<banner>\n"
           "<type>android</type>\n"
           "<bntype>1</bntype>\n"
           "<title>Beetle Derby</title>\n"
           "<image>{localhost}beetlederby.mp4</image>\n"
           "<link>market://details?id=com.bugsling.beetlederby</link>\n"
           "<pkgname>com.bugsling.beetlederby</pkgname>\n"
           "</banner>\n"
           "</banners>\n";
}

void ensureBannerFile(const std::filesystem::path& dataDir) {
    std::filesystem::path file = bannerFile(dataDir);
    // Whatever file is there stays, even an empty one, so an edited feed is not overwritten.
    if (std::filesystem::exists(file))
        return;
    std::ofstream out(file, std::ios::binary);
    out << sampleBannerFeed();
    // Opening creates no folders, so a missing data folder ends up here as well.
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

} // namespace gameserver
