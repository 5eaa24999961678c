#include "diagnostics/DebugFunctions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>

namespace Zel::Debugging
{

namespace
{
struct EnumInfo
{
    std::string fullName;
    std::vector<EnumMember> members;
};

std::mutex s_Mutex;
std::map<std::type_index, EnumInfo>& Enums()
{
    static std::map<std::type_index, EnumInfo> s_Enums;
    return s_Enums;
}
std::vector<DebugFunction>& Registered()
{
    static std::vector<DebugFunction> s_Functions;
    return s_Functions;
}

std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}
} // namespace

std::optional<DebugValue> DebugParameter::Parse(std::string_view text) const
{
    namespace S = Platform::Strings;
    switch (kind)
    {
    case ParameterKind::Bool:
    {
        const std::string lower = Lower(text);
        if (lower == "true")
            return DebugValue(true);
        if (lower == "false")
            return DebugValue(false);
        return std::nullopt;
    }
    case ParameterKind::Char:
        if (text.size() == 1)
            return DebugValue(text[0]);
        return std::nullopt;
    case ParameterKind::Int:
        if (auto v = S::ParseInt(text))
            return DebugValue(static_cast<std::int32_t>(*v));
        return std::nullopt;
    case ParameterKind::Long:
        if (auto v = S::ParseInt64(text))
            return DebugValue(static_cast<std::int64_t>(*v));
        return std::nullopt;
    case ParameterKind::Float:
        if (auto v = S::ParseDouble(text);
            v && std::abs(*v) <= static_cast<double>(std::numeric_limits<float>::max()))
            return DebugValue(static_cast<float>(*v));
        return std::nullopt;
    case ParameterKind::Double:
        if (auto v = S::ParseDouble(text))
            return DebugValue(*v);
        return std::nullopt;
    case ParameterKind::String:
        return DebugValue(std::string(text));
    case ParameterKind::Enum:
        for (const EnumMember& m : members)
            if (m.name == text)
                return DebugValue(m.value);
        return std::nullopt;
    }
    return std::nullopt;
}

std::string DebugParameter::Text(const DebugValue& value) const
{
    if (kind == ParameterKind::Enum)
        if (const auto* n = std::get_if<std::int64_t>(&value))
        {
            for (const EnumMember& m : members)
                if (m.value == *n)
                    return m.name;
            return Platform::Strings::ToText(*n);
        }
    return std::visit(
        [](const auto& v) -> std::string
        {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>)
                return v;
            else if constexpr (std::is_same_v<T, bool>)
                return Platform::Strings::BoolText(v);
            else if constexpr (std::is_same_v<T, char>)
                return std::string(1, v);
            else
                return Platform::Strings::ToText(v);
        },
        value);
}

std::vector<DebugFunction> DebugFunctionRegistry::Functions()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    return Registered();
}

std::vector<DebugFunction> DebugFunctionRegistry::Find(std::string_view module)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    std::vector<DebugFunction> found;
    for (const DebugFunction& f : Registered())
        if (f.module == module && f.marker != DebugMarker::Overlay)
            found.push_back(f);
    return found;
}

void DebugFunctionRegistry::ClearForTests()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    Registered().clear();
}

void DebugFunctionRegistry::AddEnum(std::type_index type, std::string fullName,
                                    std::vector<EnumMember> members)
{
    std::stable_sort(members.begin(), members.end(),
                     [](const EnumMember& a, const EnumMember& b) { return a.value < b.value; });
    std::lock_guard<std::mutex> lock(s_Mutex);
    Enums()[type] = {std::move(fullName), std::move(members)};
}

void DebugFunctionRegistry::DescribeEnum(std::type_index type, DebugParameter& parameter)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    auto it = Enums().find(type);
    if (it == Enums().end())
        throw std::invalid_argument("debug function parameter " + parameter.name +
                                    ": register its enum first (RegisterEnum)");
    parameter.kind = ParameterKind::Enum;
    parameter.typeName = it->second.fullName;
    parameter.members = it->second.members;
}

void DebugFunctionRegistry::Add(DebugFunction function)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    Registered().push_back(std::move(function));
}

} // namespace Zel::Debugging
