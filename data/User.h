#pragma once
// User: the record of one player: the local player and every opponent,
// friend or championship rival the app has met. Names and experience, the
// equipped avatar and token and the unlocked rewards, friends, the matches
// shared with the local player, the avatar picture, the statistics of every
// mode, the season-end results, the board state, and the two stamps that say
// whether offline progress must be uploaded.
//
// The store keeps one file per player (named by the player id) and hands out
// one shared instance per id. The store never marks a player `original`, so
// the setters of a player read from the store write nothing: code that must
// store a player calls the store's UpdateUser (IRecordStore) itself. Only the
// short-profile refresh and the match client's profile update mark a player
// original while they change it.
//
// The FromCCData readers take the backend's player-data documents (a JSON
// object, or nullptr for none). Those come from outside: lists shorter than
// expected are bounds-checked, a missing item becomes -1 (or stays absent)
// with a warning on "GameData".

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/AvatarPicture.h"
#include "data/Cachable.h"
#include "data/MatchKinds.h"
#include "data/RecordEvent.h"
#include "platform/services/DateTime.h"
#include "platform/services/JsonFwd.h"

namespace Sudoku
{
namespace RecordFields
{
template <class Record> struct Field;
}

class Game;

class User : public ICachable, public std::enable_shared_from_this<User>
{
  public:
    static constexpr const char* kLogChannel = "GameData";
    static constexpr int kNumDifficulties = 5;
    static constexpr std::int64_t kNoTime = std::numeric_limits<std::int64_t>::max();

    // ---- statistics blocks ----

    struct ChampionshipStats
    {
        static constexpr int kNumChampionships = 8;
        static constexpr int kNumMedals = 4;

        struct SeasonBest
        {
            Sudoku::ChampionshipType ChampionshipType = Sudoku::ChampionshipType::BROWN;
            // The best place the backend reports for that colour.
            std::int64_t Score = 0;

            SeasonBest() = default;
            SeasonBest(Sudoku::ChampionshipType type, std::int64_t score)
                : ChampionshipType(type), Score(score)
            {
            }
            bool operator==(const SeasonBest&) const = default;
        };

        struct ChampionshipBadge
        {
            enum class EType : std::int32_t
            {
                BRONZE = 0,
                SILVER = 1,
                GOLD = 2,
                PLAT = 3,
                COUNT = 4
            };

            EType Type = EType::BRONZE;
            std::vector<std::int32_t> SeasonEarned;

            ChampionshipBadge() = default;
            ChampionshipBadge(EType type, std::vector<std::int32_t> seasons)
                : Type(type), SeasonEarned(std::move(seasons))
            {
            }
            bool operator==(const ChampionshipBadge&) const = default;
        };

        struct ChampionshipSeasonHistoryEntry
        {
            std::string Championship; // a ChampionshipType name
            std::int32_t Season = -1;
            std::int32_t Rank = -1;
            std::int32_t Points = -1;
            std::int32_t Badge = -1;

            // Championship = key; Season, Rank, Points, Badge = items 0 to 3
            // (a missing item stays -1, with a warning).
            static ChampionshipSeasonHistoryEntry ParseFromCCData(std::string_view key,
                                                                  const Platform::Json& list);
            bool operator==(const ChampionshipSeasonHistoryEntry&) const = default;
        };

        struct ChampionshipEntry
        {
            std::string Championship;
            std::vector<ChampionshipSeasonHistoryEntry> History;
            bool operator==(const ChampionshipEntry&) const = default;
        };

        // One per colour; absent entries until the backend reports them.
        std::vector<std::optional<SeasonBest>> SeasonBests =
            std::vector<std::optional<SeasonBest>>(kNumChampionships);
        // One per medal.
        std::vector<std::optional<ChampionshipBadge>> ChampionshipMedals =
            std::vector<std::optional<ChampionshipBadge>>(kNumMedals);
        std::vector<std::int64_t> GamesPlayed;
        std::vector<std::int64_t> GamesFinished;
        std::vector<ChampionshipSeasonHistoryEntry> Best;
        std::vector<ChampionshipEntry> Championships;

