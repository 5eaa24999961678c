#include "platform/services/Json.h"

#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

namespace Platform
{

namespace
{

// Builds the value from the parser's events. nlohmann's own builder inserts
// each member through the ordered map's linear search (time growing with the
// square of the members) and copies whole subtrees while the map grows; here
// the members of an open object gather in a plain vector (a hash index finds
// a repeated key once the object is large) and move into the map, reserved
// to size, when it closes. The depth and value bounds stop the parse at the
// event that passes them.
class Builder
{
  public:
    explicit Builder(const JsonLimits& limits) : m_Limits(limits) {}

    bool null() { return Put(Json(nullptr)); }
    bool boolean(bool v) { return Put(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return Put(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return Put(Json(v)); }
    bool number_float(Json::number_float_t v, const std::string&) { return Put(Json(v)); }
    bool string(std::string& v) { return Put(Json(std::move(v))); }
    bool binary(Json::binary_t& v) { return Put(Json::binary(std::move(v))); }

    bool start_object(std::size_t) { return Open(true); }
    bool key(std::string& k)
    {
        m_Open.back().key = std::move(k);
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(false); }
    bool end_array() { return Close(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e)
    {
        // The reason without the bytes the parser quotes from the text: a
        // reason may be logged or sent back, the text may hold secrets.
        m_Reason = e.what();
        if (std::size_t at = m_Reason.find("; last read:"); at != std::string::npos)
            m_Reason.erase(at);
        return false;
    }

    Json& result() { return m_Root; }
    const std::string& reason() const { return m_Reason; }

  private:
    struct Frame
    {
        bool object = false;
        Json array;
        std::vector<std::pair<std::string, Json>> members;
        std::unordered_map<std::string_view, std::size_t> index;
        std::string key;
    };
    static constexpr std::size_t kIndexFrom = 16;

    bool Count()
    {
        if (m_Limits.maxValues != 0 && ++m_Values > m_Limits.maxValues)
        {
            m_Reason = "too many values (more than " + std::to_string(m_Limits.maxValues) + ")";
            return false;
        }
        return true;
    }

    bool Open(bool object)
    {
        if (!Count())
            return false;
        if (m_Open.size() >= m_Limits.maxDepth)
        {
            m_Reason = "too deep (nested deeper than " + std::to_string(m_Limits.maxDepth) + " levels)";
            return false;
        }
        Frame& f = m_Open.emplace_back();
        f.object = object;
        if (!object)
            f.array = Json::array();
        return true;
    }

    bool Close()
    {
        Frame f = std::move(m_Open.back());
        m_Open.pop_back();
        Json value;
        if (f.object)
        {
            value = Json::object();
            auto& map = *value.get_ptr<Json::object_t*>();
            map.reserve(f.members.size());
            for (auto& [k, v] : f.members)
                map.emplace_back(std::move(k), std::move(v));
        }
        else
        {
            value = std::move(f.array);
        }
        return Place(std::move(value));
    }

    bool Put(Json&& value) { return Count() && Place(std::move(value)); }

    bool Place(Json&& value)
    {
        if (m_Open.empty())
        {
            m_Root = std::move(value);
            return true;
        }
        Frame& f = m_Open.back();
        if (!f.object)
        {
            f.array.get_ptr<Json::array_t*>()->push_back(std::move(value));
            return true;
        }
        // A repeated key keeps its first place and takes the last value, as
        // the ordered map's own insertion does.
        std::size_t found = f.members.size();
        if (!f.index.empty())
        {
            if (auto it = f.index.find(f.key); it != f.index.end())
                found = it->second;
        }
        else
        {
            for (std::size_t i = 0; i < f.members.size(); ++i)
                if (f.members[i].first == f.key)
                {
                    found = i;
                    break;
                }
        }
        if (found < f.members.size())
        {
            f.members[found].second = std::move(value);
            return true;
        }
        // The index points into the members' keys: a vector that grows moves
        // its strings (and short ones live inside them), so the index is
        // rebuilt whenever the vector reallocates.
        const bool grows = f.members.size() == f.members.capacity();
        f.members.emplace_back(std::move(f.key), std::move(value));
        if (f.members.size() >= kIndexFrom && (grows || f.index.empty()))
        {
            f.index.clear();
            f.index.reserve(f.members.capacity());
            for (std::size_t i = 0; i < f.members.size(); ++i)
                f.index.emplace(f.members[i].first, i);
        }
        else if (!f.index.empty())
        {
            f.index.emplace(f.members.back().first, f.members.size() - 1);
        }
        return true;
    }

    const JsonLimits& m_Limits;
    std::vector<Frame> m_Open;
    Json m_Root;
    std::size_t m_Values = 0;
    std::string m_Reason;
};

} // namespace

std::optional<Json> TryParseJson(std::string_view text, std::string* reason, const JsonLimits& limits)
{
    if (limits.maxBytes != 0 && text.size() > limits.maxBytes)
    {
        if (reason)
            *reason = "too large (" + std::to_string(text.size()) + " bytes, at most " +
                      std::to_string(limits.maxBytes) + ")";
        return std::nullopt;
    }
    Builder builder(limits);
    bool ok = false;
    try
    {
        ok = Json::sax_parse(text.begin(), text.end(), &builder);
    }
    catch (const std::exception& e)
    {
        // Only an allocation can fail here; the parser reports its own
        // errors through the builder.
        if (reason)
            *reason = std::string("cannot parse: ") + e.what();
        return std::nullopt;
    }
    if (!ok)
    {
        if (reason)
            *reason = builder.reason().empty() ? "invalid JSON" : builder.reason();
        return std::nullopt;
    }
    return std::move(builder.result());
}

std::optional<Json> ParseJson(std::string_view text, std::string_view context, const JsonLimits& limits)
{
    std::string reason;
    std::optional<Json> value = TryParseJson(text, &reason, limits);
    if (!value)
    {
        std::string line;
        if (!context.empty())
        {
            line.append(context);
            line.append(": ");
        }
        line.append("invalid JSON: ");
        line.append(reason);
        Log::Warning(line);
    }
    return value;
}

std::string ToJsonText(const Json& value, int indent)
{
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

const Json* JsonFind(const Json& object, std::string_view key)
{
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

namespace
{
template <typename T> std::optional<T> IntegerOf(const Json* v)
{
    if (!v)
        return std::nullopt;
    if (v->is_number_unsigned())
    {
        std::uint64_t u = v->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
            return std::nullopt;
        return static_cast<T>(u);
    }
    if (v->is_number_integer())
    {
        std::int64_t s = v->get<std::int64_t>();
        if constexpr (std::is_unsigned_v<T>)
        {
            if (s < 0)
                return std::nullopt;
            return static_cast<T>(s);
        }
        else
        {
            if (s < std::numeric_limits<T>::min() || s > std::numeric_limits<T>::max())
                return std::nullopt;
            return static_cast<T>(s);
        }
    }
    if (v->is_number_float())
    {
        double d = v->get<double>();
        // Both bounds as doubles: max() of a 64-bit type rounds up to 2^63 or
        // 2^64, which is itself out of range, hence the strict upper test.
        const double lo = static_cast<double>(std::numeric_limits<T>::min());
        const double hi = static_cast<double>(std::numeric_limits<T>::max());
        if (!std::isfinite(d) || d != std::trunc(d) || d < lo || d >= hi)
            return std::nullopt;
        return static_cast<T>(d);
    }
    return std::nullopt;
}
} // namespace

std::optional<std::int64_t> JsonFindInt64(const Json& object, std::string_view key)
{
    const Json* v = JsonFind(object, key);
    if (!v || !v->is_number_integer())
        return std::nullopt;
    if (v->is_number_unsigned() &&
        v->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return std::nullopt;
    return v->get<std::int64_t>();
}

std::int64_t JsonGetInt64(const Json& object, std::string_view key, std::int64_t fallback)
{
    return IntegerOf<std::int64_t>(JsonFind(object, key)).value_or(fallback);
}

std::uint64_t JsonGetUInt64(const Json& object, std::string_view key, std::uint64_t fallback)
{
    return IntegerOf<std::uint64_t>(JsonFind(object, key)).value_or(fallback);
}

int JsonGetInt(const Json& object, std::string_view key, int fallback)
{
    return IntegerOf<int>(JsonFind(object, key)).value_or(fallback);
}

double JsonGetNumber(const Json& object, std::string_view key, double fallback)
{
    const Json* v = JsonFind(object, key);
    return v && v->is_number() ? v->get<double>() : fallback;
}

bool JsonGetBool(const Json& object, std::string_view key, bool fallback)
{
    const Json* v = JsonFind(object, key);
    return v && v->is_boolean() ? v->get<bool>() : fallback;
}

std::string JsonGetString(const Json& object, std::string_view key, std::string_view fallback)
{
    const Json* v = JsonFind(object, key);
    return v && v->is_string() ? v->get<std::string>() : std::string(fallback);
}

} // namespace Platform
