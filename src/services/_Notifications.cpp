/*
 * These calls all go to the notification service of the current engine, which must exist before
 * any of them runs. A channel is registered under an id, and a notification is later sent with the
 * id of the channel it belongs to; nothing is kept here between calls.
 */
#include "services/_Notifications.h"

#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/services/notifications_service.h"

namespace game {

void _Notifications::AllClear() {
    engine::Notifications& n = engine::Engine::current().notifications();
    n.cancelAllScheduled();
    n.cancelAllDisplayed();
}

void _Notifications::RegisterChannel(const std::string& cannelId, const std::string& title,
                                     const std::string& description) {
    engine::NotificationChannel channel;
    channel.id = cannelId;
    channel.name = title;
    channel.description = description;
    channel.importance = engine::NotificationImportance::High;
    engine::Engine::current().notifications().registerChannel(channel);
}

void _Notifications::SetAndroidNotification(const std::string& title, const std::string& message,
                                            int badgeCount, int elapsedTime, const std::string& cannelId) {
    engine::Engine& eng = engine::Engine::current();
    engine::LocalNotification n;
    n.title = title;
    n.text = message;
    n.smallIcon = "icon_small";
    n.largeIcon = "icon_large";
    n.number = badgeCount;
    // The delay becomes a clock time once, at this call: with the device at 10:00:00 and
    // elapsedTime 90, the notification is due at 10:01:30.
    n.fireTime = engine::addSeconds(eng.device().now(), elapsedTime);
    eng.notifications().send(n, cannelId);
}

void _Notifications::AddSchedule(const std::string& title, const std::string& message, int badgeCount,
                                 int elapsedTime, const std::string& cannelId) {
    SetAndroidNotification(title, message, badgeCount, elapsedTime, cannelId);
}

} // namespace game
