#pragma once
// The experience and level service: the local player's level from the
// total experience, the experience of finished games, and the events raised
// when experience or level changes. It answers the player helpers' level
// questions too (data's IProgression). Every level shown in the app is the
// level of the soft experience: the server's and the offline experience,
// plus what this device added since the last login, minus the rewards the
// player has not been shown yet.

#include "data/SudokuUtilsPlayer.h"
#include "platform/ui/UIEvent.h"

#include <cstdint>
#include <memory>

namespace Sudoku
{

class Game;

class IProgressionSystem : public IProgression
{
  public:
    struct SPlayerProgression
    {
        int Level = 1;
        // Experience gained within the current level.
        std::int64_t CurrentLevelProgress = 0;
        // The span of the current level.
        std::int64_t ExperienceToNextLevel = 0;
        std::int64_t ExperienceTotal = 0;
    };

    // Registers for "ServiceProviderAuthenticated", counts the unclaimed
    // experience of finished games and computes the current level.
    virtual void Init() = 0;

    // The completion reward of a finished match game (a practice game is
    // refused); true when the level rose.
    virtual bool AddExperienceForGame(const std::shared_ptr<Game>& game) = 0;
    // Claims the win reward of a won head-to-head game; true when the level
    // rose.
    virtual bool AddExperienceForWonGame(const std::shared_ptr<Game>& game) = 0;
    // Recomputes after the player record changed from outside; a rise grants
    // one dice roll per level and, when asked, raises OnPlayerLevelUp. True
    // when the level rose.
    virtual bool UpdateAvailableExperience(bool sendLevelUpEvent = true) = 0;
    // A won match whose win reward is already inside the server experience
    // and waits for its result popup.
    virtual void AddLocallyUnclaimedGame(const std::shared_ptr<Game>& game) = 0;
    // The local player's progression (of the soft experience).
    virtual SPlayerProgression PlayerProgression() = 0;

    // ---- the level curve, for any experience ----
    virtual int GetExperienceNeededForLevelup(int level) = 0;
    virtual SPlayerProgression GetPlayerProgressionFromExperience(std::int64_t experience) = 0;
    // The experience at which the level starts.
    virtual std::int64_t GetTotalExperienceNeededForLevel(int level) = 0;

    // Raised when the local player's experience or level changes.
    Platform::UIEvent<const SPlayerProgression&>& OnPlayerPlayerProgressionUpdated() { return m_Updated; }
    // Raised with the new level after a rise, when asked for.
    Platform::UIEvent<int>& OnPlayerLevelUp() { return m_LevelUp; }

  private:
    Platform::UIEvent<const SPlayerProgression&> m_Updated;
    Platform::UIEvent<int> m_LevelUp;
};

} // namespace Sudoku
