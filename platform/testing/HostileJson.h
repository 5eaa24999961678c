#pragma once
// JSON texts a hostile peer or a damaged disk may hand any parser: nested far
// deeper than any real document, or wide with far more members than any
// real record holds. Header only; every module's attack tests share them.

#include <cstddef>
#include <string>
#include <string_view>

namespace Platform::Testing
{

// `depth` arrays nested inside each other, e.g. "[[[]]]" for 3.
inline std::string NestedArrays(std::size_t depth)
{
    return std::string(depth, '[') + std::string(depth, ']');
}

// An object whose member `key` holds `depth` nested arrays, followed by
// another member, so that the parser must go on after the deep part:
// {"<key>":[[[…]]],"after":1}.
inline std::string DeepMember(std::string_view key, std::size_t depth)
{
    return "{\"" + std::string(key) + "\":" + NestedArrays(depth) + ",\"after\":1}";
}

// An object with `keys` members "k0".."k<keys-1>", each holding 1, inside
// `before` and `after` (for example R"({"m_Id":5,"extra":)" and "}").
inline std::string WideObject(std::size_t keys, std::string_view before = {}, std::string_view after = {})
{
    std::string text(before);
    text.reserve(text.size() + keys * 12 + after.size() + 2);
    text += '{';
    for (std::size_t i = 0; i < keys; ++i)
    {
        if (i)
            text += ',';
        text += "\"k" + std::to_string(i) + "\":1";
    }
    text += '}';
    text += after;
    return text;
}

} // namespace Platform::Testing
