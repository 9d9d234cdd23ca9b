#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace assetgen {

struct BugRow {
    std::string image; // image stem, e.g. "btl111"
    int rarity = 1;
};

// Rows of the comma-separated bug master: the image is the fifth cell, cut to its bare file name as
// the game does; the rarity comes from the "RARE" column when the table has one.
std::vector<BugRow> readBugTable(const std::filesystem::path& file);

// Image stems become file names, so only plain names are accepted.
bool isPlainName(const std::string& s);

} // namespace assetgen