        static std::optional<ChampionshipStats> FromCCData(const Platform::Json* document);
        // The first entry of that championship, or nullptr.
        const ChampionshipEntry* GetChampionshipHistory(std::string_view key) const;
        // The best season of a championship: the last Best entry of the key,
        // moved to any later season of its history with a badge that is set
        // and not above it. None when there is no Best entry for the key.
        std::optional<ChampionshipSeasonHistoryEntry> GetBestEntry(std::string_view key) const;

        bool operator==(const ChampionshipStats&) const = default;
    };

    struct DailyChallengeStats
    {
        std::vector<std::int64_t> GamesFinished;

        static std::optional<DailyChallengeStats> FromCCData(const Platform::Json* document);
        bool operator==(const DailyChallengeStats&) const = default;
    };

    struct H2HStats
    {
        static constexpr int kNumHintConfig = 4;

        std::vector<std::int64_t> GamesPlayed;
        std::vector<std::int64_t> GamesFinished;
        // One list per hint configuration, one value per difficulty. Memory
        // only: absent after a file is read, until the backend is read again.
        std::optional<std::vector<std::vector<std::int64_t>>> BestScore;
        std::optional<std::vector<std::vector<std::int64_t>>> BestTime;

        // The largest score at difficulty d over every configuration (0).
        std::int64_t GetBestScoreForDifficulty(int d) const;
        // The smallest non-zero time at d; kNoTime when there is none.
        std::int64_t GetBestTimeForDifficulty(int d) const;
        // Over every configuration and difficulty, with the difficulty.
        std::int64_t GetBestScore(int& difficulty) const;
        std::int64_t GetBestTime(int& difficulty) const;
        std::int32_t GamesPlayedCount() const;
        std::int32_t GamesFinishedCount() const;
        // 1 for auto-notes plus 2 for second chance.
        static int GetHintCombinationIdx(bool autoNotes, bool secondChance);
        static std::optional<H2HStats> FromCCData(const Platform::Json* document);

        bool operator==(const H2HStats&) const = default;
    };

    struct PracticeStats
    {
        static constexpr const char* kLogChannel = "PracticeStats";

        // One value per difficulty 0 (Mild) to 4 (Extreme).
        std::vector<std::int64_t> TotalGames = std::vector<std::int64_t>(kNumDifficulties, 0);
        std::vector<std::int64_t> BestScore = std::vector<std::int64_t>(kNumDifficulties, 0);
        std::vector<std::int64_t> BestTime = std::vector<std::int64_t>(kNumDifficulties, 0);

        // Counts a finished practice game and keeps the best score and time
        // of its difficulty. Does not save.
        void AddGameStats(Game* game);
        std::int64_t GetTotalGames() const;
        std::int64_t GetTotalGamesForDifficulty(int d) const;
        std::int64_t GetBestScoreForDifficulty(int d) const;
        std::int64_t GetBestTimeForDifficulty(int d) const;

        bool operator==(const PracticeStats&) const = default;
    };

    struct SeasonEndData
    {
        std::string Championship;
        std::int32_t Season = -1;
        std::int32_t Rank = -1;
        std::int32_t Points = -1;
        std::int32_t Badge = -1;
        std::int32_t Reward = -1;

        bool IsValid() const;
        static SeasonEndData ParseFromCCData(std::string_view key, const Platform::Json& list);
        // The first present entry of the key; nullptr for none.
        static const SeasonEndData*
        FindResultsForChampionship(std::string_view key,
                                   const std::vector<std::optional<SeasonEndData>>* list);
        bool operator==(const SeasonEndData&) const = default;
    };

    struct LandoraBoardData
    {
        static constexpr int kNumDailyMultipliers = 4;
        static constexpr int kNumChampionshipMultipliers = 8;

