#pragma once
// Byte buffers shared by the file, crypto, HTTP and image services.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Platform
{

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// The bytes of a text (UTF-8 or any other encoding), unchanged.
inline Bytes ToBytes(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

// The bytes as a text, unchanged (no decoding or validation).
inline std::string ToText(ByteView bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

} // namespace Platform
