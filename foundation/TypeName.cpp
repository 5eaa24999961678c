#include "foundation/TypeName.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace Zel::Utils
{

std::string TypeFullName(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i)
    {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':')
        {
            out += '.';
            ++i;
        }
        else
            out += name[i];
    }
    return out;
}

std::string TypeShortName(const std::type_info& type)
{
    const std::string full = TypeFullName(type);
    // The last component outside any template argument list.
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < full.size(); ++i)
    {
        if (full[i] == '<')
            ++depth;
        else if (full[i] == '>')
            --depth;
        else if (full[i] == '.' && depth == 0)
            start = i + 1;
    }
    return full.substr(start);
}

} // namespace Zel::Utils
