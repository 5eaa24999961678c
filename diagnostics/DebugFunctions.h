#pragma once
// Debug functions: free functions that the debug menu lists and calls with
// typed parameters entered by hand. A function is registered once, with its
// module, name, description, parameter names and optional defaults; the
// parameter types come from the function pointer.
//
//   enum class Colour { Red = 1, Blue = 2 };
//   DebugFunctionRegistry::RegisterEnum<Colour>("Sudoku.Colour", {{"Red", 1}, {"Blue", 2}});
//   DebugFunctionRegistry::Register("Sudoku", "Paint", "Paints the board",
//                                   {{"times", "3"}, {"colour"}}, &Paint);   // void Paint(int, Colour)
//
// Parameter types: bool, char, int, long (64 bits), float, double,
// std::string and registered enums (register the enum first). Defaults are
// written as the player would type them ("3", "true", "Blue").

#include "platform/services/Format.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

namespace Zel::Debugging
{

// Which marker a function carries. A remote command is also a debug
// function; overlay functions belong to the debug overlay.
enum class DebugMarker
{
    DebugFunction,
    RemoteCommand,
    Overlay
};

enum class ParameterKind
{
    Bool,
    Char,
    Int,
    Long,
    Float,
    Double,
    String,
    Enum
};

// A parameter's value; an enum's is its member's integer value.
using DebugValue = std::variant<bool, char, std::int32_t, std::int64_t, float, double, std::string>;

struct EnumMember
{
    std::string name;
    std::int64_t value = 0;
};

struct DebugParameter
{
    std::string name;
    ParameterKind kind = ParameterKind::String;
    // "bool", "char", "int", "long", "float", "double", "string", or the
    // enum's dotted name.
    std::string typeName;
    // An enum's members, ordered by value.
    std::vector<EnumMember> members;
    std::optional<std::string> defaultText;

    // The value a typed text stands for (invariant numbers, "true" /
    // "false", an enum member's name), or none.
    std::optional<DebugValue> Parse(std::string_view text) const;
    // The value as text (an enum value as its member's name).
    std::string Text(const DebugValue& value) const;
};

struct DebugFunction
{
    std::string module;
    std::string name;
    std::string description;
    std::vector<DebugParameter> parameters;
    DebugMarker marker = DebugMarker::DebugFunction;
    // Calls the function with one value per parameter, in order (throws
    // std::invalid_argument for values of the wrong kind).
    std::function<void(const std::vector<DebugValue>&)> invoke;
};

class DebugFunctionRegistry
{
  public:
    struct ParameterInfo
    {
        ParameterInfo(const char* name_) : name(name_) {}
        ParameterInfo(std::string name_, std::optional<std::string> defaultText_ = std::nullopt)
            : name(std::move(name_)), defaultText(std::move(defaultText_))
        {
        }
        std::string name;
        std::optional<std::string> defaultText;
    };

    template <class E> static void RegisterEnum(std::string fullName, std::vector<EnumMember> members)
    {
        static_assert(std::is_enum_v<E>, "RegisterEnum takes an enum type");
        AddEnum(typeid(E), std::move(fullName), std::move(members));
    }

    template <class... Args>
    static void Register(std::string module, std::string name, std::string description,
                         std::vector<ParameterInfo> parameters, void (*function)(Args...),
                         DebugMarker marker = DebugMarker::DebugFunction)
    {
        static_assert((IsAllowed<std::decay_t<Args>>() && ...),
                      "debug function parameters are bool, char, integers, float, double, std::string or "
                      "registered enums");
        if (parameters.size() != sizeof...(Args))
            throw std::invalid_argument("debug function " + name + ": one name per parameter");
        DebugFunction f;
        f.module = std::move(module);
        f.name = std::move(name);
        f.description = std::move(description);
        f.marker = marker;
        [[maybe_unused]] size_t i = 0;
        (f.parameters.push_back(Describe<std::decay_t<Args>>(std::move(parameters[i++]))), ...);
        f.invoke = [function](const std::vector<DebugValue>& values)
        { Call(function, values, std::index_sequence_for<Args...>{}); };
        Add(std::move(f));
    }

    // Every registered function, in registration order.
    static std::vector<DebugFunction> Functions();
    // The functions of one module carrying the debug-function or the
    // remote-command marker.
    static std::vector<DebugFunction> Find(std::string_view module);
    static void ClearForTests();

  private:
    template <class T> static constexpr bool IsAllowed()
    {
        return std::is_same_v<T, bool> || std::is_same_v<T, char> || std::is_same_v<T, std::int32_t> ||
               std::is_same_v<T, std::int64_t> || std::is_same_v<T, float> || std::is_same_v<T, double> ||
               std::is_same_v<T, std::string> || std::is_enum_v<T>;
    }

    template <class T> static DebugParameter Describe(ParameterInfo info)
    {
        DebugParameter p;
        p.name = std::move(info.name);
        p.defaultText = std::move(info.defaultText);
        if constexpr (std::is_same_v<T, bool>)
            p.kind = ParameterKind::Bool, p.typeName = "bool";
        else if constexpr (std::is_same_v<T, char>)
            p.kind = ParameterKind::Char, p.typeName = "char";
        else if constexpr (std::is_same_v<T, std::int32_t>)
            p.kind = ParameterKind::Int, p.typeName = "int";
        else if constexpr (std::is_same_v<T, std::int64_t>)
            p.kind = ParameterKind::Long, p.typeName = "long";
        else if constexpr (std::is_same_v<T, float>)
            p.kind = ParameterKind::Float, p.typeName = "float";
        else if constexpr (std::is_same_v<T, double>)
            p.kind = ParameterKind::Double, p.typeName = "double";
        else if constexpr (std::is_same_v<T, std::string>)
            p.kind = ParameterKind::String, p.typeName = "string";
        else
            DescribeEnum(typeid(T), p);
        return p;
    }

    template <class T> static T Value(const DebugValue& v)
    {
        if constexpr (std::is_enum_v<T>)
        {
            if (const auto* n = std::get_if<std::int64_t>(&v))
                return static_cast<T>(*n);
            throw std::invalid_argument("an enum parameter needs an enum value");
        }
        else
        {
            if (const auto* x = std::get_if<T>(&v))
                return *x;
            throw std::invalid_argument("a debug function parameter of the wrong kind");
        }
    }

    template <class... Args, size_t... I>
    static void Call(void (*function)(Args...), const std::vector<DebugValue>& values,
                     std::index_sequence<I...>)
    {
        if (values.size() != sizeof...(Args))
            throw std::invalid_argument("a debug function called with the wrong number of values");
        function(Value<std::decay_t<Args>>(values[I])...);
    }

    static void AddEnum(std::type_index type, std::string fullName, std::vector<EnumMember> members);
    static void DescribeEnum(std::type_index type, DebugParameter& parameter);
    static void Add(DebugFunction function);
};

} // namespace Zel::Debugging
