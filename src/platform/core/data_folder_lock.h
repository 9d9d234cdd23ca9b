#pragma once
// One running game per data folder: two would write their settings over each other's. The lock is an
// flock on the file `bugsling.lock` in the folder, held while the object lives and let go by the
// system however the process ends. The file stays; it holds the process id of the last holder.
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

inline constexpr const char* kDataFolderLockName = "bugsling.lock";

class DataFolderLock {
public:
    // Tries to take the lock of `folder` (which must exist); never waits.
    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // This object holds the lock.
    bool held() const { return fd_ >= 0; }
    // Another process (or another lock object) holds it.
    bool inUse() const { return inUse_; }
    // The process id the holder wrote, when inUse().
    std::optional<long> holder() const { return holder_; }
    // Why the lock could be neither taken nor found in use (the file cannot be made, the file system
    // has no locks); empty otherwise.
    const std::string& problem() const { return problem_; }

private:
    int fd_ = -1;
    bool inUse_ = false;
    std::optional<long> holder_;
    std::string problem_;
};

} // namespace engine
