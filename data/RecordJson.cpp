#include "data/RecordJson.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

namespace Sudoku::RecordJson
{

bool SameNameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::optional<std::int64_t> AsInt64(const Json& value)
{
    if (value.is_number_integer() && !value.is_number_unsigned())
        return value.get<std::int64_t>();
    if (value.is_number_unsigned())
    {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (value.is_number_float())
    {
        const double d = value.get<double>();
        // 2^63 itself does not fit; every double below it that is integral does.
        if (!std::isfinite(d) || d != std::floor(d) || d < -9223372036854775808.0 ||
            d >= 9223372036854775808.0)
            return std::nullopt;
        return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

Json FloatToJson(float value)
{
    if (!std::isfinite(value))
        return Json(0.0);
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer) - 1, value);
    if (ec == std::errc())
    {
        *end = '\0';
        const double shortest = std::strtod(buffer, nullptr);
        if (static_cast<float>(shortest) == value)
            return Json(shortest);
    }
    return Json(static_cast<double>(value));
}

std::string Text(const Json& object, std::string_view key)
{
    return Platform::JsonGetString(object, key);
}

std::int64_t Int64(const Json& object, std::string_view key, std::int64_t fallback)
{
    const Json* v = Platform::JsonFind(object, key);
    if (!v)
        return fallback;
    return AsInt64(*v).value_or(fallback);
}

std::int32_t Int32(const Json& object, std::string_view key, std::int32_t fallback)
{
    const Json* v = Platform::JsonFind(object, key);
    if (!v)
        return fallback;
    const auto i = AsInt64(*v);
    if (!i || *i < std::numeric_limits<std::int32_t>::min() || *i > std::numeric_limits<std::int32_t>::max())
        return fallback;
    return static_cast<std::int32_t>(*i);
}

std::int16_t Int16(const Json& object, std::string_view key, std::int16_t fallback)
{
    const Json* v = Platform::JsonFind(object, key);
    if (!v)
        return fallback;
    const auto i = AsInt64(*v);
    if (!i || *i < std::numeric_limits<std::int16_t>::min() || *i > std::numeric_limits<std::int16_t>::max())
        return fallback;
    return static_cast<std::int16_t>(*i);
}

bool Bool(const Json& object, std::string_view key, bool fallback)
{
    return Platform::JsonGetBool(object, key, fallback);
}

float Float(const Json& object, std::string_view key, float fallback)
{
    const Json* v = Platform::JsonFind(object, key);
    if (!v || !v->is_number())
        return fallback;
    return static_cast<float>(v->get<double>());
}

const Json* Object(const Json& object, std::string_view key)
{
    const Json* v = Platform::JsonFind(object, key);
    return v && v->is_object() ? v : nullptr;
}

const Json* Array(const Json& object, std::string_view key)
{
    const Json* v = Platform::JsonFind(object, key);
    return v && v->is_array() ? v : nullptr;
}

namespace
{
template <class T>
std::vector<T> IntegerList(const Json& object, std::string_view key, std::int64_t lo, std::int64_t hi)
{
    std::vector<T> out;
    if (const Json* list = Array(object, key))
        for (const auto& item : *list)
        {
            const auto i = AsInt64(item);
            out.push_back(i && *i >= lo && *i <= hi ? static_cast<T>(*i) : T{});
        }
    return out;
}
} // namespace

std::vector<std::int64_t> Int64List(const Json& object, std::string_view key)
{
    return IntegerList<std::int64_t>(object, key, std::numeric_limits<std::int64_t>::min(),
                                     std::numeric_limits<std::int64_t>::max());
}

std::vector<std::int32_t> Int32List(const Json& object, std::string_view key)
{
    return IntegerList<std::int32_t>(object, key, std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max());
}

std::vector<std::string> TextList(const Json& object, std::string_view key)
{
    std::vector<std::string> out;
    if (const Json* list = Array(object, key))
        for (const auto& item : *list)
            out.push_back(item.is_string() ? item.get<std::string>() : std::string());
    return out;
}

std::vector<std::uint8_t> ByteList(const Json& object, std::string_view key)
{
    std::vector<std::uint8_t> out;
    if (const Json* list = Array(object, key))
        for (const auto& item : *list)
        {
            const auto i = AsInt64(item);
            if (i && *i >= -128 && *i <= 255)
                out.push_back(static_cast<std::uint8_t>(*i < 0 ? 256 + *i : *i));
            else
                out.push_back(0);
        }
    return out;
}

std::vector<std::uint16_t> UInt16List(const Json& object, std::string_view key)
{
    return IntegerList<std::uint16_t>(object, key, 0, 65535);
}

} // namespace Sudoku::RecordJson
