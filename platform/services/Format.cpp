/*
 * Turns numbers, dates, time spans and composite patterns such as "{0,8:N2}" into text, and parses
 * numbers back from text. Compose finds the items of a pattern and hands each argument to
 * PlainText, which picks a formatter by the type the argument holds. Numbers are first turned into
 * a Dec, a string of decimal digits with an exponent, so that rounding, grouping and scaling work
 * on decimal digits and not on binary fractions. FormatDec then chooses between a standard letter
 * format and a custom pattern, and a custom pattern is parsed into a Section before it is applied.
 * Dates and spans are written by walking their pattern one run of equal letters at a time.
 * Malformed input is reported through results, and no state that changes is shared between calls.
 */
#include "platform/services/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <typeinfo>

#include "platform/services/Clock.h"
#include "platform/services/Unicode.h"

namespace Platform::Strings
{
namespace
{
// ---- Decimal digits -----------------------------------------------------------
// value = 0.d1 d2 d3 ... x 10^exp; no trailing zeros in digits; zero is "".
struct Dec
{
    // Without a point or a sign: 123.45 is "12345" with exp 3, and 0.001 is "1" with exp -2. A
    // positive exp is therefore the number of digits before the decimal point.
    std::string digits;
    int exp = 0;
    bool negative = false;
    bool IsZero() const { return digits.empty(); }
};

// Restores the invariant of Dec after digits were set or cut. A trailing zero can go freely
// because digits count from the point rightwards, but each leading zero removed lowers exp by one:
// "00120" with exp 3 becomes "12" with exp 1, still 1.2.
void Strip(Dec& d)
{
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    size_t lead = 0;
    while (lead < d.digits.size() && d.digits[lead] == '0')
        ++lead;
    if (lead)
    {
        d.digits.erase(0, lead);
        d.exp -= static_cast<int>(lead);
    }
    // Zero gets a single form. A leftover exp would make IntegerDigits write a row of zeros for
    // it.
    if (d.digits.empty())
        d.exp = 0;
}

Dec FromUnsigned(std::uint64_t v, bool negative)
{
    Dec d;
    d.digits = std::to_string(v);
    // The exponent is taken before Strip removes trailing zeros, so 1200 ends as "12" with exp 4.
    d.exp = static_cast<int>(d.digits.size());
    d.negative = negative;
    Strip(d);
    return d;
}

Dec FromSigned(std::int64_t v)
{
    const bool neg = v < 0;
    // The magnitude is computed in unsigned arithmetic because negating the smallest int64 as a
    // signed value would overflow.
    const std::uint64_t mag =
        neg ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    return FromUnsigned(mag, neg);
}

// Parses "d.ddde[+-]XX" as printed by printf or to_chars.
Dec FromScientific(const char* text, bool negative)
{
    Dec d;
    d.negative = negative;
    const char* p = text;
    while (*p && *p != 'e' && *p != 'E')
    {
        // Everything but digits is skipped, so the decimal point may be any character that the C
        // locale makes snprintf print.
        if (*p >= '0' && *p <= '9')
            d.digits.push_back(*p);
        ++p;
    }
    int e = 0;
    if (*p)
        e = std::atoi(p + 1);
    // The text has one digit before its point while Dec has none, hence the extra one: "1.5e+02"
    // becomes "15" with exp 3.
    d.exp = e + 1;
    Strip(d);
    return d;
}

// Rounds to the given count of significant digits, of which "%e" prints one before the point. With
// 15 digits the double nearest 1.005 becomes exactly "1005" with exp 1, which hides its binary
// error. The sign travels separately, through signbit.
Dec FromDouble(double v, int significant)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", significant - 1, std::fabs(v));
    return FromScientific(buf, std::signbit(v));
}

// Uses to_chars without a precision, which gives the fewest digits that read back as the same
// double. to_chars writes no terminator, so one byte of the buffer is kept for it.
Dec ShortestFromDouble(double v)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf - 1, std::fabs(v), std::chars_format::scientific);
    *r.ptr = '\0';
    return FromScientific(buf, std::signbit(v));
}

// Must stay a separate float version: widened to double, 0.1f would need many more digits to read
// back exactly, while as a float it needs only "1".
Dec ShortestFromFloat(float v)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf - 1, std::fabs(v), std::chars_format::scientific);
    *r.ptr = '\0';
    return FromScientific(buf, std::signbit(v));
}

// Keeps `keep` leading digits, rounding half away from zero.
void RoundToDigits(Dec& d, int keep)
{
    // With no more digits than asked for there is nothing to drop, and the digit read below would
    // lie outside the string.
    if (d.IsZero() || keep >= static_cast<int>(d.digits.size()))
        return;
    // The rounding place lies beyond the first digit by at least one position, so the value is
    // under a tenth of a unit there and becomes zero: 0.004 to one decimal gives keep -1.
    if (keep < 0)
    {
        d.digits.clear();
        d.exp = 0;
        return;
    }
    // The first dropped digit alone decides. The sign is not part of the digits, so rounding up
    // the magnitude moves away from zero. A keep of 0 is valid here: 0.06 to one decimal reads the
    // '6', keeps nothing and becomes 0.1 through the carry below.
    const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up)
    {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9')
        {
            d.digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i >= 0)
            ++d.digits[static_cast<size_t>(i)];
        else
        {
            // The carry ran past the first digit, so a new one is put in front and the exponent
            // grows: 9.99 kept to two digits goes from "99" to "100" with exp 2, and Strip leaves
            // "1", which is 10.
            d.digits.insert(d.digits.begin(), '1');
            ++d.exp;
        }
    }
    Strip(d);
}

// Converts a count of decimals into a count of leading digits, since exp tells where the point is.
// For 12.345 and two decimals it keeps 2 + 2 digits and gives 12.35.
void RoundFraction(Dec& d, int fractionDigits)
{
    RoundToDigits(d, d.exp + fractionDigits);
}

// The digits before the point, filled with the zeros Strip removed: "12" with exp 4 gives "1200".
// A value below 1 gives an empty string, not "0", so each caller decides whether a zero is shown.
std::string IntegerDigits(const Dec& d)
{
    if (d.exp <= 0)
        return {};
    std::string s = d.digits.substr(0, std::min<size_t>(d.digits.size(), static_cast<size_t>(d.exp)));
    s.append(static_cast<size_t>(d.exp) - s.size(), '0');
    return s;
}

