// The library calls and the built-in cloud scripts of the server core.

#include <algorithm>
#include <limits>
#include <map>

#include "platform/backend/ServerCore.h"
#include "platform/backend/Stores.h"
#include "platform/core/Log.h"
#include "platform/services/Crypto.h"
#include "platform/services/IdText.h"
#include "platform/services/Resources.h"
#include "platform/services/Unicode.h"

namespace Platform::Backend
{

namespace
{

// The code for a malformed request, kept as an int because CallFailure and CallReply carry plain
// ints. BadParam throws it, and Dispatch also returns it for an unknown call and for a
// ScriptFailure raised outside a script.
constexpr int kInvalid = static_cast<int>(ErrorCode::InvalidRequest);

// Ends a call with InvalidRequest by throwing CallFailure, which Dispatch turns into an error
// reply. Because it never returns, the helpers below may dereference their pointers right after
// the check that calls it.
[[noreturn]] void BadParam(std::string_view name, std::string_view why = "is missing or of the wrong type")
{
    throw CallFailure{kInvalid, "parameter \"" + std::string(name) + "\" " + std::string(why)};
}

// Ends a script with a reason for the player's client. While RunScript is running, Dispatch
// answers with Success false and this text under Error, and sets no error code. In any other call
// the same exception becomes an InvalidRequest error, so plain library calls should use BadParam
// or CallFailure instead.
[[noreturn]] void Refuse(std::string reason)
{
    throw ScriptFailure{std::move(reason)};
}

// Returns a reference into params rather than a copy, so the result is valid only while that JSON
// lives unchanged. The limit counts bytes, not characters: 64 two-byte letters already take 128 of
// it.
const std::string& StringParam(const Json& params, std::string_view name, std::size_t maxLen = 4096)
{
    const Json* v = JsonFind(params, name);
    if (!v || !v->is_string())
        BadParam(name);
    const std::string& s = v->get_ref<const std::string&>();
    if (s.size() > maxLen)
        BadParam(name, "is too long");
    return s;
}

// Returns a reference into params, as StringParam does. An explicit null counts as the wrong type
// here, so a caller with an optional object must test for the field first, as
// QueryAvailableMatches does with Params.
const Json& ObjectParam(const Json& params, std::string_view name)
{
    const Json* v = JsonFind(params, name);
    if (!v || !v->is_object())
        BadParam(name);
    return *v;
}

// Without a fallback the flag is required, as CreatePlayer is for DeviceLogin. The fallback covers
// an absent field only: a field that is present with another type is still an error, so a client
// mistake is not silently read as the default.
bool BoolParam(const Json& params, std::string_view name, std::optional<bool> fallback = std::nullopt)
{
    const Json* v = JsonFind(params, name);
    if (!v && fallback)
        return *fallback;
    if (!v || !v->is_boolean())
        BadParam(name);
    return v->get<bool>();
}

// Reads a whole number as a signed 64-bit value, with the same fallback rule as BoolParam. A
// number written with a fraction, such as 1.0, is stored as floating point by the JSON library and
// is rejected.
std::int64_t IntParam(const Json& params, std::string_view name,
                      std::optional<std::int64_t> fallback = std::nullopt)
{
    const Json* v = JsonFind(params, name);
    if (!v && fallback)
        return *fallback;
    if (!v || !v->is_number_integer())
        BadParam(name);
    // The JSON library keeps non-negative integers as unsigned 64-bit. Without this test
    // 9223372036854775808, one above the signed maximum, would come out of the conversion below as
    // a negative number.
    if (v->is_number_unsigned() &&
        v->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        BadParam(name, "is out of range");
    return v->get<std::int64_t>();
}

// The states that GetPlayerMatches accepts in its States filter. The comparison is exact, so
// "waiting" in lower case is an unknown state and fails the call.
bool IsMatchState(std::string_view s)
{
    return s == "WAITING" || s == "READY" || s == "IN_PROGRESS" || s == "COMPLETED" || s == "TIMEOUT";
}

// The match types whose StateData must hold a PublicData object on each UpdateMatch. Other types
// are stored without that check.
bool NeedsPublicData(std::string_view type)
{
    return type == "H2HCHALLENGE" || type == "CHAMPIONSHIPCHALLENGE";
}

// Folds ASCII letters only and leaves other bytes alone, so the result does not depend on the
// locale. User names are looked up and stored in this form: "Ann_7" and "ann_7" are the same name.
std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Display names as the client sends them: 1 to 64 characters, no control
// characters.
bool IsDisplayName(std::string_view s)
{
    if (s.empty() || !Strings::IsValidUtf8(s))
        return false;
    // Counts characters, not bytes: a UTF-8 continuation byte has the form 10xxxxxx and is
    // skipped. "é" is the bytes C3 A9 and adds one. The validity check above has to come first,
    // since this count means nothing for broken UTF-8.
    std::size_t chars = 0;
    for (unsigned char c : s)
    {
        if (c < 0x20 || c == 0x7f)
            return false;
        if ((c & 0xC0) != 0x80)
            ++chars;
    }
    return chars <= 64;
}

// Compares without stopping at the first difference, so for texts of equal length the time taken
// does not tell how many leading bytes matched. Do not replace it with ==, which may stop early.
bool ConstantTimeEquals(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // Collects the differing bits of every byte pair. One mismatch anywhere leaves a bit set that
    // later pairs cannot clear, so zero at the end means the texts are equal.
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// Whether a player may see a match: a participant (joined or invited), or
// anyone for a daily challenge.
bool CanSee(Sql::Database& db, const Json& match, const std::string& playerId)
{
    const std::string id = match["MatchID"].get<std::string>();
    if (match["MatchTypeKey"] == "DAILYCHALLENGE")
        return true;
    return MatchStore::IsParticipant(db, id, playerId);
}

// Loads a match for a player who is allowed to see it. A match that does not exist and one that
// the player may not see give the same error, so the reply does not reveal that a hidden match id
// is in use.
Json GetMatchOrFail(Sql::Database& db, const std::string& matchId, const std::string& playerId)
{
    auto match = MatchStore::Get(db, matchId);
    if (!match || !CanSee(db, *match, playerId))
        throw CallFailure{static_cast<int>(ErrorCode::MatchNotFound), "no such match"};
    return *match;
}

// Reads the match again after a change, so the reply holds what is stored now and not the copy
// loaded before the update. JoinMatch and UpdateMatch end with it. Match is null if the row cannot
// be found.
Json MatchReply(Sql::Database& db, const std::string& matchId)
{
    auto match = MatchStore::Get(db, matchId);
    return Json{{"Match", match ? *match : Json(nullptr)}};
}

// ---- leaderboards --------------------------------------------------------

struct BoardQuery
{
    // Board, partition and season together select one ranking. The three are bound in the same
    // order in each score query below.
    std::string board;
    std::string partition;
    // Stays 0 for boards other than SEASON_LEADERBOARD, so the score queries can filter on season
    // for every board without a special case.
    std::int64_t season = 0;
};

// Reads and checks the fields shared by the three score calls. Unknown boards and partitions are
// rejected here, so a query further down can find no rows but never runs for a name that does not
// exist.
BoardQuery ReadBoardQuery(const Json& params, std::int64_t nowMs, bool allowPeriod)
{
    BoardQuery q;
    q.board = StringParam(params, "LeaderboardKey", 64);
    q.partition = StringParam(params, "Partition", 64);
    if (!Leaderboards::IsBoard(q.board))
        BadParam("LeaderboardKey", "names no leaderboard");
    if (!Leaderboards::IsPartition(q.partition))
        BadParam("Partition", "names no partition");
    // Period is a time in the same unit as nowMs, and the season is the one that contains it. It
    // defaults to the present. When allowPeriod is false, as for GetPlayerScore, a Period sent by
    // the client is ignored and not reported.
    std::int64_t period = allowPeriod ? IntParam(params, "Period", nowMs) : nowMs;
    if (q.board == "SEASON_LEADERBOARD")
        q.season = Leaderboards::SeasonOf(period);
    return q;
}

// One leaderboard record from a row of ScoresFrom's query: the score's
// columns, then the player's (null when the player is gone).
Json ScoreRecord(const Sql::Statement& row, std::int64_t rank)
{
    // Column 3 is p.id, which the LEFT JOIN leaves null when no player row matches the score. The
    // record is still listed, with empty names and avatar "1", so that ranks and the total stay in
    // step with the scores table.
    bool player = !row.IsNull(3);
    Json record = Json::object();
    record["ChilliConnectID"] = row.Text(0);
    record["UserName"] = player ? row.Text(4) : std::string();
    record["DisplayName"] = player ? row.Text(5) : std::string();
    record["Score"] = row.Int(1);
    record["GlobalRank"] = rank;
    // The score's data is stored as text. If it does not parse, or holds no PlayerLevel, the level
    // is reported as 1 and the record is still returned. No other field of the stored data reaches
    // the reply.
    auto stored = TryParseJson(row.Text(2));
    Json data = Json::object();
    data["PlayerLevel"] = stored ? JsonGetInt64(*stored, "PlayerLevel", 1) : 1;
    data["Avatar"] = player ? PlayerStore::AvatarOf(row.Text(6)) : std::string("1");
    record["Data"] = std::move(data);
    return record;
}

// Counts with the same three filters as ScoresFrom, which makes the result the Total that belongs
// to its pages. It counts scores whose player is gone as well, because ScoresFrom lists them too.
std::int64_t CountScores(Sql::Database& db, const BoardQuery& q)
{
    auto st = db.Prepare("SELECT COUNT(*) FROM scores WHERE board = ?1 AND partition = ?2 AND season = ?3");
    st.Bind(1, q.board).Bind(2, q.partition).Bind(3, q.season);
    // COUNT(*) without grouping yields exactly one row even for an empty board, so the result of
    // Step needs no check.
    st.Step();
    return st.Int(0);
}

// Ranked records from `offset` (0-based), at most `limit`.
Json ScoresFrom(Sql::Database& db, const BoardQuery& q, std::int64_t offset, std::int64_t limit)
{
    // The players' names and documents come with the page in one query, not
    // one query per record.
    auto st = db.Prepare(
        "SELECT s.player_id, s.score, s.data, p.id, p.user_name, p.display_name, p.doc FROM scores s "
        "LEFT JOIN players p ON p.id = s.player_id WHERE s.board = ?1 AND s.partition = ?2 AND "
        "s.season = ?3 ORDER BY s.score DESC, s.submitted_ms ASC, s.player_id ASC LIMIT ?4 OFFSET ?5");
    // The numbered binds follow the placeholders, not the order of the words in the SQL: ?4 is the
    // limit and ?5 the offset. Swapping them would return a wrong page without an error.
    st.Bind(1, q.board).Bind(2, q.partition).Bind(3, q.season).Bind(4, limit).Bind(5, offset);
    Json list = Json::array();
    // Turns the 0-based offset into a 1-based rank and counts up from there. Offset 40 gives its
    // first row rank 41. Equal scores still get different ranks, because the ORDER BY settles ties
    // by time and then by player id.
    std::int64_t rank = offset + 1;
    while (st.Step())
        list.push_back(ScoreRecord(st, rank++));
    return list;
}

// The player's 1-based rank, or 0 without a score.
std::int64_t RankOf(Sql::Database& db, const BoardQuery& q, const std::string& playerId)
{
    // The player's own row supplies the three values that decide the order: score, submission time
    // and, from the argument, the id. No row means no score on this board, which callers recognise
    // by the rank 0.
    auto own = db.Prepare("SELECT score, submitted_ms FROM scores WHERE board = ?1 AND partition = ?2 AND "
                          "season = ?3 AND player_id = ?4");
    own.Bind(1, q.board).Bind(2, q.partition).Bind(3, q.season).Bind(4, playerId);
    if (!own.Step())
        return 0;
    std::int64_t score = own.Int(0);
    std::int64_t at = own.Int(1);
    // Counts the rows that sort before the player's: a higher score, or the same score sent
    // earlier, or both equal and a smaller id. This has to mirror the ORDER BY in ScoresFrom,
    // because GetPlayerScore and GetScoresAroundPlayer use the rank as an offset there. With 500
    // sent at time 9, rows of 700 at 20 and 500 at 5 are ahead, so the rank is 3.
    auto ahead =
        db.Prepare("SELECT COUNT(*) FROM scores WHERE board = ?1 AND partition = ?2 AND season = ?3 AND "
                   "(score > ?4 OR (score = ?4 AND (submitted_ms < ?5 OR (submitted_ms = ?5 AND "
                   "player_id < ?6))))");
    ahead.Bind(1, q.board)
        .Bind(2, q.partition)
        .Bind(3, q.season)
        .Bind(4, score)
        .Bind(5, at)
        .Bind(6, playerId);
    ahead.Step();
    return ahead.Int(0) + 1;
}

// Rows on one leaderboard page. GetScoresAroundPlayer also derives its page number from it, so
// both calls agree on the page a rank belongs to.
constexpr std::int64_t kPageSize = 20;

// ---- board and offline progress -------------------------------------------

// An integer in [min, max]; min is 0 except for the local experience, which
// houses lost and the house bail make negative.
std::int64_t BoardInt(const Json& data, const char* key, std::int64_t max, std::int64_t min = 0)
{
    const Json* v = JsonFind(data, key);
    if (!v || !v->is_number_integer())
        Refuse(std::string("field ") + key + " is missing or not an integer");
    // A value stored as unsigned has to be compared before the conversion to signed, where a very
    // large one would turn negative and be reported or accepted wrongly. The cast of max relies on
    // callers passing a max of at least 0, which they do.
    if (v->is_number_unsigned() ? v->get<std::uint64_t>() > static_cast<std::uint64_t>(max) : false)
        Refuse(std::string("field ") + key + " is out of range");
    std::int64_t n = v->get<std::int64_t>();
    // The wording depends on the lower limit: with min 0 the reason says "is negative", while a
    // field with its own minimum gets the general range message.
    if (n < min)
        Refuse(std::string("field ") + key + (min == 0 ? " is negative" : " is out of range"));
    if (n > max)
        Refuse(std::string("field ") + key + " is out of range");
    return n;
}

// Reads a list of exactly count integers from 0 to 2147483647. It builds a new array from the
// checked numbers instead of copying the client's, so nothing but plain integers reaches the
// stored board.
Json BoardIntList(const Json& data, const char* key, std::size_t count)
{
    const Json* v = JsonFind(data, key);
    if (!v || !v->is_array() || v->size() != count)
        Refuse(std::string("field ") + key + " must hold " + std::to_string(count) + " integers");
    Json out = Json::array();
    for (const auto& item : *v)
    {
        // The order of the conditions matters. The type comes first because get would throw on a
        // text, and the unsigned comparison comes before the signed ones, since a value above the
        // signed 64-bit range would convert to something misleading.
        if (!item.is_number_integer() ||
            (item.is_number_unsigned() && item.get<std::uint64_t>() > 0x7fffffffULL) ||
            item.get<std::int64_t>() < 0 || item.get<std::int64_t>() > 0x7fffffff)
            Refuse(std::string("field ") + key + " must hold " + std::to_string(count) +
                   " integers of at least 0");
        out.push_back(item.get<std::int64_t>());
    }
    return out;
}

} // namespace

// Tells whether a request carries the configured game token. With an empty token in the options
// the answer is false for every request, so a request with an empty token does not match by
// accident.
bool ServerCore::HasGameToken(const CallRequest& request) const
{
    return !m_Options.gameToken.empty() && ConstantTimeEquals(request.gameToken, m_Options.gameToken);
}

// Runs one call from its name to its reply: it finds the handler, takes a database lease, resolves
// the session, runs the handler in a transaction and maps exceptions to error codes. playerId is
// an output that tells the caller whom the call concerned. It is set from the session, by
// DeviceLogin, or from a social call.
CallReply ServerCore::Dispatch(const CallRequest& request, const Json& params, std::string& playerId,
                               std::string& /*scriptKey: read by Handle*/)
{
    CallReply reply;
    // Fills the shared reply and returns a copy, so each error path can be written as one return
    // statement. The code goes into both reply.code and the Error, which keeps the two equal.
    auto fail = [&](int code, std::string description, Json data = nullptr)
    {
        reply.code = code;
        reply.error = Error::Of(code, std::move(description), std::move(data));
        return reply;
    };

    using Handler = std::function<Json(CallContext&)>;
    // A handler together with its access mode. The write flag decides the kind of lease and
    // transaction, and whether a constraint error is tried again, so a handler that changes the
    // store must be registered with true.
    struct Call
    {
        bool write;
        Handler run;
    };

    // Built once, on the first call, and then shared by later ones. The handlers therefore capture
    // nothing and take all they need from the CallContext; capturing a local of Dispatch by
    // reference would leave them pointing at a finished call.
    static const std::map<std::string, Call, std::less<>> kCalls = []
    {
        std::map<std::string, Call, std::less<>> calls;
        calls["GetPlayerDetails"] = {
            false, [](CallContext& c)
            {
                auto st = c.db.Prepare("SELECT user_name, display_name FROM players WHERE id = ?1");
                st.Bind(1, c.playerId);
                if (!st.Step())
                    throw CallFailure{static_cast<int>(ErrorCode::PlayerNotFound), "no such player"};
                return Json{
                    {"ChilliConnectID", c.playerId}, {"UserName", st.Text(0)}, {"DisplayName", st.Text(1)}};
            }};
        calls["SetPlayerDetails"] = {
            true, [](CallContext& c)
            {
                // The 512 here is a limit in bytes on the raw text. The real rule is the 64
                // characters in IsDisplayName, which need at most 256 bytes in UTF-8, so no valid
                // name is cut off by the first check.
                const std::string& name = StringParam(c.params, "DisplayName", 512);
                if (!IsDisplayName(name))
                    BadParam("DisplayName", "must be 1 to 64 characters without control characters");
                PlayerStore::SetDisplayName(c.db, c.playerId, name);
                return Json::object();
            }};
        calls["SetPlayerData"] = {
            true, [](CallContext& c)
            {
                const std::string& key = StringParam(c.params, "Key", 64);
                if (!IsIdText(key, 1, 64))
                    BadParam("Key", "must be 1 to 64 letters, digits, '_' or '-'");
                const Json* value = JsonFind(c.params, "Value");
                if (!value)
                    BadParam("Value");
                if (key == "Data")
                {
                    // The whole "Data" object is never written back from a
                    // device copy (that would undo every other field's
                    // changes made since): only season-end results marked
                    // seen (set to null) are taken.
                    if (!value->is_object())
                        BadParam("Value", "must be an object for the key Data");
                    auto doc = PlayerStore::Get(c.db, c.playerId);
                    if (!doc)
                        throw CallFailure{static_cast<int>(ErrorCode::PlayerNotFound), "no such player"};
                    // Indexing creates Data and SeasonEndResults when they are absent, and
                    // anything but an object is replaced by an empty one. The contains test below
                    // then has an object to work on.
                    Json& stored = (*doc)["Data"]["SeasonEndResults"];
                    if (!stored.is_object())
                        stored = Json::object();
                    if (const Json* results = JsonFind(*value, "SeasonEndResults");
                        results && results->is_object())
                    {
                        // A key is changed only if the client sent null for it and the stored
                        // object already has it. With {"s1": {...}} stored, sending {"s1": null,
                        // "s2": null} clears s1 and does not create s2. Other values are ignored
                        // without an error.
                        for (auto it = results->begin(); it != results->end(); ++it)
                            if (it.value().is_null() && stored.contains(it.key()))
                                stored[it.key()] = nullptr;
                    }
                    PlayerStore::PutDocument(c.db, c.playerId, *doc);
                    return Json::object();
                }
                // Measures the value as JSON text, so quotes, escapes and field names count
                // towards the 64 KiB. The "Data" branch above has already returned and is not
                // subject to this limit.
                if (ToJsonText(*value).size() > 64 * 1024)
                    BadParam("Value", "is larger than 64 KiB");
                PlayerStore::PutData(c.db, c.playerId, key, *value);
                return Json::object();
            }};
        calls["QueryCollection"] = {
            false, [](CallContext& c)
            {
                const std::string& collection = StringParam(c.params, "Collection", 64);
                if (collection != "PLAYERDB")
                    BadParam("Collection", "names no collection");
                // Parses a query of equality terms on fields of Value. The names after the colons
                // are looked up in Params when MatchesQuery tests an object, so the two parameters
                // belong together and both are required.
                auto terms = ParseEqualsQuery(StringParam(c.params, "Query", 1024), "Value");
                if (!terms)
                    BadParam("Query", "must be terms 'Value.<Key> = :<name>' joined by ' AND '");
                const Json& qp = ObjectParam(c.params, "Params");
                Json objects = Json::array();
                for (const auto& id : PlayerStore::AllIds(c.db))
                {
                    // The object that the query is tested against is built here from the id and a
                    // fixed ELO of 0. Terms can therefore match on these two fields only, and no
                    // player document is loaded during the scan.
                    Json value = Json{{"ChilliConnectID", id}, {"ELO", 0}};
                    if (MatchesQuery(value, *terms, qp))
                        objects.push_back(Json{{"Value", value}});
                    // Ends the scan once 100 objects have been collected. The reply does not say
                    // that it was cut short.
                    if (objects.size() >= 100)
                        break;
                }
                return Json{{"Objects", objects}};
            }};
        calls["GetPlayerMatches"] = {
            false, [](CallContext& c)
            {
                std::vector<std::string> states;
                if (const Json* s = JsonFind(c.params, "States"))
                {
                    // States is optional. If it is missing or an empty list, ListForPlayer
                    // receives an empty vector. One unknown entry fails the whole call rather than
                    // being skipped.
                    if (!s->is_array())
                        BadParam("States");
                    for (const auto& item : *s)
                    {
                        if (!item.is_string() || !IsMatchState(item.get<std::string>()))
                            BadParam("States", "holds an unknown state");
                        states.push_back(item.get<std::string>());
                    }
                }
                Json matches = Json::array();
                // The list gives ids and each match is then loaded on its own. An id whose match
                // cannot be loaded is left out of the reply instead of failing the call.
                for (const auto& id : MatchStore::ListForPlayer(c.db, c.playerId, states))
                    if (auto m = MatchStore::Get(c.db, id))
                        matches.push_back(*m);
                return Json{{"Matches", matches}};
            }};
        calls["QueryAvailableMatches"] = {
            false, [](CallContext& c)
            {
                const std::string& type = StringParam(c.params, "MatchTypeKey", 64);
                std::vector<std::pair<std::string, std::string>> terms;
                if (JsonFind(c.params, "Query"))
                {
                    // A missing or empty Query leaves terms empty, so no property condition is
                    // set. The empty text is caught here so that it does not have to pass the
                    // parser as a query.
                    const std::string& query = StringParam(c.params, "Query", 1024);
                    if (!query.empty())
                    {
                        auto parsed = ParseEqualsQuery(query, "Properties");
                        if (!parsed)
                            BadParam("Query", "must be terms 'Properties.<Key> = :<name>' joined by ' AND '");
                        terms = *parsed;
                    }
                }
                Json qp = JsonFind(c.params, "Params") ? ObjectParam(c.params, "Params") : Json::object();
                bool newestFirst = true;
                if (const Json* sort = JsonFind(c.params, "Sort"))
                {
                    if (!sort->is_array() || sort->size() > 1)
                        BadParam("Sort");
                    // The array holds at most one entry, so the loop runs once or not at all. An
                    // empty Sort keeps the default, newest first, whereas an entry without a
                    // Direction counts as "Asc" and switches to oldest first.
                    for (const auto& s : *sort)
                    {
                        if (!s.is_object() || JsonGetString(s, "Field") != "DateCreated")
                            BadParam("Sort", "may only sort by DateCreated");
                        std::string dir = JsonGetString(s, "Direction", "Asc");
                        if (dir != "Asc" && dir != "Desc")
                            BadParam("Sort", "direction must be Asc or Desc");
                        newestFirst = dir == "Desc";
                    }
                }
                Json matches = Json::array();
                auto ids = MatchStore::ListWaiting(c.db, type);
                if (newestFirst)
                    std::reverse(ids.begin(), ids.end());
                // The filters run before the limit of 100 is tested, so matches that were skipped
                // do not use up places. Matches the player has already joined are left out, since
                // this list is for finding new ones.
                for (const auto& id : ids)
                {
                    if (MatchStore::IsJoined(c.db, id, c.playerId))
                        continue;
                    auto m = MatchStore::Get(c.db, id);
                    if (!m)
                        continue;
                    // An open challenge is offered only to the player it names.
                    if (type == "H2HCHALLENGE" && !MatchStore::IsInvited(c.db, id, c.playerId))
                        continue;
                    if (!MatchesQuery((*m)["Properties"], terms, qp))
                        continue;
                    matches.push_back(*m);
                    if (matches.size() >= 100)
                        break;
                }
                return Json{{"Matches", matches}};
            }};
        calls["GetMatch"] = {false, [](CallContext& c)
                             {
                                 const std::string& id = StringParam(c.params, "MatchID", 64);
                                 return Json{{"Match", GetMatchOrFail(c.db, id, c.playerId)}};
                             }};
        calls["JoinMatch"] = {true, [](CallContext& c)
                              {
                                  // Copied, not held as a reference like the id in GetMatch, so
                                  // the later store calls work with a text of their own.
                                  const std::string id = StringParam(c.params, "MatchID", 64);
                                  Json match = GetMatchOrFail(c.db, id, c.playerId);
                                  // Joining again is answered with the match as it stands and
                                  // changes nothing. A client that lost the first reply can repeat
                                  // the call without getting MatchNotJoinable, which the state
                                  // check below would otherwise give now that the match is in
                                  // progress.
                                  if (MatchStore::IsJoined(c.db, id, c.playerId))
                                      return Json{{"Match", match}};
                                  // Joining needs all three: a head-to-head challenge, still
                                  // waiting, and an invitation for this player. A daily challenge
                                  // passes GetMatchOrFail for anyone but stops here.
                                  if (match["MatchTypeKey"] != "H2HCHALLENGE" ||
                                      match["State"] != "WAITING" ||
                                      !MatchStore::IsInvited(c.db, id, c.playerId))
                                      throw CallFailure{static_cast<int>(ErrorCode::MatchNotJoinable),
                                                        "match cannot be joined"};
                                  // Join and the change of state run in the one transaction that
                                  // Dispatch opens for a write call. The match must leave WAITING
                                  // here, as that state is what permits a join.
                                  MatchStore::Join(c.db, id, c.playerId);
                                  MatchStore::SetState(c.db, id, "IN_PROGRESS");
                                  return MatchReply(c.db, id);
                              }};
        calls["UpdateMatch"] = {
            true, [](CallContext& c)
            {
                const std::string id = StringParam(c.params, "MatchID", 64);
                const std::string lock = StringParam(c.params, "WriteLock", 64);
                const Json& stateData = ObjectParam(c.params, "StateData");
                bool restart = BoolParam(c.params, "UpdateTimeout", false);
                auto found = MatchStore::Get(c.db, id);
                if (!found)
                    throw CallFailure{static_cast<int>(ErrorCode::MatchNotFound), "no such match"};
                Json& match = *found;
                const std::string type = match["MatchTypeKey"].get<std::string>();
                // Daily challenges take their own path because players need not have joined to see
                // or update them. Instead of checking membership, this branch limits what the
                // update may contain.
                if (type == "DAILYCHALLENGE")
                {
                    // Any player may add the puzzle once; nothing else changes.
                    const Json& old = match["StateData"];
                    const Json* puzzle = JsonFind(stateData, "Puzzle");
                    if (old.contains("Puzzle") || !puzzle)
                        BadParam("StateData", "may only add Puzzle to a daily challenge");
                    if (!puzzle->is_string() || puzzle->get_ref<const std::string&>().size() > 16 * 1024)
                        BadParam("StateData", "Puzzle must be a text of at most 16 KiB");
                    auto inner = TryParseJson(puzzle->get<std::string>());
                    if (!inner || !inner->is_object())
                        BadParam("StateData", "Puzzle must hold a JSON object");
                    // Builds the only state that is acceptable, the stored one plus Puzzle, and
                    // compares the upload with it. Equal size and equal value for each expected
                    // key together mean that nothing was added, dropped or altered. If {"Day": 3}
                    // is stored, {"Day": 3, "Puzzle": "{}"} passes, while {"Puzzle": "{}"} fails
                    // on size.
                    Json expected = old;
                    expected["Puzzle"] = *puzzle;
                    Json sent = stateData;
                    if (sent.size() != expected.size())
                        BadParam("StateData", "may only add Puzzle to a daily challenge");
                    for (auto it = expected.begin(); it != expected.end(); ++it)
                        if (!sent.contains(it.key()) || sent[it.key()] != it.value())
                            BadParam("StateData", "may only add Puzzle to a daily challenge");
                }
                else
                {
                    // One query when the player has joined (the usual case):
                    // an invited player may see the match but not update it,
                    // anyone else does not see it (as GetMatchOrFail).
                    if (!MatchStore::IsJoined(c.db, id, c.playerId))
                    {
                        if (!MatchStore::IsInvited(c.db, id, c.playerId))
                            throw CallFailure{static_cast<int>(ErrorCode::MatchNotFound), "no such match"};
                        throw CallFailure{static_cast<int>(ErrorCode::NotAParticipant),
                                          "only joined players may update the match"};
                    }
                    if (NeedsPublicData(type))
                    {
                        const Json* pd = JsonFind(stateData, "PublicData");
                        if (!pd || !pd->is_object())
                            BadParam("StateData", "must hold a PublicData object");
                    }
                }
                // Writes only if the lock sent by the client still matches the stored one, so an
                // update based on an outdated copy fails rather than overwriting a newer state.
                // After WriteLockMismatch the client has to fetch the match again to get the
                // current lock. All checks of the contents come before this write.
                if (!MatchStore::CasUpdate(c.db, id, lock, stateData, c.nowMs, restart))
                    throw CallFailure{static_cast<int>(ErrorCode::WriteLockMismatch),
                                      "the write lock does not match"};
                return MatchReply(c.db, id);
            }};
        calls["GetScores"] = {false, [](CallContext& c)
                              {
                                  BoardQuery q = ReadBoardQuery(c.params, c.nowMs, true);
                                  std::int64_t page = IntParam(c.params, "Page", 1);
                                  // The upper limit keeps the offset small: page 1000000 gives
                                  // 999999 * 20 = 19999980. Page 3 starts at offset 40 and shows
                                  // ranks 41 to 60. A page past the end is no error and returns an
                                  // empty list.
                                  if (page < 1 || page > 1000000)
                                      BadParam("Page", "must be at least 1");
                                  Json out = Json::object();
                                  out["Page"] = page;
                                  out["PageSize"] = kPageSize;
                                  out["Total"] = CountScores(c.db, q);
                                  out["Scores"] = ScoresFrom(c.db, q, (page - 1) * kPageSize, kPageSize);
                                  return out;
                              }};
        calls["GetScoresAroundPlayer"] = {false, [](CallContext& c)
                                          {
                                              BoardQuery q = ReadBoardQuery(c.params, c.nowMs, true);
                                              std::int64_t rank = RankOf(c.db, q, c.playerId);
                                              Json out = Json::object();
                                              // The page on which GetScores would show this
                                              // player. Subtracting 1 first keeps the last rank of
                                              // a page on it: rank 20 gives 19 / 20 + 1 = 1, and
                                              // rank 21 gives 2. Without a score it is page 1 with
                                              // an empty list.
                                              out["Page"] = rank > 0 ? (rank - 1) / kPageSize + 1 : 1;
                                              out["PageSize"] = kPageSize;
                                              out["Total"] = CountScores(c.db, q);
                                              if (rank == 0)
                                                  out["Scores"] = Json::array();
                                              else
                                              {
                                                  // Shows up to two records before the player and two
                                                  // after. Rank 10 starts at offset 7 and takes 9 - 7
                                                  // + 3 = 5 rows, ranks 8 to 12. Rank 1 is held at
                                                  // offset 0 and takes 3 rows, ranks 1 to 3. Near the
                                                  // end of the board the query simply finds fewer.
                                                  std::int64_t from = std::max<std::int64_t>(0, rank - 3);
                                                  out["Scores"] =
                                                      ScoresFrom(c.db, q, from, rank - 1 - from + 3);
                                              }
                                              return out;
                                          }};
        calls["GetPlayerScore"] = {
            false, [](CallContext& c)
            {
                BoardQuery q = ReadBoardQuery(c.params, c.nowMs, false);
                std::int64_t rank = RankOf(c.db, q, c.playerId);
                if (rank == 0)
                    throw CallFailure{static_cast<int>(ErrorCode::NoScore), "no score"};
                // The rank is 1-based and the offset 0-based, so rank - 1 with a limit of 1 picks
                // the player's own row. This works because RankOf and ScoresFrom order rows alike.
                Json list = ScoresFrom(c.db, q, rank - 1, 1);
                return Json{{"Score", list.empty() ? Json(nullptr) : list[0]}};
            }};
        calls["FetchPushNotifications"] = {
            true, [](CallContext& c) {
                // Asks for at most 50 notifications for the calling player. The call is registered
                // as a write, so Take runs under a write lease and a write transaction although
                // the client is only fetching.
                return Json{{"Notifications", PushOutbox::Take(c.db, c.playerId, 50)}};
            }};
        return calls;
    }();

    // The branches below fill in write and run, and the common part further down executes them. A
    // new kind of call has to set both before it gets there.
    bool write = false;
    std::function<Json(CallContext&)> run;
    bool isScript = false;

    std::string socialPlayer;
    // Calls that run without a session, since they are made before the player has one. For these
    // the context's playerId stays empty, and the handler must not rely on it.
    bool sessionFree = request.call == "DeviceLogin";
    // Social calls are tried first, ahead of DeviceLogin, RunScript and the table. The lookup
    // fills write and run, and is given socialPlayer so that the player can be reported once the
    // call has run.
    if (FindSocialCall(request.call, write, run, socialPlayer))
    {
        sessionFree = request.call == "SocialLogin" || request.call == "SocialAuthorize" ||
                      request.call == "SocialRevoke";
    }
    else if (request.call == "DeviceLogin")
    {
        write = true;
        // Captures by reference because it reports the player through playerId. That is sound only
        // because run is used before Dispatch returns.
        run = [&](CallContext& c)
        {
            const std::string& deviceId = StringParam(c.params, "DeviceId", 128);
            if (!IsIdText(deviceId, 8, 128))
                BadParam("DeviceId", "must be 8 to 128 letters, digits, '_' or '-'");
            const std::string& platform = StringParam(c.params, "Platform", 32);
            if (!IsIdText(platform, 1, 32))
                BadParam("Platform", "must be 1 to 32 letters or digits");
            bool create = BoolParam(c.params, "CreatePlayer");
            // A known device logs in to its existing player and CreatePlayer then has no effect.
            // The flag matters only for an unknown device, where false gives PlayerNotFound
            // instead of a new player.
            auto id = PlayerStore::FindByDevice(c.db, deviceId);
            if (!id)
            {
                if (!create)
                    throw CallFailure{static_cast<int>(ErrorCode::PlayerNotFound),
                                      "no player for this device"};
                id = PlayerStore::Create(c.db, deviceId, platform, c.nowMs);
            }
            playerId = *id;
            std::string session = Sessions::Open(c.db, *id, deviceId, c.nowMs);
            return Json{{"ChilliConnectID", *id}, {"SessionToken", session}};
        };
    }
    else if (request.call == "RunScript")
    {
        isScript = true;
        // Key and Params are checked before a lease is taken, so a malformed request or an unknown
        // script costs no database access. These checks return through fail because they stand
        // outside the try block, where an exception would not be caught.
        const Json* key = JsonFind(params, "Key");
        if (!key || !key->is_string())
            return fail(kInvalid, "parameter \"Key\" is missing or of the wrong type");
        if (key->get_ref<const std::string&>().size() > 64)
            return fail(kInvalid, "parameter \"Key\" is too long (at most 64 characters)");
        const Json* scriptParams = JsonFind(params, "Params");
        if (scriptParams && !scriptParams->is_object() && !scriptParams->is_null())
            return fail(kInvalid, "parameter \"Params\" is missing or of the wrong type");
        const ScriptRegistry::Entry* entry = m_Scripts.Find(key->get<std::string>());
        if (!entry)
            return fail(static_cast<int>(ErrorCode::ScriptNotFound), "no script with that key");
        write = entry->write;
        ScriptHandler handler = entry->handler;
        // Wraps a script so that it fits the common path. The handler is captured by value, and
        // the script sees the inner Params object as its params, not the whole request with its
        // Key.
        run = [handler](CallContext& c)
        {
            // Stands in when Params is missing or null. It is static because the context is handed
            // a reference to it, and it lets scripts look up parameters without a null check of
            // their own.
            static const Json kEmpty = Json::object();
            const Json* p = JsonFind(c.params, "Params");
            CallContext inner{c.db, c.nowMs, c.playerId, (p && p->is_object()) ? *p : kEmpty};
            Json response = handler(inner);
            // The reply must be an object so that ServerTime can be added to it. A result of any
            // other type is dropped and replaced by an empty object. A ServerTime set by the
            // script itself is overwritten.
            if (!response.is_object())
                response = Json::object();
            response["ServerTime"] = c.nowMs;
            return Json{{"Success", true}, {"Response", response}};
        };
    }
    else
    {
        auto it = kCalls.find(request.call);
        if (it == kCalls.end())
            return fail(kInvalid, "unknown call");
        write = it->second.write;
        run = it->second.run;
    }

    // Read once for the whole call, so the session check, the handler and any repeated attempt all
    // work with the same time.
    std::int64_t now = m_Clock.NowMs();
    try
    {
        Lease lease(*this, write);
        Sql::Database& db = lease.db();
        std::string actor;
        if (!sessionFree)
        {
            // The session is resolved after the lease, because the lookup needs the database, and
            // before the handler's transaction begins. From here on the player's identity comes
            // from the session and never from a parameter.
            auto resolved = Sessions::Resolve(db, request.session, now, m_Options.sessionLifetimeMs);
            if (!resolved)
                return fail(static_cast<int>(ErrorCode::NotAuthenticated), "no valid session");
            actor = *resolved;
            playerId = actor;
        }
        CallContext context{db, now, actor, params};
        // Two servers on one PostgreSQL database may race to insert the same
        // unique row (one new device logging in on both, two players taking
        // one name): the loser's unique violation is the expected answer of
        // that race, and its call runs again to read the winner's row.
        for (int attempt = 1;; ++attempt)
        {
            try
            {
                // The handler may run up to three times, so it must take its results from the
                // database again on each run and have no effects outside it that cannot be
                // repeated.
                reply.result = Sql::InTransaction(db, write, [&] { return run(context); });
                break;
            }
            catch (const Sql::Error& e)
            {
                // The low byte is the primary SQLite result code: 2067, a unique violation, gives
                // 2067 & 0xff = 19. Reads, other errors and the third failed attempt are passed on
                // to the handlers below.
                if (!write || attempt == 3 || (e.code() & 0xff) != 19 /*CONSTRAINT*/)
                    throw;
            }
        }
        // Done after the transaction has succeeded, so a social call that throws does not report
        // its player. It replaces an id taken from the session above.
        if (!socialPlayer.empty())
            playerId = socialPlayer;
    }
    catch (const CallFailure& f)
    {
        return fail(f.code, f.description, f.data);
    }
    catch (const ScriptFailure& f)
    {
        if (!isScript)
            return fail(kInvalid, f.reason);
        // A refusal is a normal answer of a script: the call itself counts as carried out, and the
        // client has to look at Success. Response and ServerTime are absent in this case.
        reply.result = Json{{"Success", false}, {"Error", f.reason}};
    }
    catch (const Sql::Error& e)
    {
        Log::Error("backend: store error: " + Log::Escaped(e.what()));
        // Sorts store errors for the client. Trouble with the database itself, such as a lock, a
        // full disk or a damaged file, becomes ServiceUnavailable; the rest, including a
        // constraint error left after the retries, becomes InternalError. The details go to the
        // log and not into the reply.
        int primary = e.code() & 0xff;
        bool unavailable = primary == 5 /*BUSY*/ || primary == 6 /*LOCKED*/ || primary == 10 /*IOERR*/ ||
                           primary == 11 /*CORRUPT*/ || primary == 13 /*FULL*/ || primary == 26 /*NOTADB*/;
        return fail(static_cast<int>(unavailable ? ErrorCode::ServiceUnavailable : ErrorCode::InternalError),
                    unavailable ? "backend store unavailable" : "internal error");
    }
    catch (const std::exception& e)
    {
        Log::Error("backend: internal error: " + Log::Escaped(e.what()));
        return fail(static_cast<int>(ErrorCode::InternalError), "internal error");
    }
    return reply;
}

// ---- built-in scripts -----------------------------------------------------

void ServerCore::RegisterBuiltInScripts()
{
    m_Scripts.Register("REGISTERPLAYER", true,
                       [](CallContext& c)
                       {
                           auto doc = PlayerStore::Get(c.db, c.playerId);
                           if (!doc)
                               Refuse("player not found");
                           // A player who already has a user name gets the current document back
                           // unchanged, so calling the script again does not rename anyone.
                           if (!(*doc)["UserName"].get<std::string>().empty())
                               return *doc;
                           // Tries random names of "player" and eight digits until one is free.
                           // Each random byte gives one digit, so 137 becomes '7'. The limit of 50
                           // keeps the script from looping without end when names keep colliding.
                           for (int attempt = 0; attempt < 50; ++attempt)
                           {
                               auto bytes = Crypto::RandomBytes(8);
                               std::string name = "player";
                               for (auto b : bytes)
                                   name += static_cast<char>('0' + b % 10);
                               if (PlayerStore::FindByUserName(c.db, name))
                                   continue;
                               PlayerStore::SetUserName(c.db, c.playerId, name);
                               PlayerStore::SetDisplayName(c.db, c.playerId, name);
                               return *PlayerStore::Get(c.db, c.playerId);
                           }
                           Refuse("no free user name");
                       });

    m_Scripts.Register("GETPLAYERDETAILS", true,
                       [](CallContext& c)
                       {
                           std::optional<std::string> found;
                           // ChilliConnectID wins when both parameters are sent, and UserName is
                           // then not even checked. An id that is well formed but unknown leaves
                           // found empty, which leads to the same refusal as an unknown name.
                           if (JsonFind(c.params, "ChilliConnectID"))
                           {
                               const std::string& id = ScriptText(c.params, "ChilliConnectID", 64);
                               if (!IsIdText(id, 1, 64))
                                   Refuse("parameter ChilliConnectID is not a player id");
                               if (PlayerStore::Exists(c.db, id))
                                   found = id;
                           }
                           else if (JsonFind(c.params, "UserName"))
                           {
                               std::string name = Lower(ScriptText(c.params, "UserName", 64));
                               found = PlayerStore::FindByUserName(c.db, name);
                           }
                           else
                               Refuse("parameter ChilliConnectID or UserName is missing");
                           if (!found)
                               Refuse("player not found");
                           const Json* add = JsonFind(c.params, "AddFriend");
                           if (add && !add->is_boolean())
                               Refuse("parameter AddFriend is not a flag");
                           // The friend is added to the caller's document, not to that of the
                           // player found. Looking oneself up with AddFriend set is allowed and
                           // simply adds nothing.
                           if (add && add->get<bool>() && *found != c.playerId)
                           {
                               auto own = PlayerStore::Get(c.db, c.playerId);
                               if (!own)
                                   Refuse("player not found");
                               Json& friends = (*own)["Friends"];
                               if (!friends.is_object())
                                   friends = Json::object();
                               Json& list = friends["UserNameFriends"];
                               if (!list.is_array())
                                   list = Json::array();
                               // Compares by id, so a repeated request does not list the same
                               // friend twice, and the document is written only when the list has
                               // changed.
                               bool listed =
                                   std::any_of(list.begin(), list.end(),
                                               [&](const Json& f)
                                               { return JsonGetString(f, "ChilliConnectID") == *found; });
                               if (!listed)
                               {
                                   list.push_back(Json{{"ChilliConnectID", *found}});
                                   PlayerStore::PutDocument(c.db, c.playerId, *own);
                               }
                           }
                           return *PlayerStore::Get(c.db, *found);
                       });

    m_Scripts.Register(
        "SYNCUSEROFFLINEPROGRESS", true,
        [](CallContext& c)
        {
            const std::string& text = ScriptText(c.params, "Data", 16 * 1024);
            auto data = TryParseJson(text);
            if (!data || !data->is_object())
                Refuse("parameter Data must be the text of a JSON object");
            // The key is optional and identifies one upload. When it is missing, a repeated upload
            // cannot be recognised and its experience is added again.
            std::string syncKey;
            if (JsonFind(c.params, "SyncKey"))
            {
                syncKey = ScriptText(c.params, "SyncKey", 64);
                if (!IsIdText(syncKey, 1, 64))
                    Refuse("parameter SyncKey is not an id");
            }
            const std::int64_t i32 = 0x7fffffff;
            // The one field that may be negative, hence the full signed range. It is a difference
            // to add to the stored experience, whereas the board fields below replace what is
            // stored.
            std::int64_t local = BoardInt(*data, "LocalExperience", std::numeric_limits<std::int64_t>::max(),
                                          std::numeric_limits<std::int64_t>::min());
            Json board = Json::object();
            board["DiceRolls"] = BoardInt(*data, "DiceRolls", i32);
            const Json* jail = JsonFind(*data, "InJail");
            if (!jail || !jail->is_boolean())
                Refuse("field InJail is missing or not a flag");
            board["InJail"] = jail->get<bool>();
            // Tile indexes run from 0 to 39. The index is checked here, before anything is
            // written, so a bad one refuses the whole upload including its experience.
            board["CurrentTileIndex"] = BoardInt(*data, "CurrentTileIndex", 39);
            board["DoublesCounter"] = BoardInt(*data, "DoublesCounter", i32);
            board["DailyMultipliers"] = BoardIntList(*data, "DailyMultipliers", 4);
            board["ChampionshipMultipliers"] = BoardIntList(*data, "ChampionshipMultipliers", 8);
            board["LastDailyRollClaimedTime"] =
                BoardInt(*data, "LastDailyRollClaimedTime", std::numeric_limits<std::int64_t>::max());
            // A repeat of the last applied upload (its reply was lost)
            // must not add the experience twice.
            if (!syncKey.empty() && PlayerStore::SyncKey(c.db, c.playerId) == syncKey)
                return Json::object();
            auto doc = PlayerStore::Get(c.db, c.playerId);
            if (!doc)
                Refuse("player not found");
            // Experience counts as 0 when the document has none yet.
            std::int64_t experience = JsonGetInt64((*doc)["Data"], "Experience", 0);
            // Tests for overflow before adding, since signed overflow is undefined in C++. For a
            // positive local the limit is max - local, otherwise min - local, and neither
            // subtraction can overflow. If the maximum were 100, with local 30, an experience of
            // 71 would be refused and 70 accepted.
            if (local > 0 ? experience > std::numeric_limits<std::int64_t>::max() - local
                          : experience < std::numeric_limits<std::int64_t>::min() - local)
                Refuse("field LocalExperience overflows the experience");
            (*doc)["Data"]["Experience"] = experience + local;
            (*doc)["LandoraBoard"] = board;
            PlayerStore::PutDocument(c.db, c.playerId, *doc);
            // Stored in the same transaction as the document. If the key were saved without the
            // experience, a retry would be taken for a repeat and the progress lost; the other way
            // round it would be counted twice.
            if (!syncKey.empty())
                PlayerStore::SetSyncKey(c.db, c.playerId, syncKey);
            return Json::object();
        });

    m_Scripts.Register("SYNCREWARDS", true,
                       [](CallContext& c)
                       {
                           const Json* sent = JsonFind(c.params, "UnlockedRewards");
                           if (!sent || !sent->is_array() || sent->size() > 1000)
                               Refuse("parameter UnlockedRewards must be a list of ids");
                           auto doc = PlayerStore::Get(c.db, c.playerId);
                           if (!doc)
                               Refuse("player not found");
                           // A reference into doc, so adding to the list changes the document that
                           // is written below. A missing or malformed list starts out empty.
                           Json& list = (*doc)["Data"]["UnlockedRewards"];
                           if (!list.is_array())
                               list = Json::array();
                           // Merges and never removes: a reward that is stored but not sent stays
                           // unlocked. With [a, b] stored and [b, c] sent, the result is [a, b,
                           // c]. An invalid entry refuses the upload before anything is written,
                           // even if earlier entries were already added to the copy in memory.
                           for (const auto& id : *sent)
                           {
                               if (!id.is_string() || !IsIdText(id.get<std::string>(), 1, 64))
                                   Refuse("parameter UnlockedRewards holds an entry that is not an id");
                               if (std::find(list.begin(), list.end(), id) == list.end())
                                   list.push_back(id);
                           }
                           Json merged = list;
                           PlayerStore::PutDocument(c.db, c.playerId, *doc);
                           // Returns the full merged list and not just the new ids, so the device
                           // learns of rewards that it did not have.
                           return Json{{"UnlockedRewards", merged}};
                       });

    m_Scripts.Register("UPDATEAVATARANDTOKEN", true,
                       [](CallContext& c)
                       {
                           const std::string avatar = ScriptText(c.params, "Avatar", 64);
                           const std::string token = ScriptText(c.params, "Token", 64);
                           // Both ids are checked before the document is loaded, so either both
                           // values change or neither does. Only their form is checked, not
                           // whether such an avatar or token exists.
                           if (!IsIdText(avatar, 1, 64))
                               Refuse("parameter Avatar is not an id");
                           if (!IsIdText(token, 1, 64))
                               Refuse("parameter Token is not an id");
                           auto doc = PlayerStore::Get(c.db, c.playerId);
                           if (!doc)
                               Refuse("player not found");
                           (*doc)["Data"]["Avatar"] = avatar;
                           (*doc)["Data"]["Token"] = token;
                           PlayerStore::PutDocument(c.db, c.playerId, *doc);
                           return Json{{"Avatar", avatar}, {"Token", token}};
                       });

    m_Scripts.Register(
        "CHANGEUSERNAME", true,
        [](CallContext& c)
        {
            // Lowercased before the check, so capital letters are accepted and stored in lower
            // case. The limit of 256 is wider than the 24 allowed, so that a name somewhat too
            // long gets the explanation below and not a refusal.
            std::string name = Lower(ScriptText(c.params, "UserName", 256));
            const Json* update = JsonFind(c.params, "UpdateDisplayName");
            if (update && !update->is_boolean())
                Refuse("parameter UpdateDisplayName is not a flag");
            bool valid = name.size() >= 3 && name.size() <= 24 &&
                         std::all_of(name.begin(), name.end(),
                                     [](char ch) {
                                         return (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
                                                ch == '_' || ch == '.' || ch == '-';
                                     });
            // A bad or taken name is an ordinary result that the client can show: the script
            // succeeds, with Result false and the reason in Data. Refuse is kept for requests that
            // are malformed.
            if (!valid)
                return Json{{"Result", false},
                            {"Data", "A user name has 3 to 24 letters, digits, '_', '.' or '-'"}};
            // A name held by the caller passes, so a player can send his current name again, for
            // example to copy it to the display name. If two players take one name at the same
            // moment, the retry in Dispatch runs this lookup again.
            auto holder = PlayerStore::FindByUserName(c.db, name);
            if (holder && *holder != c.playerId)
                return Json{{"Result", false}, {"Data", "That user name is taken"}};
            PlayerStore::SetUserName(c.db, c.playerId, name);
            if (update && update->get<bool>())
                PlayerStore::SetDisplayName(c.db, c.playerId, name);
            return Json{{"Result", true}, {"Data", name}};
        });

    m_Scripts.Register(
        "PUSHNOTIFICATION", true,
        [](CallContext& c)
        {
            const std::string& text = ScriptText(c.params, "JsonData", 8 * 1024);
            auto data = TryParseJson(text);
            if (!data || !data->is_object())
                Refuse("parameter JsonData must be the text of a JSON object");
            const std::string target = ScriptText(*data, "ChilliConnectID", 64);
            const std::string matchId = ScriptText(*data, "MatchID", 64);
            std::string title = JsonFind(*data, "Title") ? ScriptText(*data, "Title", 1024) : "";
            std::string message = JsonFind(*data, "Message") ? ScriptText(*data, "Message", 1024) : "";
            // Counts characters by skipping UTF-8 continuation bytes, as IsDisplayName does.
            // ScriptText is given 1024 for the same fields, enough for 200 characters of four
            // bytes each, which is 800.
            auto chars = [](const std::string& s)
            { return std::count_if(s.begin(), s.end(), [](char ch) { return (ch & 0xC0) != 0x80; }); };
            if (chars(title) > 200 || chars(message) > 200)
                Refuse("Title and Message hold at most 200 characters");
            if (target == c.playerId)
                Refuse("a player cannot nudge himself");
            auto participant = [&](const std::string& who)
            { return MatchStore::IsParticipant(c.db, matchId, who); };
            // The form of the match id is tested first, so the participant queries do not run for
            // a malformed one. Both sides must belong to the match, which keeps players from
            // nudging strangers.
            if (!IsIdText(matchId, 1, 64) || !participant(c.playerId) || !participant(target))
                Refuse("both players must take part in the match");
            // Rate limits: one nudge per sender and match each 30
            // minutes, 20 per sender each hour.
            auto recent = c.db.Prepare("SELECT COUNT(*) FROM push_outbox WHERE sender_id = ?1 AND "
                                       "match_id = ?2 AND created_ms > ?3");
            // The window is open at its start: a nudge sent exactly 30 minutes ago no longer
            // counts. The target is not part of the condition, so a nudge blocks further ones from
            // this sender for the whole match.
            recent.Bind(1, c.playerId).Bind(2, matchId).Bind(3, c.nowMs - 30 * 60 * 1000);
            recent.Step();
            if (recent.Int(0) > 0)
                Refuse("this match was nudged less than 30 minutes ago");
            auto hour =
                c.db.Prepare("SELECT COUNT(*) FROM push_outbox WHERE sender_id = ?1 AND created_ms > ?2");
            hour.Bind(1, c.playerId).Bind(2, c.nowMs - 60 * 60 * 1000);
            hour.Step();
            // Counts this sender's nudges over all matches. With 19 in the last hour one more is
            // queued, with 20 it is refused.
            if (hour.Int(0) >= 20)
                Refuse("too many nudges in the last hour");
            // Queued only after both limits have passed, so refused nudges do not count towards
            // later ones. The sender's display name is read now and handed over with the entry.
            PushOutbox::Queue(c.db, target, c.playerId, PlayerStore::DisplayName(c.db, c.playerId), matchId,
                              title, message, c.nowMs);
            return Json::object();
        });

    m_Scripts.Register("GETLANDORABOARDCONFIG", false,
                       [this](CallContext&)
                       {
                           // A configuration set in the options takes precedence over the bundled
                           // resource. The resource is read again on each call that needs it,
                           // because only this local copy is filled and the options stay as they
                           // are.
                           Json config = m_Options.boardConfig;
                           if (config.is_null())
                           {
                               auto loaded =
                                   Resources::LoadJson("LandoraBoardConfig/OfflineLandoraBoardConfig");
                               if (loaded)
                                   config = *loaded;
                           }
                           // Reached with null when the resource could not be loaded, and also
                           // with an option of the wrong type. Both are refused here, as the
                           // wrapper in Dispatch would otherwise turn them into an empty but
                           // successful response.
                           if (!config.is_object())
                               Refuse("no board configuration");
                           return config;
                       });
}

} // namespace Platform::Backend
