#include "platform/core/durable_file.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace engine {

namespace {

std::string failure(const char* what, const std::filesystem::path& file) {
    return std::string(what) + " \"" + file.string() + "\": " + std::strerror(errno);
}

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

std::filesystem::path durableTemporaryFor(const std::filesystem::path& file) {
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    return tmp;
}

void writeFileDurably(const std::filesystem::path& file, std::string_view bytes) {
    const std::filesystem::path dir = file.parent_path();
    ensureFolder(dir);
    const std::filesystem::path tmp = durableTemporaryFor(file);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error(failure("cannot create", tmp));
    try {
        writeAll(fd, bytes, tmp);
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
        std::string reason = failure("cannot rename into", file);
        ::unlink(tmp.c_str());
        throw std::runtime_error(reason);
    }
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

} // namespace engine
