/*
 * Gives scripts short names for converting stored text, reading and writing settings, and asking
 * about the day and week. Most functions come in pairs: the short form takes its store, device or
 * culture from the running engine or a fixed default and passes it to the explicit form, which
 * does the work.
 */
#include "data/data_helpers.h"

#include "data/data_context.h"
#include "platform/core/device.h"
#include "platform/core/prefs_store.h"

namespace game::data {

std::shared_ptr<dData> db() {
    return dData::MyLoad();
}

std::int64_t lc(const AnyText& o) {
    return ToInt64(o, NumberCulture::Invariant());
}
std::int64_t lc(const AnyText& o, const NumberCulture& culture) {
    return ToInt64(o, culture);
}
float ic(const AnyText& o) {
    return ToFloat(o, NumberCulture::Invariant());
}
float ic(const AnyText& o, const NumberCulture& culture) {
    return ToFloat(o, culture);
}
int i(const AnyText& o) {
    return ToInt32(o, NumberCulture::Invariant());
}
int i(const AnyText& o, const NumberCulture& culture) {
    return ToInt32(o, culture);
}
int ii(const AnyText& o) {
    return ToInt32(o, NumberCulture::Invariant());
}
int ii(const AnyText& o, const NumberCulture& culture) {
    return ToInt32(o, culture);
}
// Unlike the readers above, this defaults to the current culture, so its text is meant for display
// and may not read back through them.
std::string nc(const AnyText& o) {
    return ToText(o, NumberCulture::Current());
}
std::string nc(const AnyText& o, const NumberCulture& culture) {
    return ToText(o, culture);
}

std::string GetVal(std::string_view key) {
    return GetVal(DataContext::Current().prefs, key);
}
std::string GetVal(const engine::PrefsStore& prefs, std::string_view key) {
    return prefs.getString(key, "");
}
void SetVal(std::string_view key, std::string_view value) {
    SetVal(DataContext::Current().prefs, key, value);
}
void SetVal(engine::PrefsStore& prefs, std::string_view key, std::string_view value) {
    prefs.setString(key, value);
}

namespace {
// Prefix "_keyTutorial" and key 12 give "_keyTutorial12".
std::string tutorialKey(std::string_view prefix, int key) {
    return std::string(prefix) + std::to_string(key);
}
} // namespace

// The second int makes this the writing form; a call without it reads.
void _Tutorial(int key, int v, std::string_view prefix) {
    _Tutorial(DataContext::Current().prefs, key, v, prefix);
}
void _Tutorial(engine::PrefsStore& prefs, int key, int v, std::string_view prefix) {
    prefs.setInt(tutorialKey(prefix, key), v);
}
int _Tutorial(int key, std::string_view prefix) {
    return _Tutorial(DataContext::Current().prefs, key, prefix);
}
// A step that was never set reads as 0, just like one set to 0.
int _Tutorial(const engine::PrefsStore& prefs, int key, std::string_view prefix) {
    return prefs.getInt(tutorialKey(prefix, key), 0);
}

bool DayEventFlg(std::string_view key) {
    DataContext ctx = DataContext::Current();
    return DayEventFlg(ctx.prefs, ctx.device, key);
}

// Asking also marks the day: the first call stores today and answers true, the next one that day
// answers false. Any stored text other than today's counts as a new day, a later date included.
bool DayEventFlg(engine::PrefsStore& prefs, const engine::Device& device, std::string_view key) {
    const std::string k = std::string(key) + "_dt";
    const std::string s = GetVal(prefs, k);
    const std::string today = device.today();
    std::string_view trimmed = s;
    while (!trimmed.empty() &&
           (trimmed.front() == ' ' || (trimmed.front() >= '\t' && trimmed.front() <= '\r')))
        trimmed.remove_prefix(1);
    while (!trimmed.empty() && (trimmed.back() == ' ' || (trimmed.back() >= '\t' && trimmed.back() <= '\r')))
        trimmed.remove_suffix(1);
    if (trimmed.empty() || s != today) {
        SetVal(prefs, k, today);
        return true;
    }
    return false;
}

int GetWeekCount() {
    return GetWeekCount(DataContext::Current().device);
}

int GetWeekCount(const engine::Device& device) {
    // Read once, so that year, month and day belong to the same moment.
    const engine::LocalDateTime now = device.now();
    return device.weekOfYear(now.year, now.month, now.day);
}

std::string UuidV4Text(unsigned char (&bytes)[16]) {
    // The high half of byte 6 becomes 4 and the top two bits of byte 8 become 10: 0xAB turns into
    // 0x4B, 0xFF into 0xBF. The caller's array is changed.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(32);
    for (unsigned char b : bytes) {
        // High half first, with leading zeros kept: 0x07 gives "07", so 16 bytes make 32 digits.
        out += hex[b >> 4];
        out += hex[b & 0x0F];
    }
    return out;
}

} // namespace game::data
