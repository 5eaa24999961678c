#pragma once
// One player's part of a match, human or bot: the progress as the local game
// or the backend reports it (status text, time, score, helps, resets, dates,
// cells filled), a progress history, the hint kinds enabled for the player,
// and the final result the backend computes when the match ends.
//
// An entry has no file of its own: it is written inside its match's file,
// and its setters save through the match (moving the match's local data or
// meta stamp, so the local player's progress is uploaded). The back
// reference to the match is set whenever the match hands the entry out or
// reads its file; it is never written.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/Game.h"
#include "data/SyncType.h"
#include "platform/services/DateTime.h"
#include "platform/services/JsonFwd.h"

namespace Sudoku
{

class Challenge;
namespace RecordFields
{
template <class Record> struct Field;
}

// One point of a player's progress history.
struct ChallengePlayerDataEntry
{
    enum class Type : std::int32_t
    {
        NONE = 0,
        FILL_CELL = 1,
        FILL_NOTE = 2
    };

    std::int64_t timeStamp = 0;
    std::int32_t cellsFilled = 0;

    // {"timeStamp", "cellsFilled"}.
    Platform::Json ToJson() const;
    static ChallengePlayerDataEntry FromJson(const Platform::Json& json);
    bool operator==(const ChallengePlayerDataEntry&) const = default;
};

// Ascending time stamps.
struct ChallengePlayerDataEntryComparer
{
    // -1, 0 or 1.
    static int Compare(const ChallengePlayerDataEntry& x, const ChallengePlayerDataEntry& y);
    bool operator()(const ChallengePlayerDataEntry& x, const ChallengePlayerDataEntry& y) const
    {
        return Compare(x, y) < 0;
    }
};

// The final result of a player, as the backend computes it.
struct ChallengePlayerResult
{
    std::int32_t m_Place = -1; // -1: no place yet
    std::int64_t m_Score = 0;
    std::int32_t m_HelpUsed = 0;
    float m_Completion = 0.0f;
    std::int32_t m_CellsRemaining = 0;
    std::int32_t m_RoundPoints = 0;

    std::int32_t place() const { return m_Place; }
    void SetPlace(std::int32_t v) { m_Place = v; }
    std::int64_t score() const { return m_Score; }
    void SetScore(std::int64_t v) { m_Score = v; }
    std::int32_t helpUsed() const { return m_HelpUsed; }
    void SetHelpUsed(std::int32_t v) { m_HelpUsed = v; }
    float completion() const { return m_Completion; }
    void SetCompletion(float v) { m_Completion = v; }
    std::int32_t cellsRemaining() const { return m_CellsRemaining; }
    void SetCellsRemaining(std::int32_t v) { m_CellsRemaining = v; }
    std::int32_t roundPoints() const { return m_RoundPoints; }
    void SetRoundPoints(std::int32_t v) { m_RoundPoints = v; }

    // {"m_Place", "m_Score", "m_HelpUsed", "m_Completion", "m_CellsRemaining",
    // "m_RoundPoints"}.
    Platform::Json ToJson() const;
    static ChallengePlayerResult FromJson(const Platform::Json& json);
    bool operator==(const ChallengePlayerResult&) const = default;
};

class ChallengePlayerData : public std::enable_shared_from_this<ChallengePlayerData>
{
  public:
    static constexpr const char* kLogChannel = "GameData";
    static constexpr std::int64_t kNoTimeStamp = std::numeric_limits<std::int64_t>::min();

    ChallengePlayerData() = default;
    ChallengePlayerData(const ChallengePlayerData&) = delete;
    ChallengePlayerData& operator=(const ChallengePlayerData&) = delete;

    // ---- the match ----
    std::shared_ptr<Challenge> challenge() const { return m_Challenge.lock(); }
    void SetChallenge(const std::shared_ptr<Challenge>& match) { m_Challenge = match; }
    // The match lists the player among its bots; false without a match.
    bool isBot() const;

    bool instantSave() const { return m_InstantSave; }
    void SetInstantSave(bool value) { m_InstantSave = value; }

    // ---- fields ----
    const std::string& playerId() const { return m_PlayerId; }
    void SetPlayerId(std::string value) { m_PlayerId = std::move(value); }

    // The status text as stored (a Game::Status name, or whatever the
    // backend sent); stores and saves with DATA.
    const std::string& gameStatus() const { return m_GameStatus; }
    void SetGameStatus(std::string value);
    // The status text read as a Game::Status name, ignoring case; std::nullopt
    // for a text that names none (never FINISHED).
    std::optional<Game::Status> GetGameStatus() const;
    // PLAYING when the stamp is not kNoTimeStamp and is smaller than the
    // player's time; else GetGameStatus().
    std::optional<Game::Status> FindGameStatus(std::int64_t timeStamp) const;

