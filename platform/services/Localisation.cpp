#include "platform/services/Localisation.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

#include "platform/core/Log.h"
#include "platform/services/Device.h"
#include "platform/services/Files.h"
#include "platform/services/Json.h"
#include "platform/services/Preferences.h"
#include "platform/services/Resources.h"
#include "platform/services/Settings.h"
#include "platform/services/Unicode.h"

namespace Platform::Localisation
{
namespace
{
constexpr std::string_view kPrefKey = "CurrentLanguage";

struct Table
{
    std::mutex mutex;
    bool loaded = false;
    std::vector<Language> languages;
    std::map<std::string, std::vector<std::string>, std::less<>>
        texts; // term -> text per language ("" = none)
    size_t current = 0;
    std::set<std::string> warned;
};

Table& State()
{
    static Table table;
    return table;
}

std::string Lower(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// RFC 4180 rows; a row is a list of cells.
std::vector<std::vector<std::string>> ParseCsv(std::string_view text)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string cell;
    bool quoted = false, any = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (quoted)
        {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
            {
                cell.push_back('"');
                ++i;
            }
            else if (c == '"')
                quoted = false;
            else
                cell.push_back(c);
            continue;
        }
        if (c == '"')
        {
            quoted = true;
            any = true;
        }
        else if (c == ',')
        {
            row.push_back(std::move(cell));
            cell.clear();
            any = true;
        }
        else if (c == '\n' || c == '\r')
        {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            if (any || !cell.empty())
            {
                row.push_back(std::move(cell));
                rows.push_back(std::move(row));
            }
            row.clear();
            cell.clear();
            any = false;
        }
        else
        {
            cell.push_back(c);
        }
    }
    if (any || !cell.empty())
    {
        row.push_back(std::move(cell));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::optional<size_t> FindLanguage(const Table& t, std::string_view nameOrCode)
{
    const std::string key = Lower(nameOrCode);
    for (size_t i = 0; i < t.languages.size(); ++i)
    {
        if (Lower(t.languages[i].code) == key || Lower(t.languages[i].name) == key)
            return i;
    }
    return std::nullopt;
}

// The device language: exact code ("de-DE"), then its primary part ("de").
std::optional<size_t> DeviceLanguage(const Table& t)
{
    const std::string language = Device::LanguageCode();
    const std::string region = Device::RegionCode();
    if (!region.empty())
    {
        if (auto i = FindLanguage(t, language + "-" + region); i && t.languages[*i].enabled)
            return i;
    }
    for (size_t i = 0; i < t.languages.size(); ++i)
    {
        const std::string code = Lower(t.languages[i].code);
        if (t.languages[i].enabled && code.substr(0, code.find('-')) == language)
            return i;
    }
    return std::nullopt;
}

void ChooseInitialLanguage(Table& t)
{
    t.current = 0;
    for (size_t i = 0; i < t.languages.size(); ++i)
    {
        if (t.languages[i].enabled)
        {
            t.current = i;
            break;
        }
    }
    if (std::string set = Settings::GetString("localisation.language"); !set.empty())
    {
        if (auto i = FindLanguage(t, set))
        {
            t.current = *i;
            return;
        }
        Log::Warning("localisation: the language setting names no known language");
    }
    if (std::string remembered = Prefs::GetString(kPrefKey); !remembered.empty())
    {
        if (auto i = FindLanguage(t, remembered))
        {
            t.current = *i;
            return;
        }
    }
    if (auto i = DeviceLanguage(t))
        t.current = *i;
}

bool LoadLocked(Table& t, const std::filesystem::path& folder)
{
    t.loaded = true;
    t.languages.clear();
    t.texts.clear();
    t.warned.clear();
    t.current = 0;

    std::optional<std::string> langText = Files::ReadText(folder / "languages.json");
    std::optional<Json> langDoc =
        langText ? ParseJson(*langText, (folder / "languages.json").string()) : std::nullopt;
    if (const Json* list = langDoc ? JsonFind(*langDoc, "languages") : nullptr; list && list->is_array())
    {
        for (const Json& entry : *list)
        {
            Language l{JsonGetString(entry, "name"), JsonGetString(entry, "code"),
                       JsonGetBool(entry, "enabled", true)};
            if (l.name.empty() || l.code.empty())
                Log::Warning("localisation: a language without a name or code is ignored");
            else
                t.languages.push_back(std::move(l));
        }
    }
    if (t.languages.empty())
    {
        Log::Error("localisation: no languages in " + (folder / "languages.json").string() +
                   "; every term will read as itself");
        return false;
    }

    for (const std::string& name : Files::ListFiles(folder))
    {
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".csv") != 0)
            continue;
        const std::filesystem::path file = folder / name;
        std::optional<std::string> text = Files::ReadText(file);
        if (!text)
            continue;
        std::vector<std::vector<std::string>> rows = ParseCsv(*text);
        if (rows.empty() || rows[0].empty() || rows[0][0] != "Term")
        {
            Log::Warning("localisation: " + name + " has no header row starting with \"Term\"; ignored");
            continue;
        }
        std::vector<std::optional<size_t>> columns; // csv column -> language
        for (size_t c = 1; c < rows[0].size(); ++c)
        {
            const std::string& header = rows[0][c];
            std::optional<size_t> lang;
            for (size_t i = 0; i < t.languages.size(); ++i)
            {
                if (Lower(t.languages[i].code) == Lower(header))
                    lang = i;
            }
            if (!lang && header != "Description" && header != "Notes" && !header.empty())
                Log::Warning("localisation: " + name + ": the column \"" + header +
                             "\" names no language; ignored");
            columns.push_back(lang);
        }
        for (size_t r = 1; r < rows.size(); ++r)
        {
            const std::vector<std::string>& row = rows[r];
            if (row.empty() || row[0].empty())
                continue;
            std::vector<std::string> texts(t.languages.size());
            for (size_t c = 1; c < row.size() && c - 1 < columns.size(); ++c)
            {
                if (columns[c - 1])
                    texts[*columns[c - 1]] = row[c];
            }
            if (t.texts.count(row[0]))
                Log::Warning("localisation: the term \"" + row[0] + "\" is defined again in " + name);
            t.texts[row[0]] = std::move(texts);
        }
    }
    ChooseInitialLanguage(t);
    return true;
}

void EnsureLoaded(Table& t)
{
    if (!t.loaded)
        LoadLocked(t, Resources::Root() / "localisation");
}

void WarnOnce(Table& t, const std::string& key, const std::string& line)
{
    if (t.warned.insert(key).second)
        Log::Warning(line);
}

std::string TranslateLocked(Table& t, std::string_view term, size_t lang)
{
    auto it = t.texts.find(term);
    if (it != t.texts.end())
    {
        if (lang < it->second.size() && !it->second[lang].empty())
            return it->second[lang];
        if (!it->second.empty() && !it->second[0].empty())
        {
            WarnOnce(t, std::string(term) + "\n" + std::to_string(lang),
                     "localisation: no " + t.languages[lang].name + " text for the term \"" +
                         std::string(term) + "\"; using " + t.languages[0].name);
            return it->second[0];
        }
    }
    const std::string language = lang < t.languages.size() ? t.languages[lang].name : "any";
    WarnOnce(t, std::string(term) + "\n" + std::to_string(lang),
             "localisation: no " + language + " text for the term \"" + std::string(term) + "\"");
    return std::string(term);
}
} // namespace

