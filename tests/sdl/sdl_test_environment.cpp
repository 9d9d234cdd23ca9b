// Every SDL test runs on the dummy video and audio drivers, whatever the machine has. The build
// sets them for ctest too; this keeps a test binary started by hand off real devices.
#include <cstdlib>

namespace {
const bool kDummyDrivers = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();
} // namespace
