#pragma once
// The one rule for identifiers that outside input hands us and that may end
// up naming a file, a picture or a stored key: ASCII letters, digits, '_'
// and '-' only, between minLen and maxLen characters.
//
//   Platform::IsIdText("player_01", 1, 64)  -> true
//   Platform::IsIdText("../x", 1, 64)       -> false

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace Platform
{

inline bool IsIdText(std::string_view s, std::size_t minLen, std::size_t maxLen)
{
    if (s.size() < minLen || s.size() > maxLen)
        return false;
    return std::all_of(s.begin(), s.end(),
                       [](char c)
                       {
                           return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                  (c >= '0' && c <= '9') || c == '_' || c == '-';
                       });
}

} // namespace Platform
