/*
 * Checks the calendar arithmetic behind fire times, and the service that schedules, shows and
 * stores local notifications. The fixture stops the device clock at a fixed time and gives each
 * test its own file. A test usually changes one service object and then builds a second one on the
 * same file to see what was really stored. Calling update() moves due notifications from the
 * scheduled list to the displayed one. Batches and background writing affect when the file is
 * written, not what it holds in the end.
 */
#include "platform/compose/engine_setup.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/notifications_service.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using engine::LocalDateTime;
using engine::LocalNotification;
using engine::NotificationChannel;
using engine::Notifications;

// The offset is in minutes ahead of UTC: 9:00 with an offset of 540 is midnight UTC.
LocalDateTime at(int y, int mo, int d, int h, int mi, int s, int offset = 0) {
    LocalDateTime t;
    t.year = y;
    t.month = mo;
    t.day = d;
    t.hour = h;
    t.minute = mi;
    t.second = s;
    t.utcOffsetMinutes = offset;
    return t;
}

TEST(LocalTime, AddSecondsCrossesDaysMonthsYearsAndLeapDays) {
    // 2028 is a leap year, so a day after 28 February is the 29th there but 1 March in 2027.
    // Negative seconds borrow from the day before: 00:00:05 less 10 is 23:59:55. The offset stays
    // as it was.
    struct Case {
        LocalDateTime from;
        std::int64_t seconds;
        LocalDateTime to;
    } cases[] = {
        {at(2027, 1, 1, 9, 47, 41), 86400, at(2027, 1, 2, 9, 47, 41)},
        {at(2027, 12, 31, 23, 30, 0, 540), 86400, at(2028, 1, 1, 23, 30, 0, 540)},
        {at(2028, 2, 28, 12, 0, 0), 86400, at(2028, 2, 29, 12, 0, 0)},
        {at(2027, 2, 28, 12, 0, 0), 86400, at(2027, 3, 1, 12, 0, 0)},
        {at(2027, 3, 1, 0, 0, 5), -10, at(2027, 2, 28, 23, 59, 55)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::addSeconds(c.from, c.seconds), c.to) << engine::Device::formatStamp(c.from);
        // Checks the conversion to epoch seconds against the same pairs, apart from the date
        // fields.
        EXPECT_EQ(engine::toEpochSeconds(c.to) - engine::toEpochSeconds(c.from), c.seconds);
    }
    // The same instant in two offsets.
    EXPECT_EQ(engine::toEpochSeconds(at(2027, 1, 1, 9, 0, 0, 540)),
              engine::toEpochSeconds(at(2027, 1, 1, 0, 0, 0)));
}

class NotificationsTest : public ::testing::Test {
protected:
    NotificationsTest() {
        engine::Log::setStderrEnabled(false);
        // The clock stands still until a test advances it, so due times are exact to the second.
        device.setFixedNow(at(2027, 1, 1, 9, 0, 0, 60));
    }
    ~NotificationsTest() override { engine::Log::setStderrEnabled(true); }

    // Counts from the device's current time. While the clock stands still, a second call with the
    // same argument gives an equal notification, which is how tests compare stored entries. The
    // text has quotes, a line break and a non-ASCII character to try the file's escaping.
    LocalNotification reminder(std::int64_t inSeconds) const {
        LocalNotification n;
        n.title = "Your bugs are waiting!";
        n.text = "Win battles, \"collect\" coins\nand raise your bugs. 虫";
        n.smallIcon = "icon_small";
        n.largeIcon = "icon_large";
        n.number = 1;
        n.fireTime = engine::addSeconds(device.now(), inSeconds);
        return n;
    }

    testsupport::TempDir dir;
    // Initialised from `dir`, so it has to be declared after it.
    std::filesystem::path file = dir / engine::kNotificationsFileName;
    engine::Device device;
    engine::LogCapture log;
};

TEST_F(NotificationsTest, EverythingComesBackFromTheFileAsItWasStored) {
    NotificationChannel channel{"channelId", "velmora", "velmora", engine::NotificationImportance::High};
    // Fills the fields that reminder() leaves at their defaults, so one that is not stored would
    // show up as a difference.
    LocalNotification odd = reminder(60);
    odd.style = "big";
    odd.group = "g";
    odd.sortKey = "k";
    odd.intentData = "data";
    odd.color = "#ff0000";
    odd.repeatIntervalSeconds = 3600;
    odd.shouldAutoCancel = true;
    {
        Notifications n(device, file);
        n.registerChannel(channel);
        n.send(reminder(86400), "channelId");
        n.send(odd, "channelId");
    }
    Notifications back(device, file);
    ASSERT_EQ(back.channels().size(), 1u);
    EXPECT_EQ(back.channels()[0], channel);
    ASSERT_EQ(back.scheduled().size(), 2u);
    EXPECT_EQ(back.scheduled()[0].notification, reminder(86400));
    EXPECT_EQ(back.scheduled()[0].channelId, "channelId");
    EXPECT_EQ(back.scheduled()[1].notification, odd);
    // Ids go on from where the file left off, even once everything was cancelled.
    const int last = back.scheduled()[1].id;
    // With the list empty, an id derived from the remaining entries would start over; the next one
    // must still be larger than the last.
    back.cancelAllScheduled();
    EXPECT_GT(back.send(reminder(5), "channelId"), last);
    EXPECT_EQ(Notifications(device, file).scheduled().size(), 1u);
}

