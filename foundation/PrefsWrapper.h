#pragma once
// PrefsWrapper: typed access to the preference store, plus a small JSON
// document of values kept under the single preference "json_save".
//
// PrefsSerializer: whole objects in the preference store, serialised as
// self-describing JSON, Base64-encoded and enciphered with SecureStorage,
// under an enciphered key; older plain entries are migrated on first load.
// Objects convert through nlohmann's to_json / from_json.
//
// Damaged stored values (a document that is not a JSON object, a value of
// another type, a ciphertext that does not decipher) are logged and answered
// with an empty value; nothing stored is overwritten because of them.

#include "foundation/SecureStorage.h"
#include "foundation/TypeName.h"
#include "platform/core/Log.h"
#include "platform/services/Crypto.h"
#include "platform/services/Json.h"
#include "platform/services/Preferences.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Zel::Utils
{

class PrefsWrapper
{
  public:
    static constexpr std::string_view kJsonSaveKey = "json_save";

    static int GetInt(std::string_view key, int defaultValue = 0)
    {
        return Platform::Prefs::GetInt(key, defaultValue);
    }
    static float GetFloat(std::string_view key, float defaultValue = 0.0f)
    {
        return Platform::Prefs::GetFloat(key, defaultValue);
    }
    static std::string GetString(std::string_view key, std::string_view defaultValue = {})
    {
        return Platform::Prefs::GetString(key, defaultValue);
    }
    static void SetInt(std::string_view key, int value) { Platform::Prefs::SetInt(key, value); }
    static void SetFloat(std::string_view key, float value) { Platform::Prefs::SetFloat(key, value); }
    static void SetString(std::string_view key, std::string_view value)
    {
        Platform::Prefs::SetString(key, value);
    }
    static bool HasKey(std::string_view key) { return Platform::Prefs::HasKey(key); }
    static void DeleteKey(std::string_view key) { Platform::Prefs::DeleteKey(key); }
    static void DeleteAll() { Platform::Prefs::DeleteAll(); }
    static bool Save() { return Platform::Prefs::Save(); }

    // The document as a JSON object ("{}" when absent; an empty object with
    // an error when the stored text is not a JSON object).
    static Platform::Json GetJsonSave();
    // Stores the text as the document.
    static void SaveJson(std::string_view json);
    // Stores "{}" as the document.
    static void ClearJsonSave();

    // The key's value as a T. A missing key warns "<key> does not exist in
    // json." and answers T{}; null answers T{}; a value that is not a T is
    // logged and answers T{}.
    template <class T> static T GetFromJson(std::string_view key);

    // Stores value under key (appended to the key's list with listElem; not
    // appended again with unique when an equal value is listed), writes the
    // document back and, with write, flushes the store. Answers the changed
    // document, or std::nullopt (logged, nothing written) when the stored
    // document is damaged or listElem meets a value that is not a list of T.
    template <class T>
    static std::optional<Platform::Json> StoreInJson(std::string_view key, const T& value, bool listElem,
                                                     bool unique, bool write);

  private:
    // The stored document, or std::nullopt (logged) when it is damaged.
    static std::optional<Platform::Json> ReadDocument();
    static void WriteDocument(const Platform::Json& document, bool write);
};

template <class T> T PrefsWrapper::GetFromJson(std::string_view key)
{
    const std::optional<Platform::Json> document = ReadDocument();
    if (!document)
        return T{};
    const Platform::Json* value = Platform::JsonFind(*document, key);
    if (!value)
    {
        Platform::Log::Warning(std::string(key) + " does not exist in json.");
        return T{};
    }
    if (value->is_null())
        return T{};
    try
    {
        return value->get<T>();
    }
    catch (const Platform::Json::exception&)
    {
        Platform::Log::Error("json_save: the value of " + std::string(key) + " is not a " +
                             TypeFullName<T>());
        return T{};
    }
}

template <class T>
std::optional<Platform::Json> PrefsWrapper::StoreInJson(std::string_view key, const T& value, bool listElem,
                                                        bool unique, bool write)
{
    std::optional<Platform::Json> document = ReadDocument();
    if (!document)
        return std::nullopt;
    const std::string name(key);
    const Platform::Json newValue = value;
    if (document->contains(name))
    {
        if (listElem)
        {
            std::vector<T> list;
            try
            {
                list = (*document)[name].template get<std::vector<T>>();
            }
            catch (const Platform::Json::exception&)
            {
                Platform::Log::Error("json_save: the value of " + name + " is not a list of " +
                                     TypeFullName<T>());
                return std::nullopt;
            }
            bool listed = false;
            if (unique)
                for (const T& item : list)
                    if (Platform::Json(item) == newValue)
                        listed = true;
            if (!listed)
                list.push_back(value);
            (*document)[name] = list;
            Platform::Log::Info("replaced list for " + name + " " + std::to_string(list.size()));
        }
        else
        {
            (*document)[name] = newValue;
            Platform::Log::Info("replaced elem for " + name);
        }
    }
    else if (listElem)
    {
        (*document)[name] = Platform::Json::array({newValue});
        Platform::Log::Info("added list for " + name);
    }
    else
    {
        (*document)[name] = newValue;
        Platform::Log::Info("added elem for " + name);
    }
    WriteDocument(*document, write);
    return document;
}

class PrefsSerializer
{
  public:
    // Nothing for a null object.
    static void Save(std::string_view /*prefKey*/, std::nullptr_t) {}
    template <class T> static void Save(std::string_view prefKey, const T& serializableObject);

    // The object saved under prefKey, or std::nullopt when there is none or
    // it cannot be read back as a T (logged).
    template <class T> static std::optional<T> Load(std::string_view prefKey);

    static void SetSaveVersions(int currentVersion, int newestVersion);
    static int previousVersion();
    static int newestSaveVersion();

  private:
    // {"type": <T's full name>, "value": <the object>}.
    template <class T> static std::string Serialize(const T& object);
    template <class T> static std::optional<T> Deserialize(std::string_view text, std::string_view prefKey);
    // Decodes Base64 to the serialised text.
    static std::optional<std::string> FromBase64(std::string_view text);
};

template <class T> std::string PrefsSerializer::Serialize(const T& object)
{
    Platform::Json envelope = Platform::Json::object();
    envelope["type"] = TypeFullName<T>();
    envelope["value"] = object;
    return Platform::ToJsonText(envelope);
}

template <class T>
std::optional<T> PrefsSerializer::Deserialize(std::string_view text, std::string_view prefKey)
{
    const std::optional<Platform::Json> envelope = Platform::TryParseJson(text);
    if (!envelope || !envelope->is_object() ||
        Platform::JsonGetString(*envelope, "type") != TypeFullName<T>() || !envelope->contains("value"))
    {
        Platform::Log::Error("PrefsSerializer: the value saved for " + std::string(prefKey) + " is not a " +
                             TypeFullName<T>());
        return std::nullopt;
    }
    try
    {
        return (*envelope)["value"].template get<T>();
    }
    catch (const Platform::Json::exception&)
    {
        Platform::Log::Error("PrefsSerializer: the value saved for " + std::string(prefKey) + " is not a " +
                             TypeFullName<T>());
        return std::nullopt;
    }
}

template <class T> void PrefsSerializer::Save(std::string_view prefKey, const T& serializableObject)
{
    const std::string key = SecureStorage::Encrypt(prefKey);
    const std::string value =
        SecureStorage::Encrypt(Platform::Crypto::Base64Encode(Serialize(serializableObject)));
    if (key.empty() || value.empty())
        return; // the cipher is unusable (logged)
    Platform::Prefs::SetString(key, value);
}

template <class T> std::optional<T> PrefsSerializer::Load(std::string_view prefKey)
{
    const std::string key = SecureStorage::Encrypt(prefKey);
    if (key.empty())
        return std::nullopt;
    if (previousVersion() < newestSaveVersion() && !Platform::Prefs::HasKey(key))
    {
        // An entry of the older plain form: migrate it.
        if (!Platform::Prefs::HasKey(prefKey))
            return std::nullopt;
        const std::optional<std::string> text = FromBase64(Platform::Prefs::GetString(prefKey));
        std::optional<T> object = text ? Deserialize<T>(*text, prefKey) : std::nullopt;
        if (!object)
            return std::nullopt;
        Save(prefKey, *object);
        if (Platform::Prefs::HasKey(key))
            Platform::Prefs::DeleteKey(prefKey);
        return object;
    }
    if (!Platform::Prefs::HasKey(key))
        return std::nullopt;
    const std::optional<std::string> deciphered = SecureStorage::Decrypt(Platform::Prefs::GetString(key));
    const std::optional<std::string> text = deciphered ? FromBase64(*deciphered) : std::nullopt;
    if (!text)
    {
        Platform::Log::Error("PrefsSerializer: the value saved for " + std::string(prefKey) +
                             " does not decipher");
        return std::nullopt;
    }
    return Deserialize<T>(*text, prefKey);
}

} // namespace Zel::Utils
