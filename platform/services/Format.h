#pragma once
// Composite formatting and invariant number, date and duration texts, with
// the rules of the .NET family of formatters that the app's texts are
// written for:
//
//   Format("{0} of {1}", 3, 9)               -> "3 of 9"
//   Format("{0:00}:{1:00}", 5, 7)            -> "05:07"
//   Format("{0:X}", 255) / "{0:x4}"          -> "FF" / "00ff"
//   Format("{0:+#;-#;0}", -9)                -> "-9"
//   Format("{0:.0}", 3.14159)                -> "3.1"
//   Format("{0:N0}", 1234567)                -> "1,234,567"
//   Format("{0,5}|{0,-5}|", "ab")            -> "   ab|ab   |"
//   Format("{0:dd/MM/yyyy HH:mm:ss}", date)  -> "05/03/2024 14:07:09"
//   Format("{0:hh\\:mm\\:ss}", span)         -> "02:03:00"
//   Format("{0}", true)                      -> "True"
//   "{{" and "}}" write single braces.
//
// Numbers use the invariant culture ("." decimal point, "," groups). A
// double without a format is written with 15 significant digits and a float
// with 7 (so 0.1f + 0.2f reads "0.3"); "R" gives the shortest text that reads
// back exactly. Custom numeric formats round half away from zero.
//
// Formatting never throws and never logs (the logger formats through it): a
// placeholder with a bad index or a malformed item is written out as it
// stands; TryFormat tells whether that happened.

#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/services/DateTime.h"

namespace Platform::Strings
{

// One argument of a composite format.
class FormatArg
{
  public:
    FormatArg() = default;
    FormatArg(std::nullptr_t) {}
    FormatArg(bool v) : m_Value(v) {}
    FormatArg(char v) : m_Value(std::string(1, v)) {}
    template <typename T,
              std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>,
                               int> = 0>
    FormatArg(T v)
    {
        if constexpr (std::is_signed_v<T>)
            m_Value = static_cast<std::int64_t>(v);
        else
            m_Value = static_cast<std::uint64_t>(v);
        m_Bits = sizeof(T) * 8;
    }
    FormatArg(float v) : m_Value(v) {}
    FormatArg(double v) : m_Value(v) {}
    FormatArg(const char* v) : m_Value(std::string(v ? v : "")) {}
    FormatArg(std::string v) : m_Value(std::move(v)) {}
    FormatArg(std::string_view v) : m_Value(std::string(v)) {}
    FormatArg(const DateTime& v) : m_Value(v) {}
    FormatArg(const TimeSpan& v) : m_Value(v) {}

    // From a boxed value: bool, char, every integer type, float, double,
    // const char*, std::string, std::string_view, DateTime, TimeSpan, and
    // FormatArg itself. An empty std::any is an empty text; any other type
    // writes its type name in brackets.
    static FormatArg FromAny(const std::any& value);

    using Value = std::variant<std::monostate, bool, std::int64_t, std::uint64_t, float, double, std::string,
                               DateTime, TimeSpan>;
    const Value& Get() const { return m_Value; }
    int IntegerBits() const { return m_Bits; } // width of the original integer type

  private:
    Value m_Value;
    int m_Bits = 64;
};

// Composite formatting (see above).
std::string FormatV(std::string_view format, const std::vector<FormatArg>& args);
template <typename... Args> std::string Format(std::string_view format, const Args&... args)
{
    return FormatV(format, std::vector<FormatArg>{FormatArg(args)...});
}
// With boxed arguments (the logger's argument arrays).
std::string FormatAny(std::string_view format, const std::vector<std::any>& args);
// False when some item could not be formatted; `out` holds the best effort.
bool TryFormat(std::string_view format, const std::vector<FormatArg>& args, std::string& out);

// One value with one format string, as inside a "{0:...}" item. An empty
// format is the value's plain text.
std::string ToText(const FormatArg& value, std::string_view format = {});

// Plain texts: "True"/"False", invariant numbers.
inline std::string BoolText(bool value)
{
    return value ? "True" : "False";
}
std::string NumberText(double value);    // 15 significant digits
std::string NumberText(float value);     // 7 significant digits
std::string RoundTripText(double value); // shortest exact text

// Numbers with a standard ("D4", "X", "N0", "F2", "E3", "G", "P1", "R") or
// custom ("00", "#,##0.##", "+#;-#;0", ".0", "0%") format.
// Same as ToText for a number argument (any integer or floating type).
std::string FormatNumber(const FormatArg& value, std::string_view format);

// A date with a standard ("d", "D", "t", "T", "g", "G", "s", "u", "o", "M",
// "Y") or custom pattern ("dd/MM/yyyy HH:mm:ss", "dd MMM yyyy"). Month and
// day names are English unless a locale ("fr", "de-DE") is given.
std::string FormatDate(const DateTime& date, std::string_view pattern = "G", std::string_view locale = {});

// A duration with a standard ("c", "g", "G") or custom pattern
// ("dd\:hh\:mm\:ss", "mm\:ss", "h\h\ m\m"). Custom patterns write the
// components without a sign.
std::string FormatTimeSpan(const TimeSpan& span, std::string_view pattern = "c");

// Invariant parsing as int.Parse / long.Parse / double.Parse do it: blanks
// around, an optional sign, digits (a decimal point and exponent for
// doubles); std::nullopt for anything else or a value out of range.
std::optional<int> ParseInt(std::string_view text);
std::optional<std::int64_t> ParseInt64(std::string_view text);
std::optional<std::uint64_t> ParseUInt64(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);

} // namespace Platform::Strings
