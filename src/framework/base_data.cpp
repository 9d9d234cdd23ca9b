// Stored values and text-to-number conversions: the save-data code owns the rules, Base only forwards.
#include "framework/Base.h"

#include "data/data_helpers.h"

namespace game {

// Returned by value, so a caller that keeps the pointer shares ownership of the object.
std::shared_ptr<dData> Base::db() const {
    return data::db();
}
// The result has 64 bits; storing it in an int can lose the high part.
std::int64_t Base::lc(const data::AnyText& o) {
    return data::lc(o);
}
// A float cannot hold every whole number above 16,777,216: 16,777,217 rounds to 16,777,216.
float Base::ic(const data::AnyText& o) {
    return data::ic(o);
}
int Base::i(const data::AnyText& o) {
    return data::i(o);
}
int Base::ii(const data::AnyText& o) {
    return data::ii(o);
}
std::string Base::nc(const data::AnyText& o) const {
    return data::nc(o);
}
std::string Base::GetVal(const std::string& key) const {
    return data::GetVal(key);
}
void Base::SetVal(const std::string& key, const std::string& value) {
    data::SetVal(key, value);
}
// Both overloads pass the same _keyTutorial; changing it in one alone would split writes from
// reads.
void Base::_Tutorial(int key, int v) {
    data::_Tutorial(key, v, _keyTutorial);
}
int Base::_Tutorial(int key) const {
    return data::_Tutorial(key, _keyTutorial);
}
bool Base::DayEventFlg(const std::string& key) {
    return data::DayEventFlg(key);
}
int Base::GetWeekCount() {
    return data::GetWeekCount();
}

} // namespace game
