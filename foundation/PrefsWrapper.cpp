#include "foundation/PrefsWrapper.h"

namespace Zel::Utils
{
namespace
{
int s_PreviousVersion = 1;
int s_NewestSaveVersion = 1;
} // namespace

Platform::Json PrefsWrapper::GetJsonSave()
{
    return ReadDocument().value_or(Platform::Json::object());
}

void PrefsWrapper::SaveJson(std::string_view json)
{
    Platform::Prefs::SetString(kJsonSaveKey, json);
}

void PrefsWrapper::ClearJsonSave()
{
    Platform::Prefs::SetString(kJsonSaveKey, "{}");
}

std::optional<Platform::Json> PrefsWrapper::ReadDocument()
{
    if (!Platform::Prefs::HasKey(kJsonSaveKey))
        return Platform::Json::object();
    std::optional<Platform::Json> document =
        Platform::ParseJson(Platform::Prefs::GetString(kJsonSaveKey, "{}"), kJsonSaveKey);
    if (!document || !document->is_object())
    {
        Platform::Log::Error("json_save does not hold a JSON object");
        return std::nullopt;
    }
    return document;
}

void PrefsWrapper::WriteDocument(const Platform::Json& document, bool write)
{
    Platform::Prefs::SetString(kJsonSaveKey, Platform::ToJsonText(document));
    if (write)
        Platform::Prefs::Save();
}

void PrefsSerializer::SetSaveVersions(int currentVersion, int newestVersion)
{
    s_PreviousVersion = currentVersion;
    s_NewestSaveVersion = newestVersion;
}

int PrefsSerializer::previousVersion()
{
    return s_PreviousVersion;
}
int PrefsSerializer::newestSaveVersion()
{
    return s_NewestSaveVersion;
}

std::optional<std::string> PrefsSerializer::FromBase64(std::string_view text)
{
    const std::optional<Platform::Bytes> bytes = Platform::Crypto::Base64Decode(text);
    if (!bytes)
        return std::nullopt;
    return Platform::ToText(*bytes);
}

} // namespace Zel::Utils
