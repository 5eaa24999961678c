#pragma once
// Challenge: the local copy of one asynchronous match of the backend: a
// regular head-to-head match, a championship round or a daily challenge. It
// holds the backend's match id and state, the puzzle and the local player's
// game, the dates, the human players (the local player first) and the bots,
// one ChallengePlayerData per player in the order of allPlayerIds, the rules
// record of its kind, short profiles of the other players, and four sync
// stamps (ticks of the corrected server time).
//
// The store keeps one file per match and hands out one shared instance per
// id (make matches with std::make_shared: entries and saves need the shared
// owner). A match writes itself only when it is the store's instance
// (`original`) and `instantSave` is on; callers that change several fields
// switch `instantSave` off (on the match and the player entry), call the
// setters, switch it on and call Save once. A save with syncWithServer stamps
// the local data / meta time for the parts the sync type names and asks the
// sync service for an upload (never for daily challenges or matches the
// backend has completed).
//
// Dates: the creation date is epoch milliseconds; end, expiry and nudge are
// tagged dates (UTC ticks in the low 62 bits, the date's kind in the top two).

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/Cachable.h"
#include "data/ChallengePlayerData.h"
#include "data/ChallengeRules.h"
#include "data/Game.h"
#include "data/MatchKinds.h"
#include "data/RecordEvent.h"
#include "data/RecordStore.h"
#include "platform/services/DateTime.h"
#include "platform/services/JsonFwd.h"
#include "sudoku/Data/Puzzle.h"

namespace Sudoku
{
namespace RecordFields
{
template <class Record> struct Field;
}

class User;

class Challenge : public ICachable, public std::enable_shared_from_this<Challenge>
{
  public:
    static constexpr const char* kLogChannel = "GameData";

    // The backend's match state, stored by name in "m_InternalStatus".
    enum class CCStatus : std::int32_t
    {
        WAITING = 0,
        READY = 1,
        IN_PROGRESS = 2,
        TIMEOUT = 3,
        COMPLETED = 4
    };
    using ChallengeType = Sudoku::ChallengeType;
    using ChampionshipType = Sudoku::ChampionshipType;
    using DailyChallengeType = Sudoku::DailyChallengeType;

    static const char* ToString(CCStatus status);
    // The state of an exact name, else std::nullopt.
    static std::optional<CCStatus> CCStatusFromName(std::string_view name);
    // The colour with that value for 0 to 7, COUNT for anything else.
    static ChampionshipType GetChampionshipTypeForIndex(int index);

    // Tagged dates: the moment's ticks in the low 62 bits, its kind above.
    static std::int64_t ToTaggedDate(const Platform::DateTime& date);
    static Platform::DateTime FromTaggedDate(std::int64_t tagged);

    using ModifiedDelegate = RecordEvent<Challenge&>::Handler;
    // Raised at the end of a Save that wrote the match.
    RecordEvent<Challenge&> OnModified;

    Challenge() = default;
    Challenge(const Challenge&) = delete;
    Challenge& operator=(const Challenge&) = delete;

    // ---- ICachable ----
    bool original() const override { return m_Original; }
    void SetOriginal(bool value) override { m_Original = value; }
    // Save(type, true).
    void Save(SyncType type) override;
    // With syncWithServer: nothing at all unless original; DATA / META stamp
    // the local data / meta time with the corrected server time. Then, when
    // original and instantSave: the store writes the match; with
    // syncWithServer the sync service is asked for an upload unless the
    // match is a daily challenge or its server state is "COMPLETED"; and
    // OnModified runs when the file was written.
    void Save(SyncType type, bool syncWithServer);

    bool instantSave() const { return m_InstantSave; }
    void SetInstantSave(bool value) { m_InstantSave = value; }

