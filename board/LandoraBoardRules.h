#pragma once
// The rules of a board turn, headless: the working state the board screen
// loads on show and writes back after each step, the roll and the doubles
// rule, the landing evaluation with the weighted draw, the outcomes, jail and
// the bails, the board level and the save. The screen owns one, drives it
// from its dice and popups, and does the presentation, sounds and analytics.
//
// A turn, as the screen plays it (PlayTurn runs the same steps without the
// presentation):
//   DiceRolled(d1, d2)            a roll spent; Move, or ThirdDouble (the
//                                 token stays), or Ignored
//   PresentDoubles()              when the faces are equal: the counter rises
//   [ThirdDoubleReached()]        then SendPlayerToJail()
//   PassGo()                      at each hop that reaches Go before the last
//   PerformOutcomes()             on arrival: outcomes, board level, save
//   TakePendingLevelUp()          once the landing is shown (local > 0)
//   SendToJailPending()           then SendPlayerToJail()
//
// The board total, which the level, a house loss and the house-bail offer
// use, is the progression's experience total re-read after each save plus
// the houses changed since. A save adds the change since the previous save
// to the record's local experience and dice rolls (so rolls a level-up
// granted meanwhile and a reconcile of the local experience are kept),
// writes tile, jail, doubles and copies of the slot lists, leaves the daily
// claim time, stamps the record, writes it through the store, lets the
// progression recompute, and re-reads rolls and totals.
//
// Every draw is from BoardRandom(). Main thread only. Log channel
// "LandoraBoardScreen"; the draw logs on "LandoraBoard".

