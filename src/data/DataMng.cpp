#include "data/DataMng.h"

namespace game {

void DataMng::KeepUnreadable(const char* setting, const char* why, const data::DataContext& ctx) {
    const std::string text = ctx.prefs.getString(setting);
    std::string key = std::string(setting) + ".unreadable." + ctx.device.nowStamp();
    // Two failures within one second must not overwrite the first copy.
    for (int n = 2; ctx.prefs.hasKey(key); ++n)
        key = std::string(setting) + ".unreadable." + ctx.device.nowStamp() + "." + std::to_string(n);
    ctx.prefs.setString(key, text);
    // Moved, not copied: the next access starts afresh instead of keeping another copy each time.
    ctx.prefs.setString(setting, "");
    engine::Log::error("The stored \"" + std::string(setting) + "\" cannot be read (" + why +
                       "); its text is kept under \"" + key + "\" and a new one is started.");
}

} // namespace game