// The digits after the point, without trailing zeros. A negative exp stands for zeros right after
// the point, so "1" with exp -2 gives "001". A whole number gives an empty string.
std::string FractionDigits(const Dec& d)
{
    std::string s;
    if (d.exp < 0)
        s.append(static_cast<size_t>(-d.exp), '0');
    if (static_cast<int>(d.digits.size()) > d.exp)
        s += d.digits.substr(static_cast<size_t>(std::max(d.exp, 0)));
    return s;
}

std::string Group(const std::string& intDigits)
{
    std::string out;
    const size_t n = intDigits.size();
    for (size_t i = 0; i < n; ++i)
    {
        out.push_back(intDigits[i]);
        const size_t left = n - 1 - i;
        // A comma follows a digit when the digits still to come form whole groups of three, so
        // 1234567 becomes 1,234,567 and the last digit gets none.
        if (left > 0 && left % 3 == 0)
            out.push_back(',');
    }
    return out;
}

// Takes its own copy of the value because rounding changes it.
std::string Fixed(Dec d, int decimals, bool grouping)
{
    RoundFraction(d, decimals);
    std::string intPart = IntegerDigits(d);
    if (intPart.empty())
        intPart = "0";
    // The sign is decided after rounding, so -0.001 with two decimals is "0.00" and not "-0.00".
    std::string out = d.negative && !d.IsZero() ? "-" : "";
    out += grouping ? Group(intPart) : intPart;
    if (decimals > 0)
    {
        std::string frac = FractionDigits(d);
        // Rounding left at most this many fraction digits, so the resize only adds zeros.
        frac.resize(static_cast<size_t>(decimals), '0');
        out += "." + frac;
    }
    return out;
}

// Pads the digits of the exponent, not counting its sign, to minDigits: 5 with three digits and a
// plus sign gives "+005". A negative exponent shows its minus whatever plusSign says.
std::string Exponent(int e, int minDigits, bool plusSign)
{
    std::string digits = std::to_string(e < 0 ? -e : e);
    if (static_cast<int>(digits.size()) < minDigits)
        digits.insert(0, static_cast<size_t>(minDigits) - digits.size(), '0');
    return (e < 0 ? "-" : plusSign ? "+" : "") + digits;
}

// One digit stands before the point, so decimals + 1 significant digits are kept: 1234.5 with two
// decimals rounds to "123" and gives "1.23E+003".
std::string Scientific(Dec d, int decimals, char e)
{
    RoundToDigits(d, decimals + 1);
    std::string out = d.negative && !d.IsZero() ? "-" : "";
    std::string digits = d.IsZero() ? "0" : d.digits;
    digits.resize(static_cast<size_t>(decimals) + 1, '0');
    out.push_back(digits[0]);
    if (decimals > 0)
        out += "." + digits.substr(1);
    out.push_back(e);
    // Zero has exp 0 in Dec, which would otherwise print as an exponent of -1.
    out += Exponent(d.IsZero() ? 0 : d.exp - 1, 3, true);
    return out;
}

// "G" with a precision: fixed when -5 < exponent < precision.
std::string General(Dec d, int precision, char e)
{
    // Rounding comes before the choice of notation because a carry can raise the exponent over the
    // limit.
    RoundToDigits(d, precision);
    if (d.IsZero())
        return "0";
    const int sciExp = d.exp - 1;
    std::string out = d.negative ? "-" : "";
    // 0.0001 has exponent -4 and stays fixed, while 0.00001 has -5 and becomes "1E-05". At the
    // upper end, 1e15 with precision 15 becomes "1E+15".
    if (sciExp > -5 && sciExp < precision)
    {
        std::string intPart = IntegerDigits(d);
        out += intPart.empty() ? "0" : intPart;
        std::string frac = FractionDigits(d);
        if (!frac.empty())
            out += "." + frac;
        return out;
    }
    out.push_back(d.digits[0]);
    if (d.digits.size() > 1)
        out += "." + d.digits.substr(1);
    out.push_back(e);
    out += Exponent(sciExp, 2, true);
    return out;
}

// ---- Custom numeric formats --------------------------------------------------------

struct Token
{
    enum Kind
    {
        Literal,
        IntDigit,
        FracDigit,
        Point,
        Exp
    } kind;
    std::string text; // Literal
    char zeroOrHash = 0;
    // Exp
    int expDigits = 0;
    // Set for "E+0": exponents that are not negative then show a plus. For "E-0" and "E0" only a
    // minus is ever shown.
    bool expPlus = false;
    char expChar = 'E';
};

// One parsed section of a custom pattern. The tokens keep the written order; the counts are
// gathered beforehand because ApplySection must round and pad the whole number before it can place
// the first digit.
struct Section
{
    std::vector<Token> tokens;
    int intPlaceholders = 0;
    // Counted from the first '0' to the last integer placeholder, with any '#' between them:
    // "#0##" asks for at least three digits.
    int minIntDigits = 0;
    int fracPlaceholders = 0;
    // The position of the last '0' after the point, so "0.0#0" asks for three fraction digits.
    int minFracDigits = 0;
    bool grouping = false;
    int scale = 0; // powers of ten applied (percent +2, per mille +3, scaling comma -3)
    bool scientific = false;
    bool hasPoint = false;
};

// Splits at semicolons outside quotes and escapes. Quotes and backslashes are kept in the pieces
// because ParseSection has to interpret them again. The result has one to three sections; a
// further semicolon stays in the third as plain text.
std::vector<std::string> SplitSections(std::string_view format)
{
    std::vector<std::string> sections(1);
    for (size_t i = 0; i < format.size(); ++i)
    {
        const char c = format[i];
        if (c == '\\' && i + 1 < format.size())
        {
            sections.back() += format.substr(i, 2);
            ++i;
        }
        else if (c == '\'' || c == '"')
        {
            size_t end = format.find(c, i + 1);
            // A quote that is never closed covers the rest of the format, so semicolons after it
            // do not split.
            if (end == std::string_view::npos)
                end = format.size() - 1;
            sections.back() += format.substr(i, end - i + 1);
            i = end;
        }
        else if (c == ';' && sections.size() < 3)
            sections.emplace_back();
        else
            sections.back().push_back(c);
    }
    return sections;
}

