#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace assetgen {

struct BugRow {
    std::string image; // image stem, e.g. "btl111"
    int rarity = 1;
    std::string englishName; // "TYPE_NAME_EN", which shapes the drawing
};

// Rows of the comma-separated bug master: the image is the fifth cell, cut to its bare file name as
// the game does; the rarity and the English name come from the "RARE" and "TYPE_NAME_EN" columns when
// the table has them.
std::vector<BugRow> readBugTable(const std::filesystem::path& file);

// Image stems become file names, so only plain names are accepted.
bool isPlainName(const std::string& s);

} // namespace assetgen