        std::int32_t m_DiceRolls = 0;
        std::vector<std::int32_t> m_DailyMultipliers = std::vector<std::int32_t>(kNumDailyMultipliers, 0);
        std::vector<std::int32_t> m_ChampionshipMultipliers =
            std::vector<std::int32_t>(kNumChampionshipMultipliers, 0);
        bool m_InJail = false;
        std::int32_t m_CurrentTileIndex = 0;
        std::int32_t m_DoublesCounter = 0;
        std::int64_t m_LastDailyRollClaimedTime = 0; // epoch milliseconds

        // Properties only read and store; the caller saves the user.
        std::int32_t diceRolls() const { return m_DiceRolls; }
        void SetDiceRolls(std::int32_t v) { m_DiceRolls = v; }
        const std::vector<std::int32_t>& dailyMultipliers() const { return m_DailyMultipliers; }
        void SetDailyMultipliers(std::vector<std::int32_t> v) { m_DailyMultipliers = std::move(v); }
        const std::vector<std::int32_t>& championshipMultipliers() const { return m_ChampionshipMultipliers; }
        void SetChampionshipMultipliers(std::vector<std::int32_t> v)
        {
            m_ChampionshipMultipliers = std::move(v);
        }
        bool inJail() const { return m_InJail; }
        void SetInJail(bool v) { m_InJail = v; }
        std::int32_t currentTileIndex() const { return m_CurrentTileIndex; }
        void SetCurrentTileIndex(std::int32_t v) { m_CurrentTileIndex = v; }
        std::int32_t doublesCounter() const { return m_DoublesCounter; }
        void SetDoublesCounter(std::int32_t v) { m_DoublesCounter = v; }
        std::int64_t lastDailyRollClaimedTime() const { return m_LastDailyRollClaimedTime; }
        void SetLastDailyRollClaimedTime(std::int64_t v) { m_LastDailyRollClaimedTime = v; }

        // A new block from the backend's board document (nullptr: a fresh
        // block): missing keys give 0 or false; multiplier lists that are not
        // exactly 4 (8) integers give zeros.
        static LandoraBoardData FromCCData(const Platform::Json* document);
        bool operator==(const LandoraBoardData&) const = default;
    };

    // ---- the record ----

    using ModifiedDelegate = RecordEvent<User&>::Handler;
    // Raised at the end of a Save that wrote the player.
    RecordEvent<User&> OnModified;

    User();
    User(const User&) = delete;
    User& operator=(const User&) = delete;

    // ---- ICachable ----
    bool original() const override { return m_Original; }
    void SetOriginal(bool value) override { m_Original = value; }
    // When original: the store's UpdateUser, then OnModified.
    void Save(SyncType type) override;

    // ---- stored fields (setters save) ----
    const std::string& id() const { return m_Id; }
    void SetId(std::string value) { StoreAndSave(m_Id, std::move(value)); }
    const std::string& userName() const { return m_UserName; }
    void SetUserName(std::string value) { StoreAndSave(m_UserName, std::move(value)); }
    const std::string& displayName() const { return m_DisplayName; }
    void SetDisplayName(std::string value) { StoreAndSave(m_DisplayName, std::move(value)); }
    std::int64_t experience() const { return m_Experience; }
    void SetExperience(std::int64_t value) { StoreAndSave(m_Experience, value); }
    std::int64_t localExperience() const { return m_LocalExperience; }
    void SetLocalExperience(std::int64_t value) { StoreAndSave(m_LocalExperience, value); }
    const std::vector<std::int64_t>& avgTime() const { return m_AvgTime; }
    void SetAvgTime(std::vector<std::int64_t> value) { StoreAndSave(m_AvgTime, std::move(value)); }
    const std::vector<std::int64_t>& avgScore() const { return m_AvgScore; }
    void SetAvgScore(std::vector<std::int64_t> value) { StoreAndSave(m_AvgScore, std::move(value)); }
    std::int32_t winStreak() const { return m_WinStreak; }
    void SetWinStreak(std::int32_t value) { StoreAndSave(m_WinStreak, value); }
    const std::vector<std::string>& userNameFriends() const { return m_UserNameFriendsIds; }
    void SetUserNameFriends(std::vector<std::string> value)
    {
        StoreAndSave(m_UserNameFriendsIds, std::move(value));
    }
    const std::string& equippedToken() const { return m_EquippedToken; }
    void SetEquippedToken(std::string value) { StoreAndSave(m_EquippedToken, std::move(value)); }
    const std::string& equippedAvatar() const { return m_EquippedAvatar; }
    void SetEquippedAvatar(std::string value) { StoreAndSave(m_EquippedAvatar, std::move(value)); }
    const std::vector<std::string>& unlockedTokens() const { return m_UnlockedTokens; }
    void SetUnlockedTokens(std::vector<std::string> value)
    {
        StoreAndSave(m_UnlockedTokens, std::move(value));
    }

