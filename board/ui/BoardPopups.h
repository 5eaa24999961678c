#pragma once
// What the board screen asks of the two popups it opens, implemented by the
// popups themselves (the level-up popup and the jail popup are found through
// the popup manager by their types LEVEL_UP and IN_LANDORA_BOARD_JAIL). A
// popup that is missing, or that is not one of these, is skipped: the turn
// goes on without it.

#include <functional>

namespace Sudoku
{

class ILevelUpPopup
{
  public:
    virtual ~ILevelUpPopup() = default;
    // Shows the new level and the rolls it grants; onClosed once it closes.
    virtual void TriggerManualLevelUp(int level, int rolls, std::function<void()> onClosed) = 0;
};

class IBoardJailPopup
{
  public:
    struct Handlers
    {
        std::function<void()> onConfirm;          // wait: the player leaves the board
        std::function<void()> onBailWithHouses;   // pay HOUSE_BAIL_COST houses
        std::function<void()> onBailWithDiceRoll; // pay DICE_ROLL_BAIL_COST roll
    };
    virtual ~IBoardJailPopup() = default;
    virtual void Init(bool canPayWithHouses, bool canPayWithDiceRoll) = 0;
    // Exactly one handler is called.
    virtual void SetHandlers(Handlers handlers) = 0;
    virtual void Show() = 0;
    virtual void Dismiss() = 0;
};

} // namespace Sudoku
