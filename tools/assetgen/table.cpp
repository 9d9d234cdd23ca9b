/*
 * Reads the bug master into rows. The file is taken in whole, split into lines and then cells, and
 * the header line decides where rarity and English name are found, while the image has a fixed
 * place.
 */
#include "table.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace assetgen {
namespace {

// Accepts \n, \r\n and a lone \r as line ends. Blank lines stay as empty strings, but a final line
// break adds no extra line.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::string cur;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out.push_back(cur);
            cur.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            cur += c;
        }
    }
    if (!cur.empty())
        out.push_back(cur);
    return out;
}

// Quotes have no special meaning, so every comma separates. "a,,b" gives three cells and an empty
// line gives one empty cell.
std::vector<std::string> cells(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : line) {
        if (c == ',') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

// The folder part goes first, so a dot in a folder name cuts nothing; then the first dot ends the
// stem: "img/btl111.png" becomes "btl111".
std::string stemOf(std::string cell) {
    if (auto slash = cell.rfind('/'); slash != std::string::npos)
        cell = cell.substr(slash + 1);
    if (auto dot = cell.find('.'); dot != std::string::npos)
        cell = cell.substr(0, dot);
    return cell;
}

} // namespace

// Dots and slashes are refused, so a name that passes cannot lead into another folder.
// readBugTable() does not apply this test itself.
bool isPlainName(const std::string& s) {
    if (s.empty())
        return false;
    for (char c : s) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

std::vector<BugRow> readBugTable(const std::filesystem::path& file) {
    std::ifstream f(file, std::ios::binary);
    if (!f)
        throw std::runtime_error("cannot read " + file.string());
    std::stringstream ss;
    ss << f.rdbuf();
    std::string text = ss.str();
    // A UTF-8 byte order mark would otherwise stick to the first header cell and keep it from
    // matching.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    const auto all = lines(text);
    std::vector<BugRow> rows;
    if (all.empty())
        return rows;
    const auto head = cells(all[0]);
    // -1 means the table lacks the column, and rows then keep the defaults of BugRow.
    int rareCol = -1, nameCol = -1;
    for (std::size_t i = 0; i < head.size(); ++i) {
        if (head[i] == "RARE")
            rareCol = static_cast<int>(i);
        if (head[i] == "TYPE_NAME_EN")
            nameCol = static_cast<int>(i);
    }
    for (std::size_t i = 1; i < all.size(); ++i) {
        const auto c = cells(all[i]);
        // Also skips blank lines, which have a single cell.
        if (c.size() < 5)
            continue;
        BugRow row;
        row.image = stemOf(c[4]);
        if (rareCol >= 0 && static_cast<std::size_t>(rareCol) < c.size()) {
            // atoi gives 0 for text that is no number, so an empty cell yields 0, not the default
            // 1.
            row.rarity = std::atoi(c[static_cast<std::size_t>(rareCol)].c_str());
        }
        if (nameCol >= 0 && static_cast<std::size_t>(nameCol) < c.size()) {
            row.englishName = c[static_cast<std::size_t>(nameCol)];
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace assetgen