#include "board/LandoraBoardConfig.h"
#include "board/Outcome.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Sudoku
{

class IProgressionSystem;
class IRewardSystem;
class ILandoraBoardManager;
class User;

class LandoraBoardRules
{
  public:
    static constexpr const char* kLogChannel = "LandoraBoardScreen";
    static constexpr const char* kBoardLogChannel = "LandoraBoard";
    static constexpr int HOUSE_BAIL_COST = 20;
    static constexpr int DICE_ROLL_BAIL_COST = 1;
    static constexpr int MAX_MULTIPLIER_VALUE = 4;
    static constexpr int kJailIndex = 10;
    static constexpr int kDebugDraws = 100;

    enum class RollResult
    {
        Ignored,    // already rolled this turn, no roll left, or faces outside 1-6
        Move,       // the token moves m_Roll1 + m_Roll2 hops
        ThirdDouble // the roll is spent, the token stays; jail follows
    };

    struct LevelUp
    {
        int level = 0;
        int rolls = 0;
    };

    struct DoublesShown
    {
        int previousCounter = 0; // chooses the sound
        int counter = 0;
        int rollsAccum = 0;
    };

    struct TurnResult
    {
        RollResult roll = RollResult::Ignored;
        std::optional<LevelUp> levelUp;
        bool jailed = false;
    };

    LandoraBoardRules(IProgressionSystem& progression, IRewardSystem& rewards, ILandoraBoardManager& board);

    // ---- show ----
    // Resets the working state and copies the local player's record into it
    // (a slot list of the wrong length counts as absent, a tile outside the
    // board as Go); without a record the reset values stay.
    void LoadPlayerData();
    // True when a level-up is to be announced (the new level is then
    // m_PrevLevel). The first computation only records the level; while the
    // local experience is below zero a new level is not announced yet.
    bool UpdatePlayerLevel();

    // ---- the roll ----
    RollResult DiceRolled(int roll1, int roll2);
    // The doubles presentation: the counter rises; the accumulated rolls are
    // handed over and cleared.
    DoublesShown PresentDoubles();
    bool ThirdDoubleReached() const { return m_DoublesCounter >= 3; }
    // The tiles the token stands on after each hop of the last roll.
    std::vector<int> HopTiles() const;

    // ---- landing ----
    void HandlePlayerLandedOnTileIndex(int tileIndex, std::vector<EOutcomeType> filterTypes);
    // A new outcome drawn from the active configuration's table, never one of
    // the filtered types; none without a table or when all are filtered.
    std::unique_ptr<Outcome> GetWeightedRandomOutcome(const std::vector<EOutcomeType>& filterTypes) const;
    // The entry taken for r: walking the unfiltered entries in order, the
    // first whose running total reaches r, else the last unfiltered one;
    // nullptr when every entry is filtered. `total` gets the running total.
    static const LandoraBoardConfig::RandomOutcome*
    PickWeighted(const std::vector<LandoraBoardConfig::RandomOutcome>& table,
                 const std::vector<EOutcomeType>& filterTypes, float r, float& total);
    // A random 1-based slot with room for one more multiplier; -1 for none
    // (and for other types).
    int GetMultiplierForType(EOutcomeType type) const;

    // ---- outcomes ----
    void PerformOutcomes();
    void PerformOutcome(const Outcome& outcome);
    // Go's outcomes, performed while passing it; the landing's outcomes are
    // kept aside meanwhile.
    void PassGo();
    // The pending level-up, handed over once (rolls and pending cleared).
    std::optional<LevelUp> TakePendingLevelUp();
    bool SendToJailPending() const { return m_SendToJail; }

    // ---- jail ----
    // False (logged) when already in jail.
    bool SendPlayerToJail();
    // What the jail popup offers.
    bool CanBailWithHouses() const;
    bool CanBailWithDiceRoll() const;
    void BailWithHouses();
    void BailWithDiceRoll();

    // ---- save ----
    // Writes the working state into the record (see above); nothing without
    // a record.
    void SavePlayerData();
    // SavePlayerData, then the progression recomputes (with its level-up
    // event) and rolls and totals are re-read.
    void SyncUserProgress();

    // The whole turn without the presentation; a level-up pending after the
    // landing is handed over when the local experience is above 0.
    TurnResult PlayTurn(int roll1, int roll2);

    // Draws kDebugDraws times without avatars and tokens and logs the count
    // per type.
    void DebugDraw() const;

    // The experience total the board level is computed from.
    std::int64_t BoardTotal() const
    {
        return m_GlobalExperience + (m_LocalExperience - m_SavedLocalExperience);
    }
    // The number of tiles (the board's 40 without a configuration).
    int TileCount() const;
    bool hasPlayer() const { return m_HasPlayer; }

    // ---- working state ----
    std::int64_t m_LocalExperience = 0;
    std::int64_t m_GlobalExperience = 0;
    int m_PlayerCurrentIdx = 0;
    int m_PlayerPreviousIdx = 0;
    int m_AvailableDiceRolls = 0;
    int m_DiceRollsAccum = 0;
    bool m_InJail = false;
    bool m_SendToJail = false;
    std::vector<std::int32_t> m_DailyMultipliers;
    std::vector<std::int32_t> m_ChampionshipMultipliers;
    int m_DoublesCounter = 0;
    std::int64_t m_LastDailyRollClaimedTime = 0;
    std::vector<std::unique_ptr<Outcome>> m_TileOutcomes;
    std::optional<std::vector<OutcomeConfig>> m_TileOutcomesTemp;
    bool m_AlreadyRolled = false;
    bool m_TokenIsMoving = false;
    int m_Roll1 = 0;
    int m_Roll2 = 0;
    int m_PrevLevel = -1;
    int m_LevelUpRolls = -1;
    int m_PendingLevelUp = -1;

  private:
    int LevelOf(std::int64_t total) const;
    std::int64_t LevelProgress() const;
    void RaiseSlot(std::vector<std::int32_t>& slots, const std::string& slotText, int amount, bool daily);
    void ReadBack(const User& player);

    IProgressionSystem& m_Progression;
    IRewardSystem& m_Rewards;
    ILandoraBoardManager& m_Board;
    bool m_HasPlayer = false;
    // The record's local experience and rolls as of the last load or save.
    std::int64_t m_SavedLocalExperience = 0;
    int m_SavedDiceRolls = 0;
};

} // namespace Sudoku
