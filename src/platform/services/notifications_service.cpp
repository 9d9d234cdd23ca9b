/*
 * Keeps channels and notifications in memory and mirrors them to a JSON file. A public change
 * edits the lists first and then goes through store(), which writes at once or, while a Batch
 * lives, leaves a mark that the last Batch to end turns into one write. The constructor reads the
 * file back through load(), which takes all of it or nothing. update() moves due entries from the
 * scheduled list to the displayed one, comparing times as UTC seconds from toEpochSeconds().
 */
#include "platform/services/notifications_service.h"

#include "platform/core/durable_file.h"
#include "platform/core/log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace engine {

namespace {

using Json = nlohmann::json;

// Days since 1970-01-01 of a civil date (proleptic Gregorian), and back.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // The year is counted from March, so a leap day falls at its end and needs no special case;
    // January and February belong to the year before.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted first to round down to their
    // 400-year era.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era has 146097 days, and 719468 moves day zero to 1970-01-01. For 2000-03-01 the era is 5
    // and doe is 0: 5 * 146097 - 719468 = 11017.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Undoes daysFromCivil() step by step: 11017 becomes 730485, which is era 5 with doe 0, and so
// 2000-03-01.
void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. On the last day of an era, 146096, this
    // gives 145999 / 365 = 399; a plain division would give year 400, outside the era.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

const char* importanceName(NotificationImportance i) {
    switch (i) {
    case NotificationImportance::None:
        return "none";
    case NotificationImportance::Min:
        return "min";
    case NotificationImportance::Low:
        return "low";
    case NotificationImportance::Default:
        return "default";
    case NotificationImportance::High:
        return "high";
    }
    // Reached only by a value that is none of the enumerators.
    return "default";
}

// Searches by importanceName(), so the names stand in one place. A new enumerator must join this
// list too, or its saved name is refused on reading.
NotificationImportance importanceOf(const std::string& s) {
    for (auto i : {NotificationImportance::None, NotificationImportance::Min, NotificationImportance::Low,
                   NotificationImportance::Default, NotificationImportance::High})
        if (s == importanceName(i))
            return i;
    throw std::runtime_error("unknown importance \"" + s + "\"");
}

Json timeToJson(const LocalDateTime& t) {
    return Json{{"local", Device::formatStamp(t)},
                {"millisecond", t.millisecond},
                {"utcOffsetMinutes", t.utcOffsetMinutes}};
}

// Milliseconds and offset are stored beside the stamp and set after parsing it. The offset matters
// most: toEpochSeconds() would give another moment without it.
LocalDateTime timeFromJson(const Json& j) {
    const std::string s = j.at("local").get<std::string>();
    const std::optional<LocalDateTime> stamp = Device::parseStamp(s);
    if (!stamp)
        throw std::runtime_error("bad time \"" + s + "\"");
    LocalDateTime t = *stamp;
    t.millisecond = j.at("millisecond").get<int>();
    t.utcOffsetMinutes = j.at("utcOffsetMinutes").get<int>();
    return t;
}

// The keys must match those in notificationFromJson(), which reads them with at() and so throws on
// a missing one; load() then rejects the whole file.
Json notificationToJson(const ScheduledNotification& s) {
    const LocalNotification& n = s.notification;
    return Json{{"id", s.id},
                {"channelId", s.channelId},
                {"title", n.title},
                {"text", n.text},
                {"smallIcon", n.smallIcon},
                {"largeIcon", n.largeIcon},
                {"number", n.number},
                {"fireTime", timeToJson(n.fireTime)},
                {"style", n.style},
                {"group", n.group},
                {"sortKey", n.sortKey},
                {"intentData", n.intentData},
                {"color", n.color},
                {"repeatIntervalSeconds", n.repeatIntervalSeconds},
                {"shouldAutoCancel", n.shouldAutoCancel}};
}

ScheduledNotification notificationFromJson(const Json& j) {
    ScheduledNotification s;
    s.id = j.at("id").get<int>();
    s.channelId = j.at("channelId").get<std::string>();
    LocalNotification& n = s.notification;
    n.title = j.at("title").get<std::string>();
    n.text = j.at("text").get<std::string>();
    n.smallIcon = j.at("smallIcon").get<std::string>();
    n.largeIcon = j.at("largeIcon").get<std::string>();
    n.number = j.at("number").get<int>();
    n.fireTime = timeFromJson(j.at("fireTime"));
    n.style = j.at("style").get<std::string>();
    n.group = j.at("group").get<std::string>();
    n.sortKey = j.at("sortKey").get<std::string>();
    n.intentData = j.at("intentData").get<std::string>();
    n.color = j.at("color").get<std::string>();
    n.repeatIntervalSeconds = j.at("repeatIntervalSeconds").get<std::int64_t>();
    n.shouldAutoCancel = j.at("shouldAutoCancel").get<bool>();
    return s;
}

} // namespace

