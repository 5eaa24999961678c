#pragma once
// The experience and level service of the app (see IProgressionSystem.h).
//
//   raw  = the record's experience + its local experience + the experience
//          this device added since the last login (tracked here);
//   soft = raw - the win rewards of won matches whose results the player has
//          not seen - the rewards of season-end results still on the record.
//
// A recomputation that finds the soft level above the acknowledged one logs
// "LevelReached" {"Level"} (when analytics runs, which it does only with
// consent), grants one dice roll per level gained on the record (stamped and
// written through the store), acknowledges the level and, when asked,
// raises OnPlayerLevelUp once with the final level. Until Init has
// acknowledged a level no rise is reported; a login re-acknowledges the
// level without a celebration; a fall is only a warning.
//
// Made by the application root; Init after the store and the event bus.
// Main thread only. Log channel "ProgressionSystem".

#include "board/IProgressionSystem.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Sudoku
{

class Challenge;
class User;

class ProgressionSystem final : public IProgressionSystem
{
  public:
    static constexpr const char* kLogChannel = "ProgressionSystem";

    ProgressionSystem() = default;
    ~ProgressionSystem() override;
    ProgressionSystem(const ProgressionSystem&) = delete;
    ProgressionSystem& operator=(const ProgressionSystem&) = delete;

    void Init() override;
    bool AddExperienceForGame(const std::shared_ptr<Game>& game) override;
    bool AddExperienceForWonGame(const std::shared_ptr<Game>& game) override;
    bool UpdateAvailableExperience(bool sendLevelUpEvent = true) override;
    void AddLocallyUnclaimedGame(const std::shared_ptr<Game>& game) override;
    SPlayerProgression PlayerProgression() override;

    int PlayerLevel() override;
    int GetPlayerLevelFromTotalExperience(std::int64_t experience, std::int64_t& remain) override;
    int GetExperienceNeededForLevelup(int level) override;
    SPlayerProgression GetPlayerProgressionFromExperience(std::int64_t experience) override;
    std::int64_t GetTotalExperienceNeededForLevel(int level) override;

    // The completion reward of a match for that player: the rules' reward,
    // times (m + 1) for a championship or daily match whose multiplier slot
    // m on the player's board is 1 or more (a slot outside the lists, or no
    // player, is no multiplier); 0 without a match or for another kind.
    static int GetRewardForPuzzleCompletion(Challenge* challenge, const User* player);

    std::int64_t rawExperience() const { return m_RawExp; }
    std::int64_t softExperience() const { return m_SoftExp; }

  private:
    void OnServiceProviderAuthenticated();
    bool Recompute(bool sendLevelUpEvent, bool updateUser);
    void OnLevelUp();
    void ClaimLocalExpForWonGame(const std::shared_ptr<Game>& game);
    void AddPlayerExperience(std::int64_t experience);
    static std::vector<std::shared_ptr<Game>> GetLocallyUnclaimedGames();
    static bool IsMatchGame(const std::shared_ptr<Game>& game, const char* what);

    std::int64_t m_RawExp = 0;
    std::int64_t m_SoftExp = 0;
    std::int64_t m_LocallyTrackedExp = 0;
    std::vector<std::shared_ptr<Game>> m_LocalUnclaimedGames;
    int m_PrevLevel = -1;
    bool m_Listening = false;
};

} // namespace Sudoku
