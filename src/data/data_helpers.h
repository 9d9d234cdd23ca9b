#pragma once

// The operations of the script base on stored values, numbers and dates. `Base`'s members of the same
// names forward here; the forms with explicit store, device or culture serve tests and tools.
//
// Every number the readers see was written by the game or shipped with it (tables, records, messages,
// the save object, the game server's answers), always with a decimal point: they read in the invariant
// culture whatever the device's is. The device culture only formats what the player is shown.
//
// Mind the names: `ic` here is the float reader (the usual reader of master numbers), while
// `DataMng::ic` and `dData::ic` read ints.

#include "data/conversions.h"
#include "data/dData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class PrefsStore;
class Device;
} // namespace engine

namespace game::data {

// The shared save object (dData::MyLoad).
std::shared_ptr<dData> db();

// Text to a 64-bit int: optional white space, an optional sign, decimal digits; 0 for anything else
// or an overflow. Used for "yyyyMMddHHmmss" stamps.
std::int64_t lc(const AnyText& o);
std::int64_t lc(const AnyText& o, const NumberCulture& culture);
// Text to float with a decimal point and "," groups (an exponent allowed); 0 when it is not a number.
float ic(const AnyText& o);
float ic(const AnyText& o, const NumberCulture& culture);
// Text to int as lc, within int range. `i` and `ii` are the same.
int i(const AnyText& o);
int i(const AnyText& o, const NumberCulture& culture);
int ii(const AnyText& o);
int ii(const AnyText& o, const NumberCulture& culture);
// Text of the object (a float in the device culture's format); empty for null.
std::string nc(const AnyText& o);
std::string nc(const AnyText& o, const NumberCulture& culture);

// The stored text setting `key`, empty when absent; and storing it.
std::string GetVal(std::string_view key);
std::string GetVal(const engine::PrefsStore& prefs, std::string_view key);
void SetVal(std::string_view key, std::string_view value);
void SetVal(engine::PrefsStore& prefs, std::string_view key, std::string_view value);

// The int setting `prefix` followed by `key` in decimal (`Base` passes its `_keyTutorial`).
void _Tutorial(int key, int v, std::string_view prefix = "_keyTutorial");
void _Tutorial(engine::PrefsStore& prefs, int key, int v, std::string_view prefix = "_keyTutorial");
int _Tutorial(int key, std::string_view prefix = "_keyTutorial");
int _Tutorial(const engine::PrefsStore& prefs, int key, std::string_view prefix = "_keyTutorial");

// True once per local calendar day per key: the day is kept under `key` + "_dt" as "yyyyMMdd".
bool DayEventFlg(std::string_view key);
bool DayEventFlg(engine::PrefsStore& prefs, const engine::Device& device, std::string_view key);

// Week of the year (1 to 53) of today's local date by the device culture's calendar rules.
// A version 4 UUID from 16 random bytes, written as 32 lower-case hex digits without separators
// (the form the game server keys its users by). The version and variant bits are set here.
std::string UuidV4Text(unsigned char (&bytes)[16]);

int GetWeekCount();
int GetWeekCount(const engine::Device& device);

} // namespace game::data
