#include "platform/core/StackText.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>

namespace Platform
{

namespace
{
constexpr int kMaxFrames = 64;

// "binary(mangled+0x12) [0x...]" -> the demangled function, else the line.
std::string FrameText(const char* symbol)
{
    std::string line(symbol);
    const size_t open = line.find('(');
    const size_t plus = line.find('+', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || plus == std::string::npos || plus <= open + 1)
        return line;
    const std::string mangled = line.substr(open + 1, plus - open - 1);
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), std::free);
    if (status != 0 || !name)
        return line;
    return std::string(name.get());
}
} // namespace

std::string StackText(int skip)
{
    void* frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    if (count <= 0)
        return {};
    std::unique_ptr<char*, void (*)(void*)> symbols(::backtrace_symbols(frames, count), std::free);
    if (!symbols)
        return {};
    std::string text;
    for (int i = 1 + (skip < 0 ? 0 : skip); i < count; ++i)
    {
        if (!text.empty())
            text += '\n';
        text += FrameText(symbols.get()[i]);
    }
    return text;
}

} // namespace Platform
