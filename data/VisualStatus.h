#pragma once
// How the menus list a game (Game::VisualStatus), decided from the game, its
// match and the local player's entry, and the order of games by that state.
// The state is computed on every call (it moves with the clock: a match
// expires) and never stored.

#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "data/Comparers.h"
#include "data/Game.h"

namespace Sudoku
{

// A practice game is RESUME until finished or hidden (then HIDDEN); a daily
// challenge game is NEW, RESUME or, once FINISHED, COMPLETE_(UN)SEEN by its
// seen flag; any other game follows its match and the local player's entry
// (HIDDEN without either).
Game::VisualStatus GetVisualStatusForGame(Game& game);

// -1, 0 or 1 (negative puts x first), a strict weak order: by state,
// COMPLETE_UNSEEN, NEW, RESUME, WAITING, COMPLETE_SEEN, HIDDEN; within one
// state match games before practice games, games whose match is found before
// those whose match is not, and later expiration dates first. nullptr sorts
// last.
int GameByVisualStateCompare(Game* x, Game* y);

// That order's key of one game in the given state, smaller first: the
// state's rank, practice, match not found, minus the expiration ticks. For
// callers that read each game's key once and sort by it.
using VisualSortKey = std::tuple<int, bool, bool, std::int64_t>;
VisualSortKey VisualSortKeyOf(Game& game, Game::VisualStatus status);

// The same order with every game's state and expiration read once before the
// sort, so a clock passing an expiration date mid-sort cannot upset it.
void SortGamesByVisualState(std::vector<std::shared_ptr<Game>>& games);
// Game ids by their games' order; ids the lookup does not find sort last.
void SortGameIdsByVisualState(std::vector<std::int64_t>& ids, const GameLookup& lookup);

} // namespace Sudoku
