#pragma once
// IGameEnded: where a game goes once it has ended. The in-game controller
// calls it once per game, after the move, the time-out or the give-up that
// ended it has returned and the game has been written FINISHED (a solved
// grid once its finish has played on the screen); the screens
// that route into a game implement it (the practice statistics, the match
// screen, the result popups, the daily reward claim) and app/ installs it.
// With none installed a finished game stays on the grid.

#include "shell/seams/IGameController.h"

namespace Sudoku
{

class IGameEnded : public InstalledSeam<IGameEnded>
{
  public:
    // How the game ended, as its route needs it: solved (or ended by the
    // game itself), given up, or out of time.
    enum class Resolution : int
    {
        COMPLETED = 0,
        FORFEITED = 1,
        TIMED_OUT = 2
    };

    virtual ~IGameEnded() = default;
    virtual void OnGameEnded(const GamePtr& game, Resolution resolution) = 0;
};

} // namespace Sudoku
