/*
 * Reads and writes the backend's records (players, sessions, matches, scores and queued pushes)
 * through SQL statements on a database that the caller passes in. JSON documents are stored as
 * text and parsed again on the way out, while values that queries look up or sort by have columns
 * of their own. Nothing is kept in memory between calls, and no function here opens a transaction,
 * so those that run several statements are atomic only inside one begun by the caller. The two
 * query functions at the end touch no database: one parses a small filter language, the other
 * applies the result to a JSON object.
 */
#include "platform/backend/Stores.h"

#include <algorithm>

#include "platform/backend/ServerCore.h"
#include "platform/services/Crypto.h"

namespace Platform::Backend
{

// 16 random bytes give 32 hex digits. Besides naming players and matches, these values serve as
// the write locks of MatchStore.
std::string NewId()
{
    return Crypto::ToHex(Crypto::RandomBytes(16));
}

namespace
{
// Text that does not parse is reported as an internal error, so a damaged record fails the call
// and is not mistaken for a missing one.
Json ParseStored(const std::string& text)
{
    auto value = TryParseJson(text);
    if (!value)
        throw CallFailure{static_cast<int>(ErrorCode::InternalError), "stored record unreadable"};
    return *value;
}
} // namespace

// ---- players -------------------------------------------------------------

namespace PlayerStore
{

// The starting document of a player who has done nothing yet. It has the complete shape, names
// included, although Create drops the three identity members before storing it.
Json FreshDocument(const std::string& id)
{
    Json doc = Json::object();
    doc["UserId"] = id;
    doc["UserName"] = "";
    doc["DisplayName"] = "";
    Json data = Json::object();
    data["Experience"] = 0;
    data["AvgScore"] = Json::array();
    data["AvgTime"] = Json::array();
    data["WinStreak"] = 0;
    data["Token"] = "26";
    // A string on purpose of the format: AvatarOf ignores an avatar that is not a string and falls
    // back to this same "1".
    data["Avatar"] = "1";
    data["UnlockedRewards"] = Json::array();
    data["SeasonEndResults"] = Json::object();
    doc["Data"] = data;
    doc["Friends"] = Json{{"UserNameFriends", Json::array()}};
    doc["H2HStats"] = Json{{"BestScore", Json::array()},
                           {"BestTime", Json::array()},
                           {"Finished", Json::array()},
                           {"Played", Json::array()}};
    doc["DailyChallengeStats"] = Json{{"Finished", Json::array()}};
    Json champ = Json::object();
    champ["BestPlace"] = Json::array({0, 0, 0, 0, 0, 0, 0, 0});
    champ["Badges"] = Json::array({Json::array(), Json::array(), Json::array(), Json::array()});
    champ["Played"] = Json::array();
    champ["Finished"] = Json::array();
    champ["Best"] = Json::object();
    champ["History"] = Json::object();
    doc["ChampionshipStats"] = champ;
    Json board = Json::object();
    board["DiceRolls"] = 0;
    board["InJail"] = false;
    board["CurrentTileIndex"] = 0;
    board["DoublesCounter"] = 0;
    board["DailyMultipliers"] = Json::array({0, 0, 0, 0});
    board["ChampionshipMultipliers"] = Json::array({0, 0, 0, 0, 0, 0, 0, 0});
    board["LastDailyRollClaimedTime"] = 0;
    doc["LandoraBoard"] = board;
    return doc;
}

std::optional<std::string> FindByDevice(Sql::Database& db, std::string_view deviceId)
{
    auto st = db.Prepare("SELECT id FROM players WHERE device_id = ?1");
    st.Bind(1, deviceId);
    if (st.Step())
        return st.Text(0);
    return std::nullopt;
}

std::string Create(Sql::Database& db, std::string_view deviceId, std::string_view platform,
                   std::int64_t nowMs)
{
    std::string id = NewId();
    Json doc = FreshDocument(id);
    // Id and names live in columns, and Get adds them back. Leaving copies in the stored text
    // would let them go stale, and Get would then prefer the stale ones.
    doc.erase("UserId");
    doc.erase("UserName");
    doc.erase("DisplayName");
    auto st = db.Prepare(
        "INSERT INTO players(id, device_id, platform, doc, created_ms) VALUES(?1, ?2, ?3, ?4, ?5)");
    st.Bind(1, id).Bind(2, deviceId).Bind(3, platform).Bind(4, ToJsonText(doc)).Bind(5, nowMs);
    st.Run();
    return id;
}

bool Exists(Sql::Database& db, std::string_view playerId)
{
    auto st = db.Prepare("SELECT 1 FROM players WHERE id = ?1");
    st.Bind(1, playerId);
    return st.Step();
}

// Rebuilds the full document from the columns and the stored text; nullopt means there is no such
// player, while an unreadable document throws.
std::optional<Json> Get(Sql::Database& db, std::string_view playerId)
{
    auto st = db.Prepare("SELECT user_name, display_name, doc FROM players WHERE id = ?1");
    st.Bind(1, playerId);
    if (!st.Step())
        return std::nullopt;
    Json doc = Json::object();
    doc["UserId"] = std::string(playerId);
    doc["UserName"] = st.Text(0);
    doc["DisplayName"] = st.Text(1);
    Json stored = ParseStored(st.Text(2));
    // Stored members are laid over the ones set above, so a stored "UserName" would hide the
    // column. Create and PutDocument strip the three identity members to prevent that.
    for (auto it = stored.begin(); it != stored.end(); ++it)
        doc[it.key()] = it.value();
    return doc;
}

namespace
{
// Reads "Data"."Avatar" while the parser walks the text, building nothing:
// a leaderboard page reads twenty documents and needs one member of each.
// Mirrors the document's reading: the last "Data" wins, an avatar that is
// not a string (or a "Data" that is not an object) reads as "1".
struct AvatarReader : nlohmann::json_sax<Json>
{
    std::string avatar;        // the last string "Avatar" of the last "Data"
    bool hasAvatar = false;    // else the avatar reads as "1"
    std::vector<bool> objects; // the open containers, true for an object
    bool keyIsData = false;    // the last key at the top was "Data"
    bool keyIsAvatar = false;  // the last key inside "Data" was "Avatar"
    std::size_t dataLevel = 0; // the level of the "Data" object, 0 outside it

