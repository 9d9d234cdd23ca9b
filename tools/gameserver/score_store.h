#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace gameserver {

struct ScoreEntry {
    std::string appId;
    std::string userId;
    long long score = 0;
    std::string name;
};

// Scores in SQLite, one row per (board, ranking key, user). Every statement is prepared once with
// bound parameters; one connection serves all request threads under a lock.
class ScoreStore {
public:
    explicit ScoreStore(const std::filesystem::path& file);
    ~ScoreStore();
    ScoreStore(const ScoreStore&) = delete;
    ScoreStore& operator=(const ScoreStore&) = delete;

    // Keeps the better of the stored and the posted score; the name and app id are always the latest.
    // Answers the board's top `limit` afterwards, in one transaction.
    std::vector<ScoreEntry> post(std::string_view board, std::string_view key, const ScoreEntry& entry,
                                 int limit);
    // Highest first; equal scores in the order they were reached.
    std::vector<ScoreEntry> top(std::string_view board, std::string_view key, int limit);

    void saveUserPlay(std::string_view userId, std::string_view appId, std::string_view xml);
    void saveClick(std::string_view userId, std::string_view tp, std::string_view from, std::string_view to);

    long long userPlayCount();
    // The XML of the latest play info of `userId`, or "" when there is none.
    std::string latestUserPlay(std::string_view userId);
    long long clickCount();

private:
    std::vector<ScoreEntry> topLocked(std::string_view board, std::string_view key, int limit);
    void exec(const char* sql);

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* userPlay_ = nullptr;
    sqlite3_stmt* click_ = nullptr;
    sqlite3_stmt* countUserPlay_ = nullptr;
    sqlite3_stmt* countClick_ = nullptr;
    sqlite3_stmt* latestUserPlay_ = nullptr;
};

} // namespace gameserver
