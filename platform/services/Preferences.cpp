#include "platform/services/Preferences.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/services/Crypto.h"
#include "platform/services/Files.h"
#include "platform/services/Unicode.h"

namespace Platform
{
namespace
{
constexpr int kFormat = 1;

// Largest preference file read; a larger one is damage.
constexpr std::size_t kMaxFileBytes = std::size_t{4} << 20;

// Text from the file as it may appear in a log line: printable ASCII, other
// bytes as \xNN, at most `limit` bytes of it.
std::string Printable(std::string_view text, std::size_t limit = 64)
{
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < limit; ++i)
    {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F && c != '\\')
            out += static_cast<char>(c);
        else
        {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    if (text.size() > limit)
        out += "...";
    return out;
}

// A parser's reason without the bytes it quotes from the file.
std::string WithoutQuotedInput(std::string reason)
{
    if (std::size_t at = reason.find("; last read:"); at != std::string::npos)
        reason.erase(at);
    return Printable(reason, 200);
}

// Replaces every number outside strings that does not fit a double (1e999)
// by null, so that one such entry is dropped alone instead of the parser
// refusing the whole file.
void NullOverflowingNumbers(std::string& text)
{
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (inString)
        {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
        {
            inString = true;
            continue;
        }
        if (c != '-' && (c < '0' || c > '9'))
            continue;
        std::size_t end = i;
        while (end < text.size() &&
               (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '-' || text[end] == '+' ||
                text[end] == '.' || text[end] == 'e' || text[end] == 'E'))
            ++end;
        const std::string token = text.substr(i, end - i);
        char* stop = nullptr;
        const double value = std::strtod(token.c_str(), &stop);
        if (stop == token.c_str() + token.size() && !std::isfinite(value))
        {
            text.replace(i, end - i, "null");
            end = i + 4;
        }
        i = end - 1;
    }
}

const Json* Entry(const Json& values, std::string_view key, const char* kind)
{
    const Json* entry = JsonFind(values, key);
    if (!entry)
        return nullptr;
    return JsonFind(*entry, kind);
}
} // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file)
    : m_File(std::move(file)), m_Values(Json::object())
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    LoadLocked();
}

void PreferenceStore::LoadLocked()
{
    m_Values = Json::object();
    m_Dirty = false;
    std::optional<std::string> text = Files::ReadText(m_File, kMaxFileBytes);
    std::string reason;
    std::optional<Json> doc;
    if (!text)
    {
        // A missing file is an empty store; one that cannot be read (a FIFO,
        // a folder, too large) is damage.
        reason = Files::LastReadError();
        if (reason.empty() || !Files::Exists(m_File))
            return;
    }
    else
    {
        NullOverflowingNumbers(*text);
        doc = TryParseJson(*text, &reason);
        reason = WithoutQuotedInput(reason);
    }
    if (doc && doc->is_object() && JsonFind(*doc, "values") && (*doc)["values"].is_object())
    {
        // The parser answers each key once, so the entries are appended as
        // they come (a search per key would grow with the square of them).
        auto& values = *m_Values.get_ptr<Json::object_t*>();
        for (auto& [key, entry] : (*doc)["values"].items())
        {
            // Keep only well-formed entries; a stray one is dropped with a line.
            if (entry.is_object() && entry.size() == 1 &&
                ((entry.contains("int") && entry["int"].is_number_integer()) ||
                 (entry.contains("float") && entry["float"].is_number()) ||
                 (entry.contains("string") && entry["string"].is_string()) ||
                 (entry.contains("bytes") && entry["bytes"].is_string())))
                values.emplace_back(key, std::move(entry));
            else
                Log::Warning("preferences: ignoring the malformed entry '" + Printable(key) + "' in " +
                             m_File.string());
        }
        return;
    }
    if (reason.empty())
        reason = "not a preference file";
    for (int n = 1; n < 1000; ++n)
    {
        std::filesystem::path aside = m_File;
        aside += ".damaged-" + std::to_string(n);
        if (!Files::Exists(aside))
        {
            Files::Move(m_File, aside);
            Log::Error("preferences: " + m_File.string() + " is damaged (" + reason +
                       "); starting empty, the file is kept as " + aside.string());
            break;
        }
    }
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const Json* v = Entry(m_Values, key, "int");
    if (!v || !v->is_number_integer())
        return defaultValue;
    std::int64_t i = v->get<std::int64_t>();
    return i < INT32_MIN || i > INT32_MAX ? defaultValue : static_cast<int>(i);
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const Json* v = Entry(m_Values, key, "float");
    return v && v->is_number() ? static_cast<float>(v->get<double>()) : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (const Json* v = Entry(m_Values, key, "string"); v && v->is_string())
        return v->get<std::string>();
    if (const Json* v = Entry(m_Values, key, "bytes"); v && v->is_string())
    {
        if (std::optional<Bytes> raw = Crypto::Base64Decode(v->get<std::string>()))
            return ToText(*raw);
    }
    return std::string(defaultValue);
}

