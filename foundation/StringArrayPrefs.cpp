#include "foundation/StringArrayPrefs.h"

#include "platform/core/Log.h"
#include "platform/services/Crypto.h"
#include "platform/services/Preferences.h"
#include "platform/services/Unicode.h"

namespace Zel::Debugging
{
namespace
{
void LogCorrupt(std::string_view key)
{
    Platform::Log::Error("Corrupt preference file for " + std::string(key));
}
} // namespace

std::vector<std::string> StringArrayPrefs::GetStringArray(std::string_view key)
{
    if (!Platform::Prefs::HasKey(key))
        return {};
    const std::string stored = Platform::Prefs::GetString(key);
    const size_t bar = stored.find('|');
    // The shortest header (marker plus one length) is 4 Base64 characters.
    if (bar == std::string::npos || bar < 4)
    {
        LogCorrupt(key);
        return {};
    }
    const std::optional<Platform::Bytes> header =
        Platform::Crypto::Base64Decode(std::string_view(stored).substr(0, bar));
    if (!header)
    {
        LogCorrupt(key);
        return {};
    }
    if (header->empty() || (*header)[0] != kStringArrayMarker)
    {
        Platform::Log::Error(std::string(key) + " is not a string array");
        return {};
    }
    // Lengths count UTF-16 code units, so the entries are cut from the
    // UTF-16 form of the text after the bar.
    const std::u16string body = Platform::Strings::ToUtf16(std::string_view(stored).substr(bar + 1));
    std::vector<std::string> values;
    values.reserve(header->size() - 1);
    size_t pos = 0;
    for (size_t i = 1; i < header->size(); ++i)
    {
        const size_t length = (*header)[i];
        if (length > body.size() - pos)
        {
            LogCorrupt(key);
            return {};
        }
        values.push_back(Platform::Strings::ToUtf8(std::u16string_view(body).substr(pos, length)));
        pos += length;
    }
    return values;
}

std::string StringArrayPrefs::Encode(const std::vector<std::string>& values)
{
    Platform::Bytes header;
    header.reserve(values.size() + 1);
    header.push_back(kStringArrayMarker);
    std::string joined;
    for (const std::string& v : values)
    {
        header.push_back(static_cast<std::uint8_t>(Platform::Strings::Utf16Length(v)));
        joined += v;
    }
    return Platform::Crypto::Base64Encode(Platform::ByteView(header)) + "|" + joined;
}

bool StringArrayPrefs::SetStringArray(std::string_view key,
                                      const std::vector<std::optional<std::string>>& values)
{
    std::vector<std::string> plain;
    plain.reserve(values.size());
    for (const auto& v : values)
    {
        if (!v)
        {
            Platform::Log::Error("Can't save null entries in the string array when setting " +
                                 std::string(key));
            return false;
        }
        if (Platform::Strings::Utf16Length(*v) > kMaxEntryLength)
        {
            Platform::Log::Error("Strings cannot be longer than 255 characters when setting " +
                                 std::string(key));
            return false;
        }
        plain.push_back(*v);
    }
    try
    {
        Platform::Prefs::SetString(key, Encode(plain));
    }
    catch (const std::exception&)
    {
        return false;
    }
    return true;
}

bool StringArrayPrefs::SetStringArray(std::string_view key, const std::vector<std::string>& values)
{
    std::vector<std::optional<std::string>> wrapped(values.begin(), values.end());
    return SetStringArray(key, wrapped);
}

} // namespace Zel::Debugging
