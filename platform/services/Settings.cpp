#include "platform/services/Settings.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "platform/core/Log.h"
#include "platform/services/Files.h"
#include "platform/services/Resources.h"

extern char** environ;

namespace Platform::Settings
{
namespace
{
constexpr std::string_view kEnvPrefix = "LANDORA_SETTING_";

struct SettingsState
{
    std::mutex mutex;
    bool loaded = false;
    Json merged = Json::object();    // layers 1 to 3
    Json overrides = Json::object(); // layer 4: dotted key -> value, in order of setting
    Json effective = Json::object(); // merged with the overrides applied
    std::filesystem::path userFile;
};

SettingsState& State()
{
    static SettingsState state;
    return state;
}

std::vector<std::string> SplitKey(std::string_view key)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true)
    {
        size_t dot = key.find('.', start);
        parts.emplace_back(
            key.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    return parts;
}

void MergeInto(Json& target, const Json& layer)
{
    for (auto& [k, v] : layer.items())
    {
        if (v.is_object() && target.contains(k) && target[k].is_object())
            MergeInto(target[k], v);
        else
            target[k] = v;
    }
}

void SetAt(Json& root, std::string_view key, Json value)
{
    Json* node = &root;
    std::vector<std::string> parts = SplitKey(key);
    for (size_t i = 0; i + 1 < parts.size(); ++i)
    {
        if (!node->contains(parts[i]) || !(*node)[parts[i]].is_object())
            (*node)[parts[i]] = Json::object();
        node = &(*node)[parts[i]];
    }
    (*node)[parts.back()] = std::move(value);
}

const Json* FindAt(const Json& root, std::string_view key)
{
    const Json* node = &root;
    for (const std::string& part : SplitKey(key))
    {
        node = JsonFind(*node, part);
        if (!node)
            return nullptr;
    }
    return node;
}

std::filesystem::path UserFileLocked(SettingsState& s)
{
    if (!s.userFile.empty())
        return s.userFile;
    if (const char* env = std::getenv("LANDORA_SETTINGS_FILE"); env && *env)
        return std::filesystem::absolute(env);
    return Files::DataFolderPath() / "settings.json";
}

void LoadLocked(SettingsState& s)
{
    Json merged = Json::object();
    if (std::optional<Json> base = Resources::LoadJson("config/settings"); base && base->is_object())
        merged = *base;
    else
        Log::Warning(
            "settings: the resource config/settings is missing or not a JSON object; using defaults");

    const std::filesystem::path user = UserFileLocked(s);
    if (std::optional<std::string> text = Files::ReadText(user, kMaxUserFileBytes))
    {
        std::optional<Json> layer = ParseJson(*text, user.string(), JsonKind::kSettings);
        if (layer && layer->is_object())
            MergeInto(merged, *layer);
        else if (layer)
            Log::Warning("settings: " + user.string() + " is not a JSON object; ignored");
    }

    for (char** e = environ; e && *e; ++e)
    {
        std::string_view entry(*e);
        if (entry.substr(0, kEnvPrefix.size()) != kEnvPrefix)
            continue;
        size_t eq = entry.find('=');
        if (eq == std::string_view::npos || eq == kEnvPrefix.size())
            continue;
        std::string key(entry.substr(kEnvPrefix.size(), eq - kEnvPrefix.size()));
        for (size_t pos; (pos = key.find("__")) != std::string::npos;)
            key.replace(pos, 2, ".");
        SetAt(merged, key, std::string(entry.substr(eq + 1)));
    }
    s.merged = std::move(merged);
    s.loaded = true;
}

void ApplyOverridesLocked(SettingsState& s)
{
    s.effective = s.merged;
    for (auto& [key, value] : s.overrides.items())
        SetAt(s.effective, key, value);
}

void EnsureLoaded(SettingsState& s)
{
    if (!s.loaded)
    {
        LoadLocked(s);
        ApplyOverridesLocked(s);
    }
}

void Unusable(std::string_view key, const char* type)
{
    Log::Warning("settings: the value of '" + std::string(key) + "' is not " + type + "; using the default");
}
} // namespace

std::optional<Json> Get(std::string_view key)
{
    SettingsState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    EnsureLoaded(s);
    if (const Json* v = FindAt(s.effective, key))
        return *v;
    return std::nullopt;
}

bool Has(std::string_view key)
{
    return Get(key).has_value();
}

std::string GetString(std::string_view key, std::string_view defaultValue)
{
    std::optional<Json> v = Get(key);
    if (!v || v->is_null())
        return std::string(defaultValue);
    if (v->is_string())
        return v->get<std::string>();
    if (v->is_number() || v->is_boolean())
        return v->dump();
    Unusable(key, "a text");
    return std::string(defaultValue);
}

std::int64_t GetInt(std::string_view key, std::int64_t defaultValue)
{
    std::optional<Json> v = Get(key);
    if (!v || v->is_null())
        return defaultValue;
    if (v->is_number_integer())
        return v->get<std::int64_t>();
    if (v->is_number_float() && std::trunc(v->get<double>()) == v->get<double>())
        return static_cast<std::int64_t>(v->get<double>());
    if (v->is_string())
    {
        const std::string text = v->get<std::string>();
        char* end = nullptr;
        errno = 0;
        long long n = std::strtoll(text.c_str(), &end, 10);
        if (!text.empty() && end && *end == '\0' && errno == 0)
            return n;
    }
    Unusable(key, "an integer");
    return defaultValue;
}

double GetNumber(std::string_view key, double defaultValue)
{
    std::optional<Json> v = Get(key);
    if (!v || v->is_null())
        return defaultValue;
    if (v->is_number())
        return v->get<double>();
    if (v->is_string())
    {
        std::optional<Json> parsed = TryParseJson(v->get<std::string>());
        if (parsed && parsed->is_number())
            return parsed->get<double>();
    }
    Unusable(key, "a number");
    return defaultValue;
}

bool GetBool(std::string_view key, bool defaultValue)
{
    std::optional<Json> v = Get(key);
    if (!v || v->is_null())
        return defaultValue;
    if (v->is_boolean())
        return v->get<bool>();
    if (v->is_number_integer())
        return v->get<std::int64_t>() != 0;
    if (v->is_string())
    {
        const std::string t = v->get<std::string>();
        if (t == "true" || t == "True" || t == "1")
            return true;
        if (t == "false" || t == "False" || t == "0")
            return false;
    }
    Unusable(key, "a boolean");
    return defaultValue;
}

void Set(std::string_view key, Json value)
{
    SettingsState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.overrides[std::string(key)] = std::move(value);
    if (s.loaded)
        ApplyOverridesLocked(s);
}

void Reload()
{
    SettingsState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    LoadLocked(s);
    ApplyOverridesLocked(s);
}

void ResetForTests()
{
    SettingsState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.overrides = Json::object();
    s.userFile.clear();
    LoadLocked(s);
    ApplyOverridesLocked(s);
}

void SetUserFile(const std::filesystem::path& file)
{
    SettingsState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.userFile = file;
    s.loaded = false;
}

std::filesystem::path UserFile()
{
    SettingsState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return UserFileLocked(s);
}

std::vector<std::string> ApplyCommandLine(int argc, const char* const* argv, std::vector<std::string>* errors)
{
    auto refuse = [errors](const std::string& text)
    {
        if (errors)
            errors->push_back(text);
        else
            Log::Warning("settings: " + text + "; ignored");
    };
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i)
    {
        std::string arg = argv[i] ? argv[i] : "";
        std::string name = arg, value;
        bool hasValue = false;
        if (arg.rfind("--", 0) == 0)
        {
            if (size_t eq = arg.find('='); eq != std::string::npos && arg != "--set")
            {
                name = arg.substr(0, eq);
                value = arg.substr(eq + 1);
                hasValue = true;
            }
        }
        if (name != "--data-dir" && name != "--assets-dir" && name != "--settings-file" && name != "--set")
        {
            rest.push_back(arg);
            continue;
        }
        if (!hasValue)
        {
            // A next word that is itself an option is not taken as the value
            // ("--data-dir --headless"); "--data-dir=--odd" still works.
            if (i + 1 >= argc || !argv[i + 1] || std::string_view(argv[i + 1]).rfind("--", 0) == 0)
            {
                refuse("the option " + name + " needs a value");
                continue;
            }
            value = argv[++i];
        }
        if (value.empty())
        {
            refuse("the option " + name + " needs a value that is not empty");
            continue;
        }
        if (name == "--data-dir")
        {
            Files::SetDataFolder(value);
        }
        else if (name == "--assets-dir")
        {
            Resources::SetRoot(value);
        }
        else if (name == "--settings-file")
        {
            SetUserFile(std::filesystem::absolute(value));
        }
        else
        {
            size_t eq = value.find('=');
            if (eq == std::string::npos || eq == 0)
            {
                refuse("--set needs KEY=VALUE, not \"" + value + "\"");
                continue;
            }
            // A secret on the command line would be visible to every user of
            // the machine; it is read from the user file or the environment.
            if (value.substr(0, eq) == "debug.remote.token")
            {
                refuse("--set debug.remote.token is refused: set it in the user settings file or in "
                       "LANDORA_SETTING_debug__remote__token");
                continue;
            }
            Set(value.substr(0, eq), value.substr(eq + 1));
        }
    }
    // The layers read from files depend on the folders chosen above.
    SettingsState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.loaded = false;
    return rest;
}

} // namespace Platform::Settings
