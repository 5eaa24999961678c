#pragma once
// The head-to-head match scripts of the server core and the life of a
// head-to-head match, from its creation to its results.
//
// Scripts (parameters → "Response"):
//   CREATERANDOMMATCH {"ELO", "Hints", "Puzzle"} → the new match document,
//     against the registered player with the latest session who has no open
//     head-to-head match with the caller ("no opponent available" else).
//   CREATEPRIVATEMATCH {"ChilliConnectID", "Hints", "Puzzle"} → the same
//     against that player. Both refuse a caller with 20 open matches.
//   GETMATCH {"MatchID"} → {"Match": {"Match": document}} for a participant.
//   UPDATEGAMESTATE {"MatchID", "GameState"} → the updated document; the
//     caller's entry takes the progress, the grids go to the caller's save
//     row. An upload older than the stored one ("timeStamp" below "Time"),
//     or one after the caller finished, changes nothing.
//   UPDATEMATCHVISUALSTATE {"MatchID", "Hidden", "SeenResults"} → {}.
//   SAVEGAMESTATE {"MatchID"} → {"MatchID", "SaveGame"}: the caller's last
//     upload.
//
// The match ends "COMPLETED" once every participant's entry is "FINISHED",
// or "TIMEOUT" (a tick hook) once its "ExpiryDate" has passed; either way
// once, with "OutcomeData"."Results" in place order, and each player's
// experience, head-to-head statistics and win streak credited in the same
// transaction.
//
// The rules come from the core's rules object, block "H2H":
//   {"HintCounts": {"Help", "AutoNotes", "SecondChance"}, "Reward",
//    "WinReward", "ExpiryHours"}; a missing value takes the default below.

#include <cstdint>
#include <string>

#include "platform/backend/Sql.h"
#include "platform/services/Json.h"

namespace Platform::Backend
{

class ServerCore;

struct H2HRules
{
    int helpCount = 3;
    int autoNotesCount = 1;
    int secondChanceCount = 1;
    std::int64_t reward = 50;
    std::int64_t winReward = 100;
    std::int64_t expiryHours = 72;

    // The "H2H" block of a rules object; missing or mistyped values keep
    // the defaults.
    static H2HRules From(const Json& rules);
};

// Matches neither "COMPLETED" nor "TIMEOUT" a player may have joined.
inline constexpr int kMaxOpenMatches = 20;

// Registers the six scripts and the expiry hook on the core.
void RegisterMatchScripts(ServerCore& core);

// Turns every open head-to-head match whose expiry has passed to
// "TIMEOUT" with its results (the tick hook). Answers how many.
int ExpireMatches(Sql::Database& db, std::int64_t nowMs, const H2HRules& rules);

} // namespace Platform::Backend
