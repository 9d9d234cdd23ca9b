#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <mutex>

namespace engine {

namespace {

struct Sink {
    std::mutex mutex;
    std::ofstream file;
    bool toStderr = true;
    std::vector<LogCapture*> captures;
};

Sink& sink() {
    static Sink s;
    return s;
}

} // namespace

std::string_view logLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

void Log::write(LogLevel level, std::string_view text) {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    if (s.toStderr) {
        std::fprintf(stderr, "[%s] %.*s\n", logLevelName(level).data(), static_cast<int>(text.size()),
                     text.data());
    }
    if (s.file.is_open()) {
        s.file << '[' << logLevelName(level) << "] " << text << '\n';
        s.file.flush();
    }
    for (LogCapture* capture : s.captures) capture->append(level, text);
}

void Log::setFile(const std::filesystem::path& path) {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    if (s.file.is_open()) s.file.close();
    if (path.empty()) return;
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    s.file.open(path, std::ios::app);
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

LogCapture::LogCapture() : state_(new State) {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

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
    return state_->lines;
}

std::vector<std::string> LogCapture::texts() const {
    std::lock_guard lock(sink().mutex);
    std::vector<std::string> out;
    out.reserve(state_->lines.size());
    for (const LogLine& l : state_->lines) out.push_back(l.text);
    return out;
}

void LogCapture::clear() {
    std::lock_guard lock(sink().mutex);
    state_->lines.clear();
}

} // namespace engine
