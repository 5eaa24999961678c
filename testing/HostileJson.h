#pragma once
// JSON texts a hostile peer or a damaged disk may hand any parser: nested far
// deeper than any real document, or wide with far more members than any
// real record holds. Header only; every module's attack tests share them.

#include <cstddef>
#include <random>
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

// A mutated copy of `seed`, for the seeded fuzz entries: a flipped bit, a
// byte put in or taken out, a span cut, repeated or moved, the text cut
// short, or a deep or wide value spliced in. The same `random` state gives
// the same mutation, so a failure names its seed and round.
inline std::string Mutate(std::string text, std::mt19937& random)
{
    auto pick = [&](std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(random() % n); };
    static constexpr std::string_view kBytes = "{}[]\",:0123456789.eE-+tfnul \\\x00\x1f\x7f\xc3\xff";
    const int rounds = 1 + static_cast<int>(pick(4));
    for (int r = 0; r < rounds; ++r)
    {
        const std::size_t at = pick(text.size() + 1);
        switch (pick(9))
        {
        case 0:
            if (!text.empty())
                text[pick(text.size())] ^= static_cast<char>(1u << pick(8));
            break;
        case 1:
            text.insert(at, 1, kBytes[pick(kBytes.size())]);
            break;
        case 2:
            if (at < text.size())
                text.erase(at, 1 + pick(16));
            break;
        case 3:
            if (at < text.size())
            {
                const std::string span = text.substr(at, 1 + pick(64));
                for (std::size_t n = 1 + pick(64); n > 0; --n)
                    text.insert(at, span);
            }
            break;
        case 4:
            text.resize(at);
            break;
        case 5:
            text.insert(at, NestedArrays(1 + pick(2000)));
            break;
        case 6:
            text.insert(at, WideObject(1 + pick(5000)));
            break;
        case 7:
            if (at < text.size())
            {
                const std::size_t to = pick(text.size());
                const std::string span = text.substr(at, 1 + pick(32));
                text.insert(to, span);
            }
            break;
        default:
            text.insert(at, "\"" + std::string(pick(3000), 'x') + "\"");
            break;
        }
    }
    return text;
}

} // namespace Platform::Testing
