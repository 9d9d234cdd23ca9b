/*
 * Reads numbers from text and prints them again with a culture's separators. AnyText presents its
 * argument as text; ToInt64, ToInt32 and ToFloat pass that text to ParseInteger or ParseFloat and
 * turn a refusal into 0. Floating values are printed in two steps: shortest finds the digits and
 * general lays them out. A float has to be read with the culture it was printed in, or its
 * separators can be misread.
 */
#include "data/conversions.h"

#include "data/data_context.h"
#include "platform/core/device.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace game::data {

namespace {

bool isSpace(char c) {
    // The range from tab to carriage return also takes in line feed, vertical tab and form feed.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

bool startsWith(std::string_view s, std::string_view p) {
    // An empty separator never matches. Otherwise a culture without grouping would make the loop
    // in ParseFloat remove nothing and run forever.
    return !p.empty() && s.substr(0, p.size()) == p;
}

// Cultures that group with a no-break space accept a plain space in its place.
bool groupAt(std::string_view s, const NumberCulture& c, std::size_t& len) {
    if (startsWith(s, c.group)) {
        len = c.group.size();
        return true;
    }
    if ((c.group == "\xC2\xA0" || c.group == "\xE2\x80\xAF") && !s.empty() && s.front() == ' ') {
        len = 1;
        return true;
    }
    return false;
}

// Digits and exponent of the shortest text that reads back as `value`.
struct Shortest {
    std::string digits; // no leading or trailing zeros, at least one digit
    int scale = 0;      // value = 0.digits x 10^scale
    bool negative = false;
};

template <class F> Shortest shortest(F value) {
    Shortest s;
    s.negative = std::signbit(value);
    F mag = std::fabs(value);
    // Zero has no first significant digit, so it gets a fixed form. The sign is already kept, so
    // negative zero prints as "-0".
    if (mag == 0) {
        s.digits = "0";
        s.scale = 1;
        return s;
    }
    char buf[64];
    // Without a precision, to_chars gives the fewest digits that read back exactly. 12.5 comes as
    // "1.25e+01", which becomes digits "125" and scale 2.
    auto res = std::to_chars(buf, buf + sizeof buf, mag, std::chars_format::scientific);
    std::string_view t(buf, static_cast<std::size_t>(res.ptr - buf));
    std::size_t e = t.find('e');
    std::string_view mant = t.substr(0, e);
    int exp = std::atoi(std::string(t.substr(e + 1)).c_str());
    for (char c : mant)
        if (c != '.')
            s.digits += c;
    while (s.digits.size() > 1 && s.digits.back() == '0')
        s.digits.pop_back();
    // The mantissa has one digit before its point while the scale counts from "0.digits", hence
    // one more.
    s.scale = exp + 1;
    return s;
}

// The general form: fixed notation unless the exponent reaches the type's precision (7 for a float,
// 15 for a double; more when the shortest digits are longer) or is -5 or below.
std::string general(const Shortest& s, int precision, const NumberCulture& c) {
    std::string out;
    if (s.negative)
        out += '-';
    int maxDigits = std::max<int>(static_cast<int>(s.digits.size()), precision);
    // For a float, 1234567 has scale 7 and stays fixed, while 10000000 has scale 8 and becomes
    // "1E+07". At the small end, 0.0001 has scale -3 and stays fixed; 0.00001 has -4 and becomes
    // "1E-05".
    if (s.scale > maxDigits || s.scale < -3) {
        out += s.digits[0];
        if (s.digits.size() > 1) {
            out += c.decimal;
            out.append(s.digits, 1);
        }
        int exp = s.scale - 1;
        char buf[16];
        std::snprintf(buf, sizeof buf, "E%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
        out += buf;
        return out;
    }
    if (s.scale <= 0) {
        out += '0';
        out += c.decimal;
        // For 0.0001, scale -3 puts three zeros between the separator and the digit.
        out.append(static_cast<std::size_t>(-s.scale), '0');
        out += s.digits;
        return out;
    }
    const auto scale = static_cast<std::size_t>(s.scale);
    // Digits that end before the decimal point are filled with zeros: "12" with scale 4 gives
    // "1200".
    if (s.digits.size() <= scale) {
        out += s.digits;
        out.append(scale - s.digits.size(), '0');
    } else {
        out.append(s.digits, 0, scale);
        out += c.decimal;
        out.append(s.digits, scale);
    }
    return out;
}

} // namespace

NumberCulture NumberCulture::Of(const engine::Device& device) {
    NumberCulture c;
    // An empty decimal separator would run the whole and fractional digits together when printed.
    // An empty group separator is harmless and just means no grouping.
    c.decimal = device.decimalSeparator().empty() ? "." : device.decimalSeparator();
    c.group = device.groupSeparator();
    return c;
}

NumberCulture NumberCulture::Current() {
    engine::Device* device = DataContext::CurrentDevice();
    return device ? Of(*device) : Invariant();
}

void AnyText::setInteger(std::int64_t v) {
    auto res = std::to_chars(buf_, buf_ + sizeof buf_, v);
    // The view points into this object's own buffer, which is why AnyText must not be copied.
    view_ = std::string_view(buf_, static_cast<std::size_t>(res.ptr - buf_));
}

std::string_view AnyText::text(const NumberCulture& culture, std::string& scratch) const {
    if (!floating_)
        return view_;
    // The result lives in `scratch`, so it is valid only as long as the caller's string is. A
    // float is narrowed back first, or 0.1f would print the extra digits of its double value.
    scratch =
        single_ ? FormatFloat(static_cast<float>(*floating_), culture) : FormatDouble(*floating_, culture);
    return scratch;
}

std::optional<std::int64_t> ParseInteger(std::string_view text) {
    std::string_view s = trim(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty())
        return std::nullopt;
    std::uint64_t mag = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        unsigned d = static_cast<unsigned>(c - '0');
        // Tested before multiplying so that `mag` never passes 2^63, the size of the smallest
        // negative value. After 922337203685477580 a digit 8 still fits and a 9 is refused.
        if (mag > (static_cast<std::uint64_t>(INT64_MAX) + 1 - d) / 10)
            return std::nullopt;
        mag = mag * 10 + d;
    }
    if (!negative && mag > static_cast<std::uint64_t>(INT64_MAX))
        return std::nullopt;
    // Negating as unsigned also works for the smallest value, whose magnitude has no positive
    // int64 counterpart.
    return negative ? static_cast<std::int64_t>(0 - mag) : static_cast<std::int64_t>(mag);
}

std::optional<float> ParseFloat(std::string_view text, const NumberCulture& culture) {
    std::string_view s = trim(text);
    // The number is rewritten with a plain "." and no grouping, the form from_chars reads. With
    // decimal "," and group ".", "1.234,5" becomes "1234.5".
    std::string ascii;
    ascii.reserve(s.size());
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        if (s.front() == '-')
            ascii += '-';
        // A leading plus is dropped because from_chars does not accept one.
        s.remove_prefix(1);
    }
    bool digits = false;
    // Integer part, group separators allowed anywhere in it.
    while (!s.empty()) {
        std::size_t len = 0;
        if (s.front() >= '0' && s.front() <= '9') {
            ascii += s.front();
            digits = true;
            s.remove_prefix(1);
        } else if (!startsWith(s, culture.decimal) && groupAt(s, culture, len)) {
            s.remove_prefix(len);
        } else {
            break;
        }
    }
    if (startsWith(s, culture.decimal)) {
        s.remove_prefix(culture.decimal.size());
        ascii += '.';
        while (!s.empty() && s.front() >= '0' && s.front() <= '9') {
            ascii += s.front();
            digits = true;
            s.remove_prefix(1);
        }
    }
    // One digit on either side of the separator is enough: "5." and ".5" pass, a lone separator
    // does not.
    if (!digits)
        return std::nullopt;
    if (!s.empty() && (s.front() == 'e' || s.front() == 'E')) {
        s.remove_prefix(1);
        ascii += 'e';
        if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
            ascii += s.front();
            s.remove_prefix(1);
        }
        if (s.empty() || s.front() < '0' || s.front() > '9')
            return std::nullopt;
        while (!s.empty() && s.front() >= '0' && s.front() <= '9') {
            ascii += s.front();
            s.remove_prefix(1);
        }
    }
    if (!s.empty())
        return std::nullopt;
    float v = 0;
    auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // A tiny value rounds to zero; a huge one is not a usable number.
        double d = std::strtod(ascii.c_str(), nullptr);
        // So "1e-60" gives 0 with its sign kept, and "1e60" is refused.
        if (std::fabs(d) < 1.0)
            return ascii.front() == '-' ? -0.0f : 0.0f;
        return std::nullopt;
    }
    if (res.ec != std::errc{} || res.ptr != ascii.data() + ascii.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::string FormatFloat(float value, const NumberCulture& culture) {
    // NaN and infinities have no digits or exponent for shortest to take apart.
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    return general(shortest(value), 7, culture);
}

std::string FormatDouble(double value, const NumberCulture& culture) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    return general(shortest(value), 15, culture);
}

std::int64_t ToInt64(const AnyText& o, const NumberCulture& culture) {
    if (o.isNull())
        return 0;
    std::string scratch;
    // Floating values go through their text too: 2.0 prints as "2" and gives 2, but 2.5 gives 0,
    // not 2.
    return ParseInteger(o.text(culture, scratch)).value_or(0);
}

int ToInt32(const AnyText& o, const NumberCulture& culture) {
    std::int64_t v = ToInt64(o, culture);
    // Out of range means 0, not the nearest limit: 3000000000 gives 0.
    return v < INT_MIN || v > INT_MAX ? 0 : static_cast<int>(v);
}

float ToFloat(const AnyText& o, const NumberCulture& culture) {
    if (o.isNull())
        return 0;
    std::string scratch;
    // One culture serves both printing and reading, so a finite float comes back unchanged.
    return ParseFloat(o.text(culture, scratch), culture).value_or(0.0f);
}

std::string ToText(const AnyText& o, const NumberCulture& culture) {
    if (o.isNull())
        return {};
    std::string scratch;
    // A copy is returned because the view may point into `scratch`, which ends with this call.
    return std::string(o.text(culture, scratch));
}

} // namespace game::data
