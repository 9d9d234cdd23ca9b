/*
 * Keeps scores, play info and clicks in one SQLite database. The constructor opens the connection,
 * creates the tables and then prepares the statements, which the other methods reuse: each takes
 * the mutex, binds its values, steps the statement and lets Reset clear it. Posting a score runs
 * the upsert and the ranking query in one transaction, so the returned list includes that post.
 * Failed writes and ranking reads throw std::runtime_error, while the counts and the latest play
 * info report failure through their return value.
 */
#include "gameserver/score_store.h"

#include <sqlite3.h>

#include <stdexcept>

namespace gameserver {

namespace {

// Removes the statement's bindings and state on every path, so the next call starts clean.
struct Reset {
    sqlite3_stmt* stmt;
    // Runs while the mutex is still held, because each Reset is made after the lock is taken.
    ~Reset() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

void bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view need not outlive this call. The
    // explicit length allows text without a closing zero.
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    // The text is fetched before its size, since this call settles the UTF-8 form whose bytes are
    // then counted. A NULL column gives an empty string.
    const unsigned char* p = sqlite3_column_text(stmt, column);
    int n = sqlite3_column_bytes(stmt, column);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
}

} // namespace

ScoreStore::ScoreStore(const std::filesystem::path& file) {
    if (sqlite3_open_v2(file.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open can still leave a handle, which carries the reason and must be closed; the
        // text is copied first because it belongs to the handle.
        std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("cannot open score database " + file.string() + ": " + why);
    }
    // Set first, so that the statements below can already wait up to 5 seconds for a lock held by
    // another connection.
    sqlite3_busy_timeout(db_, 5000);
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
    // reached is a counter, not a time: the upsert below offers the highest value in the whole
    // table plus 1. The primary key is also the conflict target of that upsert.
    exec("CREATE TABLE IF NOT EXISTS scores ("
         " board TEXT NOT NULL, rank_key TEXT NOT NULL, user_id TEXT NOT NULL,"
         " app_id TEXT NOT NULL, name TEXT NOT NULL, score INTEGER NOT NULL, reached INTEGER NOT NULL,"
         " PRIMARY KEY (board, rank_key, user_id))");
    // Same columns and order as the ranking query, so SQLite can read the top rows without sorting
    // the whole board.
    exec("CREATE INDEX IF NOT EXISTS scores_order ON scores (board, rank_key, score DESC, reached)");
    // No unique key here: each save adds a row, and the rowid tells which is the latest.
    exec("CREATE TABLE IF NOT EXISTS user_play ("
         " user_id TEXT NOT NULL, app_id TEXT NOT NULL, xml TEXT NOT NULL,"
         " received TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP)");
    exec("CREATE TABLE IF NOT EXISTS clicks ("
         " user_id TEXT NOT NULL, tp TEXT NOT NULL, app_from TEXT NOT NULL, app_to TEXT NOT NULL,"
         " received TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP)");

    // SQLite resolves table names while preparing, so this has to come after the CREATE
    // statements.
    auto prepare = [this](const char* sql, sqlite3_stmt** out) {
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("cannot prepare statement: ") + sqlite3_errmsg(db_));
    };
    // A better score also moves the moment it was reached, which orders equal scores.
    prepare("INSERT INTO scores (board, rank_key, user_id, app_id, name, score, reached)"
            " VALUES (?1, ?2, ?3, ?4, ?5, ?6,"
            "  (SELECT COALESCE(MAX(reached), 0) + 1 FROM scores))"
            " ON CONFLICT (board, rank_key, user_id) DO UPDATE SET"
            "  app_id = excluded.app_id, name = excluded.name,"
            "  reached = CASE WHEN excluded.score > score THEN excluded.reached ELSE reached END,"
            "  score = MAX(score, excluded.score)",
            &upsert_);
    prepare("SELECT app_id, user_id, score, name FROM scores WHERE board = ?1 AND rank_key = ?2"
            " ORDER BY score DESC, reached ASC LIMIT ?3",
            &select_);
    prepare("INSERT INTO user_play (user_id, app_id, xml) VALUES (?1, ?2, ?3)", &userPlay_);
    prepare("INSERT INTO clicks (user_id, tp, app_from, app_to) VALUES (?1, ?2, ?3, ?4)", &click_);
    prepare("SELECT COUNT(*) FROM user_play", &countUserPlay_);
    prepare("SELECT COUNT(*) FROM clicks", &countClick_);
    prepare("SELECT xml FROM user_play WHERE user_id = ?1 ORDER BY rowid DESC LIMIT 1", &latestUserPlay_);
}

ScoreStore::~ScoreStore() {
    // Statements go before the connection: sqlite3_close refuses to close while one is left.
    // Finalizing a null statement does nothing.
    for (sqlite3_stmt* s :
         {upsert_, select_, userPlay_, click_, countUserPlay_, countClick_, latestUserPlay_})
        sqlite3_finalize(s);
    sqlite3_close(db_);
}

void ScoreStore::exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string why = message ? message : "unknown error";
        sqlite3_free(message);
        throw std::runtime_error("score database: " + why);
    }
}

