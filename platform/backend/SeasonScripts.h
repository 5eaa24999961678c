#pragma once
// The server's daily challenges and championships:
//
//   GETDAILYCHALLENGES {} -> {"ExpiryDate", "Matches", "Claimed"}: the four
//     dailies of the current UTC day, made by the day's first call (once,
//     also with several servers on one database), without a puzzle: the
//     first device to write one wins (UpdateMatch with the write lock). A
//     new day ends the dailies of the days before it ("DateEnded").
//   CLAIMDAILYCHALLENGEREWARD {"MatchID"} -> {"Outcome", "Score"}: once per
//     player and daily of the current day ("Success", "AlreadyClaimed",
//     "Expired"); the reward times the player's daily multiplier plus one
//     goes to the experience. Nothing proves that the daily was solved:
//     dailies upload no game.
//   GETCHAMPIONSHIPRULES {"Version"} -> {"Season", "Rules", "ExpiryDate"}.
//   CREATEORFINDCHAMPIONSHIP {"RulesJson", "Puzzle", "Version"} -> {"Match"}:
//     the caller's open round of that championship this season, else a
//     seat in a round whose entry window is open, else a new round with the
//     caller's puzzle. Only the "Id" of the sent rules is read.
//
// Tick work (once per server second across servers): bots take the free
// seats of a round whose entry window closed; a round ends "COMPLETED" when
// every human finished and every bot's end date passed, else "TIMEOUT" at
// its expiry, with places, round points on both boards, rewards and
// statistics; a season whose rounds have all ended is rolled over once into
// every ranked player's "SeasonEndResults".

#include <cstdint>
#include <functional>
#include <string>

#include "platform/backend/ServerCore.h"

namespace Platform::Backend
{

struct SeasonRules;

// Both read their rules from the core's rules object once.
void RegisterDailyScripts(ServerCore& core);
void RegisterChampionshipScripts(ServerCore& core);

namespace SeasonWork
{
constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;
// The championship window of a season: closed in its first 1800 s and last
// 7200 s.
constexpr std::int64_t kOpenIntervalMs = 1800LL * 1000;
constexpr std::int64_t kCloseIntervalMs = 7200LL * 1000;
constexpr int kMaxOpenMatches = 20;

std::int64_t SeasonStartMs(std::int64_t season);
bool SeasonClosed(std::int64_t nowMs);

// Script parameters; refusals name the parameter.
const std::string& TextParam(const Json& params, const char* name, std::size_t maxLen);
std::int64_t IntegerParam(const Json& params, const char* name);

// The member object (or list) of a player document, made when missing or
// of another type.
Json& ObjectAt(Json& parent, const char* key);
// A list of integers of at least `size` entries (missing ones 0).
Json& CountsAt(Json& parent, const char* key, std::size_t size);
// Adds to an integer member, saturating.
void AddTo(Json& parent, const char* key, std::int64_t amount);

// Changes a match's state data under its current write lock; a concurrent
// writer makes it throw, so the caller's transaction is rolled back.
void RewriteStateData(Sql::Database& db, const std::string& matchId, std::int64_t nowMs,
                      const std::function<void(Json& stateData)>& change);

// The bots of a round's free seats and their entries, seeded by the round.
void FillBots(Sql::Database& db, const SeasonRules& rules, std::int64_t nowMs);
// Ends every round due at `nowMs`.
void EndRounds(Sql::Database& db, const SeasonRules& rules, std::int64_t nowMs);
// Rolls over every past season once.
void RollOverSeasons(Sql::Database& db, const SeasonRules& rules, std::int64_t nowMs);
} // namespace SeasonWork

} // namespace Platform::Backend
