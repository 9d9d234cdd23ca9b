/*
 * Makes a uniquely named folder with mkdtemp and deletes the whole tree in the destructor, where
 * errors are swallowed because a destructor must not throw.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace testsupport {

TempDir::TempDir(std::string_view prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp replaces the six X's in this buffer, so path_ is taken from it only afterwards.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

} // namespace testsupport
