/*
 * Gives the fuzz programs their failure exit, log switch and scratch folder, which is created on
 * first request and registered then for removal at exit.
 */
#include "fuzz_support.h"

#include "platform/core/log.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace fuzz {

namespace {

std::filesystem::path* g_scratch = nullptr;

void removeScratch() {
    if (!g_scratch)
        return;
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing; an exception leaving an
    // atexit handler would terminate the process.
    std::filesystem::remove_all(*g_scratch, ec);
}

} // namespace

void fail(std::string_view what) {
    // The length is passed as the precision because a string_view need not end in a null byte.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

const std::filesystem::path& scratchDir() {
    if (!g_scratch) {
        g_scratch = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                              ("bugsling-fuzz-" + std::to_string(::getpid())));
        std::filesystem::create_directories(*g_scratch);
        std::atexit(removeScratch);
    }
    return *g_scratch;
}

void writeFile(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        fail("cannot write " + file.string());
}

void quietLog() {
    engine::Log::setStderrEnabled(false);
}

} // namespace fuzz