    // Directly inside the root object: one container is open and it is an object. A root array
    // never qualifies.
    bool AtTop() const { return objects.size() == 1 && objects[0]; }
    // Directly inside "Data", not in something nested deeper. With "Data" at level 2, a list
    // inside it raises the depth to 3 and its contents are passed over.
    bool InData() const { return dataLevel != 0 && objects.size() == dataLevel; }
    // A value begins; `text` is set for a string.
    void Value(const std::string* text, bool object)
    {
        // Called for each value before its container, if it is one, is pushed, so the depth seen
        // here is that of the parent. For {"Data":{"Avatar":"7"},"Data":{}} the first "Data"
        // yields "7", then the second clears hasAvatar and the result is "1".
        if (AtTop() && keyIsData)
        {
            hasAvatar = false;
            // The object is not pushed yet, hence the plus one: under the root the depth is 1, so
            // "Data" gets level 2.
            if (object)
                dataLevel = objects.size() + 1;
        }
        else if (InData() && keyIsAvatar)
        {
            // A later "Avatar" overrides an earlier one even when it is not a string: "3" followed
            // by 5 ends with no avatar.
            hasAvatar = text != nullptr;
            if (text)
                avatar = *text;
        }
        // A key applies only to the value right after it; left set, the flags would also claim
        // values nested inside that one.
        keyIsData = keyIsAvatar = false;
    }
    bool null() override { return Value(nullptr, false), true; }
    bool boolean(bool) override { return Value(nullptr, false), true; }
    bool number_integer(number_integer_t) override { return Value(nullptr, false), true; }
    bool number_unsigned(number_unsigned_t) override { return Value(nullptr, false), true; }
    bool number_float(number_float_t, const string_t&) override { return Value(nullptr, false), true; }
    bool string(string_t& text) override { return Value(&text, false), true; }
    bool binary(binary_t&) override { return Value(nullptr, false), true; }
    bool start_object(std::size_t) override
    {
        // Must come before the push, because Value works out the parent's depth from the
        // containers open so far.
        Value(nullptr, true);
        objects.push_back(true);
        return true;
    }
    bool key(string_t& key) override
    {
        // Both tests depend on depth, so a "Data" key inside some other member, or an "Avatar"
        // outside "Data", is ignored.
        keyIsData = AtTop() && key == "Data";
        keyIsAvatar = InData() && key == "Avatar";
        return true;
    }
    bool end_object() override
    {
        // Compared before the pop, while the closing object still counts. An object nested in
        // "Data" closes at depth 3 and leaves level 2 in force; level 0 never matches, as at least
        // one container is open here.
        if (objects.size() == dataLevel)
            dataLevel = 0;
        objects.pop_back();
        return true;
    }
    bool start_array(std::size_t) override
    {
        // Passing false means that an array under "Data" clears the avatar but opens no level to
        // search.
        Value(nullptr, false);
        objects.push_back(false);
        return true;
    }
    bool end_array() override
    {
        objects.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override
    {
        // Stops the parse and makes sax_parse return false, which AvatarOf turns into a failure.
        return false;
    }
};
} // namespace

// Takes the raw stored text, without going through Get. The text is parsed to its end, so damage
// after the avatar still throws, just as ParseStored would.
std::string AvatarOf(std::string_view storedDoc)
{
    AvatarReader reader;
    bool ok = false;
    try
    {
        ok = Json::sax_parse(storedDoc.begin(), storedDoc.end(), &reader);
    }
    catch (const Json::exception&)
    {
        ok = false;
    }
    if (!ok)
        throw CallFailure{static_cast<int>(ErrorCode::InternalError), "stored record unreadable"};
    return reader.hasAvatar ? reader.avatar : std::string("1");
}

// The name is used as given. SetUserName does not change case either, so callers of both have to
// lower it in the same way.
std::optional<std::string> FindByUserName(Sql::Database& db, std::string_view lowerName)
{
    auto st = db.Prepare("SELECT id FROM players WHERE user_name = ?1");
    st.Bind(1, lowerName);
    if (st.Step())
        return st.Text(0);
    return std::nullopt;
}

// Replaces the stored document whole; nothing is merged, so a member absent from `document` is
// lost. Changes to the id or the names in it are dropped, since SetUserName and SetDisplayName
// write those. An unknown id updates no row and raises no error.
void PutDocument(Sql::Database& db, std::string_view playerId, const Json& document)
{
    Json doc = document;
    doc.erase("UserId");
    doc.erase("UserName");
    doc.erase("DisplayName");
    auto st = db.Prepare("UPDATE players SET doc = ?2 WHERE id = ?1");
    st.Bind(1, playerId).Bind(2, ToJsonText(doc));
    st.Run();
}

void SetUserName(Sql::Database& db, std::string_view playerId, std::string_view userName)
{
    auto st = db.Prepare("UPDATE players SET user_name = ?2 WHERE id = ?1");
    st.Bind(1, playerId).Bind(2, userName);
    st.Run();
}

void SetDisplayName(Sql::Database& db, std::string_view playerId, std::string_view displayName)
{
    auto st = db.Prepare("UPDATE players SET display_name = ?2 WHERE id = ?1");
    st.Bind(1, playerId).Bind(2, displayName);
    st.Run();
}

// An empty result means either that no name is set or that the player does not exist; use Exists
// where the difference matters.
std::string DisplayName(Sql::Database& db, std::string_view playerId)
{
    auto st = db.Prepare("SELECT display_name FROM players WHERE id = ?1");
    st.Bind(1, playerId);
    return st.Step() ? st.Text(0) : std::string();
}

// Empty for an unknown player as well as for one without a key.
std::string SyncKey(Sql::Database& db, std::string_view playerId)
{
    auto st = db.Prepare("SELECT sync_key FROM players WHERE id = ?1");
    st.Bind(1, playerId);
    return st.Step() ? st.Text(0) : std::string();
}

void SetSyncKey(Sql::Database& db, std::string_view playerId, std::string_view key)
{
    auto st = db.Prepare("UPDATE players SET sync_key = ?2 WHERE id = ?1");
    st.Bind(1, playerId).Bind(2, key);
    st.Run();
}

void PutData(Sql::Database& db, std::string_view playerId, std::string_view key, const Json& value)
{
    // One row per player and key: a second write of the same key replaces the value, where
    // `excluded` is the row that could not be inserted.
    auto st = db.Prepare("INSERT INTO player_data(player_id, key, value) VALUES(?1, ?2, ?3) "
                         "ON CONFLICT(player_id, key) DO UPDATE SET value = excluded.value");
    st.Bind(1, playerId).Bind(2, key).Bind(3, ToJsonText(value));
    st.Run();
}

// A key never written gives nullopt, whereas a value that cannot be parsed throws.
std::optional<Json> GetData(Sql::Database& db, std::string_view playerId, std::string_view key)
{
    auto st = db.Prepare("SELECT value FROM player_data WHERE player_id = ?1 AND key = ?2");
    st.Bind(1, playerId).Bind(2, key);
    if (!st.Step())
        return std::nullopt;
    return ParseStored(st.Text(0));
}

std::vector<std::string> AllIds(Sql::Database& db)
{
    // The id settles the order of players created in the same millisecond, so repeated calls list
    // them alike.
    auto st = db.Prepare("SELECT id FROM players ORDER BY created_ms, id");
    std::vector<std::string> ids;
    while (st.Step())
        ids.push_back(st.Text(0));
    return ids;
}

} // namespace PlayerStore

// ---- sessions ------------------------------------------------------------

namespace Sessions
{

namespace
{
// The table holds this hash and not the session itself, so its rows cannot be presented as
// sessions. Open and Resolve must hash in the same way; changing this would orphan the sessions
// already stored.
std::string HashOf(std::string_view session)
{
    auto digest = Crypto::Sha256(session);
    return Crypto::ToHex(ByteView(digest.data(), digest.size()));
}
} // namespace

std::string Open(Sql::Database& db, std::string_view playerId, std::string_view deviceId, std::int64_t nowMs,
                 Replaces replaces)
{
    // DeviceSession ends whatever sessions the device has, whoever they belong to. Otherwise only
    // this player's session on the device is replaced and those of other players on it stay valid.
    if (replaces == Replaces::DeviceSession)
    {
        auto drop = db.Prepare("DELETE FROM sessions WHERE device_id = ?1");
        drop.Bind(1, deviceId);
        drop.Run();
    }
    else
    {
        auto drop = db.Prepare("DELETE FROM sessions WHERE device_id = ?1 AND player_id = ?2");
        drop.Bind(1, deviceId).Bind(2, playerId);
        drop.Run();
    }
    // 32 random bytes make 64 hex digits. The caller receives the only plain copy, as just the
    // hash is written below.
    std::string session = Crypto::ToHex(Crypto::RandomBytes(32));
    auto st =
        db.Prepare("INSERT INTO sessions(hash, player_id, device_id, created_ms) VALUES(?1, ?2, ?3, ?4)");
    st.Bind(1, HashOf(session)).Bind(2, playerId).Bind(3, deviceId).Bind(4, nowMs);
    st.Run();
    return session;
}

std::optional<std::string> Resolve(Sql::Database& db, std::string_view session, std::int64_t nowMs,
                                   std::int64_t lifetimeMs)
{
    // Bounds the input before it is hashed; sessions made by Open are 64 characters long and fit
    // well within it.
    if (session.empty() || session.size() > 256)
        return std::nullopt;
    auto st = db.Prepare("SELECT player_id, created_ms FROM sessions WHERE hash = ?1");
    st.Bind(1, HashOf(session));
    // The age must be strictly below the lifetime: with a lifetime of 1000 and creation at 5000,
    // 5999 still resolves and 6000 does not. Use does not extend a session, and an expired row is
    // left in the table.
    if (st.Step() && nowMs - st.Int(1) < lifetimeMs)
        return st.Text(0);
    return std::nullopt;
}

} // namespace Sessions

// ---- matches -------------------------------------------------------------

namespace MatchStore
{

std::string Create(Sql::Database& db, const NewMatch& match, std::int64_t nowMs)
{
    std::string id = NewId();
    // ?5 fills both the created and the updated time. The outcome starts as '{}' because Get
    // parses that column for every match, and empty text is not JSON.
    auto st =
        db.Prepare("INSERT INTO matches(id, type, state, write_lock, created_ms, updated_ms, properties, "
                   "state_data, outcome_data) VALUES(?1, ?2, ?3, ?4, ?5, ?5, ?6, ?7, '{}')");
    st.Bind(1, id).Bind(2, match.type).Bind(3, match.state).Bind(4, NewId()).Bind(5, nowMs);
    st.Bind(6, ToJsonText(match.properties)).Bind(7, ToJsonText(match.stateData));
    st.Run();
    // One counter runs through both lists, so joined players come first: two joined get 0 and 1,
    // the first invited gets 2. A repeated player keeps the first row, which leaves a gap in the
    // numbers and means that someone in both lists counts as joined.
    int seq = 0;
    for (const auto& player : match.joined)
    {
        auto add = db.Prepare("INSERT INTO match_players(match_id, player_id, joined, seq) VALUES(?1, ?2, 1, "
                              "?3) ON CONFLICT DO NOTHING");
        add.Bind(1, id).Bind(2, player).Bind(3, seq++);
        add.Run();
    }
    for (const auto& player : match.invited)
    {
        auto add = db.Prepare("INSERT INTO match_players(match_id, player_id, joined, seq) VALUES(?1, ?2, 0, "
                              "?3) ON CONFLICT DO NOTHING");
        add.Bind(1, id).Bind(2, player).Bind(3, seq++);
        add.Run();
    }
    return id;
}

// Returns the match with its joined players; people who are only invited do not appear. One
// unreadable JSON column fails the whole call.
std::optional<Json> Get(Sql::Database& db, std::string_view matchId)
{
    auto st = db.Prepare("SELECT type, state, write_lock, created_ms, properties, state_data, outcome_data "
                         "FROM matches WHERE id = ?1");
    st.Bind(1, matchId);
    if (!st.Step())
        return std::nullopt;
    Json doc = Json::object();
    doc["MatchID"] = std::string(matchId);
    doc["DateCreated"] = ServerClock::IsoUtc(st.Int(3));
    doc["MatchTypeKey"] = st.Text(0);
    doc["State"] = st.Text(1);
    doc["WriteLock"] = st.Text(2);
    Json players = Json::array();
    auto ps =
        db.Prepare("SELECT p.id, p.display_name FROM match_players m JOIN players p ON p.id = m.player_id "
                   "WHERE m.match_id = ?1 AND m.joined = 1 ORDER BY m.seq");
    // Runs while `st` still stands on its row; the JSON columns are read from that row after this
    // loop, so `st` must not be stepped in between.
    ps.Bind(1, matchId);
    while (ps.Step())
    {
        Json entry = Json::object();
        entry["ChilliConnectID"] = ps.Text(0);
        entry["DisplayName"] = ps.Text(1);
        players.push_back(std::move(entry));
    }
    doc["Players"] = std::move(players);
    doc["Properties"] = ParseStored(st.Text(4));
    doc["StateData"] = ParseStored(st.Text(5));
    doc["OutcomeData"] = ParseStored(st.Text(6));
    return doc;
}

namespace
{
// Gives 1 for joined, 0 for invited and -1 when the player has no row in the match.
int RoleOf(Sql::Database& db, std::string_view matchId, std::string_view playerId)
{
    auto st = db.Prepare("SELECT joined FROM match_players WHERE match_id = ?1 AND player_id = ?2");
    st.Bind(1, matchId).Bind(2, playerId);
    return st.Step() ? static_cast<int>(st.Int(0)) : -1;
}
} // namespace

bool IsJoined(Sql::Database& db, std::string_view matchId, std::string_view playerId)
{
    return RoleOf(db, matchId, playerId) == 1;
}

bool IsInvited(Sql::Database& db, std::string_view matchId, std::string_view playerId)
{
    return RoleOf(db, matchId, playerId) == 0;
}

bool IsParticipant(Sql::Database& db, std::string_view matchId, std::string_view playerId)
{
    // One lookup answers for both roles; -1 is the only value that fails.
    int role = RoleOf(db, matchId, playerId);
    return role == 0 || role == 1;
}

// Turns an invitation into a seat, or adds a player who had none: no invitation is required here,
// and the state of the match is not checked, so such rules belong to the caller.
void Join(Sql::Database& db, std::string_view matchId, std::string_view playerId)
{
    int role = RoleOf(db, matchId, playerId);
    // Joining twice changes nothing; going on would move the player to the end of the order.
    if (role == 1)
        return;
    // The next free number, counting invited rows too. With 0, 1 and 2 taken it is 3; with no rows
    // MAX is NULL and COALESCE makes it 0.
    auto next = db.Prepare("SELECT COALESCE(MAX(seq), -1) + 1 FROM match_players WHERE match_id = ?1");
    next.Bind(1, matchId);
    next.Step();
    std::int64_t seq = next.Int(0);
    // An invited player already has a row, so the conflict branch marks it joined and gives it the
    // new number. Get therefore lists players in the order they joined, not the order they were
    // invited.
    auto st = db.Prepare("INSERT INTO match_players(match_id, player_id, joined, seq) VALUES(?1, ?2, 1, ?3) "
                         "ON CONFLICT(match_id, player_id) DO UPDATE SET joined = 1, seq = excluded.seq");
    st.Bind(1, matchId).Bind(2, playerId).Bind(3, seq);
    st.Run();
}

// Optimistic locking: the write happens only if the caller's lock is still the current one, and it
// installs a fresh lock. Of two callers holding the same lock, the first succeeds and the second
// gets false and has to read the match again. An unknown match also gives false. The new lock is
// not returned; Get supplies it.
bool CasUpdate(Sql::Database& db, std::string_view matchId, std::string_view writeLock, const Json& stateData,
               std::int64_t nowMs, bool restartTimeout)
{
    // With restartTimeout the column receives the current time, which is the start of the wait and
    // not its deadline; otherwise it keeps its value.
    auto st = db.Prepare("UPDATE matches SET state_data = ?3, write_lock = ?4, updated_ms = ?5, "
                         "timeout_ms = CASE WHEN ?6 THEN ?5 ELSE timeout_ms END "
                         "WHERE id = ?1 AND write_lock = ?2");
    st.Bind(1, matchId).Bind(2, writeLock).Bind(3, ToJsonText(stateData)).Bind(4, NewId()).Bind(5, nowMs);
    st.Bind(6, restartTimeout ? 1 : 0);
    st.Run();
    // Read straight after Run, because another write on this connection would replace the count.
    return db.Changes() == 1;
}

// Leaves the write lock and the updated time alone, so a lock read earlier still works in
// CasUpdate afterwards. SetOutcome behaves the same.
void SetState(Sql::Database& db, std::string_view matchId, std::string_view state)
{
    auto st = db.Prepare("UPDATE matches SET state = ?2 WHERE id = ?1");
    st.Bind(1, matchId).Bind(2, state);
    st.Run();
}

void SetOutcome(Sql::Database& db, std::string_view matchId, const Json& outcomeData)
{
    auto st = db.Prepare("UPDATE matches SET outcome_data = ?2 WHERE id = ?1");
    st.Bind(1, matchId).Bind(2, ToJsonText(outcomeData));
    st.Run();
}

std::vector<std::string> ListForPlayer(Sql::Database& db, std::string_view playerId,
                                       const std::vector<std::string>& states)
{
    // Newest first, and only matches the player has joined; open invitations are left out.
    auto st = db.Prepare("SELECT m.id, m.state FROM matches m JOIN match_players p ON p.match_id = m.id "
                         "WHERE p.player_id = ?1 AND p.joined = 1 ORDER BY m.created_ms DESC, m.id DESC");
    st.Bind(1, playerId);
    std::vector<std::string> ids;
    while (st.Step())
    {
        std::string state = st.Text(1);
        // The states are filtered here, so one SQL text serves a list of whatever length. An empty
        // list lets every state through.
        if (states.empty() || std::find(states.begin(), states.end(), state) != states.end())
            ids.push_back(st.Text(0));
    }
    return ids;
}

// Oldest first, so the match that has waited longest heads the list, with the id settling equal
// times.
std::vector<std::string> ListWaiting(Sql::Database& db, std::string_view type)
{
    auto st =
        db.Prepare("SELECT id FROM matches WHERE type = ?1 AND state = 'WAITING' ORDER BY created_ms, id");
    st.Bind(1, type);
    std::vector<std::string> ids;
    while (st.Step())
        ids.push_back(st.Text(0));
    return ids;
}

} // namespace MatchStore

// ---- leaderboards --------------------------------------------------------

namespace Leaderboards
{

// Seasons are counted from 0 in equal lengths: the last millisecond of the first season gives 0,
// the next one gives 1.
std::int64_t SeasonOf(std::int64_t epochMs)
{
    // Needed because integer division rounds toward zero: a time just before the start would
    // otherwise land in season 0.
    if (epochMs < kSeasonZeroMs)
        return -1;
    return (epochMs - kSeasonZeroMs) / kSeasonLengthMs;
}

// Submit and AddPoints treat a name other than the season board's as a board without seasons, so
// unknown names have to be turned away before they get there.
bool IsBoard(std::string_view board)
{
    return board == "SEASON_LEADERBOARD" || board == "ALL_TIME_LEADERBOARD";
}

// The match is exact, including upper case: "Pink" is refused.
bool IsPartition(std::string_view partition)
{
    static const char* const kPartitions[] = {"BROWN", "LIGHTBLUE", "PINK",  "ORANGE",
                                              "RED",   "YELLOW",    "GREEN", "DARKBLUE"};
    for (const char* p : kPartitions)
        if (partition == p)
            return true;
    return false;
}

// Keeps a player's best score per board, partition and season.
void Submit(Sql::Database& db, std::string_view board, std::string_view partition, std::string_view playerId,
            std::int64_t score, std::int64_t nowMs, const Json& data)
{
    // Boards without seasons use season 0 throughout, which gives each player one lasting row per
    // partition. The season is taken from the time of submission.
    std::int64_t season = board == "SEASON_LEADERBOARD" ? SeasonOf(nowMs) : 0;
    // The score, its time and its data change together, and only for a strictly higher score. With
    // 500 stored, another 500 keeps the earlier time and data, while 501 replaces all three.
    auto st =
        db.Prepare("INSERT INTO scores(board, partition, season, player_id, score, submitted_ms, data) "
                   "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7) ON CONFLICT(board, partition, season, player_id) "
                   "DO UPDATE SET score = excluded.score, submitted_ms = excluded.submitted_ms, "
                   "data = excluded.data WHERE excluded.score > scores.score");
    st.Bind(1, board).Bind(2, partition).Bind(3, season).Bind(4, playerId).Bind(5, score).Bind(6, nowMs);
    st.Bind(7, ToJsonText(data));
    st.Run();
}

// Accumulates where Submit keeps the maximum: 10 and then 5 leave 15. Time and data are
// overwritten by each call. A repeated call adds its points again, so the caller must make sure
// that an award is given once.
void AddPoints(Sql::Database& db, std::string_view board, std::string_view partition, std::int64_t season,
               std::string_view playerId, std::int64_t points, std::int64_t nowMs, const Json& data)
{
    auto st = db.Prepare(
        "INSERT INTO scores(board, partition, season, player_id, score, submitted_ms, data) "
        "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7) ON CONFLICT(board, partition, season, player_id) "
        "DO UPDATE SET score = scores.score + excluded.score, submitted_ms = excluded.submitted_ms, "
        "data = excluded.data");
    st.Bind(1, board)
        .Bind(2, partition)
        .Bind(3, board == "SEASON_LEADERBOARD" ? season : 0)
        .Bind(4, playerId);
    st.Bind(5, points).Bind(6, nowMs).Bind(7, ToJsonText(data));
    st.Run();
}

} // namespace Leaderboards

// ---- pushes --------------------------------------------------------------

namespace PushOutbox
{

namespace
{
// Free text as both stores keep it: PostgreSQL's text ends at a NUL, so a
// NUL is kept as the six characters "\u0000" on either store.
std::string StorableText(std::string_view text)
{
    // The text can grow: three characters with a NUL in the middle become eight. Take does not
    // turn the sequence back.
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
    {
        if (c == '\0')
            out += "\\u0000";
        else
            out += c;
    }
    return out;
}
} // namespace

void Queue(Sql::Database& db, std::string_view targetId, std::string_view senderId,
           std::string_view senderName, std::string_view matchId, std::string_view title,
           std::string_view message, std::int64_t nowMs)
{
    // Only title and message pass through StorableText; the ids and the sender's name are bound as
    // they come.
    const std::string storedTitle = StorableText(title);
    const std::string storedMessage = StorableText(message);
    // `delivered` is not set here but left to the table's default, and Take looks for rows where
    // it is 0.
    auto st =
        db.Prepare("INSERT INTO push_outbox(target_id, sender_id, sender_name, match_id, title, message, "
                   "created_ms) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    st.Bind(1, targetId)
        .Bind(2, senderId)
        .Bind(3, senderName)
        .Bind(4, matchId)
        .Bind(5, storedTitle)
        .Bind(6, storedMessage);
    st.Bind(7, nowMs);
    st.Run();
}

// Hands out the oldest undelivered pushes, up to `limit`, and marks them delivered, so each is
// given once; the rest wait for the next call. If the caller's transaction rolls back, the marks
// go with it and the pushes can be taken again.
Json Take(Sql::Database& db, std::string_view targetId, int limit)
{
    auto st =
        db.Prepare("SELECT id, sender_id, sender_name, match_id, title, message, created_ms FROM push_outbox "
                   "WHERE target_id = ?1 AND delivered = 0 ORDER BY id LIMIT ?2");
    st.Bind(1, targetId).Bind(2, limit);
    Json list = Json::array();
    std::vector<std::int64_t> ids;
    while (st.Step())
    {
        ids.push_back(st.Int(0));
        Json n = Json::object();
        n["SenderID"] = st.Text(1);
        n["SenderName"] = st.Text(2);
        n["MatchID"] = st.Text(3);
        n["Title"] = st.Text(4);
        n["Message"] = st.Text(5);
        n["DateCreated"] = ServerClock::IsoUtc(st.Int(6));
        list.push_back(std::move(n));
    }
    // Marking waits until the SELECT has finished, so the table is not changed under the rows
    // still being read.
    for (std::int64_t id : ids)
    {
        auto mark = db.Prepare("UPDATE push_outbox SET delivered = 1 WHERE id = ?1");
        mark.Bind(1, id);
        mark.Run();
    }
    return list;
}

} // namespace PushOutbox

// ---- queries -------------------------------------------------------------

std::optional<std::vector<std::pair<std::string, std::string>>> ParseEqualsQuery(std::string_view query,
                                                                                 std::string_view prefix)
{
    // Keys and parameter names are limited to 1 to 64 ASCII letters, digits or underscores. Spaces
    // and dots are excluded, so leftover syntax in a term fails here.
    auto isName = [](std::string_view s)
    {
        if (s.empty() || s.size() > 64)
            return false;
        return std::all_of(s.begin(), s.end(),
                           [](char c) {
                               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                      (c >= '0' && c <= '9') || c == '_';
                           });
    };
    std::vector<std::pair<std::string, std::string>> terms;
    std::string_view rest = query;
    while (true)
    {
        // With prefix "Data", the query "Data.Level = :lv AND Data.Kind = :k" gives the pairs
        // (Level, lv) and (Kind, k). The last term has no " AND " after it; substr then takes all
        // that remains.
        std::size_t andAt = rest.find(" AND ");
        std::string_view term = rest.substr(0, andAt);
        std::size_t eq = term.find(" = :");
        // An empty query, or one ending in " AND ", leaves an empty term and is refused here, so a
        // successful parse holds at least one pair.
        if (eq == std::string_view::npos)
            return std::nullopt;
        std::string_view lhs = term.substr(0, eq);
        // Skips the four characters of " = :".
        std::string_view name = term.substr(eq + 4);
        // The length test comes first: it makes the index in the last test valid and requires at
        // least one character after the dot.
        if (lhs.size() <= prefix.size() + 1 || lhs.substr(0, prefix.size()) != prefix ||
            lhs[prefix.size()] != '.')
            return std::nullopt;
        std::string_view key = lhs.substr(prefix.size() + 1);
        if (!isName(key) || !isName(name))
            return std::nullopt;
        terms.emplace_back(std::string(key), std::string(name));
        if (andAt == std::string_view::npos)
            break;
        // Skips the five characters of " AND ".
        rest = rest.substr(andAt + 5);
    }
    // Eight terms pass and nine are refused; the query fails as a whole and is not cut short.
    if (terms.size() > 8)
        return std::nullopt;
    return terms;
}

bool MatchesQuery(const Json& object, const std::vector<std::pair<std::string, std::string>>& terms,
                  const Json& params)
{
    for (const auto& [key, name] : terms)
    {
        // A term fails when the object lacks the key or the parameter was not supplied. Comparison
        // follows JSON types, so the number 5 does not equal the string "5". An empty list of
        // terms matches everything.
        const Json* have = JsonFind(object, key);
        const Json* want = JsonFind(params, name);
        if (!have || !want || *have != *want)
            return false;
    }
    return true;
}

} // namespace Platform::Backend
