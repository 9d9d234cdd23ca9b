/*
 * Joins score entries into one text, with commas between fields and "@@@" between entries, after
 * replacing both characters inside the text fields so that they cannot pass for separators.
 */
#include "gameserver/ranking_text.h"

namespace gameserver {

std::string safeField(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == ',')
            out += "\xEF\xBC\x8C"; // U+FF0C FULLWIDTH COMMA
        else if (c == '@')
            out += "\xEF\xBC\xA0"; // U+FF20 FULLWIDTH COMMERCIAL AT
        else
            out += c;
    }
    return out;
}

// Ranks count from 1 in the order given; an empty list gives an empty text.
std::string rankingText(const std::vector<ScoreEntry>& entries) {
    std::string out;
    int rank = 0;
    for (const ScoreEntry& e : entries) {
        if (rank > 0)
            out += "@@@";
        ++rank;
        out += std::to_string(rank);
        out += ',';
        out += safeField(e.appId);
        out += ',';
        out += safeField(e.userId);
        out += ',';
        out += std::to_string(e.score);
        out += ',';
        out += safeField(e.name);
    }
    return out;
}

} // namespace gameserver
