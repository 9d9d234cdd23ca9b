#pragma once
// Writing the files the engine keeps in the data folder (settings, shares, captures, the notification
// list). A file written here is either the old one or the whole new one after a crash.
#include "platform/core/tasks.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Writes `bytes` to a temporary of its own beside `file` (`file` + ".tmp-" and six random letters,
// so that two writers of one file never write into each other's), flushes it, renames it over `file`
// and flushes the folder. Creates the folder when missing. Throws std::runtime_error naming the file
// on failure (the temporary is removed; the old file, if any, stays).
void writeFileDurably(const std::filesystem::path& file, std::string_view bytes);

// Whether `name` is the file name of a temporary of a durable write of `file` (also the plain
// `file` + ".tmp" of earlier versions). One left by a crash before its rename is an unfinished write.
bool isDurableTemporaryOf(const std::filesystem::path& file, std::string_view name);
// Removes every such temporary beside `file`: call it only while no other write of `file` can run.
void removeDurableTemporaries(const std::filesystem::path& file);

// Appends one line (a '\n' is added) and flushes it to disk. Throws std::runtime_error on failure.
void appendLineDurably(const std::filesystem::path& file, std::string_view line);

// Durable writes of one file on a thread of its own, so that whoever hands them over (a frame) never
// waits for the disk. A write handed over while an earlier one still waits for the thread takes its
// place: the file ends with the newest bytes either way. The destructor waits for the last write.
class BackgroundFileWriter {
public:
    // `failed` runs on the writer's thread with why a write failed.
    explicit BackgroundFileWriter(std::filesystem::path file,
                                  std::function<void(const std::string&)> failed = {});
    ~BackgroundFileWriter();
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    // Answers the number of this write: 1, 2, ...
    std::uint64_t write(std::string bytes);
    // Blocks until every write handed over is done.
    void wait();
    // The newest write done so far (number 0: none yet): its number and, when it failed, why.
    struct Done {
        std::uint64_t number = 0;
        std::optional<std::string> error;
    };
    Done lastDone() const;

private:
    const std::filesystem::path file_;
    const std::function<void(const std::string&)> failed_;
    mutable std::mutex mutex_;
    std::optional<std::string> waiting_; // the newest bytes, not taken by the thread yet
    std::uint64_t handedOver_ = 0;
    Done done_;
    WorkerPool thread_{1}; // last: stopped before the rest goes
};

} // namespace engine
