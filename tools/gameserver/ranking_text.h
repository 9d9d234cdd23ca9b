#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gameserver/score_store.h"

namespace gameserver {

// A text field as it may appear in the answer: "," and "@" become their full-width forms, so no
// field can split a record or, ending in "@", run into the "@@@" between records.
std::string safeField(std::string_view text);

// "rank,appid,userid,score,name" per entry, ranks from 1, joined by "@@@".
std::string rankingText(const std::vector<ScoreEntry>& entries);

} // namespace gameserver