// Reads a section once from left to right, recording tokens and counts. Characters with no meaning
// of their own become literals, so no pattern is refused.
Section ParseSection(std::string_view f)
{
    Section s;
    bool afterPoint = false;
    // Commas seen since the last integer placeholder, whose meaning depends on what follows.
    // Another digit makes them grouping, as in "#,##0"; the point, an exponent or the end makes
    // each one divide by a thousand, so "0,," shows 1234567 as "1".
    int pendingCommas = 0;
    int firstZeroInt = -1;
    auto literal = [&](std::string text)
    {
        // Neighbouring literal characters are joined into one token.
        if (!s.tokens.empty() && s.tokens.back().kind == Token::Literal)
            s.tokens.back().text += text;
        else
            s.tokens.push_back(Token{Token::Literal, std::move(text)});
    };
    for (size_t i = 0; i < f.size(); ++i)
    {
        const char c = f[i];
        if (c == '0' || c == '#')
        {
            if (!afterPoint)
            {
                if (pendingCommas > 0 && s.intPlaceholders > 0)
                    s.grouping = true;
                pendingCommas = 0;
                if (c == '0' && firstZeroInt < 0)
                    firstZeroInt = s.intPlaceholders;
                ++s.intPlaceholders;
                s.tokens.push_back(Token{Token::IntDigit, {}, c});
            }
            else
            {
                ++s.fracPlaceholders;
                if (c == '0')
                    s.minFracDigits = s.fracPlaceholders;
                s.tokens.push_back(Token{Token::FracDigit, {}, c});
            }
        }
        else if (c == '.' && !afterPoint && !s.scientific)
        {
            // Only the first point is the decimal point. A later one, or one after the exponent,
            // ends up as a literal.
            afterPoint = true;
            s.hasPoint = true;
            s.scale -= 3 * pendingCommas;
            pendingCommas = 0;
            s.tokens.push_back(Token{Token::Point, {}});
        }
        else if (c == ',' && !afterPoint)
        {
            // Commas before the first integer placeholder have no effect.
            if (s.intPlaceholders > 0)
                ++pendingCommas;
        }
        else if (c == ',')
        {
            // A comma after the decimal point is neither grouping nor scaling.
        }
        else if (c == '%')
        {
            // The sign both scales and prints: 0.125 with "0.0%" becomes "12.5%".
            s.scale += 2;
            literal("%");
        }
        else if (f.substr(i).rfind("\xE2\x80\xB0", 0) == 0) // per mille sign
        {
            s.scale += 3;
            literal("\xE2\x80\xB0");
            // The sign takes three bytes in UTF-8 and the loop itself steps over one of them.
            i += 2;
        }
        else if ((c == 'E' || c == 'e') && !s.scientific)
        {
            // An E starts an exponent only when zeros follow, after an optional sign. Otherwise
            // just the letter becomes literal text and i stays on it, so a sign after it is read
            // in the next round.
            size_t j = i + 1;
            bool plus = false;
            if (j < f.size() && (f[j] == '+' || f[j] == '-'))
            {
                plus = f[j] == '+';
                ++j;
            }
            size_t zeros = 0;
            while (j + zeros < f.size() && f[j + zeros] == '0')
                ++zeros;
            if (zeros == 0)
            {
                literal(std::string(1, c));
                continue;
            }
            if (!afterPoint)
            {
                s.scale -= 3 * pendingCommas;
                // Cleared so that the check after the loop does not apply the same commas again.
                pendingCommas = 0;
            }
            s.scientific = true;
            Token t{Token::Exp, {}};
            t.expDigits = static_cast<int>(zeros);
            t.expPlus = plus;
            t.expChar = c;
            s.tokens.push_back(t);
            i = j + zeros - 1;
        }
        else if (c == '\\')
        {
            // The character after a backslash is taken as it stands. A backslash at the very end
            // is dropped.
            if (i + 1 < f.size())
            {
                literal(std::string(1, f[i + 1]));
                ++i;
            }
        }
        else if (c == '\'' || c == '"')
        {
            size_t end = f.find(c, i + 1);
            if (end == std::string_view::npos)
                end = f.size();
            literal(std::string(f.substr(i + 1, end - i - 1)));
            i = end;
        }
        else
            literal(std::string(1, c));
    }
    // Commas left at the end scale the number. Where there was a point, those before it were
    // already counted there.
    if (!afterPoint)
        s.scale -= 3 * pendingCommas;
    s.minIntDigits = firstZeroInt < 0 ? 0 : s.intPlaceholders - firstZeroInt;
    return s;
}

bool AllDigitsZero(const Dec& d)
{
    return d.IsZero();
}

