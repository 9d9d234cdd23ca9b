#include "app_backend.h"

namespace engine {

// Replaced by the SDL backend's definition when that library is linked.
__attribute__((weak)) std::unique_ptr<AppBackend> makeWindowedBackend() { return nullptr; }

} // namespace engine
