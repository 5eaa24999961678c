#pragma once
// The experience and level service: the local player's level from the
// total experience, and the event raised when experience or level changes.
// It answers the player helpers' level questions too (data's IProgression).

#include "data/SudokuUtilsPlayer.h"
#include "platform/ui/UIEvent.h"

#include <cstdint>

namespace Sudoku
{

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

    // Raised when the local player's experience or level changes.
    Platform::UIEvent<const SPlayerProgression&>& OnPlayerPlayerProgressionUpdated() { return m_Updated; }

  private:
    Platform::UIEvent<const SPlayerProgression&> m_Updated;
};

} // namespace Sudoku