// Scales and rounds the value, builds its integer and fraction digits, then walks the tokens and
// fills the placeholders. The counts in the section must come from ParseSection, because the
// placement relies on them matching the tokens.
std::string ApplySection(const Section& s, Dec d, bool writeSign)
{
    d.exp += s.scale;
    // Scaling has just moved the exponent, and zero must return to exp 0; otherwise "0%" would
    // show zero as "00%".
    if (d.IsZero())
        d.exp = 0;
    std::string intDigits, fracDigits;
    int exponent = 0;
    if (s.scientific)
    {
        const int intCount = std::max(s.intPlaceholders, 1);
        RoundToDigits(d, intCount + s.fracPlaceholders);
        if (!d.IsZero())
        {
            // Moves the point so that intCount digits stand before it, and records the shift as
            // the exponent. For 12345 and "0.00E+00", rounding leaves "123" with exp 5, so the
            // exponent is 4 and the text "1.23E+04".
            exponent = d.exp - intCount;
            d.exp = intCount;
        }
        intDigits = IntegerDigits(d);
        fracDigits = FractionDigits(d);
        if (intDigits.empty() && s.minIntDigits > 0)
            intDigits = "0";
    }
    else
    {
        RoundFraction(d, s.fracPlaceholders);
        intDigits = IntegerDigits(d);
        fracDigits = FractionDigits(d);
    }
    // Zeros are added only where '0' placeholders ask for them: 0.5 gives "0.5" with "0.0" but
    // ".5" with "#.0".
    if (static_cast<int>(intDigits.size()) < s.minIntDigits)
        intDigits.insert(0, static_cast<size_t>(s.minIntDigits) - intDigits.size(), '0');
    if (static_cast<int>(fracDigits.size()) > s.fracPlaceholders)
        fracDigits.resize(static_cast<size_t>(s.fracPlaceholders));
    while (static_cast<int>(fracDigits.size()) > s.minFracDigits && !fracDigits.empty() &&
           fracDigits.back() == '0')
        fracDigits.pop_back();
    if (static_cast<int>(fracDigits.size()) < s.minFracDigits)
        fracDigits.append(static_cast<size_t>(s.minFracDigits) - fracDigits.size(), '0');

    const int n = s.intPlaceholders;
    const int len = static_cast<int>(intDigits.size());
    std::string out;
    int intIndex = 0, fracIndex = 0;
    // Writes integer digits from one index up to, but not including, another. Commas depend on the
    // digits that remain in the number, not on the placeholder, so grouping holds when one
    // placeholder writes several digits.
    auto emitInt = [&](int from, int to)
    {
        for (int i = from; i < to; ++i)
        {
            out.push_back(intDigits[static_cast<size_t>(i)]);
            const int left = len - 1 - i;
            if (s.grouping && left > 0 && left % 3 == 0)
                out.push_back(',');
        }
    };
    for (const Token& t : s.tokens)
    {
        switch (t.kind)
        {
        case Token::Literal:
            out += t.text;
            break;
        case Token::IntDigit:
        {
            // Digits are aligned to the right of the placeholders. With fewer digits than
            // placeholders the index is negative for the first ones, and these write nothing.
            const int digit = intIndex - (n - len);
            // With more digits than placeholders, the first placeholder writes the surplus as
            // well: 12345 in "0-00" has three placeholders, so the first writes "123" and the
            // result is "123-45".
            if (intIndex == 0 && len > n)
                emitInt(0, len - n + 1);
            else if (digit >= 0)
                emitInt(digit, digit + 1);
            ++intIndex;
            break;
        }
        case Token::Point:
            // Without integer placeholders the whole integer part goes out here, so 12.5 with
            // ".00" gives "12.50".
            if (n == 0)
                emitInt(0, len);
            // The point disappears along with the fraction: "0.##" shows 3 as "3".
            if (!fracDigits.empty())
                out.push_back('.');
            break;
        case Token::FracDigit:
            if (fracIndex < static_cast<int>(fracDigits.size()))
                out.push_back(fracDigits[static_cast<size_t>(fracIndex)]);
            ++fracIndex;
            break;
        case Token::Exp:
            if (n == 0 && !s.hasPoint)
                emitInt(0, len);
            out.push_back(t.expChar);
            out += Exponent(exponent, t.expDigits, t.expPlus);
            break;
        }
    }
    // Tested on the rounded value, so -0.001 with "0.00" gets no minus. The minus goes before all
    // literals too: -5 with "$0" is "-$5".
    const bool nonZero = !AllDigitsZero(d);
    if (writeSign && d.negative && nonZero)
        out.insert(0, "-");
    return out;
}

// Chooses the section by sign: the second for negative values, the third for zero, the first
// otherwise. An empty second or third section falls back to the first.
std::string CustomNumber(const Dec& value, std::string_view format)
{
    std::vector<std::string> parts = SplitSections(format);
    const bool neg = value.negative && !value.IsZero();
    size_t pick = 0;
    bool sign = true;
    if (neg && parts.size() >= 2 && !parts[1].empty())
    {
        pick = 1;
        // A negative section of its own shows the sign through its text, so no minus is added: -5
        // with "0;(0)" is "(5)".
        sign = false;
    }
    else if (value.IsZero() && parts.size() >= 3 && !parts[2].empty())
        pick = 2;
    Section s = ParseSection(parts[pick]);
    // A value that rounds to zero in its section takes the zero section.
    if (!value.IsZero() && parts.size() >= 3 && !parts[2].empty())
    {
        // The test runs on a copy, scaled and rounded as the chosen section would do it. For
        // -0.004 and "0.00;(0.00);zero" the second section is picked first, the copy rounds to
        // zero and the result is "zero".
        Dec probe = value;
        probe.exp += s.scale;
        if (!s.scientific)
            RoundFraction(probe, s.fracPlaceholders);
        if (probe.IsZero())
            return ApplySection(ParseSection(parts[2]), Dec{}, false);
    }
    Dec d = value;
    if (!sign)
        d.negative = false;
    return ApplySection(s, d, sign);
}

// A standard format is one known letter with up to two digits; all else counts as a custom
// pattern. "N2" gives 'N' and 2, and "N" alone gives -1, which stands for no precision. The
// outputs are meaningful only when the result is true.
bool IsStandardFormat(std::string_view f, char& letter, int& precision)
{
    if (f.empty() || f.size() > 3 || !std::isalpha(static_cast<unsigned char>(f[0])))
        return false;
    for (size_t i = 1; i < f.size(); ++i)
    {
        if (f[i] < '0' || f[i] > '9')
            return false;
    }
    letter = f[0];
    precision = f.size() > 1 ? std::atoi(std::string(f.substr(1)).c_str()) : -1;
    return std::strchr("CDEFGNPRXcdefgnprx", letter) != nullptr;
}

std::string Hex(std::uint64_t bits, int width, bool upper, int precision)
{
    // Cuts off the sign extension of narrow negative values, so -1 as an 8-bit number is "FF". A
    // width of 64 must skip this, since a shift by the full width is undefined.
    if (width < 64)
        bits &= (std::uint64_t{1} << width) - 1;
    static const char* lowerDigits = "0123456789abcdef";
    static const char* upperDigits = "0123456789ABCDEF";
    const char* digits = upper ? upperDigits : lowerDigits;
    std::string out;
    // The body runs at least once, so zero gives "0".
    do
    {
        out.insert(out.begin(), digits[bits & 15]);
        bits >>= 4;
    } while (bits);
    if (precision > static_cast<int>(out.size()))
        out.insert(0, static_cast<size_t>(precision) - out.size(), '0');
    return out;
}

enum class NumKind
{
    Integer,
    Float,
    Double
};

std::string NonFinite(double v)
{
    if (std::isnan(v))
        return "NaN";
    return v < 0 ? "-Infinity" : "Infinity";
}

