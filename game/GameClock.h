#pragma once
// The in-game clock texts and the match deadline, shared by the header's
// timer and countdown, the finished-game panel and the time-limit check, so
// that they never disagree.
//
//   FormatPlayedTime(3725)   "01:02:05"    FormatPlayedTime(59)  "00:59"
//   FormatPlayedTime(90061)  "1:01:01:01"  (with days the hours are always
//                                            written)
//   CountdownText: the time left to a deadline as the countdown shows it
//   ("dd:hh:mm:ss" with days, "hh:mm:ss" with hours, else "mm:ss"); a past
//   deadline shows "00:00".

#include <cstdint>
#include <string>

#include "data/MatchKinds.h"
#include "platform/services/DateTime.h"

namespace Sudoku::GameClock
{

std::string FormatPlayedTime(float seconds);
std::string FormatPlayedTimeMillis(std::int64_t milliseconds);

// What the deadline of a game is computed from (epoch milliseconds, 0 for
// none).
struct DeadlineInputs
{
    ChallengeType kind = ChallengeType::NONE;
    std::int64_t expirationDate = 0; // head-to-head and daily matches
    std::int64_t endDate = 0;        // any other match
    std::int64_t playerStartDate = 0;
    std::int64_t gameStartDate = 0; // a championship not yet started by the player counts from here
    std::int32_t timeLimitMinutes = 0;
};

// Head-to-head and daily: the expiration date; championship: the player's
// start date (the game's while the player's is still 0) plus the time limit;
// otherwise the end date.
Platform::DateTime Deadline(const DeadlineInputs& in);

std::string CountdownText(const Platform::DateTime& deadline, const Platform::DateTime& now);

} // namespace Sudoku::GameClock
