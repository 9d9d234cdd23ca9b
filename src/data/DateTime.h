#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
struct LocalDateTime;
}

namespace game {

// A calendar date and time as the stored documents keep it: the clock fields as they were read, plus
// whether they came from the local clock (and then with which offset from UTC), were UTC, or carry no
// zone at all. The zero date is the value of a record never earned.
struct DateTime {
    enum class Kind { Unspecified, Local, Utc };

    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    // Fraction of the second in 100 ns units (0..9'999'999): the stored form keeps up to seven digits.
    int fraction = 0;
    Kind kind = Kind::Unspecified;
    // Offset from UTC in minutes, only meaningful for Kind::Local.
    int utcOffsetMinutes = 0;

    bool operator==(const DateTime&) const = default;

    bool IsZero() const { return *this == DateTime{}; }

    // A time taken from the device's local clock.
    static DateTime FromLocal(const engine::LocalDateTime& time);

    // The stored form: "2027-01-01T09:30:15.25+09:00"; the zero date is "0001-01-01T00:00:00".
    std::string ToXmlText() const;
    // Reads the stored form back (also "Z" for UTC and a missing zone); nullopt for anything else,
    // including impossible dates.
    static std::optional<DateTime> FromXmlText(std::string_view text);
};

} // namespace game