// Formats a number given as decimal digits (and, for integers, its bits).
std::string FormatDec(const Dec& d, NumKind kind, std::string_view format, std::uint64_t rawBits,
                      int bitWidth, double original)
{
    const int defaultPrecision = kind == NumKind::Float ? 7 : kind == NumKind::Double ? 15 : 0;
    char letter = 0;
    int precision = -1;
    if (format.empty())
        return kind == NumKind::Integer ? Fixed(d, 0, false) : General(d, defaultPrecision, 'E');
    if (IsStandardFormat(format, letter, precision))
    {
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
        switch (upper)
        {
        case 'D':
            // Leaving the switch leads to the fallback below it, which prints the number as if no
            // format were given.
            if (kind != NumKind::Integer)
                break;
            {
                std::string digits = IntegerDigits(d);
                if (digits.empty())
                    digits = "0";
                if (precision > static_cast<int>(digits.size()))
                    digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
                return (d.negative && !d.IsZero() ? "-" : "") + digits;
            }
        case 'X':
            if (kind != NumKind::Integer)
                break;
            // Works on the raw bits and not on the decimal digits, so negative numbers appear in
            // two's complement.
            return Hex(rawBits, bitWidth, letter == 'X', precision);
        case 'F':
            return Fixed(d, precision < 0 ? 2 : precision, false);
        case 'N':
            return Fixed(d, precision < 0 ? 2 : precision, true);
        case 'P':
        {
            Dec p = d;
            // Multiplying by a hundred is a shift of the exponent, exact in decimal: 0.256 gives
            // "25.60 %". Zero must keep exp 0.
            if (!p.IsZero())
                p.exp += 2;
            return Fixed(p, precision < 0 ? 2 : precision, true) + " %";
        }
        case 'C':
            // The minus goes before the symbol, so Fixed gets a copy without the sign; it would
            // otherwise write a minus between symbol and digits.
            return (d.negative && !d.IsZero() ? "-" : "") + std::string("\xC2\xA4") +
                   Fixed(Dec{d.digits, d.exp, false}, precision < 0 ? 2 : precision, true);
        case 'E':
            return Scientific(d, precision < 0 ? 6 : precision, letter);
        case 'G':
        {
            const char e = letter == 'g' ? 'e' : 'E';
            // "G" and "G0" both mean the default precision.
            if (precision <= 0)
                return kind == NumKind::Integer ? Fixed(d, 0, false) : General(d, defaultPrecision, e);
            return General(d, precision, e);
        }
        case 'R':
            if (kind == NumKind::Integer)
                return Fixed(d, 0, false);
            {
                // Starts again from the original value because d was already cut to 7 or 15
                // digits. The precision is raised to the number of digits found, so General does
                // not round them away: 0.1 + 0.2 keeps its 17 digits.
                Dec shortest = kind == NumKind::Float ? ShortestFromFloat(static_cast<float>(original))
                                                      : ShortestFromDouble(original);
                return General(
                    shortest, std::max<int>(defaultPrecision, static_cast<int>(shortest.digits.size())), 'E');
            }
        }
        // A standard letter that does not apply to this kind of number.
        return kind == NumKind::Integer ? Fixed(d, 0, false) : General(d, defaultPrecision, 'E');
    }
    return CustomNumber(d, format);
}

std::string FormatInteger(std::int64_t v, int bits, std::string_view format)
{
    return FormatDec(FromSigned(v), NumKind::Integer, format, static_cast<std::uint64_t>(v), bits, 0);
}

std::string FormatUnsigned(std::uint64_t v, int bits, std::string_view format)
{
    return FormatDec(FromUnsigned(v, false), NumKind::Integer, format, v, bits, 0);
}

std::string FormatFloating(double v, NumKind kind, std::string_view format)
{
    // Infinity and NaN have no digits, so they must leave before the conversion; the format has no
    // influence on them.
    if (!std::isfinite(v))
        return NonFinite(v);
    // Custom and fixed formats work from 15 (double) or 7 (float) significant
    // digits, so 1.005 shows as "1.01" with two decimals.
    const int significant = kind == NumKind::Float ? 7 : 15;
    // Zero takes the plain Dec, which drops the sign of -0.0.
    Dec d = v == 0 ? Dec{} : FromDouble(v, significant);
    if (v == 0)
        d.negative = false;
    return FormatDec(d, kind, format, 0, 64, v);
}

// ---- Dates -----------------------------------------------------------------

std::string Pad(std::int64_t v, int width)
{
    // The width covers the digits only, not the minus: -5 with width 2 gives "-05".
    std::string s = std::to_string(v < 0 ? -v : v);
    if (static_cast<int>(s.size()) < width)
        s.insert(0, static_cast<size_t>(width) - s.size(), '0');
    return (v < 0 ? "-" : "") + s;
}

// What a custom pattern copies as written, from p[i] on (i moves past it):
// a quoted text without its quotes, the character after a backslash, any
// other character; a '%' ("%d": a single custom specifier) copies nothing.
void CopyLiteral(std::string_view p, size_t& i, std::string& out)
{
    const char ch = p[i];
    switch (ch)
    {
    case '\'':
    case '"':
    {
        size_t end = p.find(ch, i + 1);
        // An unclosed quote copies the rest of the pattern. Here i ends one past the size, as it
        // can after a final backslash, so callers must test i < size and not equality.
        if (end == std::string_view::npos)
            end = p.size();
        out += p.substr(i + 1, end - i - 1);
        i = end + 1;
        return;
    }
    case '%':
        ++i;
        return;
    case '\\':
        if (i + 1 < p.size())
            out.push_back(p[i + 1]);
        i += 2;
        return;
    default:
        out.push_back(ch);
        ++i;
    }
}

// Counts equal characters from i on. The index must lie inside the pattern; the result is then at
// least 1, so the loops that add it to their index always advance.
size_t RunLength(std::string_view p, size_t i)
{
    size_t n = 1;
    while (i + n < p.size() && p[i + n] == p[i])
        ++n;
    return n;
}

