/*
 * Runs programs as child processes for the tests and reads back what they leave behind. One way
 * passes an argument list directly to the system, the other goes through a shell so that the
 * output can be captured. Both block until the child has ended and report -1 unless it exited
 * normally.
 */
#include "support/app_run.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>

extern char** environ;

namespace testsupport {

int runProgram(std::vector<std::string> all) {
    std::vector<char*> argv;
    // The pointers lead into the strings of `all`, this function's own copy, so they stay valid
    // and writable during the spawn.
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::filesystem::path appPath() {
    return std::filesystem::path(BUGSLING_BINARY_DIR) / "bugsling";
}

AppRun runApp(const std::string& args) {
    AppRun r;
    std::string cmd = "'" + appPath().string() + "' " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return r;
    std::array<char, 4096> buf{};
    // Reads until the child closes its output, so a long output cannot fill the pipe and block it
    // before pclose waits.
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p))
        r.output.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string fileText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace testsupport
