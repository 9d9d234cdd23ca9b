#pragma once
// Runs the built bugsling app as a script or CI would, for the tests that drive the whole program.
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct AppRun {
    int code = -1;      // exit status, -1 when the app did not exit normally
    std::string output; // stdout and stderr together
};

// Runs a program (argv[0] its path) without a shell and waits for it: its exit status, -1 when it could
// not start or did not exit normally. Its output goes where the test's goes.
int runProgram(std::vector<std::string> argv);

// The app in the build folder; its arguments are a shell-quoted command line.
std::filesystem::path appPath();
AppRun runApp(const std::string& args);

// The whole file as bytes; empty when it cannot be read.
std::string fileText(const std::filesystem::path& p);

} // namespace testsupport