// Form 1 gives "+2", form 2 "+02", and any other "+02:00". The first two leave the minutes out.
// Hours and minutes come from the magnitude, so three and a half hours behind gives "-03:30" with
// a single sign.
std::string OffsetText(std::int64_t offsetTicks, int form)
{
    const char sign = offsetTicks < 0 ? '-' : '+';
    const std::int64_t minutes = (offsetTicks < 0 ? -offsetTicks : offsetTicks) / kTicksPerMinute;
    const std::int64_t h = minutes / 60, m = minutes % 60;
    if (form == 1)
        return std::string(1, sign) + std::to_string(h);
    if (form == 2)
        return std::string(1, sign) + Pad(h, 2);
    return std::string(1, sign) + Pad(h, 2) + ":" + Pad(m, 2);
}

// Any kind other than Utc is treated as local time. The ticks go through LocalToUtc first because
// LocalOffsetAt is asked with the UTC moment.
std::int64_t LocalOffsetOf(const DateTime& date)
{
    if (date.kind == DateKind::Utc)
        return 0;
    return Clock::LocalOffsetAt(Clock::LocalToUtc(date.ticks));
}

// An empty result means the letter names no standard pattern; FormatDate then reads it as a custom
// one. The quotes inside some patterns make CustomDate copy the separators as literals.
std::string_view StandardDatePattern(char c)
{
    switch (c)
    {
    case 'd':
        return "MM/dd/yyyy";
    case 'D':
        return "dddd, dd MMMM yyyy";
    case 'f':
        return "dddd, dd MMMM yyyy HH:mm";
    case 'F':
        return "dddd, dd MMMM yyyy HH:mm:ss";
    case 'g':
        return "MM/dd/yyyy HH:mm";
    case 'G':
        return "MM/dd/yyyy HH:mm:ss";
    case 'M':
    case 'm':
        return "MMMM dd";
    case 'O':
    case 'o':
        return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
    case 'R':
    case 'r':
        return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
    case 's':
        return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
    case 't':
        return "HH:mm";
    case 'T':
        return "HH:mm:ss";
    case 'u':
        return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
    case 'U':
        return "dddd, dd MMMM yyyy HH:mm:ss";
    case 'Y':
    case 'y':
        return "yyyy MMMM";
    default:
        return {};
    }
}

// Pads to seven digits before cutting, so leading zeros survive: 500000 is "0500000", and trimmed
// "05". Digits beyond count are cut, not rounded, and a count above 7 gives seven.
std::string FractionText(std::int64_t fraction, size_t count, bool trim)
{
    std::string s = Pad(fraction, 7).substr(0, std::min<size_t>(count, 7));
    if (trim)
    {
        while (!s.empty() && s.back() == '0')
            s.pop_back();
    }
    return s;
}

// Handles one run of equal letters per round; every branch must advance i or the loop would not
// end. The locale reaches only the day and month names.
std::string CustomDate(const DateTime& date, std::string_view p, std::string_view locale)
{
    const CivilTime c = CivilFromTicks(date.ticks);
    std::string out;
    for (size_t i = 0; i < p.size();)
    {
        const char ch = p[i];
        const size_t n = RunLength(p, i);
        switch (ch)
        {
        case 'd':
            if (n <= 2)
                out += Pad(c.day, static_cast<int>(n));
            else
                out += DayName(DayOfWeek(date.ticks), n == 3, locale);
            i += n;
            continue;
        case 'M':
            if (n <= 2)
                out += Pad(c.month, static_cast<int>(n));
            else
                out += MonthName(c.month, n == 3, locale);
            i += n;
            continue;
        case 'y':
            // One or two letters show the year within its century, so 2005 is "5" with "y" and
            // "05" with "yy". Longer runs pad the full year to the run's length.
            if (n <= 2)
                out += Pad(c.year % 100, static_cast<int>(n));
            else
                out += Pad(c.year, static_cast<int>(n));
            i += n;
            continue;
        case 'h':
            // On the 12-hour clock both midnight and noon show as 12, and hour 13 as 1.
            out += Pad(c.hour % 12 == 0 ? 12 : c.hour % 12, n >= 2 ? 2 : 1);
            i += n;
            continue;
        case 'H':
            out += Pad(c.hour, n >= 2 ? 2 : 1);
            i += n;
            continue;
        case 'm':
            out += Pad(c.minute, n >= 2 ? 2 : 1);
            i += n;
            continue;
        case 's':
            out += Pad(c.second, n >= 2 ? 2 : 1);
            i += n;
            continue;
        case 'f':
        case 'F':
        {
            const std::string digits = FractionText(c.fraction, n, ch == 'F');
            if (digits.empty() && !out.empty() && out.back() == '.')
                out.pop_back(); // "ss.FFF" of a whole second drops the point too
            out += digits;
            i += n;
        }
            continue;
        case 't':
            out += n == 1 ? (c.hour < 12 ? "A" : "P") : (c.hour < 12 ? "AM" : "PM");
            i += n;
            continue;
        case 'g':
            out += "A.D.";
            i += n;
            continue;
        case 'K':
            // A date that is neither Utc nor Local writes nothing here.
            if (date.kind == DateKind::Utc)
                out += "Z";
            else if (date.kind == DateKind::Local)
                out += OffsetText(LocalOffsetOf(date), 3);
            i += 1;
            continue;
        case 'z':
            out += OffsetText(LocalOffsetOf(date), n >= 3 ? 3 : static_cast<int>(n));
            i += n;
            continue;
        case ':':
        case '/':
            out.push_back(ch);
            ++i;
            continue;
        default:
            CopyLiteral(p, i, out);
        }
    }
    return out;
}

// ---- Time spans ---------------------------------------------------------------

std::string CustomSpan(const TimeSpan& span, std::string_view p)
{
    // Works on the magnitude and writes no sign, so a pattern that shows hours gives the same text
    // for one hour and minus one hour.
    const std::int64_t t = span.ticks < 0 ? -span.ticks : span.ticks;
    const TimeSpan a{t};
    std::string out;
    for (size_t i = 0; i < p.size();)
    {
        const char ch = p[i];
        const size_t n = RunLength(p, i);
        switch (ch)
        {
        case 'd':
            // Total whole days, not a day of a month; a longer run only pads with zeros, up to
            // eight digits.
            out += Pad(t / kTicksPerDay, static_cast<int>(std::min<size_t>(n, 8)));
            i += n;
            continue;
        case 'h':
            out += Pad(a.Hours(), n >= 2 ? 2 : 1);
            i += n;
            continue;
        case 'm':
            out += Pad(a.Minutes(), n >= 2 ? 2 : 1);
            i += n;
            continue;
        case 's':
            out += Pad(a.Seconds(), n >= 2 ? 2 : 1);
            i += n;
            continue;
        case 'f':
        case 'F':
            out += FractionText(t % kTicksPerSecond, n, ch == 'F');
            i += n;
            continue;
        default:
            CopyLiteral(p, i, out);
        }
    }
    return out;
}