    // Copies.
    std::vector<std::string> challenges() const { return m_Challenges; }
    std::vector<std::string> claimedChallengeIds() const { return m_ClaimedDailyChallengeIds; }
    bool needToUpdateAvatar() const { return m_NeedToUpdateAvatar; }
    const std::vector<std::uint8_t>& avatarBytes() const { return m_AvatarBytes; }

    // The board block; nullptr for none (a new player).
    LandoraBoardData* landoraBoardData() { return m_LandoraBoardData ? &*m_LandoraBoardData : nullptr; }
    const LandoraBoardData* landoraBoardData() const
    {
        return m_LandoraBoardData ? &*m_LandoraBoardData : nullptr;
    }
    void SetLandoraBoardData(std::optional<LandoraBoardData> value)
    {
        StoreAndSave(m_LandoraBoardData, std::move(value));
    }

    // Stores without saving.
    std::vector<std::optional<SeasonEndData>>& seasonEndData() { return m_SeasonEndData; }
    const std::vector<std::optional<SeasonEndData>>& seasonEndData() const { return m_SeasonEndData; }
    void SetSeasonEndData(std::vector<std::optional<SeasonEndData>> value)
    {
        m_SeasonEndData = std::move(value);
    }
    Platform::DateTime lastProfileDataUpdate() const { return m_LastProfileDataUpdate; }
    void SetLastProfileDataUpdate(const Platform::DateTime& value) { m_LastProfileDataUpdate = value; }

    // Tick stamps of the device's UTC clock, as dates.
    Platform::DateTime lastLocalDataUpdate() const;
    void SetLastLocalDataUpdate(const Platform::DateTime& value);
    Platform::DateTime lastServerDataUpdate() const;
    void SetLastServerDataUpdate(const Platform::DateTime& value);

    // The blocks; nullptr for none.
    H2HStats* h2hStats() { return m_H2HStats ? &*m_H2HStats : nullptr; }
    void SetH2HStats(std::optional<H2HStats> value) { StoreAndSave(m_H2HStats, std::move(value)); }
    DailyChallengeStats* dailyChallengeStats()
    {
        return m_DailyChallengeStats ? &*m_DailyChallengeStats : nullptr;
    }
    void SetDailyChallengeStats(std::optional<DailyChallengeStats> value)
    {
        StoreAndSave(m_DailyChallengeStats, std::move(value));
    }
    ChampionshipStats* championshipStats() { return m_ChampionshipStats ? &*m_ChampionshipStats : nullptr; }
    void SetChampionshipStats(std::optional<ChampionshipStats> value)
    {
        StoreAndSave(m_ChampionshipStats, std::move(value));
    }
    PracticeStats* practiceStats() { return m_PracticeStats ? &*m_PracticeStats : nullptr; }
    void SetPracticeStats(std::optional<PracticeStats> value)
    {
        StoreAndSave(m_PracticeStats, std::move(value));
    }

    // ---- derived ----
    bool needsOfflineProgressReconcile() const { return m_LastServerDataUpdate < m_LastLocalDataUpdate; }
    std::int64_t totalGamesPlayed() const;
    std::int64_t totalGamesFinished() const;
    int totalChallenges() const { return static_cast<int>(m_Challenges.size()); }

