/*
 * Checks the reminder that a start of the game sets for one day later: a new start replaces the
 * earlier one, it survives an engine restart, and it is displayed once its second has come. The
 * tests move the device clock by hand and then run a frame, in which the due reminder goes from
 * the schedule to the display.
 */
#include "services/NotificationsControl.h"
#include "services/device_services_fixture.h"

#include "platform/services/notifications_service.h"

namespace {

using game::NotificationsControl;

class Reminder : public testsupport::DeviceServicesTest {
protected:
    void startReminder() {
        eng->createNode("Reminder")->addScript<NotificationsControl>();
        frames(1);
    }
    // Asks eng on each call, so it holds good after restartEngine too.
    engine::Notifications& notifications() { return eng->notifications(); }
};

TEST_F(Reminder, EachStartLeavesExactlyOneReminderDueADayAfterThatStart) {
    startReminder();
    // The first reminder is due on 1 April at 23:30 and the second on 2 April at 00:10, so the
    // time checked below tells which of them was kept.
    device().advanceFixedNow(40 * 60);
    loadScene("test_base_min");
    startReminder();

    ASSERT_EQ(notifications().scheduled().size(), 1u);
    const auto& s = notifications().scheduled()[0];
    EXPECT_EQ(s.channelId, "channelId");
    const engine::LocalNotification& n = s.notification;
    EXPECT_EQ(n.title, "Your bugs are waiting!");
    EXPECT_EQ(n.text, "Win battles, collect coins and raise your bugs.");
    EXPECT_EQ(n.smallIcon, "icon_small");
    EXPECT_EQ(n.largeIcon, "icon_large");
    EXPECT_EQ(n.number, 1);
    // 31 March 23:30 + 40 minutes + 24 hours, across the month's end, in the device's own offset.
    EXPECT_EQ(engine::Device::formatStamp(n.fireTime), "20270402001000");
    EXPECT_EQ(n.fireTime.utcOffsetMinutes, 120);
    EXPECT_EQ(n.repeatIntervalSeconds, 0);
    EXPECT_FALSE(n.shouldAutoCancel);
    EXPECT_TRUE(n.style.empty() && n.group.empty() && n.sortKey.empty() && n.intentData.empty() &&
                n.color.empty());

    // Both starts use the same channel id, and still only one channel is listed.
    ASSERT_EQ(notifications().channels().size(), 1u);
    engine::NotificationChannel expected{"channelId", "velmora", "velmora",
                                         engine::NotificationImportance::High};
    EXPECT_EQ(notifications().channels()[0], expected);
}

TEST_F(Reminder, TheReminderOutlivesTheGameAndShowsWhenItsTimeHasCome) {
    startReminder();
    restartEngine();
    ASSERT_EQ(notifications().scheduled().size(), 1u);

    // 86399 seconds is one short of the day, so nothing may show yet; the next second makes it due
    // exactly.
    device().advanceFixedNow(86400 - 1);
    frames(1);
    EXPECT_TRUE(notifications().displayed().empty());
    device().advanceFixedNow(1);
    frames(1);
    EXPECT_TRUE(notifications().scheduled().empty());
    EXPECT_EQ(notifications().displayed().size(), 1u);
    EXPECT_TRUE(log.contains(engine::LogLevel::Info,
                             "Notification [channelId] Your bugs are waiting!: Win battles, collect coins"));

    // The next start clears the tray and the schedule and sets a new reminder.
    startReminder();
    EXPECT_TRUE(notifications().displayed().empty());
    EXPECT_EQ(notifications().scheduled().size(), 1u);
}

} // namespace
