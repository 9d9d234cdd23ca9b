/*
 * Converts a date between its clock fields, the device's local time and the stored XML text.
 * FromXmlText walks the text with one position that digits and expect move forward, and gives up
 * at the first mismatch. ToXmlText writes a form that FromXmlText reads back to equal fields, zone
 * kind included.
 */
#include "data/DateTime.h"

#include "platform/core/device.h"

#include <cstdio>

namespace game {

namespace {

bool isLeap(int y) {
    // 2024 and 2000 are leap years, 1900 is not.
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysIn(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must already be 1 to 12, as it indexes the table.
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// Reads exactly `count` digits at `pos`.
bool digits(std::string_view s, std::size_t& pos, int count, int& out) {
    if (pos + count > s.size())
        return false;
    int v = 0;
    for (int k = 0; k < count; ++k) {
        char c = s[pos + k];
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    // Position and result change only once all the digits have been read.
    pos += count;
    out = v;
    return true;
}

bool expect(std::string_view s, std::size_t& pos, char c) {
    if (pos >= s.size() || s[pos] != c)
        return false;
    ++pos;
    return true;
}

} // namespace

DateTime DateTime::FromLocal(const engine::LocalDateTime& t) {
    DateTime d;
    d.year = t.year;
    d.month = t.month;
    d.day = t.day;
    d.hour = t.hour;
    d.minute = t.minute;
    d.second = t.second;
    // One millisecond is 10,000 units of 100 ns, so 250 ms becomes 2'500'000.
    d.fraction = t.millisecond * 10'000;
    // The Local kind also keeps IsZero false for any time taken from the clock.
    d.kind = Kind::Local;
    d.utcOffsetMinutes = t.utcOffsetMinutes;
    return d;
}

std::string DateTime::ToXmlText() const {
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute,
                          second);
    std::string out(buf, static_cast<std::size_t>(n));
    if (fraction != 0) {
        char frac[16];
        // Padding to seven digits keeps the leading zeros: 2'500'000 ends as ".25", 500'000 as
        // ".05".
        std::snprintf(frac, sizeof frac, "%07d", fraction);
        std::string f(frac);
        while (!f.empty() && f.back() == '0')
            f.pop_back();
        out += '.';
        out += f;
    }
    if (kind == Kind::Utc) {
        out += 'Z';
    } else if (kind == Kind::Local) {
        // The sign is split off first so that hours and minutes both print positive: -210 gives
        // "-03:30".
        int off = utcOffsetMinutes;
        char sign = off < 0 ? '-' : '+';
        if (off < 0)
            off = -off;
        std::snprintf(buf, sizeof buf, "%c%02d:%02d", sign, off / 60, off % 60);
        out += buf;
    }
    return out;
}

std::optional<DateTime> DateTime::FromXmlText(std::string_view s) {
    // Surrounding white space is not part of the value.
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);

    DateTime d;
    std::size_t p = 0;
    if (!digits(s, p, 4, d.year) || !expect(s, p, '-') || !digits(s, p, 2, d.month) || !expect(s, p, '-') ||
        !digits(s, p, 2, d.day) || !expect(s, p, 'T') || !digits(s, p, 2, d.hour) || !expect(s, p, ':') ||
        !digits(s, p, 2, d.minute) || !expect(s, p, ':') || !digits(s, p, 2, d.second))
        return std::nullopt;
    // The month range is tested before daysIn is called, which relies on it.
    if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > daysIn(d.year, d.month) ||
        d.hour > 23 || d.minute > 59 || d.second > 59)
        return std::nullopt;
    if (p < s.size() && s[p] == '.') {
        ++p;
        int count = 0;
        int frac = 0;
        while (p < s.size() && s[p] >= '0' && s[p] <= '9') {
            // Digits past the seventh are counted but not added, so a long run cannot overflow
            // before it is refused.
            if (count < 7)
                frac = frac * 10 + (s[p] - '0');
            ++count;
            ++p;
        }
        if (count == 0 || count > 7)
            return std::nullopt;
        // Scales a short fraction up to 100 ns units: ".25" is 25 after two digits and 2'500'000
        // after five more steps.
        for (int k = count; k < 7; ++k)
            frac *= 10;
        d.fraction = frac;
    }
    // Without a zone the kind stays Unspecified.
    if (p == s.size())
        return d;
    if (s[p] == 'Z' && p + 1 == s.size()) {
        d.kind = Kind::Utc;
        return d;
    }
    if (s[p] != '+' && s[p] != '-')
        return std::nullopt;
    int sign = s[p] == '-' ? -1 : 1;
    ++p;
    int hh = 0, mm = 0;
    if (!digits(s, p, 2, hh) || !expect(s, p, ':') || !digits(s, p, 2, mm) || p != s.size() || hh > 14 ||
        mm > 59)
        return std::nullopt;
    d.kind = Kind::Local;
    // The sign applies to hours and minutes together, so "-03:30" is -210.
    d.utcOffsetMinutes = sign * (hh * 60 + mm);
    return d;
}

} // namespace game