    // ---- stored fields: these setters save ----
    const std::string& id() const { return m_Id; }
    void SetId(std::string value);
    std::int64_t puzzleId() const { return m_PuzzleId; }
    void SetPuzzleId(std::int64_t value);
    std::int64_t gameId() const { return m_GameId; }
    void SetGameId(std::int64_t value);
    const std::string& challengerId() const { return m_ChallengerId; }
    void SetChallengerId(std::string value);
    bool issuedByUser() const { return m_IssuedByUser; }
    void SetIssuedByUser(bool value);
    bool isDailyChallenge() const { return m_IsDailyChallenge; }
    void SetIsDailyChallenge(bool value);
    bool isRandomMatch() const { return m_IsRandomMatch; }
    void SetIsRandomMatch(bool value);
    // Epoch milliseconds.
    std::int64_t dateCreated() const { return m_Created; }
    void SetDateCreated(std::int64_t value);

    Platform::DateTime endDate() const { return FromTaggedDate(m_EndDate); }
    void SetEndDate(const Platform::DateTime& value);
    Platform::DateTime expirationDate() const { return FromTaggedDate(m_ExpirationDate); }
    void SetExpirationDate(const Platform::DateTime& value);
    Platform::DateTime lastNudge() const { return FromTaggedDate(m_LastNudge); }
    void SetLastNudge(const Platform::DateTime& value);

    // Human ids, the local player first when present.
    const std::vector<std::string>& humanPlayerIds() const { return m_PlayerIds; }
    void SetHumanPlayerIds(std::vector<std::string> value);
    const std::vector<std::string>& botPlayerIds() const { return m_BotPlayerIds; }
    void SetBotPlayerIds(std::vector<std::string> value);

    // The stamps as UTC dates; the setters store the tick count and save.
    Platform::DateTime lastServerDataUpdate() const { return Stamp(m_LastServerDataUpdate); }
    void SetLastServerDataUpdate(const Platform::DateTime& value);
    Platform::DateTime lastLocalDataUpdate() const { return Stamp(m_LastLocalDataUpdate); }
    void SetLastLocalDataUpdate(const Platform::DateTime& value);
    Platform::DateTime lastServerMetaUpdate() const { return Stamp(m_LastServerMetaUpdate); }
    void SetLastServerMetaUpdate(const Platform::DateTime& value);
    Platform::DateTime lastLocalMetaUpdate() const { return Stamp(m_LastLocalMetaUpdate); }
    void SetLastLocalMetaUpdate(const Platform::DateTime& value);

    // ---- stored fields: these setters store only ----
    // A CCStatus name as the backend sends it.
    const std::string& internalStatus() const { return m_InternalStatus; }
    void SetInternalStatus(std::string value) { m_InternalStatus = std::move(value); }
    const std::string& writeLock() const { return m_WriteLock; }
    void SetWriteLock(std::string value) { m_WriteLock = std::move(value); }
    ChallengeType challengeType() const { return m_ChallengeType; }
    void SetChallengeType(ChallengeType value) { m_ChallengeType = value; }
    // Only the rules of the match's kind are meaningful.
    const std::optional<ChallengeRules>& challengeRules() const { return m_ChallengeRules; }
    void SetChallengeRules(std::optional<ChallengeRules> value) { m_ChallengeRules = std::move(value); }
    const std::optional<DailyChallengeRules>& dailyChallengeRules() const { return m_DailyChallengeRules; }
    void SetDailyChallengeRules(std::optional<DailyChallengeRules> value)
    {
        m_DailyChallengeRules = std::move(value);
    }
    const std::optional<ChampionshipTypeRules>& championshipRules() const { return m_ChampionshipRules; }
    void SetChampionshipRules(std::optional<ChampionshipTypeRules> value)
    {
        m_ChampionshipRules = std::move(value);
    }
    const std::optional<std::vector<ShortProfileData>>& shortProfileData() const
    {
        return m_ShortProfileData;
    }
    void SetShortProfileData(std::optional<std::vector<ShortProfileData>> value)
    {
        m_ShortProfileData = std::move(value);
    }
    // The local player is among the match's players.
    bool joined() const { return m_Joined; }
    void SetJoined(bool value) { m_Joined = value; }