TEST_F(NotificationsTest, WrittenInTheBackgroundTheFileEndsWithTheLastChange) {
    NotificationChannel channel{"channelId", "velmora", "velmora"};
    {
        Notifications n(device, file);
        n.writeInBackground();
        n.registerChannel(channel);
        for (int i = 1; i <= 20; ++i)
            n.send(reminder(60 * i), "channelId");
        // Another object reads the file next, and without this wait it could find an earlier state
        // than the twentieth.
        n.waitForWrites();
        EXPECT_EQ(Notifications(device, file).scheduled().size(), 20u);
        // A change right before the service goes is still written: the service waits for it.
        n.cancelAllScheduled();
        n.send(reminder(86400), "channelId");
    }
    Notifications back(device, file);
    ASSERT_EQ(back.scheduled().size(), 1u);
    EXPECT_EQ(back.scheduled()[0].notification, reminder(86400));
    EXPECT_EQ(back.channels().size(), 1u);
}

// A window's game ends the process right after the engine's shutdown: the list is on disk by then.
TEST_F(NotificationsTest, TheEnginesShutdownWaitsForTheListWrittenInTheBackground) {
    engine::EngineConfig config;
    // The engine keeps its list in the same folder as the fixture, so `file` is the one it writes.
    config.dataFolder = dir.path();
    engine::Engine eng(config);
    engine::composeEngine(eng);
    engine::writeFilesInBackground(eng);
    eng.notifications().send(reminder(86400), "channelId");
    eng.shutdown();
    // The engine still exists here, so the write must have been finished by shutdown() and not by
    // the destructor.
    EXPECT_EQ(Notifications(device, file).scheduled().size(), 1u);
}

TEST_F(NotificationsTest, ABatchWritesTheFileOnceWhenTheOutermostBatchEnds) {
    NotificationChannel channel{"channelId", "velmora", "velmora", engine::NotificationImportance::High};
    Notifications n(device, file);
    n.registerChannel(channel);
    n.send(reminder(60), "channelId");
    // The id tells the old entry from the one sent inside the batch, as both lists hold a single
    // entry.
    const int before = Notifications(device, file).scheduled().at(0).id;
    {
        // The inner batch ends first and must not write. At that point memory already holds the
        // new reminder, while the file still has the entry with id `before`.
        Notifications::Batch outer(n);
        n.cancelAllScheduled();
        {
            Notifications::Batch inner(n);
            n.registerChannel(channel);
            n.send(reminder(86400), "channelId");
        }
        // Until the outer batch ends the file keeps the last state written, never the cleared list.
        Notifications mid(device, file);
        ASSERT_EQ(mid.scheduled().size(), 1u);
        EXPECT_EQ(mid.scheduled()[0].id, before);
    }
    Notifications back(device, file);
    ASSERT_EQ(back.scheduled().size(), 1u);
    EXPECT_EQ(back.scheduled()[0].notification, reminder(86400));
    EXPECT_EQ(back.scheduled()[0].id, n.scheduled()[0].id);
    EXPECT_EQ(back.channels().size(), 1u);
    // A batch with no change leaves the file as it is; a change after the batch is written at once.
    { Notifications::Batch idle(n); }
    n.cancelAllScheduled();
    EXPECT_TRUE(Notifications(device, file).scheduled().empty());
}

TEST_F(NotificationsTest, ADueNotificationIsShownOnceAndStaysDisplayedUntilCancelled) {
    Notifications n(device, file);
    n.registerChannel({"channelId", "velmora", "velmora", engine::NotificationImportance::High});
    n.send(reminder(86400), "channelId");

    // One second short of the fire time: nothing may be shown yet.
    device.advanceFixedNow(86399);
    n.update();
    EXPECT_EQ(n.scheduled().size(), 1u);
    EXPECT_FALSE(log.contains("Notification ["));

    // Now exactly 86400 seconds have passed, and a notification is due at its fire time, not only
    // after it. The second update() must not show it again.
    device.advanceFixedNow(1);
    n.update();
    n.update();
    EXPECT_TRUE(n.scheduled().empty());
    ASSERT_EQ(n.displayed().size(), 1u);
    int shown = 0;
    // Searching backwards from position 0 is a test for the beginning of the line; its result adds
    // 0 or 1.
    for (const auto& line : log.texts())
        shown += line.rfind("Notification [channelId] Your bugs are waiting!", 0) == 0;
    EXPECT_EQ(shown, 1);

    // A later run of the game still has it in the tray, not in the schedule.
    Notifications later(device, file);
    EXPECT_TRUE(later.scheduled().empty());
    EXPECT_EQ(later.displayed().size(), 1u);
    later.cancelAllDisplayed();
    EXPECT_TRUE(Notifications(device, file).displayed().empty());
}

TEST_F(NotificationsTest, AReminderThatFellDueWhileTheGameWasClosedShowsAtTheNextStart) {
    {
        Notifications n(device, file);
        // The channel was not registered. That leads to a warning, but the notification is still
        // kept and shown.
        n.send(reminder(600), "channelId");
    }
    // Three days against a delay of ten minutes: an entry long overdue is shown, not dropped.
    device.advanceFixedNow(3 * 86400);
    Notifications next(device, file);
    next.update();
    EXPECT_EQ(next.displayed().size(), 1u);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "channel \"channelId\" is not registered"));
}

TEST_F(NotificationsTest, AnUnreadableFileIsKeptAsideAndTheServiceStartsEmpty) {
    {
        // The block closes the stream, so the broken text is on disk before the service reads it.
        std::ofstream out(file);
        out << "{\"channels\": [ broken";
    }
    Notifications n(device, file);
    EXPECT_TRUE(n.scheduled().empty());
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "cannot be read"));
    auto kept = file;
    kept += ".corrupt";
    EXPECT_TRUE(std::filesystem::exists(kept));
    // Storing must work again after the broken file was put aside.
    n.send(reminder(1), "channelId");
    EXPECT_EQ(Notifications(device, file).scheduled().size(), 1u);
}

} // namespace