std::int64_t toEpochSeconds(const LocalDateTime& t) {
    // The offset is subtracted to get from local time to UTC. With an offset of 120 minutes,
    // 2000-03-01 02:00:00 gives 11017 * 86400 + 7200 - 7200 = 951868800. Milliseconds are not
    // counted.
    return daysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) * 86400 +
           t.hour * 3600 + t.minute * 60 + t.second - static_cast<std::int64_t>(t.utcOffsetMinutes) * 60;
}

LocalDateTime addSeconds(const LocalDateTime& t, std::int64_t seconds) {
    // Adding the offset back cancels the subtraction in toEpochSeconds(), so the split below
    // yields local days and hours.
    const std::int64_t local =
        toEpochSeconds(t) + static_cast<std::int64_t>(t.utcOffsetMinutes) * 60 + seconds;
    std::int64_t days = local / 86400;
    std::int64_t rest = local % 86400;
    // The remainder of a negative number is negative. A local value of -1 gives day 0 and rest -1,
    // corrected to day -1 and 86399, which is 23:59:59 on 1969-12-31.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Starts from a copy to keep the milliseconds and the offset.
    LocalDateTime out = t;
    civilFromDays(days, out.year, out.month, out.day);
    out.hour = static_cast<int>(rest / 3600);
    out.minute = static_cast<int>(rest / 60 % 60);
    out.second = static_cast<int>(rest % 60);
    return out;
}

Notifications::Notifications(const Device& device, std::optional<std::filesystem::path> file)
    : device_(device), file_(std::move(file)) {
    if (file_)
        load();
}

void Notifications::writeInBackground() {
    if (!writer_ && file_)
        writer_ = std::make_unique<BackgroundFileWriter>(*file_, [](const std::string& why) {
            // The list stays right in memory; the next change tries the file again.
            Log::error("notifications: " + why);
        });
}

void Notifications::waitForWrites() {
    // Without a writer there is nothing to wait for, since writeFile() then writes before it
    // returns.
    if (writer_)
        writer_->wait();
}

void Notifications::load() {
    std::ifstream in(*file_, std::ios::binary);
    // A file that cannot be opened, as on a first run, leaves the lists empty and the ids starting
    // at 1.
    if (!in)
        return;
    std::stringstream text;
    text << in.rdbuf();
    try {
        Json doc = Json::parse(text.str());
        std::vector<NotificationChannel> channels;
        for (const Json& c : doc.at("channels")) {
            NotificationChannel ch;
            ch.id = c.at("id").get<std::string>();
            ch.name = c.at("name").get<std::string>();
            ch.description = c.at("description").get<std::string>();
            ch.importance = importanceOf(c.at("importance").get<std::string>());
            ch.canShowBadge = c.at("canShowBadge").get<bool>();
            ch.enableLights = c.at("enableLights").get<bool>();
            ch.enableVibration = c.at("enableVibration").get<bool>();
            ch.canBypassDnd = c.at("canBypassDnd").get<bool>();
            ch.lockScreenVisibility =
                static_cast<LockScreenVisibility>(c.at("lockScreenVisibility").get<int>());
            channels.push_back(std::move(ch));
        }
        std::vector<ScheduledNotification> scheduled, displayed;
        for (const Json& n : doc.at("scheduled"))
            scheduled.push_back(notificationFromJson(n));
        for (const Json& n : doc.at("displayed"))
            displayed.push_back(notificationFromJson(n));
        int nextId = doc.at("nextId").get<int>();
        // The members are touched only after every field has been read, so an exception halfway
        // leaves no partly loaded state.
        channels_ = std::move(channels);
        scheduled_ = std::move(scheduled);
        displayed_ = std::move(displayed);
        nextId_ = nextId;
    } catch (const std::exception& e) {
        std::filesystem::path kept = *file_;
        // Adds to the full name, giving "notifications.json.corrupt" for "notifications.json".
        // Moving the file away keeps the next write from replacing it.
        kept += ".corrupt";
        std::error_code ec;
        // With the error code, a failed rename does not throw out of the constructor.
        std::filesystem::rename(*file_, kept, ec);
        Log::error("notifications: \"" + file_->string() + "\" cannot be read (" + e.what() +
                   "); kept as \"" + kept.string() + "\", starting with none");
    }
}

Notifications::Batch::Batch(Notifications& n) : n_(n) {
    // A counter rather than a flag, so batches can nest.
    ++n_.batches_;
}

Notifications::Batch::~Batch() {
    // The count drops first; an inner batch, or one without a change, ends here and leaves any
    // held change to the outermost.
    if (--n_.batches_ > 0 || !n_.heldChange_)
        return;
    n_.heldChange_ = false;
    // An exception leaving a destructor would end the program, so it is logged instead.
    try {
        n_.writeFile();
    } catch (const std::exception& e) {
        Log::error(std::string("notifications: ") + e.what());
    }
}