    // ---- operations ----
    // False when already a friend; else appends, saves, true.
    bool AddUserNameFriend(const std::string& id);
    bool HasUnlockedReward(std::string_view rewardId) const;
    // Appends a new match id and answers whether it did; does not save.
    bool AddChallenge(const std::string& matchId);
    void AddClaimedDailyChallengeId(const std::string& id);
    bool HasCompletedDailyChallenge(std::string_view id) const;

    std::int64_t GetBestScore(int difficulty) const;
    // The head-to-head best time at the difficulty, 0 for none; the
    // difficulty's localised label goes to difficultyName.
    std::int64_t GetBestTime(int difficulty, std::string& difficultyName) const;
    std::int64_t GetBestTime(std::string& difficultyName) const;

    // ---- avatar ----
    // The held picture; else loaded from the stored bytes, else the default
    // picture stored as the player's (and written).
    AvatarPicturePtr avatar();
    void SetStoredAvatar();
    void SetDefaultAvatar();
    void SetSpriteAvatar(AvatarPicturePtr picture) { SaveAvatar(std::move(picture)); }
    // Holds the decoded bytes (fewer than two bytes, or bytes that do not
    // decode: the default picture, and needToUpdateAvatar is set), then
    // writes the player through the store.
    void LoadAvatar(const std::vector<std::uint8_t>& bytes);
    // Holds the picture, stores its PNG bytes, writes the player through the
    // store and sends "UpdateAvatars" with the player (a User*). No picture:
    // SetStoredAvatar.
    void SaveAvatar(AvatarPicturePtr picture);

    // ---- equality by id ----
    bool operator==(const User& other) const { return m_Id == other.m_Id; }
    // Safe with none: two nones are equal, none and a record are not.
    static bool Equals(const User* a, const User* b);

    // ---- JSON form ----
    Platform::Json ToJson() const;
    std::string ToJsonText() const;
    static std::shared_ptr<User> FromJson(const Platform::Json& json);
    // nullptr when the text is not a JSON object.
    static std::shared_ptr<User> FromJsonText(std::string_view text);
    // Takes the stored fields of `from` through the setters, writing
    // nothing: the store's cached instance taking a written copy's values.
    // Match ids only grow, and the held picture, the upload flag and the
    // head-to-head best lists stay this player's; original stays as it was.
    void CopyStoredFieldsFrom(const User& from);

  private:
    // Sets a stored field and saves the player (no server sync).
    template <class T, class V> void StoreAndSave(T& field, V&& value)
    {
        field = std::forward<V>(value);
        Save(SyncType::NONE);
    }
    // The stored fields in the order of the file's keys (see RecordFields.h).
    static std::span<const RecordFields::Field<User>> FieldTable();
    void WriteThroughStore();

    bool m_Original = false;

    std::string m_Id;
    std::string m_UserName;
    std::string m_DisplayName;
    std::int64_t m_Experience = 0;
    std::int64_t m_LocalExperience = 0;
    std::vector<std::int64_t> m_AvgTime;
    std::vector<std::int64_t> m_AvgScore;
    std::vector<std::string> m_UserNameFriendsIds;
    std::string m_EquippedToken;
    std::string m_EquippedAvatar;
    std::vector<std::string> m_UnlockedTokens;
    std::vector<std::string> m_Challenges;
    std::vector<std::uint8_t> m_AvatarBytes;
    bool m_NeedToUpdateAvatar = true;
    std::int32_t m_WinStreak = 0;
    std::optional<ChampionshipStats> m_ChampionshipStats;
    std::optional<DailyChallengeStats> m_DailyChallengeStats;
    std::optional<H2HStats> m_H2HStats;
    std::optional<PracticeStats> m_PracticeStats;
    std::vector<std::optional<SeasonEndData>> m_SeasonEndData;
    std::optional<LandoraBoardData> m_LandoraBoardData;
    std::int64_t m_LastLocalDataUpdate = 0;
    std::int64_t m_LastServerDataUpdate = 0;
    Platform::DateTime m_LastProfileDataUpdate;
    std::vector<std::string> m_ClaimedDailyChallengeIds;
    AvatarPicturePtr m_AvatarSprite;
};

} // namespace Sudoku
