/*
 * Keeps the player's settings as an ordered list of key and value texts and offers typed access to
 * them. Getters parse the text and fall back to the caller's default; setters replace it and save
 * the whole profile through Database. Some settings are also mirrored in typed fields, which Load
 * fills from the entries, so it has to run after FromJsonText has read them. The run shares one
 * profile, which Instance fetches through the store on first use. Storing a different player id
 * also resets the local store.
 */
#include "data/GamePlayerProfile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <system_error>
#include <unordered_set>

#include "data/Database.h"
#include "data/RecordJson.h"
#include "foundation/M.h"

namespace Sudoku
{

using Platform::Json;
using Zel::Debugging::M;

namespace
{
// Owns the run's profile. Pointers handed out by Instance() end with it, on ResetInstance or when
// SetInstance replaces it.
std::unique_ptr<GamePlayerProfile> s_Profile;

// Returns a view into the caller's text, so that text must outlive the result.
std::string_view TrimBlanks(std::string_view text)
{
    // The cast matters: std::isspace is undefined for a negative char, which bytes above 127 can
    // be.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// A whole-text integer parse: optional blanks around, an optional sign.
template <class T> std::optional<T> ParseWhole(std::string_view text)
{
    text = TrimBlanks(text);
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are removed first: "
    // +42 " is parsed as "42".
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Success requires that the whole text was used and the value fits T. "42x" stops early,
    // "3000000000" overflows a 32-bit integer, and "-1" is refused for unsigned types; each gives
    // std::nullopt.
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Tries the text with a decimal point first and only then the comma form, so text in the current
// form never reaches the fallback.
template <class T> std::optional<T> ParseFloating(std::string_view input)
{
    std::string_view text = TrimBlanks(input);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    auto attempt = [](std::string_view t) -> std::optional<T>
    {
        T value{};
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
        // This end check is what sends "0,75" to the fallback: the parse stops at the comma after
        // reading 0, which must not count as a result.
        if (ec != std::errc() || end != t.data() + t.size())
            return std::nullopt;
        return value;
    };
    if (auto value = attempt(text))
        return value;
    // Older files were written in the current locale's number form: one
    // decimal comma and no point.
    if (std::count(text.begin(), text.end(), ',') == 1 && text.find('.') == std::string_view::npos)
    {
        // "0,75" becomes "0.75". A text with two commas, or with a comma and a point, is ambiguous
        // and is refused.
        std::string dotted(text);
        std::replace(dotted.begin(), dotted.end(), ',', '.');
        return attempt(dotted);
    }
    return std::nullopt;
}

// std::to_chars ignores the locale and gives the shortest text that reads back as the same value:
// 0.1f becomes "0.1" and 1.0f becomes "1". The buffer is ample for float and double in that form.
template <class T> std::string ShortestText(T value)
{
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc())
        return "0";
    return std::string(buffer, end);
}
} // namespace

// ---- the run's profile ----------------------------------------------------

GamePlayerProfile* GamePlayerProfile::Instance()
{
    // The caller gets a pointer it does not own.
    if (s_Profile)
        return s_Profile.get();
    Database* store = Database::Instance();
    if (!store)
    {
        M::LogError(kLogChannel, "The settings profile was used before the local store started");
        return nullptr;
    }
    // The store installs the profile before it loads it, so code reached
    // while loading (the fallback player's write) finds it.
    return store->LoadGamePlayerProfile();
}

void GamePlayerProfile::ResetInstance()
{
    // The next Instance() call loads the profile through the store again.
    s_Profile.reset();
}

void GamePlayerProfile::SetInstance(std::unique_ptr<GamePlayerProfile> profile)
{
    s_Profile = std::move(profile);
}

bool GamePlayerProfile::HasInstance()
{
    // Answers without starting a load, which Instance() would do.
    return s_Profile != nullptr;
}

// ---- value texts ----------------------------------------------------------

std::string GamePlayerProfile::FloatText(float value)
{
    return ShortestText(value);
}
std::string GamePlayerProfile::DoubleText(double value)
{
    return ShortestText(value);
}

std::optional<bool> GamePlayerProfile::ParseBool(std::string_view text)
{
    // Only the two words count. A text such as "1" gives std::nullopt, so GetBool uses its
    // default.
    text = TrimBlanks(text);
    if (RecordJson::SameNameIgnoringCase(text, "true"))
        return true;
    if (RecordJson::SameNameIgnoringCase(text, "false"))
        return false;
    return std::nullopt;
}

std::optional<std::int64_t> GamePlayerProfile::ParseInt64(std::string_view text)
{
    return ParseWhole<std::int64_t>(text);
}

std::optional<std::uint64_t> GamePlayerProfile::ParseUInt64(std::string_view text)
{
    return ParseWhole<std::uint64_t>(text);
}

std::optional<double> GamePlayerProfile::ParseDouble(std::string_view text)
{
    return ParseFloating<double>(text);
}
std::optional<float> GamePlayerProfile::ParseFloat(std::string_view text)
{
    return ParseFloating<float>(text);
}

// ---- entries --------------------------------------------------------------

const GamePlayerProfile::Entry* GamePlayerProfile::Find(std::string_view key) const
{
    // The result points into m_Entries, so it must not be kept across a Put, which can change the
    // entry's text or move the entries.
    for (const auto& entry : m_Entries)
        if (entry.key == key)
            return &entry;
    return nullptr;
}

void GamePlayerProfile::Put(std::string_view key, std::string value)
{
    // Replacing in place keeps one entry per key and its position in the file; a new key goes to
    // the end.
    for (auto& entry : m_Entries)
        if (entry.key == key)
        {
            entry.value = std::move(value);
            return;
        }
    m_Entries.push_back({std::string(key), std::move(value)});
}

bool GamePlayerProfile::HasKey(std::string_view key) const
{
    return Find(key) != nullptr;
}

bool GamePlayerProfile::GetBool(std::string_view key, bool defaultValue) const
{
    const Entry* e = Find(key);
    // A missing key and an unreadable text both give the default, and the stored text is left as
    // it is. The other parsing getters work the same way.
    return e ? ParseBool(e->value).value_or(defaultValue) : defaultValue;
}

std::int32_t GamePlayerProfile::GetInt(std::string_view key, std::int32_t defaultValue) const
{
    const Entry* e = Find(key);
    // Parsed directly at 32 bits, so a stored "3000000000" gives the default here, while GetLong
    // returns the number.
    return e ? ParseWhole<std::int32_t>(e->value).value_or(defaultValue) : defaultValue;
}

std::uint32_t GamePlayerProfile::GetUInt(std::string_view key, std::uint32_t defaultValue) const
{
    const Entry* e = Find(key);
    // A stored negative number is unreadable as unsigned and gives the default.
    return e ? ParseWhole<std::uint32_t>(e->value).value_or(defaultValue) : defaultValue;
}

std::int64_t GamePlayerProfile::GetLong(std::string_view key, std::int64_t defaultValue) const
{
    const Entry* e = Find(key);
    return e ? ParseInt64(e->value).value_or(defaultValue) : defaultValue;
}

std::uint64_t GamePlayerProfile::GetULong(std::string_view key, std::uint64_t defaultValue) const
{
    const Entry* e = Find(key);
    return e ? ParseUInt64(e->value).value_or(defaultValue) : defaultValue;
}

float GamePlayerProfile::GetFloat(std::string_view key, float defaultValue) const
{
    const Entry* e = Find(key);
    return e ? ParseFloat(e->value).value_or(defaultValue) : defaultValue;
}

double GamePlayerProfile::GetDouble(std::string_view key, double defaultValue) const
{
    const Entry* e = Find(key);
    return e ? ParseDouble(e->value).value_or(defaultValue) : defaultValue;
}

std::string GamePlayerProfile::GetString(std::string_view key, std::string_view defaultValue) const
{
    const Entry* e = Find(key);
    // An entry holding "" counts as present and is returned as "", not replaced by the default.
    return e ? e->value : std::string(defaultValue);
}

void GamePlayerProfile::SetBool(std::string_view key, bool value)
{
    // The entry changes before the save because Save hands over the whole profile. If saving
    // fails, the new value still holds in memory. Each setter call is one save.
    Put(key, BoolText(value));
    Save();
}
void GamePlayerProfile::SetInt(std::string_view key, std::int32_t value)
{
    Put(key, std::to_string(value));
    Save();
}
void GamePlayerProfile::SetUInt(std::string_view key, std::uint32_t value)
{
    Put(key, std::to_string(value));
    Save();
}
void GamePlayerProfile::SetLong(std::string_view key, std::int64_t value)
{
    Put(key, std::to_string(value));
    Save();
}
void GamePlayerProfile::SetULong(std::string_view key, std::uint64_t value)
{
    Put(key, std::to_string(value));
    Save();
}
void GamePlayerProfile::SetFloat(std::string_view key, float value)
{
    Put(key, FloatText(value));
    Save();
}
void GamePlayerProfile::SetDouble(std::string_view key, double value)
{
    Put(key, DoubleText(value));
    Save();
}
void GamePlayerProfile::SetString(std::string_view key, std::string_view value)
{
    Put(key, std::string(value));
    Save();
}

bool GamePlayerProfile::Save()
{
    // Asks for the store itself rather than Instance(), so saving never starts a load of the
    // profile.
    Database* store = Database::Instance();
    if (!store)
    {
        M::LogError(kLogChannel, "The settings profile cannot be saved without the local store");
        return false;
    }
    return store->SaveGamePlayerProfile(*this);
}

// ---- typed fields -----------------------------------------------------------

void GamePlayerProfile::SetUserId(std::string_view value)
{
    // The id a wipe is decided on is the one on file: the in-memory
    // fallback "1" of offline play is not an account, so the first login
    // keeps the offline records.
    const Entry* stored = Find(kUserId);
    // Copied, not referenced: SetString below overwrites this very entry, and the comparison would
    // then see the new id on both sides.
    const std::string previous = stored ? stored->value : std::string();

    m_UserId = std::string(value);
    SetString(kUserId, value);

    // With "1001" on file, setting "1002" resets the store. With no id or an empty one on file, or
    // with "1001" set again, the records stay.
    if (!previous.empty() && previous != value)
    {
        M::Log(kLogChannel,
               "Player id changed from " + previous + " to " + m_UserId + ", resetting the local store");
        if (Database* store = Database::Instance())
        {
            store->ResetDatabase();
            // The wipe deleted "profile.dat": write it again at once so the
            // new id and every setting survive a crash.
            Save();
        }
    }
}

void GamePlayerProfile::SetGamePlayModifiers(std::int64_t value)
{
    // The setting lives both in this field and in its entry, and this setter keeps them equal.
    // Calling SetLong with the key directly would leave the field stale until the next Load.
    m_GamePlayModifiers = value;
    SetLong(kGameplayModifiers, value);
}

void GamePlayerProfile::SetInputMode(Sudoku::InputMode value)
{
    // The mode is stored as its number, so renumbering the enum would change the meaning of files
    // already written.
    m_InputMode = value;
    SetLong(kInputMode, static_cast<std::int64_t>(value));
}

void GamePlayerProfile::SetMusicVolume(float value)
{
    m_MusicVolume = value;
    // The float's text form reads back exactly, so Load restores the same volume.
    SetFloat(kMusicVolume, value);
}

void GamePlayerProfile::SetEffectsVolume(float value)
{
    m_EffectsVolume = value;
    SetFloat(kEffectsVolume, value);
}

void GamePlayerProfile::SetPushNotificationsEnabled(bool value)
{
    m_PushNotificationsEnabled = value;
    SetBool(kPushNotifications, value);
}

void GamePlayerProfile::SetLastChampionshipEnteredTime(std::int64_t value)
{
    m_LastChampionshipEnteredTime = value;
    SetLong(kLastChampionshipEnteredTime, value);
}

// ---- load and reset ---------------------------------------------------------

void GamePlayerProfile::WriteMissingSwitch(const char* key, bool value)
{
    // Looks at whether the key exists, not at its value, so a switch stored as false is kept. Each
    // missing switch costs one save.
    if (!HasKey(key))
        SetBool(key, value);
}

void GamePlayerProfile::Load()
{
    // The typed fields come first because the switches at the end are derived from the mode and
    // the modifiers. A missing or unreadable entry takes the default given here.
    const std::int64_t mode = GetLong(kInputMode, static_cast<std::int64_t>(Sudoku::InputMode::NUMBER_FIRST));
    m_InputMode = static_cast<Sudoku::InputMode>(static_cast<std::int32_t>(mode));
    m_GamePlayModifiers = GetLong(kGameplayModifiers, GamePlayModifiers::DEFAULTS);
    m_MusicVolume = GetFloat(kMusicVolume, 1.0f);
    m_EffectsVolume = GetFloat(kEffectsVolume, 1.0f);
    m_PushNotificationsEnabled = GetBool(kPushNotifications, true);
    m_UserId = GetString(kUserId, "");
    m_LastChampionshipEnteredTime = GetLong(kLastChampionshipEnteredTime, 0);

    if (m_UserId.empty())
    {
        // Offline play until a real id is stored: player "1", in memory only.
        m_UserId = kFallbackUserId;
        // The fallback bypasses SetUserId on purpose: with "1" on file, the first real id would
        // look like a change of player and reset the store.
        if (Database* store = Database::Instance())
            store->EnsureFallbackUser(m_UserId);
    }

    // Isolates the note highlighting bits, so other modifiers do not disturb the exact comparisons
    // below.
    const auto mask = m_GamePlayModifiers & GamePlayModifiers::HIGHLIGHT_NOTES_MASK;
    // The selection switches follow from the mode. NUMBER_FIRST gives digit first and keep;
    // AUTO_DESELECT gives dynamic and auto deselect, with keep off.
    WriteMissingSwitch(kSettingInputDigitFirst, m_InputMode == Sudoku::InputMode::NUMBER_FIRST);
    WriteMissingSwitch(kSettingInputCellFirst, m_InputMode == Sudoku::InputMode::CELL_FIRST);
    WriteMissingSwitch(kSettingInputDynamic, m_InputMode == Sudoku::InputMode::AUTO_SWITCH ||
                                                 m_InputMode == Sudoku::InputMode::AUTO_DESELECT);
    WriteMissingSwitch(kSettingSelectionKeep, m_InputMode != Sudoku::InputMode::AUTO_DESELECT);
    WriteMissingSwitch(kSettingSelectionAutoDeselect, m_InputMode == Sudoku::InputMode::AUTO_DESELECT);
    // Cell highlighting needs the full mask, number highlighting needs HIGHLIGHT_NOTES alone, and
    // none means that the HIGHLIGHT_NOTES bit is off.
    WriteMissingSwitch(kSettingNotesHighlightCell, mask == GamePlayModifiers::HIGHLIGHT_NOTES_MASK);
    WriteMissingSwitch(kSettingNotesHighlightNumber, mask == GamePlayModifiers::HIGHLIGHT_NOTES);
    WriteMissingSwitch(kSettingNotesHighlightNone,
                       (m_GamePlayModifiers & GamePlayModifiers::HIGHLIGHT_NOTES) == 0);
    WriteMissingSwitch(kSettingAutoRemoveNotes,
                       (m_GamePlayModifiers & GamePlayModifiers::AUTO_CLEAR_INVALIDATED_NOTES) != 0);
    WriteMissingSwitch(kSettingNotifications, m_PushNotificationsEnabled);
}

void GamePlayerProfile::ResetSettings()
{
    // In memory only: "InputMode" and "GamePlayerModifiers" keep their
    // stored values.
    m_InputMode = Sudoku::InputMode::NUMBER_FIRST;
    m_PushNotificationsEnabled = true;
    m_GamePlayModifiers = GamePlayModifiers::DEFAULTS;

    // Written unconditionally, unlike in Load, so that stored choices are overwritten. The five
    // input and selection values are those Load derives for NUMBER_FIRST. Volumes and the player
    // id are not touched.
    SetBool(kSettingInputDigitFirst, true);
    SetBool(kSettingInputCellFirst, false);
    SetBool(kSettingInputDynamic, false);
    SetBool(kSettingSelectionKeep, true);
    SetBool(kSettingSelectionAutoDeselect, false);
    // Just one of the three note highlighting switches is on.
    SetBool(kSettingNotesHighlightCell, true);
    SetBool(kSettingNotesHighlightNumber, false);
    SetBool(kSettingNotesHighlightNone, false);
    SetBool(kSettingAutoRemoveNotes, true);
    SetBool(kSettingNotifications, true);
}

// ---- stored form ------------------------------------------------------------

Json GamePlayerProfile::ToJson() const
{
    // An array of pairs preserves the order of the entries. Values stay texts whatever their type,
    // so a setting of 5 is written as "5".
    Json list = Json::array();
    for (const auto& entry : m_Entries)
    {
        Json item = Json::object();
        item["key"] = entry.key;
        item["value"] = entry.value;
        list.push_back(std::move(item));
    }
    Json j = Json::object();
    j["m_Entries"] = std::move(list);
    return j;
}

std::string GamePlayerProfile::ToJsonText() const
{
    return Platform::ToJsonText(ToJson());
}

std::unique_ptr<GamePlayerProfile> GamePlayerProfile::FromJsonText(std::string_view text, std::string* reason)
{
    const auto json = Platform::TryParseJson(text, reason);
    if (!json || !json->is_object())
    {
        // Set only when the text parsed but is not an object; after a failed parse, the reason
        // passed to the parser is left alone.
        if (reason && json)
            *reason = "the profile is not a JSON object";
        return nullptr;
    }
    const Json* list = Platform::JsonFind(*json, "m_Entries");
    // A missing list is an error, but an empty one is valid and gives a profile whose getters
    // return their defaults.
    if (!list || !list->is_array())
    {
        if (reason)
            *reason = "the profile holds no list of entries";
        return nullptr;
    }
    auto profile = std::make_unique<GamePlayerProfile>();
    // The first entry of a key holds; the set keeps the reading linear in
    // the entries (a damaged file may hold very many).
    std::unordered_set<std::string> seen;
    if (list && list->is_array())
        for (const auto& item : *list)
        {
            const Json* key = Platform::JsonFind(item, "key");
            // One bad item is skipped without giving up the rest of the settings.
            if (!key || !key->is_string())
                continue;
            const std::string name = key->get<std::string>();
            // insert() reports false for a key already seen: from a=1, b=2, a=3 the profile keeps
            // a=1 and b=2. This agrees with Find, which also stops at the first match.
            if (!seen.insert(name).second)
                continue;
            // Appended directly, since SetString would save the half-read profile after every
            // entry.
            profile->m_Entries.push_back({name, Platform::JsonGetString(item, "value")});
        }
    // Only the entries are filled; the typed fields wait for Load.
    return profile;
}

} // namespace Sudoku