// Callers change the lists before calling this, because the write takes its content from them as
// they stand.
void Notifications::store() {
    if (batches_ > 0) {
        heldChange_ = true;
        return;
    }
    writeFile();
}

void Notifications::writeFile() const {
    if (!file_)
        return;
    Json doc;
    doc["version"] = 1;
    doc["nextId"] = nextId_;
    Json channels = Json::array();
    for (const NotificationChannel& c : channels_)
        channels.push_back(Json{{"id", c.id},
                                {"name", c.name},
                                {"description", c.description},
                                {"importance", importanceName(c.importance)},
                                {"canShowBadge", c.canShowBadge},
                                {"enableLights", c.enableLights},
                                {"enableVibration", c.enableVibration},
                                {"canBypassDnd", c.canBypassDnd},
                                {"lockScreenVisibility", static_cast<int>(c.lockScreenVisibility)}});
    doc["channels"] = std::move(channels);
    Json scheduled = Json::array(), displayed = Json::array();
    for (const auto& n : scheduled_)
        scheduled.push_back(notificationToJson(n));
    for (const auto& n : displayed_)
        displayed.push_back(notificationToJson(n));
    doc["scheduled"] = std::move(scheduled);
    doc["displayed"] = std::move(displayed);
    std::string bytes = doc.dump(2) + "\n";
    // The writer gets a finished text of its own, so the lists may change while it works. Its
    // failures come back through the callback given in writeInBackground().
    if (writer_) {
        writer_->write(std::move(bytes));
        return;
    }
    try {
        writeFileDurably(*file_, bytes);
    } catch (const std::exception& e) {
        // The list stays right in memory; the next change tries the file again.
        Log::error(std::string("notifications: ") + e.what());
    }
}

void Notifications::registerChannel(const NotificationChannel& channel) {
    auto it =
        std::find_if(channels_.begin(), channels_.end(), [&](const auto& c) { return c.id == channel.id; });
    // Replacing in place keeps the channel's position and leaves one entry per id.
    if (it != channels_.end())
        *it = channel;
    else
        channels_.push_back(channel);
    store();
}

int Notifications::send(const LocalNotification& notification, const std::string& channelId) {
    if (std::none_of(channels_.begin(), channels_.end(), [&](const auto& c) { return c.id == channelId; }))
        Log::warning("notifications: channel \"" + channelId + "\" is not registered");
    // The counter is saved with the lists, so numbering goes on after a restart.
    ScheduledNotification s{nextId_++, channelId, notification};
    scheduled_.push_back(std::move(s));
    store();
    // `s` has been moved from, so the id is read from the list, where store() leaves the new entry
    // last.
    return scheduled_.back().id;
}

void Notifications::cancelAllScheduled() {
    // An empty list needs no file write.
    if (scheduled_.empty())
        return;
    scheduled_.clear();
    store();
}

void Notifications::cancelAllDisplayed() {
    if (displayed_.empty())
        return;
    displayed_.clear();
    store();
}

void Notifications::show(const ScheduledNotification& n) const {
    Log::info("Notification [" + n.channelId + "] " + n.notification.title + ": " + n.notification.text);
}

void Notifications::update() {
    if (scheduled_.empty())
        return;
    // Read once, so every entry is measured against the same moment.
    const std::int64_t now = toEpochSeconds(device_.now());
    std::vector<ScheduledNotification> due;
    for (auto it = scheduled_.begin(); it != scheduled_.end();) {
        if (toEpochSeconds(it->notification.fireTime) <= now) {
            // Moving out is fine because the emptied entry is erased on the next line, and erase()
            // gives the iterator to go on with.
            due.push_back(std::move(*it));
            it = scheduled_.erase(it);
        } else {
            ++it;
        }
    }
    // Keeps the file untouched in frames where nothing is due.
    if (due.empty())
        return;
    // Stable, so entries with equal times keep their order in the list.
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
        return toEpochSeconds(a.notification.fireTime) < toEpochSeconds(b.notification.fireTime);
    });
    for (ScheduledNotification& n : due) {
        show(n);
        if (n.notification.repeatIntervalSeconds > 0) {
            // The next time after now, so a game closed for days shows the reminder once, not once
            // per missed interval.
            ScheduledNotification again = n;
            const std::int64_t step = n.notification.repeatIntervalSeconds;
            // Not negative, as only due entries get here. With a step of 3600 and 7300 seconds
            // late, 7300 / 3600 + 1 = 3 steps, so the next time is 10800 seconds after the old one
            // and 3500 from now. Exactly 3600 late gives 2 steps, which is still after now.
            const std::int64_t late = now - toEpochSeconds(n.notification.fireTime);
            again.notification.fireTime = addSeconds(n.notification.fireTime, (late / step + 1) * step);
            scheduled_.push_back(std::move(again));
        }
        // Moved last, since the repeat above is copied from `n`. The repeat keeps the same id, so
        // that id can stand in both lists.
        displayed_.push_back(std::move(n));
    }
    store();
}

} // namespace engine
