#pragma once

#include <functional>
#include <optional>
#include <string>

namespace engine {
class PrefsStore;
class Device;
} // namespace engine

namespace game::data {

// The engine services that the stored objects use. The game reaches them through the running engine
// (Current()); tests hand in their own store, device and tables.
struct DataContext {
    engine::PrefsStore& prefs;
    engine::Device& device;
    // A packed text resource by path ("Data/TAKRO_MASTER"); nullopt when there is none.
    std::function<std::optional<std::string>(const std::string& path)> loadText;

    // The running engine's services. Throws when no engine runs.
    static DataContext Current();
    // The running engine's device, or null when no engine runs (the conversions then read numbers in
    // the invariant culture rather than fail).
    static engine::Device* CurrentDevice();
};

} // namespace game::data
