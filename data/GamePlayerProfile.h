#pragma once
// GamePlayerProfile: the device's settings profile. An ordered list of text
// keys with text values kept in the store's "profile.dat" as
//   {"m_Entries":[{"key":"UserId","value":"..."}, ...]}
// in the order the keys were first written (keys unique). Typed getters take
// a default (a missing key or a value that does not parse gives it); every
// setter stores the value's text and writes the whole profile at once.
//
// Value texts: booleans "True"/"False" (read case-insensitively), integers
// in decimal, floats and doubles in the invariant form with the shortest
// text that reads back to the same value ("0.5", "1", "1e+20"). Reading also
// accepts a decimal comma ("0,5"), which older files written under a
// comma-decimal locale hold.
//
// The profile also caches a few typed fields (player id, game-play
// modifiers, input mode, volumes, notifications, last championship entry).
// One profile serves the whole run; the local store makes it on the first
// use of Instance(). Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/JsonFwd.h"

namespace Sudoku
{

// How digits are entered in a game.
enum class InputMode : std::int32_t
{
    CELL_FIRST = 0,
    NUMBER_FIRST = 1,
    AUTO_SWITCH = 2,
    AUTO_DESELECT = 3
};

// Game-play switches, as bits of one 64-bit value.
struct GamePlayModifiers
{
    static constexpr std::int64_t HIGHLIGHT_ENTIRE_CELL_FOR_NOTES = 1;
    static constexpr std::int64_t DONT_FILL_CELL_WHEN_WRONG = 2;
    static constexpr std::int64_t VISUALISE_WRONG_CELLS = 4;
    static constexpr std::int64_t DONT_FILL_NOTE_WHEN_WRONG = 8;
    static constexpr std::int64_t VISUALISE_WRONG_NOTES = 16;
    static constexpr std::int64_t AUTO_CLEAR_INVALIDATED_NOTES = 32;
    static constexpr std::int64_t HIGHLIGHT_REGION_FOR_CELL = 64;
    static constexpr std::int64_t HIGHLIGHT_NOTES = 128;
    static constexpr std::int64_t HIGHLIGHT_NOTES_MASK =
        HIGHLIGHT_NOTES | HIGHLIGHT_ENTIRE_CELL_FOR_NOTES; // 129
    static constexpr std::int64_t DEFAULTS = HIGHLIGHT_NOTES | AUTO_CLEAR_INVALIDATED_NOTES |
                                             VISUALISE_WRONG_CELLS | DONT_FILL_CELL_WHEN_WRONG |
                                             HIGHLIGHT_ENTIRE_CELL_FOR_NOTES; // 167
};

class GamePlayerProfile
{
  public:
    static constexpr std::string_view kLogChannel = "Database";

    struct Entry
    {
        std::string key;
        std::string value;
        bool operator==(const Entry&) const = default;
    };

    // ---- keys ----
    static constexpr const char* kUserId = "UserId";
    static constexpr const char* kGameplayModifiers = "GamePlayerModifiers";
    static constexpr const char* kInputMode = "InputMode";
    static constexpr const char* kPushNotifications = "Setting_Notifications";
    static constexpr const char* kMusicVolume = "SettingsMusicValue";
    static constexpr const char* kEffectsVolume = "SettingsSFXValue";
    static constexpr const char* kDefaultDifficulty = "DefaultDifficulty";
    static constexpr const char* kWelcomeMessageShown = "FirstLauchMessageShown";
    static constexpr const char* kFeedbackPopupEnabled = "AppFeedbackPopupEnabled";
    static constexpr const char* kRatingPopupCounter = "RatingPopupCounter";
    static constexpr const char* kRatingPopupFirstMatch = "RatingPopupFirstMatch";
    static constexpr const char* kShowPopupDeleteNew = "ShowPopupDeletePlay";
    static constexpr const char* kShowPopupDeletePaused = "ShowPopupDeleteResume";
    static constexpr const char* kShowPopupDeleteWaiting = "ShowPopupDeleteNudge";
    static constexpr const char* kIsFbLogin = "is_fb_login";
    static constexpr const char* kConnectedFacebook = "ConnectedFacebook";
    static constexpr const char* kIsFirstFbPicture = "if_first_fb_picture";
    static constexpr const char* kStoredTaveloAvatar = "stored_tavelo_avatar";
    static constexpr const char* kNeedChallengeRefresh = "need_challenge_refresh";
    static constexpr const char* kLastRewardSyncKey = "last_reward_sync";
    static constexpr const char* kLastRewardUnlockKey = "last_reward_unlock";
    static constexpr const char* kLastChampionshipEnteredTime = "last_championship_entered_time";
    // Lesson keys are kFtueEntry + "_" + the lesson's name.
    static constexpr const char* kFtueEntry = "FTUE";

    // The settings screen's switches, written by Load (when missing) and by
    // ResetSettings.
    static constexpr const char* kSettingInputDigitFirst = "Setting_InputModeDigitFirst";
    static constexpr const char* kSettingInputCellFirst = "Setting_InputModeCellFirst";
    static constexpr const char* kSettingInputDynamic = "Setting_InputModeDynamic";
    static constexpr const char* kSettingSelectionKeep = "Setting_SelectionModeKeepSelected";
    static constexpr const char* kSettingSelectionAutoDeselect = "Setting_SelectionModeAutoDeselect";
    static constexpr const char* kSettingNotesHighlightCell = "Setting_NotesHighlightCell";
    static constexpr const char* kSettingNotesHighlightNumber = "Setting_NotesHighlightNumber";
    static constexpr const char* kSettingNotesHighlightNone = "Setting_NotesHighlightNone";
    static constexpr const char* kSettingAutoRemoveNotes = "Setting_AutoRemoveNotes";
    static constexpr const char* kSettingNotifications = "Setting_Notifications";

