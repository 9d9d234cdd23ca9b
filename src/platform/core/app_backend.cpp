#include "platform/core/app_backend.h"

namespace engine {

// Replaced by the SDL backend's definition when that library is linked.
__attribute__((weak)) std::unique_ptr<AppBackend> makeWindowedBackend() { return nullptr; }

__attribute__((weak)) bool installCaptureRenderer(Engine&, std::string& error) {
    error = "this build cannot draw frames to capture";
    return false;
}

__attribute__((weak)) bool writeCapturedFrame(Engine&, const std::filesystem::path&, std::string& error) {
    error = "this build cannot draw frames to capture";
    return false;
}

} // namespace engine
