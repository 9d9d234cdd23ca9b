#pragma once

// Text-to-number conversions used all over the game, and the number text of a float. None of them
// fails: a text that is not a number gives 0 (or an empty text).

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Device;
}

namespace game::data {

// The parts of the device culture's number format that reading and printing numbers need.
struct NumberCulture {
    std::string decimal = ".";
    std::string group = ",";

    static NumberCulture Invariant() { return {}; }
    static NumberCulture Of(const engine::Device& device);
    // The running engine's device culture; the invariant one when no engine runs.
    static NumberCulture Current();
};

// "Any object" as the conversions see it: its text, or null. Numbers become the text the game would
// print for them (floats in the culture's format, so they read back as the same number).
class AnyText {
public:
    AnyText(std::nullptr_t) : null_(true) {}
    AnyText(const char* s) : null_(s == nullptr), view_(s ? s : "") {}
    AnyText(std::string_view s) : view_(s) {}
    AnyText(const std::string& s) : view_(s) {}
    AnyText(const std::optional<std::string>& s)
        : null_(!s), view_(s ? std::string_view(*s) : std::string_view()) {}
    AnyText(bool v) : view_(v ? "True" : "False") {}
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) AnyText(T v) {
        setInteger(static_cast<std::int64_t>(v));
    }
    AnyText(float v) : floating_(v), single_(true) {}
    AnyText(double v) : floating_(v), single_(false) {}

    AnyText(const AnyText&) = delete;
    AnyText& operator=(const AnyText&) = delete;

    bool isNull() const { return null_; }
    // The text; a float is printed in `culture`.
    std::string_view text(const NumberCulture& culture, std::string& scratch) const;

private:
    void setInteger(std::int64_t v);

    bool null_ = false;
    std::string_view view_;
    std::optional<double> floating_;
    bool single_ = false;
    char buf_[24] = {};
};

// Optional white space, an optional sign and decimal digits only; nullopt for anything else or an
// overflow of 64 bits.
std::optional<std::int64_t> ParseInteger(std::string_view text);
// Optional white space and sign, digits with the culture's group separators before its decimal
// separator, an optional exponent; nullopt for anything else (also a value beyond the float range).
std::optional<float> ParseFloat(std::string_view text, const NumberCulture& culture);
// The shortest text that reads back as the same float, in the general form: "0.5", "1234567",
// "1E+07", "1E-05"; the decimal separator of `culture`.
std::string FormatFloat(float value, const NumberCulture& culture);
std::string FormatDouble(double value, const NumberCulture& culture);

// The game's conversions (`lc`, `i`/`ii` and `DataMng.ic`, `Base.ic` and `DataMng.fc`, `nc`).
std::int64_t ToInt64(const AnyText& o, const NumberCulture& culture);
int ToInt32(const AnyText& o, const NumberCulture& culture);
float ToFloat(const AnyText& o, const NumberCulture& culture);
std::string ToText(const AnyText& o, const NumberCulture& culture);

} // namespace game::data
