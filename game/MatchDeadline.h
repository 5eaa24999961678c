#pragma once
// When the game of a match runs out of time: one answer for the header's
// countdown and the controller's time-limit check, so the two never
// disagree.
//
//   TimeLimitMinutes  a championship's or a regular head-to-head match's
//                     rules' TimeLimit; -1 for any other game
//   Deadline          daily challenge, regular head-to-head: the match's
//                     expiration date; championship: the local player's
//                     start date (the game's start date while the player's
//                     is still 0, before the first save copies it there)
//                     plus the limit; none for a practice game, a match the
//                     store does not have, an unset expiration date or a
//                     championship without a positive limit

#include <optional>

#include "platform/services/DateTime.h"

namespace Sudoku
{

class Game;

namespace MatchDeadline
{

int TimeLimitMinutes(Game& game);
std::optional<Platform::DateTime> Deadline(Game& game);

} // namespace MatchDeadline

} // namespace Sudoku
