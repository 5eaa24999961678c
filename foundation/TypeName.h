#pragma once
// The full name of a type as the logs and object names write it, with "."
// between namespaces: Zel::Utils::CoroutineExecutor is
// "Zel.Utils.CoroutineExecutor".

#include <string>
#include <string_view>
#include <typeinfo>

namespace Zel::Utils
{

// The demangled name of a type_info, "::" written as ".".
std::string TypeFullName(const std::type_info& type);

// The name without its namespaces ("CoroutineExecutor").
std::string TypeShortName(const std::type_info& type);

template <class T> std::string TypeFullName()
{
    return TypeFullName(typeid(T));
}
template <class T> std::string TypeShortName()
{
    return TypeShortName(typeid(T));
}

} // namespace Zel::Utils
