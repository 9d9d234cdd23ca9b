/*
 * Replaces a file as a whole by writing a temporary beside it, flushing that and renaming it over
 * the target, and appends single lines that are flushed before the call returns. Failures come out
 * as std::runtime_error. BackgroundFileWriter does the replacement on a thread: write leaves the
 * newest bytes in waiting_, the thread takes them, and done_ receives the result, with mutex_ held
 * for each handover.
 */
#include "platform/core/durable_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace engine {

namespace {

// Reads errno, so it must run before any other call that could change it.
std::string failure(const char* what, const std::filesystem::path& file) {
    return std::string(what) + " \"" + file.string() + "\": " + std::strerror(errno);
}

// write may take only part of the bytes: if 4 of 10 are taken, the next round offers the other 6.
// A call interrupted by a signal is tried again.
void writeAll(int fd, std::string_view bytes, const std::filesystem::path& file) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error(failure("cannot write", file));
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Best effort: a folder that cannot be opened or flushed is passed over, since the file itself is
// already in place by then.
void syncFolder(const std::filesystem::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void ensureFolder(const std::filesystem::path& dir) {
    if (dir.empty())
        return;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec)
        throw std::runtime_error("cannot create the folder \"" + dir.string() + "\": " + ec.message());
}

} // namespace

namespace {
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::size_t kRandomLetters = 6; // mkstemp's "XXXXXX"
} // namespace

bool isDurableTemporaryOf(const std::filesystem::path& file, std::string_view name) {
    // For "a.json", the names "a.json.tmp" and "a.json.tmp-Ab12Cd" match; "a.json.tmp-Ab12C" is
    // one letter short and does not.
    const std::string base = file.filename().string() + std::string(kTemporarySuffix);
    if (name.substr(0, base.size()) != base)
        return false;
    std::string_view rest = name.substr(base.size());
    if (rest.empty())
        return true;
    if (rest.size() != 1 + kRandomLetters || rest.front() != '-')
        return false;
    rest.remove_prefix(1);
    return std::all_of(rest.begin(), rest.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

void removeDurableTemporaries(const std::filesystem::path& file) {
    const std::filesystem::path dir = file.parent_path().empty() ? "." : file.parent_path();
    std::error_code ec;
    // Collected first and removed afterwards, so that the folder does not change under the
    // iterator.
    std::vector<std::filesystem::path> found;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (isDurableTemporaryOf(file, it->path().filename().string()))
            found.push_back(it->path());
    for (const std::filesystem::path& p : found)
        std::filesystem::remove(p, ec);
}

void writeFileDurably(const std::filesystem::path& file, std::string_view bytes) {
    const std::filesystem::path dir = file.parent_path();
    ensureFolder(dir);
    // The temporary lies in the target's own folder, so the rename stays within one file system
    // and swaps the files in one step.
    std::string name = file.string() + std::string(kTemporarySuffix) + "-" + std::string(kRandomLetters, 'X');
    int fd = ::mkostemp(name.data(), O_CLOEXEC); // created 0600, a name no other write has
    const std::filesystem::path tmp = name;
    if (fd < 0)
        throw std::runtime_error(failure("cannot create", tmp));
    try {
        writeAll(fd, bytes, tmp);
        // Flushed before the rename; otherwise a crash could leave the final name on content that
        // never reached the disk.
        if (::fsync(fd) != 0)
            throw std::runtime_error(failure("cannot flush", tmp));
    } catch (...) {
        ::close(fd);
        ::unlink(tmp.c_str());
        throw;
    }
    if (::close(fd) != 0) {
        ::unlink(tmp.c_str());
        throw std::runtime_error(failure("cannot close", tmp));
    }
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        // Built before the unlink, which may overwrite errno.
        std::string reason = failure("cannot rename into", file);
        ::unlink(tmp.c_str());
        throw std::runtime_error(reason);
    }
    // The rename is an entry in the folder, so the folder needs its own flush to survive a crash.
    syncFolder(dir);
}

void appendLineDurably(const std::filesystem::path& file, std::string_view line) {
    ensureFolder(file.parent_path());
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error(failure("cannot open", file));
    try {
        // One write per line, so that lines of two writers never interleave.
        std::string whole(line);
        whole += '\n';
        writeAll(fd, whole, file);
        if (::fsync(fd) != 0)
            throw std::runtime_error(failure("cannot flush", file));
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::close(fd) != 0)
        throw std::runtime_error(failure("cannot close", file));
}

BackgroundFileWriter::BackgroundFileWriter(std::filesystem::path file,
                                           std::function<void(const std::string&)> failed)
    : file_(std::move(file)), failed_(std::move(failed)) {}

BackgroundFileWriter::~BackgroundFileWriter() {
    // The queued task uses this object's members, so it has to end before they go.
    wait();
}

std::uint64_t BackgroundFileWriter::write(std::string bytes) {
    std::lock_guard lock(mutex_);
    // A filled waiting_ means that a task is already queued and has not taken its bytes yet, so no
    // second task is needed.
    const bool queued = waiting_.has_value();
    waiting_ = std::move(bytes);
    const std::uint64_t number = ++handedOver_;
    if (queued)
        return number; // the write waiting for the thread takes these bytes instead
    thread_.run([this] {
        std::string bytes;
        std::uint64_t number = 0;
        {
            std::lock_guard lock(mutex_);
            bytes = std::move(*waiting_);
            waiting_.reset();
            // Read under the same lock as the bytes, so the number belongs to them. If writes 2
            // and 3 arrive before the thread takes any, one file write happens and reports 3.
            number = handedOver_;
        }
        Done done{number, std::nullopt};
        try {
            writeFileDurably(file_, bytes);
        } catch (const std::exception& e) {
            done.error = e.what();
            if (failed_)
                failed_(*done.error);
        }
        std::lock_guard lock(mutex_);
        done_ = std::move(done);
    });
    return number;
}

void BackgroundFileWriter::wait() {
    thread_.waitIdle();
}

BackgroundFileWriter::Done BackgroundFileWriter::lastDone() const {
    std::lock_guard lock(mutex_);
    return done_;
}

} // namespace engine