// ---- Composite ----------------------------------------------------------------

std::string PlainText(const FormatArg& arg, std::string_view format)
{
    // Each held type has its own formatter. Booleans and strings ignore the format, and an
    // argument that holds nothing gives an empty text.
    const FormatArg::Value& v = arg.Get();
    if (std::holds_alternative<std::monostate>(v))
        return {};
    if (auto* b = std::get_if<bool>(&v))
        return BoolText(*b);
    if (auto* i = std::get_if<std::int64_t>(&v))
        return FormatInteger(*i, arg.IntegerBits(), format);
    if (auto* u = std::get_if<std::uint64_t>(&v))
        return FormatUnsigned(*u, arg.IntegerBits(), format);
    if (auto* f = std::get_if<float>(&v))
        return FormatFloating(*f, NumKind::Float, format);
    if (auto* d = std::get_if<double>(&v))
        return FormatFloating(*d, NumKind::Double, format);
    if (auto* s = std::get_if<std::string>(&v))
        return *s;
    if (auto* dt = std::get_if<DateTime>(&v))
        return FormatDate(*dt, format.empty() ? "G" : format);
    if (auto* ts = std::get_if<TimeSpan>(&v))
        return FormatTimeSpan(*ts, format.empty() ? "c" : format);
    return {};
}

// Fills out in every case and returns false when part of the pattern was malformed. Such parts are
// copied as written and the work goes on behind them. The output is cleared first, so the format
// must not be a view into it.
bool Compose(std::string_view f, const std::vector<FormatArg>& args, std::string& out)
{
    bool ok = true;
    out.clear();
    out.reserve(f.size() + 16);
    for (size_t i = 0; i < f.size();)
    {
        const char c = f[i];
        if (c == '}')
        {
            if (i + 1 < f.size() && f[i + 1] == '}')
                i += 2;
            else
            {
                // A single closing brace counts as an error but is still written once.
                ok = false;
                ++i;
            }
            out.push_back('}');
            continue;
        }
        if (c != '{')
        {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < f.size() && f[i + 1] == '{')
        {
            out.push_back('{');
            i += 2;
            continue;
        }
        // A format item: {index[,alignment][:format]}
        const size_t close = f.find('}', i + 1);
        // No closing brace follows, so the rest is copied and nothing more can be parsed. The
        // first closing brace always ends an item, which means a format inside it cannot contain
        // one.
        if (close == std::string_view::npos)
        {
            ok = false;
            out += f.substr(i);
            break;
        }
        const std::string_view item = f.substr(i + 1, close - i - 1);
        const size_t colon = item.find(':');
        std::string_view head = item.substr(0, colon);
        const std::string_view fmt =
            colon == std::string_view::npos ? std::string_view() : item.substr(colon + 1);
        int alignment = 0;
        if (size_t comma = head.find(','); comma != std::string_view::npos)
        {
            // ParseInt trims spaces, so "{0, 5}" is accepted.
            std::optional<int> a = ParseInt(head.substr(comma + 1));
            if (!a)
            {
                ok = false;
                out += f.substr(i, close - i + 1);
                i = close + 1;
                continue;
            }
            alignment = *a;
            head = head.substr(0, comma);
        }
        std::optional<int> index = ParseInt(head);
        // The minus is looked for separately because "-0" parses as 0 and would otherwise pass as
        // an index.
        if (!index || *index < 0 || static_cast<size_t>(*index) >= args.size() ||
            head.find('-') != std::string_view::npos)
        {
            ok = false;
            out += f.substr(i, close - i + 1);
            i = close + 1;
            continue;
        }
        std::string text = PlainText(args[static_cast<size_t>(*index)], fmt);
        const size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
        // The width is compared with Utf16Length and not with the byte count, since one character
        // can take several bytes in UTF-8.
        const size_t len = Utf16Length(text);
        if (len < width)
        {
            // Positive alignment pads on the left, negative on the right: "ab" becomes "   ab"
            // with 5 and "ab   " with -5.
            if (alignment > 0)
                text.insert(0, width - len, ' ');
            else
                text.append(width - len, ' ');
        }
        out += text;
        i = close + 1;
    }
    return ok;
}

std::string_view TrimAscii(std::string_view s)
{
    // isspace must not be given a negative value, which a plain char above 127 may be; hence the
    // cast.
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}
} // namespace

// Compares exact types, as any_cast does no conversion, so each supported type needs its own line
// and an enum does not match int. An empty value gives an empty argument, and an unlisted type its
// implementation-defined type name in brackets.
FormatArg FormatArg::FromAny(const std::any& a)
{
    if (!a.has_value())
        return FormatArg();
    const std::type_info& t = a.type();
#define LANDORA_FROM_ANY(T)                                                                                  \
    if (t == typeid(T))                                                                                      \
        return FormatArg(std::any_cast<T>(a));
    LANDORA_FROM_ANY(FormatArg)
    LANDORA_FROM_ANY(bool)
    LANDORA_FROM_ANY(char)
    LANDORA_FROM_ANY(signed char)
    LANDORA_FROM_ANY(unsigned char)
    LANDORA_FROM_ANY(short)
    LANDORA_FROM_ANY(unsigned short)
    LANDORA_FROM_ANY(int)
    LANDORA_FROM_ANY(unsigned int)
    LANDORA_FROM_ANY(long)
    LANDORA_FROM_ANY(unsigned long)
    LANDORA_FROM_ANY(long long)
    LANDORA_FROM_ANY(unsigned long long)
    LANDORA_FROM_ANY(float)
    LANDORA_FROM_ANY(double)
    LANDORA_FROM_ANY(const char*)
    LANDORA_FROM_ANY(char*)
    LANDORA_FROM_ANY(std::string)
    LANDORA_FROM_ANY(std::string_view)
    LANDORA_FROM_ANY(DateTime)
    LANDORA_FROM_ANY(TimeSpan)
#undef LANDORA_FROM_ANY
    return FormatArg(std::string("[") + t.name() + "]");
}