bool Load()
{
    Table& t = State();
    std::lock_guard<std::mutex> lock(t.mutex);
    return LoadLocked(t, Resources::Root() / "localisation");
}

bool LoadFrom(const std::filesystem::path& folder)
{
    Table& t = State();
    std::lock_guard<std::mutex> lock(t.mutex);
    return LoadLocked(t, folder);
}

std::vector<Language> AllLanguages()
{
    Table& t = State();
    std::lock_guard<std::mutex> lock(t.mutex);
    EnsureLoaded(t);
    return t.languages;
}

std::vector<std::string> Languages()
{
    std::vector<std::string> out;
    for (const Language& l : AllLanguages())
    {
        if (l.enabled)
            out.push_back(l.name);
    }
    return out;
}

std::string CurrentLanguage()
{
    Table& t = State();
    std::lock_guard<std::mutex> lock(t.mutex);
    EnsureLoaded(t);
    return t.current < t.languages.size() ? t.languages[t.current].name : std::string();
}

std::string CurrentLanguageCode()
{
    Table& t = State();
    std::lock_guard<std::mutex> lock(t.mutex);
    EnsureLoaded(t);
    return t.current < t.languages.size() ? t.languages[t.current].code : std::string();
}

bool SetCurrentLanguage(std::string_view nameOrCode, bool remember)
{
    std::string code;
    {
        Table& t = State();
        std::lock_guard<std::mutex> lock(t.mutex);
        EnsureLoaded(t);
        std::optional<size_t> i = FindLanguage(t, nameOrCode);
        if (!i)
        {
            Log::Warning("localisation: unknown language \"" + std::string(nameOrCode) + "\"");
            return false;
        }
        t.current = *i;
        code = t.languages[*i].code;
    }
    if (remember)
    {
        Prefs::SetString(kPrefKey, code);
        Prefs::Save();
    }
    return true;
}

std::string Translate(std::string_view term)
{
    Table& t = State();
    std::lock_guard<std::mutex> lock(t.mutex);
    EnsureLoaded(t);
    return TranslateLocked(t, term, t.current);
}

std::string TranslateIn(std::string_view term, std::string_view language)
{
    Table& t = State();
    std::lock_guard<std::mutex> lock(t.mutex);
    EnsureLoaded(t);
    return TranslateLocked(t, term, FindLanguage(t, language).value_or(0));
}

std::optional<std::string> Find(std::string_view term, std::string_view language)
{
    Table& t = State();
    std::lock_guard<std::mutex> lock(t.mutex);
    EnsureLoaded(t);
    std::optional<size_t> lang =
        language.empty() ? std::optional<size_t>(t.current) : FindLanguage(t, language);
    auto it = t.texts.find(term);
    if (!lang || it == t.texts.end() || *lang >= it->second.size() || it->second[*lang].empty())
        return std::nullopt;
    return it->second[*lang];
}

bool HasTerm(std::string_view term)
{
    Table& t = State();
    std::lock_guard<std::mutex> lock(t.mutex);
    EnsureLoaded(t);
    return t.texts.find(term) != t.texts.end();
}

std::vector<std::string> Terms()
{
    Table& t = State();
    std::lock_guard<std::mutex> lock(t.mutex);
    EnsureLoaded(t);
    std::vector<std::string> out;
    for (auto& [term, texts] : t.texts)
        out.push_back(term);
    return out;
}

} // namespace Platform::Localisation
