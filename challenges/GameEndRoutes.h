#pragma once
// GameEndRoutes: where each kind of finished game goes. A practice game is
// counted in the player's practice statistics and opens the match screen in
// its practice end; a head-to-head game shows its completed popup waiting
// for the opponent; a championship game its completed popup with the
// championship's results; a daily challenge claims its reward and shows its
// results popup (home when the claim fails). A game given up or out of time
// goes straight home. A missing popup is logged and goes home.

#include "game/IGameEnded.h"

namespace Sudoku
{

class IMatchSystem;

class GameEndRoutes : public IGameEnded
{
  public:
    static constexpr const char* kLogChannel = "GameController";

    void OnGameEnded(const GamePtr& game, Resolution resolution) override;

    // The match client that claims daily rewards; without one the root's
    // backend facade's, and with neither the claim fails.
    void SetMatchSystem(IMatchSystem* matches) { m_MatchSystem = matches; }

    // The home screen, with the game screens hidden first.
    static void GoHome();

  private:
    void ClaimDailyReward(const GamePtr& game);

    IMatchSystem* m_MatchSystem = nullptr;
};

} // namespace Sudoku
