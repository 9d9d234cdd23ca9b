#include "platform/core/data_folder_lock.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

namespace {

std::optional<long> readHolder(int fd) {
    char buf[32];
    const ssize_t n = ::pread(fd, buf, sizeof buf, 0);
    if (n <= 0)
        return std::nullopt;
    long pid = 0;
    const char* end = buf + n;
    auto res = std::from_chars(buf, end, pid);
    if (res.ec != std::errc{} || res.ptr == buf || pid <= 0)
        return std::nullopt;
    return pid;
}

} // namespace

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / kDataFolderLockName;
    // Close-on-exec: a program the game starts (a browser for a link) must not keep the lock.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        problem_ = "cannot open \"" + file.string() + "\": " + std::strerror(errno);
        return;
    }
    int rc;
    do
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        if (errno == EWOULDBLOCK) {
            inUse_ = true;
            holder_ = readHolder(fd);
        } else {
            problem_ = "cannot lock \"" + file.string() + "\": " + std::strerror(errno);
        }
        ::close(fd);
        return;
    }
    fd_ = fd;
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd_, 0) == 0)
        (void)!::pwrite(fd_, pid.data(), pid.size(), 0);
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0)
        ::close(fd_); // lets go of the lock; the file stays for the next game
}

} // namespace engine