    // The player id used until a real one is stored.
    static constexpr const char* kFallbackUserId = "1";
    static constexpr const char* kFallbackUserName = "Player1";

    GamePlayerProfile() = default;
    GamePlayerProfile(const GamePlayerProfile&) = delete;
    GamePlayerProfile& operator=(const GamePlayerProfile&) = delete;

    // The profile of this run, made by the local store on first use;
    // nullptr (logged) before the store has started.
    static GamePlayerProfile* Instance();
    // The store drops the profile when it goes away (and tests between runs).
    static void ResetInstance();
    // Installs a profile as this run's (the store does, once it made one).
    static void SetInstance(std::unique_ptr<GamePlayerProfile> profile);
    static bool HasInstance();

    // ---- getters: (key, default) ----
    bool GetBool(std::string_view key, bool defaultValue) const;
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const;
    std::uint32_t GetUInt(std::string_view key, std::uint32_t defaultValue) const;
    std::int64_t GetLong(std::string_view key, std::int64_t defaultValue) const;
    std::uint64_t GetULong(std::string_view key, std::uint64_t defaultValue) const;
    float GetFloat(std::string_view key, float defaultValue) const;
    double GetDouble(std::string_view key, double defaultValue) const;
    std::string GetString(std::string_view key, std::string_view defaultValue) const;
    bool HasKey(std::string_view key) const;

    // ---- setters: store the text, then Save ----
    void SetBool(std::string_view key, bool value);
    void SetInt(std::string_view key, std::int32_t value);
    void SetUInt(std::string_view key, std::uint32_t value);
    void SetLong(std::string_view key, std::int64_t value);
    void SetULong(std::string_view key, std::uint64_t value);
    void SetFloat(std::string_view key, float value);
    void SetDouble(std::string_view key, double value);
    void SetString(std::string_view key, std::string_view value);

    // Writes the whole profile through the store. False when it could not.
    bool Save();

    // ---- cached typed fields ----
    const std::string& userId() const { return m_UserId; }
    // Stores the id under "UserId". When the stored id was a different
    // non-empty id, the store is wiped (another account's records must not
    // mix with this one's) and the profile written again at once.
    void SetUserId(std::string_view value);
    std::int64_t gamePlayModifiers() const { return m_GamePlayModifiers; }
    void SetGamePlayModifiers(std::int64_t value);
    Sudoku::InputMode inputMode() const { return m_InputMode; }
    void SetInputMode(Sudoku::InputMode value);
    float musicVolume() const { return m_MusicVolume; }
    void SetMusicVolume(float value);
    float effectsVolume() const { return m_EffectsVolume; }
    void SetEffectsVolume(float value);
    bool pushNotificationsEnabled() const { return m_PushNotificationsEnabled; }
    void SetPushNotificationsEnabled(bool value);
    std::int64_t lastChampionshipEnteredTime() const { return m_LastChampionshipEnteredTime; }
    void SetLastChampionshipEnteredTime(std::int64_t value);

    // Fills the cached fields from the entries, falls back to player "1"
    // while no id is stored, and writes the missing switch keys.
    void Load();
    // The settings screen's reset.
    void ResetSettings();

    const std::vector<Entry>& entries() const { return m_Entries; }

    // ---- stored form ----
    Platform::Json ToJson() const;
    std::string ToJsonText() const;
    // std::nullopt when the text is not a JSON object. Entries that are not
    // objects with a text "key" are skipped; a repeated key keeps its first
    // value; a missing or non-text "value" reads as "".
    static std::unique_ptr<GamePlayerProfile> FromJsonText(std::string_view text,
                                                           std::string* reason = nullptr);

    // ---- value texts ----
    static std::string BoolText(bool value) { return value ? "True" : "False"; }
    static std::string FloatText(float value);
    static std::string DoubleText(double value);
    static std::optional<bool> ParseBool(std::string_view text);
    static std::optional<std::int64_t> ParseInt64(std::string_view text);
    static std::optional<std::uint64_t> ParseUInt64(std::string_view text);
    static std::optional<double> ParseDouble(std::string_view text);
    static std::optional<float> ParseFloat(std::string_view text);

  private:
    const Entry* Find(std::string_view key) const;
    // Finds or appends the entry, stores the text; no save.
    void Put(std::string_view key, std::string value);
    void WriteMissingSwitch(const char* key, bool value);

    std::vector<Entry> m_Entries;

    std::string m_UserId;
    std::int64_t m_GamePlayModifiers = GamePlayModifiers::DEFAULTS;
    Sudoku::InputMode m_InputMode = Sudoku::InputMode::NUMBER_FIRST;
    float m_MusicVolume = 1.0f;
    float m_EffectsVolume = 1.0f;
    bool m_PushNotificationsEnabled = true;
    std::int64_t m_LastChampionshipEnteredTime = 0;
};

} // namespace Sudoku
