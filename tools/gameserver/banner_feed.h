#pragma once

#include <filesystem>
#include <string>

namespace gameserver {

// The promotion feed served as "/VantuBanner/banner.xml": the file "banner.xml" of the data folder.
std::filesystem::path bannerFile(const std::filesystem::path& dataDir);
// Writes a sample feed when the data folder has none yet.
void ensureBannerFile(const std::filesystem::path& dataDir);
std::string sampleBannerFeed();

} // namespace gameserver