void PreferenceStore::SetInt(std::string_view key, int value)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Values[std::string(key)] = Json{{"int", value}};
    m_Dirty = true;
}

void PreferenceStore::SetFloat(std::string_view key, float value)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // JSON has no NaN or infinity; those are stored as 0 with a warning.
    double d = static_cast<double>(value);
    if (!std::isfinite(d))
    {
        Log::Warning("preferences: the value of '" + std::string(key) +
                     "' is not a finite number, storing 0");
        d = 0.0;
    }
    m_Values[std::string(key)] = Json{{"float", d}};
    m_Dirty = true;
}

void PreferenceStore::SetString(std::string_view key, std::string_view value)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (Strings::IsValidUtf8(value))
        m_Values[std::string(key)] = Json{{"string", std::string(value)}};
    else
        m_Values[std::string(key)] = Json{{"bytes", Crypto::Base64Encode(value)}};
    m_Dirty = true;
}

bool PreferenceStore::HasKey(std::string_view key) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return JsonFind(m_Values, key) != nullptr;
}

void PreferenceStore::DeleteKey(std::string_view key)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto it = m_Values.find(key);
    if (it != m_Values.end())
    {
        m_Values.erase(it);
        m_Dirty = true;
    }
}

void PreferenceStore::DeleteAll()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_Values.empty())
        m_Dirty = true;
    m_Values = Json::object();
}

bool PreferenceStore::Save()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_Dirty && Files::IsFile(m_File))
        return true;
    Json doc = Json::object();
    doc["format"] = kFormat;
    doc["values"] = m_Values;
    if (!Files::WriteText(m_File, ToJsonText(doc, 1)))
        return false;
    m_Dirty = false;
    return true;
}

void PreferenceStore::Reload()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    LoadLocked();
}

std::vector<std::string> PreferenceStore::Keys() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::vector<std::string> out;
    for (auto& [key, value] : m_Values.items())
        out.push_back(key);
    return out;
}

bool PreferenceStore::HasUnsavedChanges() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Dirty;
}

namespace
{
struct SharedPrefs
{
    std::mutex mutex;
    std::filesystem::path file;
    std::unique_ptr<PreferenceStore> store;
};

SharedPrefs& Shared()
{
    static SharedPrefs shared;
    return shared;
}
} // namespace

PreferenceStore& Prefs::Store()
{
    SharedPrefs& s = Shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.store)
        s.store = std::make_unique<PreferenceStore>(s.file.empty() ? Files::DataFolder() / "preferences.json"
                                                                   : s.file);
    return *s.store;
}

void Prefs::UseFile(const std::filesystem::path& file)
{
    SharedPrefs& s = Shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.file = file;
    s.store.reset();
    if (!file.empty())
        s.store = std::make_unique<PreferenceStore>(file);
}

} // namespace Platform
