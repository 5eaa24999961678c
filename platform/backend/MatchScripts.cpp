/*
 * Lets two players race on the same puzzle: creates head-to-head matches, takes in each player's
 * game uploads, and closes a match when everyone has finished or its time is up. Each script
 * checks its parameters first and refuses by throwing, then works on the match document from
 * MatchStore, whose PublicData holds one entry per player id. Uploads write that document back
 * under its write lock, so an update based on an outdated read is refused. Close ranks the
 * entries, stores the results and credits players through Credit; both the last upload and the
 * expiry tick end there. Championship rounds share the upload path but are not closed here.
 */
#include "platform/backend/MatchScripts.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "platform/backend/ServerCore.h"
#include "platform/backend/Stores.h"
#include "platform/services/IdText.h"

namespace Platform::Backend
{

namespace
{

constexpr const char* kH2H = "H2HCHALLENGE";
constexpr const char* kChampionship = "CHAMPIONSHIPCHALLENGE";
constexpr std::size_t kMaxPuzzleBytes = 16 * 1024;
// Also the length of each per-difficulty statistics list, so a difficulty that passed PuzzleParam
// or DifficultyOf is a valid index.
constexpr int kDifficulties = 5;
// One row of best results for each on/off combination of AutoNotes and SecondChance; Close
// computes the row number as 0 to 3.
constexpr int kHintConfigurations = 4;
constexpr int kCells = 81;

// Ends the running script by throwing ScriptFailure. Since it never returns, the checks below can
// dereference a pointer or optional right after the line that refuses its absence.
[[noreturn]] void Refuse(std::string reason)
{
    throw ScriptFailure{std::move(reason)};
}

// Accepts a real JSON boolean only; 0, 1 or "true" are refused rather than converted.
bool FlagParam(const Json& params, std::string_view name)
{
    const Json* v = JsonFind(params, name);
    if (!v || !v->is_boolean())
        Refuse("parameter " + std::string(name) + " is missing or not a flag");
    return v->get<bool>();
}

// Both bounds are inclusive. Some callers drop the result and use the call purely as a check.
std::int64_t IntIn(const Json& object, std::string_view key, std::int64_t min, std::int64_t max)
{
    auto v = JsonFindInt64(object, key);
    if (!v || *v < min || *v > max)
        Refuse("field " + std::string(key) + " is missing or out of range");
    return *v;
}

std::string MatchIdParam(const Json& params)
{
    const std::string& id = ScriptText(params, "MatchID", 64);
    if (!IsIdText(id, 1, 64))
        Refuse("parameter MatchID is not a match id");
    return id;
}

// The same two closing states are spelled out in the SQL of OpenMatchCount, CreateRandomMatch and
// ExpireMatches. A new closing state has to be added in all of these places, or closed matches
// would count as open there.
bool IsOpen(std::string_view state)
{
    return state != "COMPLETED" && state != "TIMEOUT";
}

// The hint names of "Hints", each once, each one of the three kinds.
std::vector<std::string> HintsParam(const Json& params)
{
    const Json* v = JsonFind(params, "Hints");
    // The limit applies to the list as sent, before duplicates are dropped: ["Help","Help"]
    // becomes one name, but four entries are refused even when they repeat.
    if (!v || !v->is_array() || v->size() > 3)
        Refuse("parameter Hints must be a list of hint names");
    std::vector<std::string> names;
    for (const auto& item : *v)
    {
        if (!item.is_string())
            Refuse("parameter Hints must be a list of hint names");
        const std::string& name = item.get_ref<const std::string&>();
        if (name != "Help" && name != "AutoNotes" && name != "SecondChance")
            Refuse("parameter Hints names an unknown hint");
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    return names;
}

// The puzzle text, checked: an object with "difficulty" 0-4, "emptyCells"
// 1-81, an unsigned "hash" and a "data" text.
const std::string& PuzzleParam(const Json& params)
{
    const std::string& text = ScriptText(params, "Puzzle", kMaxPuzzleBytes);
    // Parsed for checking only. The text itself is what gets stored in the match, and
    // PuzzleHashOf, EmptyCellsOf and DifficultyOf parse it again later.
    auto puzzle = TryParseJson(text);
    if (!puzzle || !puzzle->is_object())
        Refuse("parameter Puzzle must be the text of a JSON object");
    const Json* hash = JsonFind(*puzzle, "hash");
    const Json* data = JsonFind(*puzzle, "data");
    // The presence tests come before the dereferences and short-circuit them. The hash is read as
    // signed only when it is not held as unsigned, so a value above the signed 64-bit maximum is
    // accepted and not mistaken for a negative one.
    if (!JsonFindInt64(*puzzle, "difficulty") || *JsonFindInt64(*puzzle, "difficulty") < 0 ||
        *JsonFindInt64(*puzzle, "difficulty") >= kDifficulties || !JsonFindInt64(*puzzle, "emptyCells") ||
        *JsonFindInt64(*puzzle, "emptyCells") < 1 || *JsonFindInt64(*puzzle, "emptyCells") > kCells ||
        !hash || !hash->is_number_integer() ||
        (!hash->is_number_unsigned() && hash->get<std::int64_t>() < 0) || !data || !data->is_string())
        Refuse("parameter Puzzle must hold difficulty 0-4, emptyCells 1-81, an unsigned hash and data");
    return text;
}

// Counts matches the player has joined and that are still open; invitations not yet joined do not
// count towards the limit in RefuseWhenFull.
std::int64_t OpenMatchCount(Sql::Database& db, std::string_view playerId)
{
    auto st = db.Prepare("SELECT COUNT(*) FROM match_players p JOIN matches m ON m.id = p.match_id "
                         "WHERE p.player_id = ?1 AND p.joined = 1 AND m.state <> 'COMPLETED' AND "
                         "m.state <> 'TIMEOUT'");
    st.Bind(1, playerId);
    // COUNT(*) yields one row even when nothing matches, so the column can be read without testing
    // Step.
    st.Step();
    return st.Int(0);
}

// The starting entry of a player in PublicData. Time 0 lets the first upload pass the staleness
// test in UpdateGameState, which admits timestamps from 0 up.
Json NewEntry()
{
    return Json{{"GameStatus", "NEW"}, {"Time", 0},    {"Score", 0},      {"HelpUsed", 0},
                {"StartDate", 0},      {"EndDate", 0}, {"CellsFilled", 0}};
}

// A snapshot taken when the match is created. Both keys are present in the result, and stay null
// when the player has no document or the stored value has the wrong type.
Json ProfileOf(Sql::Database& db, const std::string& playerId)
{
    Json profile = Json{{"Experience", nullptr}, {"Avatar", nullptr}};
    if (auto doc = PlayerStore::Get(db, playerId))
        if (const Json* data = JsonFind(*doc, "Data"); data && data->is_object())
        {
            if (auto xp = JsonFindInt64(*data, "Experience"))
                profile["Experience"] = *xp;
            if (const Json* avatar = JsonFind(*data, "Avatar"); avatar && avatar->is_string())
                profile["Avatar"] = *avatar;
        }
    return profile;
}

// Builds and stores a match that the caller has joined and the opponent is invited to. Callers
// have already checked the parameters, the opponent and the open-match limit.
Json CreateMatch(CallContext& c, const H2HRules& rules, const std::string& opponent,
                 const std::vector<std::string>& hints, const std::string& puzzle)
{
    auto enabled = [&](const char* name)
    { return std::find(hints.begin(), hints.end(), name) != hints.end(); };
    Json hintList = Json::array();
    const std::pair<const char*, int> kinds[] = {{"Help", rules.helpCount},
                                                 {"AutoNotes", rules.autoNotesCount},
                                                 {"SecondChance", rules.secondChanceCount}};
    // All three kinds are listed, chosen or not, and differ in Enabled. HintEnabled reads this
    // list again when the match is closed.
    for (const auto& [name, count] : kinds)
        hintList.push_back(Json{{"Type", name}, {"Enabled", enabled(name)}, {"Count", count}, {"Used", 0}});
    // Hours to milliseconds: an expiry of 24 hours adds 86,400,000 to the current time.
    const std::int64_t expiry = c.nowMs + rules.expiryHours * 3600 * 1000;

    Json pub = Json::object();
    pub["Challenger"] = c.playerId;
    pub["Challenged"] = opponent;
    pub["EndDate"] = expiry;
    pub["ExpiryDate"] = expiry;
    pub["Rules"] =
        Json{{"Hints", hintList}, {"TimeLimit", 0}, {"Reward", rules.reward}, {"WinReward", rules.winReward}};
    pub["Puzzle"] = puzzle;
    // Entries sit directly in PublicData under the player's id, beside the fixed keys.
    // UpdateGameState and Close find them by that id.
    pub[c.playerId] = NewEntry();
    pub[opponent] = NewEntry();

    MatchStore::NewMatch m;
    m.type = kH2H;
    m.properties = Json{{"ChallengedID", opponent}};
    m.stateData = Json{{"PublicData", pub},
                       {"ProfileData", Json{{c.playerId, ProfileOf(c.db, c.playerId)},
                                            {opponent, ProfileOf(c.db, opponent)}}}};
    m.joined = {c.playerId};
    m.invited = {opponent};
    const std::string id = MatchStore::Create(c.db, m, c.nowMs);
    // ExpireMatches selects on this column, not on the ExpiryDate in the document, so the two have
    // to be given the same value.
    auto expires = c.db.Prepare("UPDATE matches SET expires_ms = ?2 WHERE id = ?1");
    expires.Bind(1, id).Bind(2, expiry);
    expires.Run();
    return *MatchStore::Get(c.db, id);
}

// The match, when the caller takes part in it (joined or invited): a
// head-to-head match or a championship round (whose players upload their
// game the same way).
Json MatchOfParticipant(CallContext& c, const std::string& matchId)
{
    auto match = MatchStore::Get(c.db, matchId);
    const bool played =
        match && ((*match)["MatchTypeKey"] == kH2H || (*match)["MatchTypeKey"] == kChampionship);
    // An unknown id, another match type and a match of other players all get the same refusal, so
    // a caller cannot tell whether a foreign match exists.
    if (!played || !MatchStore::IsParticipant(c.db, matchId, c.playerId))
        Refuse("no such match");
    return *match;
}

// Returns invited players as well as joined ones, in seq order. A match therefore waits for an
// invited opponent before it completes, and that opponent is ranked when it times out.
std::vector<std::string> ParticipantsOf(Sql::Database& db, std::string_view matchId)
{
    auto st = db.Prepare("SELECT player_id FROM match_players WHERE match_id = ?1 ORDER BY seq");
    st.Bind(1, matchId);
    std::vector<std::string> ids;
    while (st.Step())
        ids.push_back(st.Text(0));
    return ids;
}

// ---- game state ------------------------------------------------------------

// A list of 81 integers in [0, max]; `optional` also admits null or [].
Json CellList(const Json& state, const char* key, std::int64_t max, bool optional)
{
    const Json* v = JsonFind(state, key);
    // Missing, null and empty all become [], so the saved game has one form for "no such list".
    if (optional && (!v || v->is_null() || (v->is_array() && v->empty())))
        return Json::array();
    if (!v || !v->is_array() || v->size() != kCells)
        Refuse(std::string("field ") + key + " must hold 81 values");
    for (const auto& cell : *v)
    {
        if (!cell.is_number_integer() ||
            (cell.is_number_integer() && !cell.is_number_unsigned() && cell.get<std::int64_t>() < 0))
            Refuse(std::string("field ") + key + " must hold values from 0 to " + std::to_string(max));
        // Compared as unsigned, after negatives were refused above. Read as signed, a huge value
        // could turn negative and pass the upper bound.
        if (cell.get<std::uint64_t>() > static_cast<std::uint64_t>(max))
            Refuse(std::string("field ") + key + " must hold values from 0 to " + std::to_string(max));
    }
    return *v;
}

// The hash an upload must repeat to show it belongs to this match's puzzle; 0 when the stored text
// is missing, unreadable or has no integer hash.
std::uint64_t PuzzleHashOf(const Json& pub)
{
    const Json* text = JsonFind(pub, "Puzzle");
    if (!text || !text->is_string())
        return 0;
    auto puzzle = TryParseJson(text->get<std::string>());
    if (!puzzle || !puzzle->is_object())
        return 0;
    const Json* hash = JsonFind(*puzzle, "hash");
    if (!hash || !hash->is_number_integer())
        return 0;
    return hash->get<std::uint64_t>();
}

// Falls back to 81 when the stored count is missing or out of range. The result is thus 1 to 81,
// and Close can divide by it.
int EmptyCellsOf(const Json& pub)
{
    const Json* text = JsonFind(pub, "Puzzle");
    if (!text || !text->is_string())
        return kCells;
    auto puzzle = TryParseJson(text->get<std::string>());
    auto cells = puzzle && puzzle->is_object() ? JsonFindInt64(*puzzle, "emptyCells") : std::nullopt;
    return cells && *cells >= 1 && *cells <= kCells ? static_cast<int>(*cells) : kCells;
}

// Falls back to 0 when the stored value is missing or out of range, so the result can index the
// five-element statistics lists.
int DifficultyOf(const Json& pub)
{
    const Json* text = JsonFind(pub, "Puzzle");
    if (!text || !text->is_string())
        return 0;
    auto puzzle = TryParseJson(text->get<std::string>());
    auto d = puzzle && puzzle->is_object() ? JsonFindInt64(*puzzle, "difficulty") : std::nullopt;
    return d && *d >= 0 && *d < kDifficulties ? static_cast<int>(*d) : 0;
}

// ---- results and crediting -------------------------------------------------

struct Standing
{
    // One player's result, read from the match entry by Close, which sets place after sorting.
    std::string id;
    bool finished = false;
    std::int64_t helpUsed = 0;
    std::int64_t score = 0;
    std::int64_t time = 0;
    std::int64_t filled = 0;
    // Zero-based: 0 is first, and tied players share the same number.
    int place = 0;
};

// Finished first, fewer helps, higher score, every empty cell filled.
int ComparePlace(const Standing& x, const Standing& y, int emptyCells)
{
    // Negative means x ranks ahead, positive y, and 0 a tie. The first difference decides, so a
    // finished player with five helps still beats an unfinished one with none. Time is not
    // compared: equal helps and scores with full grids tie however long each took.
    if (x.finished != y.finished)
        return x.finished ? -1 : 1;
    if (x.helpUsed != y.helpUsed)
        return x.helpUsed < y.helpUsed ? -1 : 1;
    if (x.score != y.score)
        return x.score > y.score ? -1 : 1;
    const bool xAll = x.filled == emptyCells;
    const bool yAll = y.filled == emptyCells;
    if (xAll != yAll)
        return xAll ? -1 : 1;
    return 0;
}

// A list of `n` integers from the stored value (missing places are 0).
Json Padded(const Json* value, std::size_t n)
{
    Json out = Json::array();
    for (std::size_t i = 0; i < n; ++i)
    {
        // Places that are absent or not integers become 0, and surplus ones are dropped: [3,"x"]
        // with n = 5 gives [3,0,0,0,0].
        std::int64_t v = 0;
        if (value && value->is_array() && i < value->size() && (*value)[i].is_number_integer())
            v = (*value)[i].get<std::int64_t>();
        out.push_back(v);
    }
    return out;
}

// Adds one closed match to a player's experience, streak and statistics. It does not check for
// repeats, so calling it twice for a match counts it twice; a player without a document is
// skipped.
void Credit(Sql::Database& db, const Standing& s, std::int64_t experience,
            int outcome /*1 won, 0 tie, -1 lost*/, int difficulty, int hintConfiguration)
{
    auto doc = PlayerStore::Get(db, s.id);
    if (!doc)
        return;
    Json& data = (*doc)["Data"];
    if (!data.is_object())
        data = Json::object();
    const std::int64_t before = JsonFindInt64(data, "Experience").value_or(0);
    // Tests before adding, so the sum stops at the 64-bit maximum instead of overflowing. The
    // subtraction relies on experience not being negative.
    data["Experience"] = before > std::numeric_limits<std::int64_t>::max() - experience
                             ? std::numeric_limits<std::int64_t>::max()
                             : before + experience;
    const std::int64_t streak = JsonFindInt64(data, "WinStreak").value_or(0);
    // A tie leaves the streak as it is: from 4, a win gives 5, a loss 0 and a tie 4.
    if (outcome > 0)
        data["WinStreak"] = streak + 1;
    else if (outcome < 0)
        data["WinStreak"] = 0;

    Json& stats = (*doc)["H2HStats"];
    if (!stats.is_object())
        stats = Json::object();
    // Brought to exactly five numbers first, so the indexing by difficulty is valid also for a new
    // player or a short stored list.
    Json played = Padded(JsonFind(stats, "Played"), kDifficulties);
    Json finished = Padded(JsonFind(stats, "Finished"), kDifficulties);
    played[difficulty] = played[difficulty].get<std::int64_t>() + 1;
    if (s.finished)
        finished[difficulty] = finished[difficulty].get<std::int64_t>() + 1;
    // Both tables are rebuilt as 4 rows by hint configuration and 5 columns by difficulty, which
    // keeps old values and fills gaps with 0.
    Json bestScore = Json::array();
    Json bestTime = Json::array();
    const Json* oldScore = JsonFind(stats, "BestScore");
    const Json* oldTime = JsonFind(stats, "BestTime");
    for (int h = 0; h < kHintConfigurations; ++h)
    {
        auto row = [&](const Json* old)
        {
            const Json* r =
                old && old->is_array() && static_cast<std::size_t>(h) < old->size() ? &(*old)[h] : nullptr;
            return Padded(r, kDifficulties);
        };
        bestScore.push_back(row(oldScore));
        bestTime.push_back(row(oldTime));
    }
    if (s.finished)
    {
        Json& score = bestScore[hintConfiguration][difficulty];
        // Starts from 0, so a negative score is never recorded as a best score.
        score = std::max(score.get<std::int64_t>(), s.score);
        Json& time = bestTime[hintConfiguration][difficulty];
        // A stored 0 means no time yet. With 0 stored, a time of 300 is taken; after that 280
        // replaces it and 350 does not.
        if (s.time > 0 && (time.get<std::int64_t>() == 0 || s.time < time.get<std::int64_t>()))
            time = s.time;
    }
    stats["Played"] = played;
    stats["Finished"] = finished;
    stats["BestScore"] = bestScore;
    stats["BestTime"] = bestTime;
    PlayerStore::PutDocument(db, s.id, *doc);
}

// Looks the hint up in the match's own rules, as fixed when it was created. Missing or malformed
// rules count as not enabled.
bool HintEnabled(const Json& pub, std::string_view type)
{
    const Json* rules = JsonFind(pub, "Rules");
    const Json* hints = rules && rules->is_object() ? JsonFind(*rules, "Hints") : nullptr;
    if (!hints || !hints->is_array())
        return false;
    for (const auto& h : *hints)
        if (h.is_object() && JsonGetString(h, "Type") == type)
            if (const Json* e = JsonFind(h, "Enabled"); e && e->is_boolean())
                return e->get<bool>();
    return false;
}

// Ends an open match as `state` with its results and credits its players.
// Only called for a match that is still open, inside the transaction that
// closes it, so a match is credited once.
void Close(Sql::Database& db, const std::string& matchId, const Json& match, const std::string& state,
           const H2HRules& rules)
{
    const Json& pub = match["StateData"]["PublicData"];
    const int emptyCells = EmptyCellsOf(pub);
    std::vector<Standing> standings;
    // Participants without an entry object in PublicData are left out of both the results and the
    // crediting.
    for (const auto& id : ParticipantsOf(db, matchId))
    {
        const Json* entry = JsonFind(pub, id);
        if (!entry || !entry->is_object())
            continue;
        Standing s;
        s.id = id;
        s.finished = JsonGetString(*entry, "GameStatus") == "FINISHED";
        s.helpUsed = JsonFindInt64(*entry, "HelpUsed").value_or(0);
        s.score = JsonFindInt64(*entry, "Score").value_or(0);
        s.time = JsonFindInt64(*entry, "Time").value_or(0);
        // Clamped to the puzzle's empty cells, so Completion stays within 0 to 1 and
        // CellsRemaining never goes below 0.
        s.filled = std::clamp<std::int64_t>(JsonFindInt64(*entry, "CellsFilled").value_or(0), 0, emptyCells);
        standings.push_back(s);
    }
    // Stable, so tied players keep the seq order from ParticipantsOf.
    std::stable_sort(standings.begin(), standings.end(),
                     [&](const Standing& x, const Standing& y)
                     { return ComparePlace(x, y, emptyCells) < 0; });
    Json results = Json::array();
    for (std::size_t i = 0; i < standings.size(); ++i)
    {
        Standing& s = standings[i];
        // A tie takes the place of the player before; otherwise the place is the index, so numbers
        // are skipped after a tie. Two equal leaders and a third player get 0, 0 and 2.
        s.place = i > 0 && ComparePlace(standings[i - 1], s, emptyCells) == 0 ? standings[i - 1].place
                                                                              : static_cast<int>(i);
        Json r = Json::object();
        r["ChilliConnectID"] = s.id;
        r["Place"] = s.place;
        r["Score"] = s.score;
        // With 50 empty cells and 40 filled, Completion is 0.8 and CellsRemaining 10.
        r["Completion"] = static_cast<double>(s.filled) / static_cast<double>(emptyCells);
        r["CellsRemaining"] = emptyCells - s.filled;
        r["HelpUsed"] = s.helpUsed;
        results.push_back(std::move(r));
    }
    MatchStore::SetState(db, matchId, state);
    MatchStore::SetOutcome(db, matchId, Json{{"Results", results}});

    // Tells a sole winner from tied leaders. Sorting puts finished players first, so if anyone
    // finished, all those at place 0 did.
    const int firsts = static_cast<int>(
        std::count_if(standings.begin(), standings.end(), [](const Standing& s) { return s.place == 0; }));
    const int difficulty = DifficultyOf(pub);
    // Gives the row in the best-result tables: 0 for neither hint, 1 for AutoNotes, 2 for
    // SecondChance, 3 for both. Help has no influence.
    const int hintConfiguration =
        (HintEnabled(pub, "AutoNotes") ? 1 : 0) + (HintEnabled(pub, "SecondChance") ? 2 : 0);
    for (const Standing& s : standings)
    {
        std::int64_t experience = 0;
        int outcome = -1;
        // Unfinished players earn nothing and count as having lost, even at place 0. With a reward
        // of 10 and a win reward of 25, a sole winner gets 35, each tied leader 20 and any other
        // finisher 10.
        if (s.finished)
        {
            experience += rules.reward;
            if (s.place == 0 && firsts == 1)
            {
                experience += rules.winReward;
                outcome = 1;
            }
            else if (s.place == 0)
            {
                experience += rules.reward;
                outcome = 0;
            }
        }
        Credit(db, s, experience, outcome, difficulty, hintConfiguration);
    }
}

// ---- scripts ---------------------------------------------------------------

void RefuseWhenFull(CallContext& c)
{
    // Looks at the caller only; the opponent's number of open matches is not considered.
    if (OpenMatchCount(c.db, c.playerId) >= kMaxOpenMatches)
        Refuse("too many open matches");
}

Json CreateRandomMatch(CallContext& c, const H2HRules& rules)
{
    if (!JsonFindInt64(c.params, "ELO"))
        Refuse("parameter ELO is missing or not an integer");
    auto hints = HintsParam(c.params);
    const std::string& puzzle = PuzzleParam(c.params);
    RefuseWhenFull(c);
    // Candidates have a session and a non-empty user name, and share no open head-to-head match
    // with the caller, whoever created it. The one with the newest session is picked, and the
    // lower id on equal times. Grouping is needed because a player may have several sessions.
    auto st = c.db.Prepare(
        "SELECT p.id FROM players p JOIN sessions s ON s.player_id = p.id WHERE p.id <> ?1 AND "
        "COALESCE(p.user_name, '') <> '' AND NOT EXISTS (SELECT 1 FROM match_players a JOIN match_players b "
        "ON b.match_id = a.match_id JOIN matches m ON m.id = a.match_id WHERE a.player_id = ?1 AND "
        "b.player_id = p.id AND m.type = 'H2HCHALLENGE' AND m.state <> 'COMPLETED' AND m.state <> 'TIMEOUT') "
        "GROUP BY p.id ORDER BY MAX(s.created_ms) DESC, p.id LIMIT 1");
    st.Bind(1, c.playerId);
    if (!st.Step())
        Refuse("no opponent available");
    const std::string opponent = st.Text(0);
    return CreateMatch(c, rules, opponent, hints, puzzle);
}

Json CreatePrivateMatch(CallContext& c, const H2HRules& rules)
{
    const std::string opponent = ScriptText(c.params, "ChilliConnectID", 64);
    if (!IsIdText(opponent, 1, 64))
        Refuse("parameter ChilliConnectID is not a player id");
    auto hints = HintsParam(c.params);
    const std::string& puzzle = PuzzleParam(c.params);
    if (opponent == c.playerId)
        Refuse("a player cannot challenge himself");
    if (!PlayerStore::Exists(c.db, opponent))
        Refuse("player not found");
    RefuseWhenFull(c);
    return CreateMatch(c, rules, opponent, hints, puzzle);
}

// Participants may read any match type; others may read daily challenges only. A refusal does not
// say whether the match exists.
Json GetMatch(CallContext& c)
{
    const std::string id = MatchIdParam(c.params);
    auto match = MatchStore::Get(c.db, id);
    if (!match ||
        (!MatchStore::IsParticipant(c.db, id, c.playerId) && (*match)["MatchTypeKey"] != "DAILYCHALLENGE"))
        Refuse("no such match");
    return Json{{"Match", Json{{"Match", *match}}}};
}

// Records a player's progress. The whole upload is checked before anything is written; then the
// shared entry goes into the match and the full grid into match_saves, and the match is closed if
// this was the last player to finish.
Json UpdateGameState(CallContext& c, const H2HRules& rules)
{
    const std::string id = MatchIdParam(c.params);
    const std::string& text = ScriptText(c.params, "GameState", 64 * 1024);
    Json match = MatchOfParticipant(c, id);
    // MatchOfParticipant also lets invited players through, so joining has to be checked
    // separately.
    if (!MatchStore::IsJoined(c.db, id, c.playerId))
        Refuse("only joined players may upload");
    auto state = TryParseJson(text);
    if (!state || !state->is_object())
        Refuse("parameter GameState must be the text of a JSON object");
    const Json& s = *state;
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    // Stored as the entry's Time, which orders the uploads and later serves as the player's time
    // in the best-time statistics.
    const std::int64_t timeStamp = IntIn(s, "timeStamp", 0, kMax);
    const std::string status = JsonFind(s, "gameStatus") && s["gameStatus"].is_string()
                                   ? s["gameStatus"].get<std::string>()
                                   : std::string();
    if (status != "NEW" && status != "PAUSED" && status != "PLAYING" && status != "FINISHED")
        Refuse("field gameStatus is not a game status");
    const std::int64_t cellsFilled = IntIn(s, "cellsFilled", 0, kCells);
    Json grid = CellList(s, "grid", 9, false);
    Json notes = CellList(s, "notes", 511, false);
    Json lastValidGrid = CellList(s, "lastValidGrid", 9, true);
    Json lastValidNotes = CellList(s, "lastValidNotes", 511, true);
    if (const Json* hints = JsonFind(s, "gameHints"); hints && !hints->is_array() && !hints->is_null())
        Refuse("field gameHints is not a list");
    const std::int64_t score = IntIn(s, "score", kMin, kMax);
    const std::int64_t helpUsed = IntIn(s, "helpUsed", 0, 0x7fffffff);
    // Checked but not kept, like undoCount and issuedByUser below.
    IntIn(s, "resetUsed", 0, 0x7fffffff);
    const std::int64_t startDate = IntIn(s, "startDate", kMin, kMax);
    const std::int64_t endDate = IntIn(s, "endDate", kMin, kMax);
    IntIn(s, "undoCount", -32768, 32767);
    if (const Json* issued = JsonFind(s, "issuedByUser"); !issued || !issued->is_boolean())
        Refuse("field issuedByUser is missing or not a flag");
    const Json* hash = JsonFind(s, "puzzleHash");
    if (!hash || !hash->is_number_integer() || (!hash->is_number_unsigned() && hash->get<std::int64_t>() < 0))
        Refuse("field puzzleHash is missing or not an unsigned integer");
    // A reference into the local document: changes to the entry are already in match["StateData"]
    // when it is written back, and visible to Close without reading the match again.
    Json& pub = match["StateData"]["PublicData"];
    if (!pub.is_object())
        Refuse("the match has no game data");
    if (hash->get<std::uint64_t>() != PuzzleHashOf(pub))
        Refuse("field puzzleHash is not this match's puzzle");

    // Creates a null entry when the player has none, which the next check replaces with a fresh
    // one.
    Json& entry = pub[c.playerId];
    if (!entry.is_object())
        entry = NewEntry();
    // A stale upload (its reply overtaken by a newer one) or one after the
    // player finished changes nothing.
    if (!IsOpen(match["State"].get<std::string>()) || JsonGetString(entry, "GameStatus") == "FINISHED" ||
        timeStamp < JsonFindInt64(entry, "Time").value_or(0))
        return match;
    entry["GameStatus"] = status;
    entry["Time"] = timeStamp;
    entry["Score"] = score;
    entry["HelpUsed"] = helpUsed;
    entry["StartDate"] = startDate;
    entry["EndDate"] = endDate;
    entry["CellsFilled"] = cellsFilled;
    // Both players' entries live in one document. The write lock read with it makes this write
    // fail if the match was changed in between, instead of overwriting the opponent's progress.
    if (!MatchStore::CasUpdate(c.db, id, match["WriteLock"].get<std::string>(), match["StateData"], c.nowMs,
                               false))
        Refuse("the match changed meanwhile");

    // The grids and notes go to a row of the player's own rather than into PublicData, which
    // GetMatch also returns to the opponent. SaveGameState reads them back.
    Json save = Json{{"GameStatus", status},
                     {"Score", score},
                     {"Time", timeStamp},
                     {"Grid", grid},
                     {"Notes", notes},
                     {"LastValidGrid", lastValidGrid},
                     {"LastValidNotes", lastValidNotes}};
    // One row per match and player: the first upload inserts it and later ones replace it.
    auto put =
        c.db.Prepare("INSERT INTO match_saves(match_id, player_id, doc, updated_ms) VALUES(?1, ?2, ?3, ?4) "
                     "ON CONFLICT(match_id, player_id) DO UPDATE SET doc = excluded.doc, "
                     "updated_ms = excluded.updated_ms");
    put.Bind(1, id).Bind(2, c.playerId).Bind(3, ToJsonText(save)).Bind(4, c.nowMs);
    put.Run();

    // A championship round closes on the season's schedule (its bots play
    // on), never on an upload.
    bool everyoneFinished = match["MatchTypeKey"] == kH2H;
    for (const auto& player : ParticipantsOf(c.db, id))
    {
        const Json* e = JsonFind(pub, player);
        everyoneFinished =
            everyoneFinished && e && e->is_object() && JsonGetString(*e, "GameStatus") == "FINISHED";
    }
    if (everyoneFinished)
        Close(c.db, id, match, "COMPLETED", rules);
    // Read again because Close may just have changed the state and stored the outcome, which the
    // local copy lacks.
    return *MatchStore::Get(c.db, id);
}

// Sets only the two display flags of the caller's entry. There is no test for an open match, so
// results can be marked as seen after it has closed. Uploads in turn leave these flags untouched.
Json UpdateVisualState(CallContext& c)
{
    const std::string id = MatchIdParam(c.params);
    const bool hidden = FlagParam(c.params, "Hidden");
    const bool seen = FlagParam(c.params, "SeenResults");
    Json match = MatchOfParticipant(c, id);
    Json& pub = match["StateData"]["PublicData"];
    if (!pub.is_object())
        Refuse("the match has no game data");
    Json& entry = pub[c.playerId];
    if (!entry.is_object())
        entry = NewEntry();
    entry["IsHidden"] = hidden;
    entry["SeenResult"] = seen;
    // Uses the same lock as the uploads, so a flag change cannot undo progress written since the
    // match was read.
    if (!MatchStore::CasUpdate(c.db, id, match["WriteLock"].get<std::string>(), match["StateData"], c.nowMs,
                               false))
        Refuse("the match changed meanwhile");
    return Json::object();
}

// Returns the game that UpdateGameState stored; despite its name it writes nothing.
Json SaveGameState(CallContext& c)
{
    const std::string id = MatchIdParam(c.params);
    // Called for its refusal only; the returned match is not needed.
    MatchOfParticipant(c, id);
    auto st = c.db.Prepare("SELECT doc FROM match_saves WHERE match_id = ?1 AND player_id = ?2");
    st.Bind(1, id).Bind(2, c.playerId);
    if (!st.Step())
        Refuse("no saved game for this match");
    auto save = TryParseJson(st.Text(0));
    if (!save || !save->is_object())
        Refuse("the saved game cannot be read");
    return Json{{"MatchID", id}, {"SaveGame", *save}};
}

} // namespace

// Starts from the defaults of H2HRules and overrides them one by one, so a missing or malformed
// block or field leaves its default in place.
H2HRules H2HRules::From(const Json& rules)
{
    H2HRules r;
    const Json* block = rules.is_object() ? JsonFind(rules, "H2H") : nullptr;
    if (!block || !block->is_object())
        return r;
    auto count = [](const Json& object, std::string_view key, std::int64_t fallback, std::int64_t max)
    {
        auto v = JsonFindInt64(object, key);
        // A value out of range is replaced by the default, not clamped: a Reward of 2,000,000
        // gives the default, not 1,000,000. The bounds also keep rewards non-negative, as the
        // overflow test in Credit needs.
        return v && *v >= 0 && *v <= max ? *v : fallback;
    };
    if (const Json* counts = JsonFind(*block, "HintCounts"); counts && counts->is_object())
    {
        r.helpCount = static_cast<int>(count(*counts, "Help", r.helpCount, 1000));
        r.autoNotesCount = static_cast<int>(count(*counts, "AutoNotes", r.autoNotesCount, 1000));
        r.secondChanceCount = static_cast<int>(count(*counts, "SecondChance", r.secondChanceCount, 1000));
    }
    r.reward = count(*block, "Reward", r.reward, 1000000);
    r.winReward = count(*block, "WinReward", r.winReward, 1000000);
    r.expiryHours = count(*block, "ExpiryHours", r.expiryHours, 24 * 365);
    return r;
}

// Closes overdue head-to-head matches, the earliest expiry first, and returns how many it closed.
// An expires_ms of 0 means no expiry, and a match expiring exactly at nowMs is included.
int ExpireMatches(Sql::Database& db, std::int64_t nowMs, const H2HRules& rules)
{
    auto st =
        db.Prepare("SELECT id FROM matches WHERE type = 'H2HCHALLENGE' AND state <> 'COMPLETED' AND "
                   "state <> 'TIMEOUT' AND expires_ms > 0 AND expires_ms <= ?1 ORDER BY expires_ms, id");
    st.Bind(1, nowMs);
    // The ids are collected before anything is closed, because Close updates the table this query
    // is still reading.
    std::vector<std::string> ids;
    while (st.Step())
        ids.push_back(st.Text(0));
    int closed = 0;
    for (const auto& id : ids)
        if (auto match = MatchStore::Get(db, id))
        {
            Close(db, id, *match, "TIMEOUT", rules);
            ++closed;
        }
    return closed;
}

void RegisterMatchScripts(ServerCore& core)
{
    // Read once here and copied into each handler, so later changes to the core's rules do not
    // reach scripts already registered.
    const H2HRules rules = H2HRules::From(core.rules());
    auto& scripts = core.scripts();
    // The flag is true for the four scripts that write and false for GETMATCH and SAVEGAMESTATE,
    // which only read.
    scripts.Register("CREATERANDOMMATCH", true,
                     [rules](CallContext& c) { return CreateRandomMatch(c, rules); });
    scripts.Register("CREATEPRIVATEMATCH", true,
                     [rules](CallContext& c) { return CreatePrivateMatch(c, rules); });
    scripts.Register("GETMATCH", false, [](CallContext& c) { return GetMatch(c); });
    scripts.Register("UPDATEGAMESTATE", true, [rules](CallContext& c) { return UpdateGameState(c, rules); });
    scripts.Register("UPDATEMATCHVISUALSTATE", true, [](CallContext& c) { return UpdateVisualState(c); });
    scripts.Register("SAVEGAMESTATE", false, [](CallContext& c) { return SaveGameState(c); });
    // Expiry runs from the tick, so a match times out even when neither player calls again.
    core.AddTickHook([rules](Sql::Database& db, std::int64_t nowMs) { ExpireMatches(db, nowMs, rules); });
}

} // namespace Platform::Backend
