#pragma once
// The backend's stored records, as the call handlers and later server
// modules read and write them inside one transaction of the server core.
// Every function takes the open connection of that transaction; none opens
// its own. Failures throw (Sql::Error, CallFailure) so the caller's
// transaction is rolled back whole.
//
// Player document: {"UserId","UserName","DisplayName","Data","Friends",
// "H2HStats","DailyChallengeStats","ChampionshipStats","LandoraBoard"}.
// Match document: {"MatchID","DateCreated","MatchTypeKey","State",
// "WriteLock","Players","Properties","StateData","OutcomeData"}.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/Sql.h"
#include "platform/services/Json.h"

namespace Platform::Backend
{

// 32 hex digits from the random source.
std::string NewId();

namespace PlayerStore
{
// A fresh player's document members under "UserId", "UserName", "DisplayName".
Json FreshDocument(const std::string& id);
// The player of a device; created when `create` (false: std::nullopt).
std::optional<std::string> FindByDevice(Sql::Database& db, std::string_view deviceId);
std::string Create(Sql::Database& db, std::string_view deviceId, std::string_view platform,
                   std::int64_t nowMs);
bool Exists(Sql::Database& db, std::string_view playerId);
// The whole document, or std::nullopt.
std::optional<Json> Get(Sql::Database& db, std::string_view playerId);
// "Data"."Avatar" of a stored document's text (the `doc` column), "1" when
// it has none; the rest of the document is skipped, not built. Throws
// CallFailure (an internal error) when the text is not JSON, as Get does.
std::string AvatarOf(std::string_view storedDoc);
std::optional<std::string> FindByUserName(Sql::Database& db, std::string_view lowerName);
// Writes the document's members other than the three names.
void PutDocument(Sql::Database& db, std::string_view playerId, const Json& document);
void SetUserName(Sql::Database& db, std::string_view playerId, std::string_view userName);
void SetDisplayName(Sql::Database& db, std::string_view playerId, std::string_view displayName);
std::string DisplayName(Sql::Database& db, std::string_view playerId);
std::string SyncKey(Sql::Database& db, std::string_view playerId);
void SetSyncKey(Sql::Database& db, std::string_view playerId, std::string_view key);
// Keys other than "Data" written by SetPlayerData.
void PutData(Sql::Database& db, std::string_view playerId, std::string_view key, const Json& value);
std::optional<Json> GetData(Sql::Database& db, std::string_view playerId, std::string_view key);
// Every player id, oldest first (collections).
std::vector<std::string> AllIds(Sql::Database& db);
} // namespace PlayerStore

namespace Sessions
{
// Which sessions a new one replaces on its device.
enum class Replaces
{
    DeviceSession,        // a device login: the device's last session, whoever held it
    PlayersDeviceSession, // a social login: only the same player's session on that device
};
// A new session for the player, replacing the device's last one (a device
// holds one session: its last login's). Answers
// the session text; only its SHA-256 is stored.
std::string Open(Sql::Database& db, std::string_view playerId, std::string_view deviceId, std::int64_t nowMs,
                 Replaces replaces = Replaces::DeviceSession);
// The player of a session opened less than `lifetimeMs` before `nowMs`, or
// std::nullopt.
std::optional<std::string> Resolve(Sql::Database& db, std::string_view session, std::int64_t nowMs,
                                   std::int64_t lifetimeMs);
} // namespace Sessions

namespace MatchStore
{
struct NewMatch
{
    std::string type; // "H2HCHALLENGE", "DAILYCHALLENGE", ...
    std::string state = "WAITING";
    Json properties = Json::object();
    Json stateData = Json::object();
    std::vector<std::string> joined;  // players who have joined, in order
    std::vector<std::string> invited; // players who may join
};
// Answers the new match id.
std::string Create(Sql::Database& db, const NewMatch& match, std::int64_t nowMs);
std::optional<Json> Get(Sql::Database& db, std::string_view matchId);
bool IsJoined(Sql::Database& db, std::string_view matchId, std::string_view playerId);
bool IsInvited(Sql::Database& db, std::string_view matchId, std::string_view playerId);
// Joined or invited (one query).
bool IsParticipant(Sql::Database& db, std::string_view matchId, std::string_view playerId);
// Adds a joined player (an invited one becomes joined); no duplicates.
void Join(Sql::Database& db, std::string_view matchId, std::string_view playerId);
// Compare-and-swap of the state data: true and a fresh lock when the lock
// matched, false (nothing changed) otherwise.
bool CasUpdate(Sql::Database& db, std::string_view matchId, std::string_view writeLock, const Json& stateData,
               std::int64_t nowMs, bool restartTimeout);
void SetState(Sql::Database& db, std::string_view matchId, std::string_view state);
void SetOutcome(Sql::Database& db, std::string_view matchId, const Json& outcomeData);
// Ids of the player's joined matches in the given states (empty: all),
// newest first.
std::vector<std::string> ListForPlayer(Sql::Database& db, std::string_view playerId,
                                       const std::vector<std::string>& states);
// Ids of the waiting matches of a type, oldest first.
std::vector<std::string> ListWaiting(Sql::Database& db, std::string_view type);
} // namespace MatchStore

namespace Leaderboards
{
// Season n starts at 2020-09-30T00:00:00Z + 7n days.
constexpr std::int64_t kSeasonZeroMs = 1601424000000;
constexpr std::int64_t kSeasonLengthMs = 7LL * 24 * 3600 * 1000;
std::int64_t SeasonOf(std::int64_t epochMs);
bool IsBoard(std::string_view board);
bool IsPartition(std::string_view partition);
// Stores the player's score (the higher of the old and the new one).
void Submit(Sql::Database& db, std::string_view board, std::string_view partition, std::string_view playerId,
            std::int64_t score, std::int64_t nowMs, const Json& data = Json::object());
// Adds points to the player's score of a season (0 on the all-time board);
// the data replaces the stored one.
void AddPoints(Sql::Database& db, std::string_view board, std::string_view partition, std::int64_t season,
               std::string_view playerId, std::int64_t points, std::int64_t nowMs,
               const Json& data = Json::object());
} // namespace Leaderboards

namespace PushOutbox
{
void Queue(Sql::Database& db, std::string_view targetId, std::string_view senderId,
           std::string_view senderName, std::string_view matchId, std::string_view title,
           std::string_view message, std::int64_t nowMs);
// Pending notifications of a player, oldest first, at most `limit`; marked
// delivered.
Json Take(Sql::Database& db, std::string_view targetId, int limit);
} // namespace PushOutbox

// A query of the form "<prefix>.<Key> = :<name>" joined by " AND ": the
// (key, parameter name) pairs, or std::nullopt for any other text.
std::optional<std::vector<std::pair<std::string, std::string>>> ParseEqualsQuery(std::string_view query,
                                                                                 std::string_view prefix);
// True when every term's member of `object` equals params[name].
bool MatchesQuery(const Json& object, const std::vector<std::pair<std::string, std::string>>& terms,
                  const Json& params);

} // namespace Platform::Backend
