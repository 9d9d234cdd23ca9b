#pragma once
// Local notifications of the device: channels, notifications scheduled for a local time, cancelling.
// A desktop has no notification tray of the phone's kind, so the engine keeps its own: the channels,
// the scheduled and the displayed notifications live in a file of the data folder (written whole and
// durably after every change, or once for a batch of them, so a reminder survives the game being closed), and
// a notification whose time has come is shown as a log line once the game runs (at the next frame, or at the
// next start when the game was closed at its time).
#include "platform/core/device.h"
#include "platform/core/durable_file.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

inline constexpr const char* kNotificationsFileName = "notifications.json";

enum class NotificationImportance { None = 0, Min = 1, Low = 2, Default = 3, High = 4 };
enum class LockScreenVisibility { Secret = -1, Private = 0, Public = 1 };

// Every option at its blank value unless set: no badge, lights or vibration, no do-not-disturb
// bypass, private lock-screen visibility.
struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    NotificationImportance importance = NotificationImportance::Default;
    bool canShowBadge = false;
    bool enableLights = false;
    bool enableVibration = false;
    bool canBypassDnd = false;
    LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Private;

    bool operator==(const NotificationChannel&) const = default;
};

// What one notification shows and when. The options after `fireTime` are blank unless set.
struct LocalNotification {
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    int number = 0; // badge count
    LocalDateTime fireTime;
    std::string style;
    std::string group;
    std::string sortKey;
    std::string intentData;
    std::string color;                      // "" none, else "#rrggbb"
    std::int64_t repeatIntervalSeconds = 0; // 0: fires once
    bool shouldAutoCancel = false;

    bool operator==(const LocalNotification&) const = default;
};

struct ScheduledNotification {
    int id = 0;
    std::string channelId;
    LocalNotification notification;
};

// Seconds since 1970-01-01 UTC of a local time (its offset applied).
std::int64_t toEpochSeconds(const LocalDateTime& t);
// The local time `seconds` later, in the same offset (calendar-aware).
LocalDateTime addSeconds(const LocalDateTime& t, std::int64_t seconds);

class Notifications {
public:
    // Reads `file` when it exists; none keeps everything in memory. A file that cannot be read is
    // renamed beside itself (".corrupt"), logged as an error, and the service starts empty.
    Notifications(const Device& device, std::optional<std::filesystem::path> file);

    // From now on the file is written on a thread of its own, so that a frame never waits for the
    // disk (a scene start that schedules the next reminder): each change hands the whole list
    // over, and a later one takes the place of one not written yet. Off: written before the change
    // returns. The service waits for the last write when it goes.
    void writeInBackground();
    // Blocks until what was handed to the background is written.
    void waitForWrites();

    // Holds the file writes of the changes made while it lives and writes the file once, when the
    // last batch ends. A scene start that clears the reminders, registers its channel and schedules
    // the next one then flushes to disk once instead of four times, and the file never holds the
    // in-between state of no reminder at all.
    class Batch {
    public:
        explicit Batch(Notifications& n);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Notifications& n_;
    };

    // Adds the channel, or replaces the one with the same id.
    void registerChannel(const NotificationChannel& channel);
    // Schedules a notification on a channel and answers its id (ids are never reused by this file).
    // A channel that was never registered still takes the notification, as the phone's service does
    // for a channel registered later; a warning is logged.
    int send(const LocalNotification& notification, const std::string& channelId);
    void cancelAllScheduled();
    void cancelAllDisplayed();

    const std::vector<NotificationChannel>& channels() const { return channels_; }
    const std::vector<ScheduledNotification>& scheduled() const { return scheduled_; }
    const std::vector<ScheduledNotification>& displayed() const { return displayed_; }
    const std::optional<std::filesystem::path>& file() const { return file_; }

    // Shows every scheduled notification whose time has come by the device clock (in time order) and
    // moves it to the displayed ones; a repeating one is scheduled again one interval on. The engine
    // calls this once per frame; it reads the clock only while something is scheduled.
    void update();

private:
    void load();
    void store();
    void writeFile() const;
    void show(const ScheduledNotification& n) const;

    const Device& device_;
    std::optional<std::filesystem::path> file_;
    std::vector<NotificationChannel> channels_;
    std::vector<ScheduledNotification> scheduled_;
    std::vector<ScheduledNotification> displayed_;
    int nextId_ = 1;
    int batches_ = 0;
    bool heldChange_ = false;                      // a change made inside a batch, not yet in the file
    std::unique_ptr<BackgroundFileWriter> writer_; // set by writeInBackground()
};

} // namespace engine
