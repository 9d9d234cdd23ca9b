#pragma once

#include "platform/core/scene_script.h"

#include <string>

namespace game {

class NotificationsControl;

// The game's few calls into the device's local notifications.
class _Notifications : public engine::SceneScript {
public:
    // Cancels every scheduled notification of the app, then every displayed one.
    static void AllClear();
    // A channel of high importance, every other option blank.
    static void RegisterChannel(const std::string& cannelId, const std::string& title,
                                const std::string& description);
    static void AddSchedule(const std::string& title, const std::string& message, int badgeCount,
                            int elapsedTime, const std::string& cannelId);

private:
    friend class NotificationsControl;
    // One notification on the channel, `elapsedTime` seconds from now by the local clock.
    static void SetAndroidNotification(const std::string& title, const std::string& message, int badgeCount,
                                       int elapsedTime, const std::string& cannelId);
};

} // namespace game