    // Store and save with NONE.
    std::int64_t time() const { return m_Time; }
    void SetTime(std::int64_t value);
    std::int64_t score() const { return m_Score; }
    void SetScore(std::int64_t value);
    std::int32_t helpUsed() const { return m_HelpUsed; }
    void SetHelpUsed(std::int32_t value);
    std::int32_t resetUsed() const { return m_ResetUsed; }
    void SetResetUsed(std::int32_t value);

    // The start date is after 1970-01-01.
    bool hasPlayed() const { return m_StartDate > 0; }
    // Dates of the epoch values; the setters store epoch milliseconds and
    // save with DATA.
    Platform::DateTime startDate() const;
    void SetStartDate(const Platform::DateTime& value);
    Platform::DateTime endDate() const;
    void SetEndDate(const Platform::DateTime& value);
    // The epoch values; store only.
    std::int64_t startDateRaw() const { return m_StartDate; }
    void SetStartDateRaw(std::int64_t value) { m_StartDate = value; }
    std::int64_t endDateRaw() const { return m_EndDate; }
    void SetEndDateRaw(std::int64_t value) { m_EndDate = value; }

    // Stores and saves with DATA.
    std::int32_t cellsFilled() const { return m_CellsFilled; }
    void SetCellsFilled(std::int32_t value);
    // std::nullopt: no history.
    const std::optional<std::vector<ChallengePlayerDataEntry>>& history() const { return m_History; }
    void SetHistory(std::optional<std::vector<ChallengePlayerDataEntry>> value);

    const std::vector<std::string>& superHintsEnabled() const { return m_SuperHintsEnabled; }
    void SetSuperHintsEnabled(std::vector<std::string> value) { m_SuperHintsEnabled = std::move(value); }

    // Stores only (the match client replaces it as a whole).
    const std::optional<ChallengePlayerResult>& result() const { return m_Result; }
    std::optional<ChallengePlayerResult>& result() { return m_Result; }
    void SetResult(std::optional<ChallengePlayerResult> value) { m_Result = std::move(value); }

    // ---- operations ----

    // The UTC date of the start date plus the milliseconds.
    Platform::DateTime GetPlayerTimeLimitUTC(std::int64_t milliseconds) const;

    // Sets the cells of the history entry with exactly this stamp (saves with
    // NONE), else appends a new entry (saves with DATA).
    void InsertOrUpdateEntry(std::int64_t timeStamp, std::int32_t cellsFilled);
    // Sorts the history by stamp, then: for kNoTimeStamp the last entry;
    // else the last entry whose stamp is not greater than the given one.
    // std::nullopt when there is no such entry.
    std::optional<ChallengePlayerDataEntry> FindEntry(std::int64_t timeStamp);

    // DATA: stamps the match's local data time (corrected server time) and
    // saves the match; META: the same with the meta time (both even when the
    // match is not the store's instance; the match's own Save then writes
    // nothing). With instantSave on, then saves the match with the type.
    void Save(SyncType type);

    // The backend's per-player document {"GameStatus", "Time", "Score",
    // "HelpUsed", "StartDate", "EndDate", "CellsFilled"} (a missing key reads
    // as 0 or an empty text) copied into the match's entry of the player, a
    // new entry placed in the match when it has none (a player who is not
    // part of the match is logged and the entry is not placed). Resets,
    // history, enabled hints and result keep their values. The match is then
    // saved (Save(NONE, true)) and the entry returned. A text that is not a
    // JSON object is logged and changes nothing: the match's entry (or
    // nullptr) is returned.
    static std::shared_ptr<ChallengePlayerData>
    LoadFromJSON(std::string_view json, const std::string& playerId, const std::shared_ptr<Challenge>& match);

    // ---- JSON form (inside the match's "m_PlayerData") ----
    Platform::Json ToJson() const;
    // Memory-only fields keep their defaults.
    static std::shared_ptr<ChallengePlayerData> FromJson(const Platform::Json& json);

  private:
    // The stored fields in the order of the file's keys (see RecordFields.h).
    static std::span<const RecordFields::Field<ChallengePlayerData>> FieldTable();

    std::string m_PlayerId;
    std::string m_GameStatus = "NEW";
    std::int64_t m_Time = 0;
    std::int64_t m_Score = 0;
    std::int32_t m_HelpUsed = 0;
    std::int32_t m_ResetUsed = 0;
    std::int64_t m_StartDate = 0;
    std::int64_t m_EndDate = 0;
    std::int32_t m_CellsFilled = 0;
    std::optional<std::vector<ChallengePlayerDataEntry>> m_History;
    std::vector<std::string> m_SuperHintsEnabled;
    std::optional<ChallengePlayerResult> m_Result;
    std::weak_ptr<Challenge> m_Challenge;
    bool m_InstantSave = false;
};

} // namespace Sudoku