    // ---- references ----
    // The held game, else the store's game of gameId (held once found).
    std::shared_ptr<Game> game();
    // Holds the game, sets gameId to its id and saves; nullptr only drops
    // the held game.
    void SetGame(std::shared_ptr<Game> game);
    // The held puzzle, else the store's puzzle of puzzleId (held once found).
    std::shared_ptr<Data::Puzzle> puzzle();
    void SetPuzzle(std::shared_ptr<Data::Puzzle> puzzle) { m_Puzzle = std::move(puzzle); }

    // ---- derived ----
    // The human ids, then the bot ids.
    std::vector<std::string> allPlayerIds() const;
    int totalPlayerCount() const { return static_cast<int>(m_PlayerIds.size() + m_BotPlayerIds.size()); }
    bool serverUpdateDataRequired() const { return m_LastServerDataUpdate < m_LastLocalDataUpdate; }
    bool serverUpdateMetaRequired() const { return m_LastServerMetaUpdate < m_LastLocalMetaUpdate; }
    // The championship rules' colour; COUNT without rules or for a "Type"
    // that names no colour.
    ChampionshipType championshipType() const;
    // The server state is "COMPLETED" or "TIMEOUT".
    bool isCompleted() const;
    // Every player entry is present with the status text "FINISHED" (true
    // when there are no entries).
    bool completed() const;
    // The expiration date lies before the corrected server time (the device's
    // UTC clock without a backend).
    bool expired() const;
    // -1 unless completed; else the latest end date of the present entries
    // as epoch milliseconds, at least that of 0001-01-01.
    std::int64_t dateCompleted() const;
    // The winner's id: none unless completed, with fewer than two entries, or
    // when the two best entries tie in the place order.
    std::optional<std::string> winningPlayerId();

    // The first / second entry; nullptr when there is none.
    std::shared_ptr<ChallengePlayerData> currentPlayerData();
    std::shared_ptr<ChallengePlayerData> opponentData();
    // The store's record of the first human when there is an entry; of the
    // second human when there are two entries and two humans.
    std::shared_ptr<User> currentPlayer() const;
    std::shared_ptr<User> opponent() const;
    // The human ids from the second on.
    std::vector<std::string> opponentIds() const;
    // One place per id (nullptr for a player the store does not know).
    std::vector<std::shared_ptr<User>> players() const;
    std::vector<std::shared_ptr<User>> opponents() const;
    std::shared_ptr<User> challenger() const;
    // The human ids that differ from the challenger id, in order.
    std::vector<std::string> challengedIds() const;
    std::vector<std::shared_ptr<User>> challenged() const;

    // Cells filled of the first / second entry over the puzzle's empty
    // cells; 0 without the entry, without a puzzle or with no empty cells.
    float playerCompletion();
    float opponentCompletion();
    // The entry's status text is "FINISHED" with fewer cells filled than the
    // puzzle's empty cells; false without the entry or the puzzle.
    bool playerForfeited();
    bool opponentForfeited();

    // ---- players ----
    bool PlayerIsBot(std::string_view id) const;
    // Position of the id in allPlayerIds; -1 when absent.
    int GetPlayerIndex(std::string_view id) const;
    // The entry of the player / at the position (its match reference set);
    // nullptr for an unknown id, a position outside the list or an absent
    // entry.
    std::shared_ptr<ChallengePlayerData> GetPlayerData(std::string_view id);
    std::shared_ptr<ChallengePlayerData> GetPlayerData(int position);
    std::shared_ptr<ChallengePlayerData> GetChallengePlayerData(std::string_view id)
    {
        return GetPlayerData(id);
    }
    // Puts the entry at the player's position (growing the list when it is
    // shorter) with its match reference set, and saves. An id that is not
    // part of the match is logged and changes nothing.
    void InsertPlayerData(std::string_view id, const std::shared_ptr<ChallengePlayerData>& entry);
    // Positions of allPlayerIds whose entry is present with the status's
    // name as its text.
    int GetPlayerCountForStatus(Game::Status status) const;
    // The first short profile with the id; nullptr for none.
    const ShortProfileData* GetShortProfile(std::string_view id) const;
    // Grows the entry list to n places (new places absent); never shrinks.
    void SetPlayerCount(int n);
    // The entries, absent places as nullptr.
    const std::vector<std::shared_ptr<ChallengePlayerData>>& playerData() const { return m_PlayerData; }
    // Sets the match reference of every present entry.
    void OnLoad();

