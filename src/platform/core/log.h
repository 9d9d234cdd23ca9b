#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The log file inside the data folder.
inline constexpr const char* kLogFileName = "bugsling.log";
// Once the log file would pass this size it is moved aside to "<name>.1" (replacing the one there) and
// a new one is started, so the data folder keeps at most two files of about this size.
inline constexpr std::uintmax_t kLogFileLimit = 1024 * 1024;

enum class LogLevel { Info, Warning, Error };

std::string_view logLevelName(LogLevel level);

// One logger for the whole process. Lines go to stderr and, once setFile() was called, are appended to
// that file as well, each as "YYYY-MM-DD HH:MM:SS.mmm [level] text" in local time. Callable from any
// thread: workers log their network errors through it.
class Log {
public:
    static void info(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);
    static void write(LogLevel level, std::string_view text);

    // Appends to this file from now on (created with its folder when missing). An empty path stops
    // writing to a file. The file rotates at `limit` bytes (see kLogFileLimit).
    static void setFile(const std::filesystem::path& path, std::uintmax_t limit = kLogFileLimit);
    // Tests turn stderr off so captured runs stay quiet; on by default.
    static void setStderrEnabled(bool enabled);
};

struct LogLine {
    LogLevel level;
    std::string text;
};

// Collects every line logged (by any thread) while it lives. Several captures may be alive at once;
// each sees the lines logged during its own lifetime.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // True when some captured line contains `text`.
    bool contains(std::string_view text) const;
    bool contains(LogLevel level, std::string_view text) const;
    std::vector<LogLine> lines() const;
    // The texts only, in order: handy for comparing a sequence of lines.
    std::vector<std::string> texts() const;
    void clear();

    // Called by Log; not for game code.
    void append(LogLevel level, std::string_view text);

private:
    struct State;
    State* state_;
};

} // namespace engine