// Ignores the success flag of Compose, so malformed items simply show up as written. TryFormat is
// the variant that reports them.
std::string FormatV(std::string_view format, const std::vector<FormatArg>& args)
{
    std::string out;
    Compose(format, args, out);
    return out;
}

std::string FormatAny(std::string_view format, const std::vector<std::any>& args)
{
    std::vector<FormatArg> converted;
    converted.reserve(args.size());
    for (const std::any& a : args)
        converted.push_back(FormatArg::FromAny(a));
    return FormatV(format, converted);
}

// The output is filled even when the result is false.
bool TryFormat(std::string_view format, const std::vector<FormatArg>& args, std::string& out)
{
    return Compose(format, args, out);
}

std::string ToText(const FormatArg& value, std::string_view format)
{
    return PlainText(value, format);
}

// Shows at most 15 significant digits, so 0.1 + 0.2 appears as "0.3"; RoundTripText gives
// "0.30000000000000004" for the same value.
std::string NumberText(double value)
{
    return FormatFloating(value, NumKind::Double, {});
}
std::string NumberText(float value)
{
    return FormatFloating(value, NumKind::Float, {});
}
std::string RoundTripText(double value)
{
    return FormatFloating(value, NumKind::Double, "R");
}

std::string FormatNumber(const FormatArg& value, std::string_view format)
{
    return PlainText(value, format);
}

std::string FormatDate(const DateTime& date, std::string_view pattern, std::string_view locale)
{
    if (pattern.empty())
        pattern = "G";
    // A single character is tried as a standard pattern first. To use it as a custom specifier it
    // needs a percent sign: "d" gives the whole date, "%d" only the day number.
    if (pattern.size() == 1)
    {
        std::string_view standard = StandardDatePattern(pattern[0]);
        if (!standard.empty())
        {
            if (pattern[0] == 'u' || pattern[0] == 'U' || pattern[0] == 'r' || pattern[0] == 'R')
            {
                // Only 'U' converts to universal time. The other three print the date as given,
                // and their "Z" or "GMT" is fixed text, so the caller must pass a UTC date for it
                // to be true.
                const DateTime utc = pattern[0] == 'u' || pattern[0] == 'r' || pattern[0] == 'R'
                                         ? date
                                         : Clock::ToUniversal(date);
                return CustomDate(utc, standard, {});
            }
            // These patterns do not get the caller's locale, so their text does not vary with it.
            const bool invariant = pattern[0] == 'o' || pattern[0] == 'O' || pattern[0] == 's';
            return CustomDate(date, standard, invariant ? std::string_view() : locale);
        }
    }
    return CustomDate(date, pattern, locale);
}

std::string FormatTimeSpan(const TimeSpan& span, std::string_view pattern)
{
    // The parts are taken from the magnitude and the sign is written once in front.
    const std::int64_t t = span.ticks < 0 ? -span.ticks : span.ticks;
    const TimeSpan a{t};
    const std::string sign = span.ticks < 0 ? "-" : "";
    const std::int64_t days = t / kTicksPerDay;
    const std::int64_t fraction = t % kTicksPerSecond;
    // Days and fraction appear only when they are not zero: one day and two hours is "1.02:00:00".
    if (pattern.empty() || pattern == "c" || pattern == "t" || pattern == "T")
    {
        std::string out = sign;
        if (days)
            out += std::to_string(days) + ".";
        out += Pad(a.Hours(), 2) + ":" + Pad(a.Minutes(), 2) + ":" + Pad(a.Seconds(), 2);
        if (fraction)
            out += "." + Pad(fraction, 7);
        return out;
    }
    // As above, but with a colon after the days, unpadded hours and a trimmed fraction:
    // "1:2:00:00".
    if (pattern == "g")
    {
        std::string out = sign;
        if (days)
            out += std::to_string(days) + ":";
        out += std::to_string(a.Hours()) + ":" + Pad(a.Minutes(), 2) + ":" + Pad(a.Seconds(), 2);
        if (fraction)
            out += "." + FractionText(fraction, 7, true);
        return out;
    }
    // Every part is always written, even when zero: "1:02:00:00.0000000".
    if (pattern == "G")
        return sign + std::to_string(days) + ":" + Pad(a.Hours(), 2) + ":" + Pad(a.Minutes(), 2) + ":" +
               Pad(a.Seconds(), 2) + "." + Pad(fraction, 7);
    return CustomSpan(span, pattern);
}

std::optional<std::int64_t> ParseInt64(std::string_view text)
{
    std::string_view s = TrimAscii(text);
    // from_chars accepts no plus sign, so it is removed here. A minus behind it must be refused at
    // once, or "+-5" would parse as -5.
    if (!s.empty() && s.front() == '+')
    {
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-')
            return std::nullopt;
    }
    std::int64_t v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be used up, so "12x" fails, as do an empty text and a number out of
    // range.
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size())
        return std::nullopt;
    return v;
}

std::optional<int> ParseInt(std::string_view text)
{
    std::optional<std::int64_t> v = ParseInt64(text);
    // Parsed in 64 bits first, so a value too large for int is refused and not cut down.
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*v);
}

std::optional<std::uint64_t> ParseUInt64(std::string_view text)
{
    std::string_view s = TrimAscii(text);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    std::uint64_t v = 0;
    // For an unsigned type from_chars takes no minus sign, so negative text fails below.
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size())
        return std::nullopt;
    return v;
}

std::optional<double> ParseDouble(std::string_view text)
{
    std::string_view s = TrimAscii(text);
    // These names are matched exactly, upper and lower case included, before the check of the
    // first character, which lets no text beginning with a letter through to from_chars.
    if (s == "Infinity" || s == "+Infinity")
        return std::numeric_limits<double>::infinity();
    if (s == "-Infinity")
        return -std::numeric_limits<double>::infinity();
    if (s == "NaN")
        return std::numeric_limits<double>::quiet_NaN();
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty() ||
        !(std::isdigit(static_cast<unsigned char>(s.front())) || s.front() == '.' || s.front() == '-'))
        return std::nullopt;
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // A value outside the range of double, such as 1e400, is refused and not turned into infinity.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size())
        return std::nullopt;
    return v;
}

} // namespace Platform::Strings
