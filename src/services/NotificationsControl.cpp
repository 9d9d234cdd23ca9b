#include "services/NotificationsControl.h"

#include "platform/core/engine.h"
#include "platform/services/notifications_service.h"
#include "services/_Notifications.h"

namespace game {

void NotificationsControl::Start2() {
    // One durable write of the list for the whole start, not one per step.
    engine::Notifications::Batch batch(engine::Engine::current().notifications());
    _Notifications::AllClear();
    _Notifications::RegisterChannel("channelId", "velmora", "velmora");
    const std::string title = Msg("TTL", "");
    const std::string text = Msg("TTLSUB", "");
    _Notifications::SetAndroidNotification(title, text, 1, 86400, "channelId");
}

} // namespace game
