#include "foundation/SecureStorage.h"

#include "platform/core/Log.h"
#include "platform/services/Crypto.h"
#include "platform/services/Files.h"
#include "platform/services/Json.h"
#include "platform/services/Settings.h"

namespace Zel::Utils
{
namespace
{
std::optional<std::string> CipherKey()
{
    std::string key = Platform::Settings::GetString(SecureStorage::kKeySetting);
    if (key.size() != Platform::Crypto::kAesKeySize)
    {
        Platform::Log::Error("SecureStorage: the setting " + std::string(SecureStorage::kKeySetting) +
                             " is missing or not 32 bytes long");
        return std::nullopt;
    }
    return key;
}
} // namespace

std::string SecureStorage::Encrypt(std::string_view toEncrypt)
{
    const std::optional<std::string> key = CipherKey();
    if (!key)
        return {};
    return Platform::Crypto::EncryptTextEcb(*key, toEncrypt).value_or(std::string());
}

std::optional<std::string> SecureStorage::Decrypt(std::string_view toDecrypt)
{
    const std::optional<std::string> key = CipherKey();
    if (!key)
        return std::nullopt;
    return Platform::Crypto::DecryptTextEcb(*key, toDecrypt);
}

std::optional<std::filesystem::path> SecureStorage::GetFullPath(std::string_view filename)
{
    std::optional<std::filesystem::path> path =
        Platform::Files::JoinConfined(Platform::Files::DataFolder(), filename);
    if (!path)
        Platform::Log::Error("SecureStorage: refused file name '" + std::string(filename) + "'");
    return path;
}

bool SecureStorage::Save(std::string_view filename, std::string_view jsonData)
{
    const std::optional<std::filesystem::path> path = GetFullPath(filename);
    if (!path)
        return false;
    return Platform::Files::WriteText(*path, Platform::ToJsonText(Platform::Json(std::string(jsonData))));
}

std::string SecureStorage::Load(std::string_view filename)
{
    const std::optional<std::filesystem::path> path = GetFullPath(filename);
    if (!path)
        return {};
    const std::optional<std::string> text = Platform::Files::ReadText(*path);
    if (!text)
        return {};
    const std::optional<Platform::Json> value = Platform::ParseJson(*text, std::string(filename));
    if (!value || !value->is_string())
    {
        Platform::Log::Error("SecureStorage: " + std::string(filename) + " does not hold a saved text");
        return {};
    }
    return value->get<std::string>();
}

} // namespace Zel::Utils
