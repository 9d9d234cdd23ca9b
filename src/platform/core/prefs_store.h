#pragma once

#include "platform/core/durable_file.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// The settings file inside the data folder.
inline constexpr const char* kPrefsFileName = "prefs.json";

// The stored settings: int, float and text values by key. A key holds one value of one kind; a getter
// of another kind answers its default, and a set of another kind replaces the value.
//
// Persistence (format in docs/prefs.md): sets only mark the store dirty; save() writes the whole file
// when dirty. The engine calls save() at the end of every frame, and the destructor saves too, so a
// normal exit never loses a write. A write goes to a temporary file beside the real one, is flushed
// with fsync, renamed over the real file, and the folder is fsynced: a crash at any point leaves the
// old file or the new one, never a broken one.
class PrefsStore {
public:
    // Reads `file` when it exists. A file that cannot be read as a settings file is renamed beside
    // itself with a time stamp ("prefs.json.corrupt-20270101-093000"), an error line is logged, and
    // the store starts empty. When the rename fails, the log says so and no save writes over the
    // broken file (each save tries the rename again first).
    explicit PrefsStore(std::filesystem::path file);
    // In-memory store for tests: nothing is read or written.
    PrefsStore();
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    int getInt(std::string_view key, int def = 0) const;
    float getFloat(std::string_view key, float def = 0.f) const;
    std::string getString(std::string_view key, std::string_view def = "") const;

    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);

    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();

    // Writes the file when something changed since the last save. Throws std::runtime_error when the
    // file cannot be written (the store stays dirty, so a later save tries again).
    void save();
    // save() for the frame loop: answers whether the file is up to date. A failure is logged once, not
    // at every frame that tries again (a full disk would fill the log at 60 lines a second), until a
    // save works again; the values stay in the store for the next try.
    bool saveLogged();
    // save() at exit: a failure is logged once, naming the keys whose changes are lost.
    bool saveAtExit();
    // From now on saveLogged() hands the file's bytes to a thread of its own, so that a frame never
    // waits for the disk. A write that fails there is found by a later saveLogged(), logged as
    // above, and tried again; save() and saveAtExit() wait for what was handed over first.
    void saveInBackground();
    // Blocks until what was handed to the background is written.
    void waitForWrites();
    bool dirty() const { return dirty_; }
    bool inMemory() const { return !file_.has_value(); }
    const std::optional<std::filesystem::path>& file() const { return file_; }

private:
    using Value = std::variant<int, float, std::string>;
    void load();
    std::string fileBytes() const;
    // Throws when the file must not be written (a broken one that could not be moved aside).
    void checkWritable();
    // saveLogged() with a background writer: takes in what it answered (a failed newest write
    // makes the store dirty again, its keys unsaved), hands the bytes over when dirty, and then
    // throws the failure taken in, if any.
    void handOver();
    std::optional<std::string> takeWriteAnswer();
    // Renames the broken file beside itself and logs where it is kept; false (and the reason) when
    // the rename fails.
    bool moveCorruptAside(std::string& why);

    std::optional<std::filesystem::path> file_;
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
    // Keys set or deleted since the file was last written: what an exit without a save loses.
    std::set<std::string, std::less<>> unsaved_;
    // Why the file read at start was broken, and whether it still stands in the file's place.
    std::string corruptProblem_;
    bool corruptStays_ = false;
    bool failureLogged_ = false;
    bool exitFailureLogged_ = false;
    std::unique_ptr<BackgroundFileWriter> writer_; // set by saveInBackground()
    std::uint64_t handedOver_ = 0;                 // the newest write handed to it
    std::uint64_t answered_ = 0;                   // the newest whose answer was taken in
    std::set<std::string, std::less<>> writing_;   // keys of writes handed over, not known written
};

} // namespace engine
