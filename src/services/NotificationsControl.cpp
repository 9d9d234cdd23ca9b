#include "services/NotificationsControl.h"

#include "platform/core/script_registry.h"
#include "services/_Notifications.h"

namespace game {

namespace {
engine::ScriptClass<NotificationsControl> reg("NotificationsControl",
                                              [](auto& c) { c.template base<Base>(); });
} // namespace

void NotificationsControl::Start2() {
    _Notifications::AllClear();
    _Notifications::RegisterChannel("channelId", "velmora", "velmora");
    const std::string title = Msg("TTL", "");
    const std::string text = Msg("TTLSUB", "");
    _Notifications::SetAndroidNotification(title, text, 1, 86400, "channelId");
}

} // namespace game