    // Moves the local data (DATA) or meta (META) stamp to the corrected
    // server time without saving (the player entries' saves).
    void StampLocalUpdate(SyncType type);

    // The facts of the match the game record asks the store for; the
    // difficulty is the held puzzle's, else that of the kind's rules (0 when
    // neither is there). Never looks anything up.
    MatchInfo ToMatchInfo() const;

    // ---- equality by id ----
    bool operator==(const Challenge& other) const { return m_Id == other.m_Id; }
    // Safe with none: two nones are equal, none and a match are not.
    static bool Equals(const Challenge* a, const Challenge* b);

    // ---- JSON form ----
    Platform::Json ToJson() const;
    std::string ToJsonText() const;
    // Never fails for an object; memory-only fields keep their defaults and
    // every present entry refers to the new match.
    static std::shared_ptr<Challenge> FromJson(const Platform::Json& json);
    // nullptr when the text is not a JSON object.
    static std::shared_ptr<Challenge> FromJsonText(std::string_view text);
    // Takes the stored fields of `from` through the setters, writing
    // nothing: the store's cached instance taking a written copy's values.
    // The written player entries replace this match's place by place;
    // instantSave and original stay as they were.
    void CopyStoredFieldsFrom(const Challenge& from);

  private:
    // The stored fields in the order of the file's keys (see RecordFields.h).
    static std::span<const RecordFields::Field<Challenge>> FieldTable();
    static Platform::DateTime Stamp(std::int64_t ticks)
    {
        return Platform::DateTime{ticks, Platform::DateKind::Utc};
    }
    float CompletionOf(const std::shared_ptr<ChallengePlayerData>& entry);
    bool ForfeitedOf(const std::shared_ptr<ChallengePlayerData>& entry);
    std::vector<std::shared_ptr<User>> FindUsers(const std::vector<std::string>& ids) const;

    bool m_Original = false;
    bool m_InstantSave = false;

    std::string m_Id;
    std::string m_InternalStatus;
    std::int64_t m_PuzzleId = 0;
    std::int64_t m_GameId = 0;
    bool m_IssuedByUser = false;
    std::int64_t m_EndDate = 0;
    std::int64_t m_ExpirationDate = 0;
    std::string m_ChallengerId;
    std::int64_t m_LastNudge = 0;
    std::int64_t m_Created = 0;
    bool m_IsDailyChallenge = false;
    bool m_IsRandomMatch = false;
    std::vector<std::string> m_PlayerIds;
    std::vector<std::shared_ptr<ChallengePlayerData>> m_PlayerData;
    std::vector<std::string> m_BotPlayerIds;
    std::string m_WriteLock = "0";
    bool m_Joined = false;
    std::int64_t m_LastServerDataUpdate = 0;
    std::int64_t m_LastLocalDataUpdate = 0;
    ChallengeType m_ChallengeType = ChallengeType::REGULAR;
    std::optional<ChallengeRules> m_ChallengeRules;
    std::optional<DailyChallengeRules> m_DailyChallengeRules;
    std::optional<std::vector<ShortProfileData>> m_ShortProfileData;
    std::optional<ChampionshipTypeRules> m_ChampionshipRules;
    std::int64_t m_LastServerMetaUpdate = 0;
    std::int64_t m_LastLocalMetaUpdate = 0;
    std::shared_ptr<Game> m_Game;
    std::shared_ptr<Data::Puzzle> m_Puzzle;
};

} // namespace Sudoku