// Example: A holds 500 with reached 1 and B posts 500, getting reached 2, so A stays ahead. If A
// then posts 400, its score and reached stay as they were; if A posts 700, it gets score 700 and
// reached 3.
std::vector<ScoreEntry> ScoreStore::post(std::string_view board, std::string_view key,
                                         const ScoreEntry& entry, int limit) {
    std::lock_guard lock(mutex_);
    // Takes the write lock at once, so waiting for another writer happens here and not halfway
    // through. It stands outside the try because a failed BEGIN leaves nothing to roll back.
    exec("BEGIN IMMEDIATE");
    try {
        {
            Reset reset{upsert_};
            bindText(upsert_, 1, board);
            bindText(upsert_, 2, key);
            bindText(upsert_, 3, entry.userId);
            bindText(upsert_, 4, entry.appId);
            bindText(upsert_, 5, entry.name);
            sqlite3_bind_int64(upsert_, 6, entry.score);
            if (sqlite3_step(upsert_) != SQLITE_DONE)
                throw std::runtime_error(std::string("cannot store score: ") + sqlite3_errmsg(db_));
        }
        // Not top(), which would lock the mutex a second time; std::mutex is not recursive.
        auto result = topLocked(board, key, limit);
        exec("COMMIT");
        return result;
    } catch (...) {
        // Goes past exec() so that a failing rollback can't throw and replace the first error.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

std::vector<ScoreEntry> ScoreStore::top(std::string_view board, std::string_view key, int limit) {
    std::lock_guard lock(mutex_);
    return topLocked(board, key, limit);
}

std::vector<ScoreEntry> ScoreStore::topLocked(std::string_view board, std::string_view key, int limit) {
    Reset reset{select_};
    bindText(select_, 1, board);
    bindText(select_, 2, key);
    sqlite3_bind_int(select_, 3, limit);
    std::vector<ScoreEntry> out;
    int rc;
    while ((rc = sqlite3_step(select_)) == SQLITE_ROW) {
        ScoreEntry e;
        e.appId = columnText(select_, 0);
        e.userId = columnText(select_, 1);
        e.score = sqlite3_column_int64(select_, 2);
        e.name = columnText(select_, 3);
        out.push_back(std::move(e));
    }
    // The loop also ends on an error; throwing here keeps a partly read list from passing as the
    // full ranking.
    if (rc != SQLITE_DONE)
        throw std::runtime_error(std::string("cannot read scores: ") + sqlite3_errmsg(db_));
    return out;
}

void ScoreStore::saveUserPlay(std::string_view userId, std::string_view appId, std::string_view xml) {
    std::lock_guard lock(mutex_);
    Reset reset{userPlay_};
    bindText(userPlay_, 1, userId);
    bindText(userPlay_, 2, appId);
    bindText(userPlay_, 3, xml);
    // Without a BEGIN, the single insert is a transaction of its own.
    if (sqlite3_step(userPlay_) != SQLITE_DONE)
        throw std::runtime_error(std::string("cannot store play info: ") + sqlite3_errmsg(db_));
}

void ScoreStore::saveClick(std::string_view userId, std::string_view tp, std::string_view from,
                           std::string_view to) {
    std::lock_guard lock(mutex_);
    Reset reset{click_};
    bindText(click_, 1, userId);
    bindText(click_, 2, tp);
    bindText(click_, 3, from);
    bindText(click_, 4, to);
    if (sqlite3_step(click_) != SQLITE_DONE)
        throw std::runtime_error(std::string("cannot store click: ") + sqlite3_errmsg(db_));
}

long long ScoreStore::userPlayCount() {
    std::lock_guard lock(mutex_);
    Reset reset{countUserPlay_};
    // -1 means the count could not be read; an empty table gives 0.
    return sqlite3_step(countUserPlay_) == SQLITE_ROW ? sqlite3_column_int64(countUserPlay_, 0) : -1;
}

std::string ScoreStore::latestUserPlay(std::string_view userId) {
    std::lock_guard lock(mutex_);
    Reset reset{latestUserPlay_};
    bindText(latestUserPlay_, 1, userId);
    return sqlite3_step(latestUserPlay_) == SQLITE_ROW ? columnText(latestUserPlay_, 0) : std::string();
}

long long ScoreStore::clickCount() {
    std::lock_guard lock(mutex_);
    Reset reset{countClick_};
    return sqlite3_step(countClick_) == SQLITE_ROW ? sqlite3_column_int64(countClick_, 0) : -1;
}

} // namespace gameserver
