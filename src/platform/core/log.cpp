/*
 * Builds one timestamped line per message and sends it to stderr, to an optional size-limited file
 * and to the live captures. All state sits in one process-wide sink, whose mutex is held for a
 * whole write, so lines from different threads do not interleave. Captures add themselves to the
 * sink when built and remove themselves when destroyed, under the same mutex.
 */
#include "platform/core/log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <mutex>

namespace engine {

namespace {

struct Sink {
    std::mutex mutex;
    std::ofstream file;
    std::filesystem::path path;
    std::uintmax_t limit = kLogFileLimit;
    std::uintmax_t size = 0; // bytes in the open file
    bool toStderr = true;
    std::vector<LogCapture*> captures;
};

Sink& sink() {
    // Built on first use, which the language makes thread-safe, so static initialisers can log
    // too.
    static Sink s;
    return s;
}

// "2027-01-03 09:41:07.250": local wall-clock time, whatever clock the game itself is given.
std::string timeStamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&secs, &local);
    char text[32];
    // strftime returns the length without the terminator (19 for a four-digit year), so the
    // milliseconds are written over that terminator.
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    std::snprintf(text + n, sizeof text - n, ".%03d", static_cast<int>(millis));
    return text;
}

// Opens the sink's file for appending; caller holds the mutex.
void openFile(Sink& s) {
    std::error_code ec;
    // Counting what an earlier run left in the file keeps the limit valid across restarts.
    s.size = std::filesystem::exists(s.path, ec) ? std::filesystem::file_size(s.path, ec) : 0;
    // file_size reports failure as the largest uintmax_t, which setFile() would take for a full
    // file.
    if (ec)
        s.size = 0;
    s.file.open(s.path, std::ios::app | std::ios::binary);
}

// Moves a full log file aside to "<name>.1" and starts a new one; caller holds the mutex. When the move
// fails the file is emptied instead, so the log still stays bounded.
void rotate(Sink& s) {
    s.file.close();
    std::filesystem::path old = s.path;
    // += extends the file name itself, where /= would name an entry in a subfolder.
    old += ".1";
    std::error_code ec;
    std::filesystem::rename(s.path, old, ec);
    if (ec) {
        s.file.open(s.path, std::ios::trunc | std::ios::binary);
        s.size = 0;
        return;
    }
    openFile(s);
}

} // namespace

std::string_view logLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    // Reached only by a value cast from outside the enumerators.
    return "?";
}

void Log::info(std::string_view text) {
    write(LogLevel::Info, text);
}
void Log::warning(std::string_view text) {
    write(LogLevel::Warning, text);
}
void Log::error(std::string_view text) {
    write(LogLevel::Error, text);
}

void Log::write(LogLevel level, std::string_view text) {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    std::string line = timeStamp();
    line += " [";
    line += logLevelName(level);
    line += "] ";
    line += text;
    line += '\n';
    if (s.toStderr)
        std::fwrite(line.data(), 1, line.size(), stderr);
    if (s.file.is_open()) {
        // With a limit of 100 and 90 bytes written, a 20-byte line rotates first and then opens
        // the new file. A line longer than the limit still goes whole into an empty file, as
        // rotating that would gain nothing.
        if (s.size > 0 && s.size + line.size() > s.limit)
            rotate(s);
        s.file << line;
        // Flushed per line so that the last lines before a crash have left the process.
        s.file.flush();
        s.size += line.size();
    }
    // Captures get the bare text, without time or level prefix. The mutex is still held and is not
    // recursive, so append() must not log.
    for (LogCapture* capture : s.captures)
        capture->append(level, text);
}

void Log::setFile(const std::filesystem::path& path, std::uintmax_t limit) {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    // An ofstream that is already open refuses a second open().
    if (s.file.is_open())
        s.file.close();
    s.path = path;
    s.limit = limit;
    if (path.empty())
        return;
    std::error_code ec;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    openFile(s);
    // A file already full from an earlier run is moved aside at once.
    if (s.size >= s.limit)
        rotate(s);
}

void Log::setStderrEnabled(bool enabled) {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    s.toStderr = enabled;
}

// Captured lines are guarded by the sink's mutex as well, so append() (called under it) needs no lock
// of its own, and the readers take the same one.
struct LogCapture::State {
    std::vector<LogLine> lines;
};

// state_ exists before the capture is registered, because another thread may append as soon as the
// sink lists it.
LogCapture::LogCapture() : state_(new State) {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

// The inner scope releases the mutex before the state is deleted. By then the capture is off the
// list, so no later write can reach it.
LogCapture::~LogCapture() {
    {
        Sink& s = sink();
        std::lock_guard lock(s.mutex);
        s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
    }
    delete state_;
}

void LogCapture::append(LogLevel level, std::string_view text) {
    state_->lines.push_back({level, std::string(text)});
}

// An empty text matches any captured line, but gives false when nothing was captured.
bool LogCapture::contains(std::string_view text) const {
    std::lock_guard lock(sink().mutex);
    return std::any_of(state_->lines.begin(), state_->lines.end(),
                       [&](const LogLine& l) { return l.text.find(text) != std::string::npos; });
}

bool LogCapture::contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(sink().mutex);
    return std::any_of(state_->lines.begin(), state_->lines.end(), [&](const LogLine& l) {
        return l.level == level && l.text.find(text) != std::string::npos;
    });
}

std::vector<LogLine> LogCapture::lines() const {
    std::lock_guard lock(sink().mutex);
    // The copy is made before the lock is released, so the caller's list is unaffected by later
    // lines.
    return state_->lines;
}

std::vector<std::string> LogCapture::texts() const {
    std::lock_guard lock(sink().mutex);
    std::vector<std::string> out;
    out.reserve(state_->lines.size());
    for (const LogLine& l : state_->lines)
        out.push_back(l.text);
    return out;
}

void LogCapture::clear() {
    std::lock_guard lock(sink().mutex);
    state_->lines.clear();
}

} // namespace engine
