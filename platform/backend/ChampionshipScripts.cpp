// The championships: the season's rules, rounds with seats and an entry
// window, bots for the free seats, the end of a round with its places and
// round points, and the season roll-over.

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "platform/backend/SeasonRules.h"
#include "platform/backend/SeasonScripts.h"
#include "platform/backend/Stores.h"

namespace Platform::Backend
{

namespace SeasonWork
{

std::int64_t SeasonStartMs(std::int64_t season)
{
    return Leaderboards::kSeasonZeroMs + season * Leaderboards::kSeasonLengthMs;
}

bool SeasonClosed(std::int64_t nowMs)
{
    std::int64_t season = Leaderboards::SeasonOf(nowMs);
    if (season < 0)
        return true;
    std::int64_t start = SeasonStartMs(season);
    return nowMs - start < kOpenIntervalMs ||
           start + Leaderboards::kSeasonLengthMs - nowMs < kCloseIntervalMs;
}

const std::string& TextParam(const Json& params, const char* name, std::size_t maxLen)
{
    const Json* v = JsonFind(params, name);
    if (!v || !v->is_string())
        throw ScriptFailure{std::string("parameter ") + name + " is missing or not a text"};
    if (v->get_ref<const std::string&>().size() > maxLen)
        throw ScriptFailure{std::string("parameter ") + name + " is too long"};
    return v->get_ref<const std::string&>();
}

std::int64_t IntegerParam(const Json& params, const char* name)
{
    const Json* v = JsonFind(params, name);
    if (!v || !v->is_number_integer() ||
        (v->is_number_unsigned() &&
         v->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())))
        throw ScriptFailure{std::string("parameter ") + name + " is missing or not an integer"};
    return v->get<std::int64_t>();
}

Json& ObjectAt(Json& parent, const char* key)
{
    Json& member = parent[key];
    if (!member.is_object())
        member = Json::object();
    return member;
}

Json& CountsAt(Json& parent, const char* key, std::size_t size)
{
    Json& list = parent[key];
    if (!list.is_array())
        list = Json::array();
    for (auto& item : list)
        if (!item.is_number_integer())
            item = 0;
    while (list.size() < size)
        list.push_back(0);
    return list;
}

void AddTo(Json& parent, const char* key, std::int64_t amount)
{
    const Json* v = JsonFind(parent, key);
    std::int64_t value = v && v->is_number_integer() ? v->get<std::int64_t>() : 0;
    std::int64_t sum = 0;
    if (__builtin_add_overflow(value, amount, &sum))
        sum =
            amount > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    parent[key] = sum;
}

void RewriteStateData(Sql::Database& db, const std::string& matchId, std::int64_t nowMs,
                      const std::function<void(Json& stateData)>& change)
{
    auto match = MatchStore::Get(db, matchId);
    if (!match)
        throw CallFailure{static_cast<int>(ErrorCode::MatchNotFound), "no such match"};
    Json stateData = (*match)["StateData"].is_object() ? (*match)["StateData"] : Json::object();
    change(stateData);
    if (!MatchStore::CasUpdate(db, matchId, (*match)["WriteLock"].get<std::string>(), stateData, nowMs,
                               false))
        throw CallFailure{static_cast<int>(ErrorCode::WriteLockMismatch), "the match changed meanwhile"};
}

} // namespace SeasonWork

namespace
{

using SeasonWork::ObjectAt;

const char* const kBotNames[] = {
    "Ada Quill",   "Bram Holt",   "Cora Finch",  "Dario Vell",  "Edda Marsh",  "Felix Brandt", "Gina Rook",
    "Hugo Lark",   "Iris Dale",   "Jonas Wren",  "Kira Moss",   "Lorenz Pike", "Mila Stone",   "Nico Fenn",
    "Olga Birch",  "Pavel Rand",  "Quinn Hale",  "Rosa Thorne", "Sven Aldo",   "Tessa Croft",  "Ugo Marlin",
    "Vera Lund",   "Willem Oake", "Xenia Brook", "Yann Cole",   "Zora Hill",   "Arno Sely",    "Bea Tamm",
    "Carlo Nesti", "Dina Roux",   "Emil Varga",  "Flora Kent",  "Gero Palm",   "Hanna Lyle",   "Ivo Grant",
    "Jana Weiss",  "Kai Ferro",   "Lea Marin",   "Milo Crane",  "Nora Sand"};

std::uint64_t Fnv1a(std::string_view text)
{
    std::uint64_t hash = 1469598103934665603ULL;
    for (unsigned char ch : text)
        hash = (hash ^ ch) * 1099511628211ULL;
    return hash;
}

std::int64_t Drawn(std::mt19937_64& random, std::int64_t min, std::int64_t max)
{
    if (max <= min)
        return min;
    return min + static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(max - min + 1));
}

Json ProfileOf(Sql::Database& db, const std::string& playerId)
{
    auto doc = PlayerStore::Get(db, playerId);
    Json profile = Json::object();
    const Json* data = doc ? JsonFind(*doc, "Data") : nullptr;
    profile["Experience"] = data ? JsonGetInt64(*data, "Experience", 0) : 0;
    profile["Avatar"] = data ? JsonGetString(*data, "Avatar", "1") : std::string("1");
    return profile;
}

// The caller's open round of a championship in a season.
std::optional<std::string> OwnRound(Sql::Database& db, int championship, std::int64_t season,
                                    const std::string& playerId)
{
    auto st = db.Prepare("SELECT r.match_id FROM championship_rounds r JOIN match_players p ON p.match_id = "
                         "r.match_id WHERE r.ended = 0 AND r.championship = ?1 AND r.season = ?2 AND "
                         "p.player_id = ?3 AND p.joined = 1 ORDER BY r.created_ms, r.match_id LIMIT 1");
    st.Bind(1, championship).Bind(2, season).Bind(3, playerId);
    if (!st.Step())
        return std::nullopt;
    return st.Text(0);
}

// Takes a free seat of a round whose entry window is open; the seat count
// is taken with a conditional update, so two servers never overfill one.
std::optional<std::string> TakeSeat(Sql::Database& db, int championship, std::int64_t season,
                                    const std::string& playerId, std::int64_t nowMs)
{
    auto st = db.Prepare("SELECT match_id FROM championship_rounds WHERE ended = 0 AND championship = ?1 AND "
                         "season = ?2 AND bots_filled = 0 AND entry_end_ms > ?3 AND humans < seats "
                         "ORDER BY created_ms, match_id LIMIT 20");
    st.Bind(1, championship).Bind(2, season).Bind(3, nowMs);
    std::vector<std::string> candidates;
    while (st.Step())
        candidates.push_back(st.Text(0));
    for (const auto& id : candidates)
    {
        auto take = db.Prepare("UPDATE championship_rounds SET humans = humans + 1 WHERE match_id = ?1 AND "
                               "humans < seats AND bots_filled = 0");
        take.Bind(1, id);
        take.Run();
        if (db.Changes() != 1)
            continue;
        MatchStore::Join(db, id, playerId);
        Json profile = ProfileOf(db, playerId);
        SeasonWork::RewriteStateData(db, id, nowMs,
                                     [&](Json& data) { ObjectAt(data, "ProfileData")[playerId] = profile; });
        return id;
    }
    return std::nullopt;
}

std::string OpenRound(Sql::Database& db, const SeasonRules::Championship& rules, std::int64_t season,
                      const std::string& playerId, const std::string& puzzle, std::int64_t nowMs)
{
    std::int64_t entryEnd = nowMs + rules.entryTimeMs;
    std::int64_t expiry = entryEnd + rules.timeLimitMs;
    Json publicData = Json::object();
    publicData["Challenger"] = playerId;
    publicData["EndDate"] = expiry;
    publicData["ExpiryDate"] = expiry;
    publicData["Rules"] = SeasonRules::RoundRules(rules);
    publicData["Puzzle"] = puzzle;
    publicData["Bots"] = Json::array();
    MatchStore::NewMatch match;
    match.type = "CHAMPIONSHIPCHALLENGE";
    match.state = "IN_PROGRESS";
    match.properties = Json{{"ChampionshipId", rules.id}, {"Season", season}};
    match.stateData =
        Json{{"PublicData", publicData}, {"ProfileData", {{playerId, ProfileOf(db, playerId)}}}};
    match.joined = {playerId};
    std::string id = MatchStore::Create(db, match, nowMs);
    auto st = db.Prepare("INSERT INTO championship_rounds(match_id, championship, season, created_ms, "
                         "entry_end_ms, expiry_ms, seats, humans) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, 1)");
    st.Bind(1, id).Bind(2, rules.id).Bind(3, season).Bind(4, nowMs).Bind(5, entryEnd).Bind(6, expiry);
    st.Bind(7, rules.maxPlayers);
    st.Run();
    return id;
}

void RequireUsable(const SeasonRules& rules)
{
    if (!rules.IsUsable())
        throw ScriptFailure{"championship rules unavailable"};
}

// ---- bots ----------------------------------------------------------------

// Solving time (minutes) and score a bot is drawn around, by difficulty.
constexpr std::array<std::int64_t, 5> kBotMinutes = {6, 9, 13, 18, 25};
constexpr std::array<std::int64_t, 5> kBotScores = {1200, 1800, 2500, 3300, 4200};

Json BotEntry(std::mt19937_64& random, int difficulty, std::int64_t createdMs, std::int64_t entryEndMs,
              std::int64_t timeLimitMs)
{
    auto d = static_cast<std::size_t>(std::clamp(difficulty, 0, 4));
    std::int64_t start = Drawn(random, createdMs, entryEndMs);
    std::int64_t typical = kBotMinutes[d] * 60 * 1000;
    std::int64_t time = std::min(Drawn(random, typical * 6 / 10, typical * 14 / 10), timeLimitMs - 1000);
    time = std::max<std::int64_t>(time, 60 * 1000 / 2);
    std::int64_t score = Drawn(random, kBotScores[d] * 3 / 4, kBotScores[d] * 5 / 4);
    Json entry = Json::object();
    entry["GameStatus"] = "FINISHED";
    entry["Time"] = time;
    entry["Score"] = score;
    entry["HelpUsed"] = Drawn(random, 0, 3 - static_cast<std::int64_t>(d) / 2);
    entry["StartDate"] = start;
    entry["EndDate"] = start + time;
    entry["CellsFilled"] = 81;
    return entry;
}

int RoundDifficulty(const SeasonRules::Championship& rules)
{
    if (rules.options.empty())
        return rules.difficulty;
    return rules.options[rules.options.size() / 2];
}

// ---- end of a round --------------------------------------------------------

struct Seat
{
    std::string id;
    bool human = false;
    bool finished = false;
    std::int64_t score = 0;
    std::int64_t endDate = 0;
    std::int64_t helpUsed = 0;
    std::int64_t cellsFilled = 0;
};

Seat SeatOf(const Json& publicData, const std::string& id, bool human)
{
    Seat seat;
    seat.id = id;
    seat.human = human;
    if (const Json* entry = JsonFind(publicData, id); entry && entry->is_object())
    {
        seat.finished = JsonGetString(*entry, "GameStatus") == "FINISHED";
        seat.score = JsonGetInt64(*entry, "Score", 0);
        seat.endDate = JsonGetInt64(*entry, "EndDate", 0);
        seat.helpUsed = JsonGetInt64(*entry, "HelpUsed", 0);
        seat.cellsFilled = std::clamp<std::int64_t>(JsonGetInt64(*entry, "CellsFilled", 0), 0, 81);
    }
    if (seat.finished)
        seat.cellsFilled = 81;
    return seat;
}

void CreditHuman(Sql::Database& db, const SeasonRules::Championship& rules, std::int64_t season,
                 const Seat& seat, int place, int points, std::int64_t nowMs)
{
    auto doc = PlayerStore::Get(db, seat.id);
    if (!doc)
        return;
    auto at = static_cast<std::size_t>(rules.id);
    Json& stats = ObjectAt(*doc, "ChampionshipStats");
    Json& played = SeasonWork::CountsAt(stats, "Played", 8);
    played[at] = played[at].get<std::int64_t>() + 1;
    Json& data = ObjectAt(*doc, "Data");
    if (seat.finished)
    {
        Json& finished = SeasonWork::CountsAt(stats, "Finished", 8);
        finished[at] = finished[at].get<std::int64_t>() + 1;
        Json& best = SeasonWork::CountsAt(stats, "BestPlace", 8);
        std::int64_t old = best[at].get<std::int64_t>();
        if (old <= 0 || place < old)
            best[at] = place;
        std::int64_t multiplier = 0;
        if (const Json* board = JsonFind(*doc, "LandoraBoard"))
            if (const Json* list = JsonFind(*board, "ChampionshipMultipliers");
                list && list->is_array() && at < list->size() && (*list)[at].is_number_integer())
                multiplier = std::clamp<std::int64_t>((*list)[at].get<std::int64_t>(), 0, 0x7fffffff);
        SeasonWork::AddTo(data, "Experience", std::int64_t{rules.reward} * (multiplier + 1));
    }
    PlayerStore::PutDocument(db, seat.id, *doc);
    if (!seat.finished)
        return;
    Json scoreData = Json{{"PlayerLevel", PlayerLevelOf(JsonGetInt64(data, "Experience", 0))}};
    Leaderboards::AddPoints(db, "SEASON_LEADERBOARD", rules.partition, season, seat.id, points, nowMs,
                            scoreData);
    Leaderboards::AddPoints(db, "ALL_TIME_LEADERBOARD", rules.partition, 0, seat.id, points, nowMs,
                            scoreData);
}

// Ends one round when it is due; false when it runs on.
bool EndRound(Sql::Database& db, const SeasonRules& all, const std::string& matchId, int championship,
              std::int64_t season, std::int64_t expiry, std::int64_t nowMs)
{
    auto match = MatchStore::Get(db, matchId);
    if (!match)
        return false;
    const Json* publicData = JsonFind((*match)["StateData"], "PublicData");
    static const Json kNone = Json::object();
    const Json& pd = publicData && publicData->is_object() ? *publicData : kNone;
    std::vector<Seat> seats;
    for (const auto& player : (*match)["Players"])
        seats.push_back(SeatOf(pd, JsonGetString(player, "ChilliConnectID"), true));
    if (const Json* bots = JsonFind(pd, "Bots"); bots && bots->is_array())
        for (const auto& bot : *bots)
            if (bot.is_object() && !JsonGetString(bot, "id").empty())
                seats.push_back(SeatOf(pd, JsonGetString(bot, "id"), false));
    bool humansDone =
        std::all_of(seats.begin(), seats.end(), [](const Seat& s) { return !s.human || s.finished; });
    bool botsDone =
        std::all_of(seats.begin(), seats.end(), [&](const Seat& s) { return s.human || s.endDate <= nowMs; });
    const char* state = humansDone && botsDone ? "COMPLETED" : nowMs >= expiry ? "TIMEOUT" : nullptr;
    if (!state)
        return false;
    std::sort(seats.begin(), seats.end(),
              [](const Seat& a, const Seat& b)
              {
                  if (a.finished != b.finished)
                      return a.finished;
                  if (a.score != b.score)
                      return a.score > b.score;
                  if (a.finished && a.endDate != b.endDate)
                      return a.endDate < b.endDate;
                  return a.id < b.id;
              });
    const SeasonRules::Championship& rules = all.championships[static_cast<std::size_t>(championship)];
    Json results = Json::array();
    for (std::size_t i = 0; i < seats.size(); ++i)
    {
        const Seat& seat = seats[i];
        int place = static_cast<int>(i) + 1;
        int points = seat.finished ? all.PointsFor(place) : 0;
        Json result = Json::object();
        result["ChilliConnectID"] = seat.id;
        // Places in the results count from 0, as a head-to-head match's
        // (the players' records read the place that way).
        result["Place"] = place - 1;
        result["Score"] = seat.score;
        result["Completion"] = static_cast<double>(seat.cellsFilled) / 81.0;
        result["CellsRemaining"] = 81 - seat.cellsFilled;
        result["HelpUsed"] = seat.helpUsed;
        result["RoundPoints"] = points;
        results.push_back(std::move(result));
        if (seat.human)
            CreditHuman(db, rules, season, seat, place, points, nowMs);
    }
    MatchStore::SetOutcome(db, matchId, Json{{"Results", results}});
    MatchStore::SetState(db, matchId, state);
    auto done = db.Prepare("UPDATE championship_rounds SET ended = 1 WHERE match_id = ?1");
    done.Bind(1, matchId);
    done.Run();
    return true;
}

// ---- season roll-over ------------------------------------------------------

struct Standing
{
    std::string type;
    std::int64_t rank = 0;
    std::int64_t points = 0;
    SeasonRules::SeasonEndTier tier;
};

void RollOver(Sql::Database& db, const SeasonRules& rules, std::int64_t season)
{
    std::map<std::string, std::vector<Standing>> byPlayer;
    for (const auto& c : rules.championships)
    {
        auto st =
            db.Prepare("SELECT player_id, score FROM scores WHERE board = 'SEASON_LEADERBOARD' AND "
                       "partition = ?1 AND season = ?2 ORDER BY score DESC, submitted_ms ASC, player_id ASC");
        st.Bind(1, c.partition).Bind(2, season);
        std::int64_t rank = 0;
        while (st.Step())
        {
            ++rank;
            byPlayer[st.Text(0)].push_back(Standing{c.type, rank, st.Int(1), rules.TierFor(rank)});
        }
    }
    for (const auto& [playerId, standings] : byPlayer)
    {
        auto doc = PlayerStore::Get(db, playerId);
        if (!doc)
            continue;
        Json& data = ObjectAt(*doc, "Data");
        Json& results = ObjectAt(data, "SeasonEndResults");
        Json& stats = ObjectAt(*doc, "ChampionshipStats");
        Json& history = ObjectAt(stats, "History");
        Json& best = ObjectAt(stats, "Best");
        Json& badges = stats["Badges"];
        if (!badges.is_array())
            badges = Json::array();
        while (badges.size() < 4)
            badges.push_back(Json::array());
        for (const Standing& s : standings)
        {
            results[s.type] = Json::array({season, s.rank, s.points, s.tier.badge, s.tier.reward});
            SeasonWork::AddTo(data, "Experience", s.tier.reward);
            Json entry = Json::array({season, s.rank, s.points, s.tier.badge});
            Json& list = history[s.type];
            if (!list.is_array())
                list = Json::array();
            list.push_back(entry);
            const Json* old = JsonFind(best, s.type);
            bool better = !old || !old->is_array() || old->size() < 2 || !(*old)[1].is_number_integer() ||
                          s.rank <= (*old)[1].get<std::int64_t>();
            if (better)
                best[s.type] = entry;
            if (s.tier.badge >= 0)
            {
                Json& seasons = badges[static_cast<std::size_t>(s.tier.badge)];
                if (!seasons.is_array())
                    seasons = Json::array();
                seasons.push_back(season);
            }
        }
        PlayerStore::PutDocument(db, playerId, *doc);
    }
}

} // namespace

namespace SeasonWork
{

void FillBots(Sql::Database& db, const SeasonRules& rules, std::int64_t nowMs)
{
    if (!rules.IsUsable())
        return;
    auto st = db.Prepare("SELECT match_id, championship, seats, humans, created_ms, entry_end_ms FROM "
                         "championship_rounds WHERE ended = 0 AND bots_filled = 0 AND entry_end_ms <= ?1 "
                         "ORDER BY entry_end_ms, match_id LIMIT 200");
    st.Bind(1, nowMs);
    struct Due
    {
        std::string id;
        std::int64_t championship, seats, humans, created, entryEnd;
    };
    std::vector<Due> due;
    while (st.Step())
        due.push_back(Due{st.Text(0), st.Int(1), st.Int(2), st.Int(3), st.Int(4), st.Int(5)});
    for (const Due& round : due)
    {
        const auto& c =
            rules.championships[static_cast<std::size_t>(std::clamp<std::int64_t>(round.championship, 0, 7))];
        std::mt19937_64 random(Fnv1a(round.id));
        std::vector<std::size_t> names(std::size(kBotNames));
        for (std::size_t i = 0; i < names.size(); ++i)
            names[i] = i;
        std::shuffle(names.begin(), names.end(), random);
        std::int64_t botsDone = round.entryEnd;
        RewriteStateData(
            db, round.id, nowMs,
            [&](Json& stateData)
            {
                Json& pd = ObjectAt(stateData, "PublicData");
                Json bots = Json::array();
                for (std::int64_t seat = round.humans; seat < round.seats; ++seat)
                {
                    std::string id = "bot-";
                    for (int digit = 0; digit < 12; ++digit)
                        id += static_cast<char>('0' + random() % 10);
                    std::string name =
                        kBotNames[names[static_cast<std::size_t>(seat - round.humans) % names.size()]];
                    bots.push_back(Json{{"id", id}, {"name", name}});
                    Json entry =
                        BotEntry(random, RoundDifficulty(c), round.created, round.entryEnd, c.timeLimitMs);
                    botsDone = std::max(botsDone, entry["EndDate"].get<std::int64_t>());
                    pd[id] = std::move(entry);
                }
                pd["Bots"] = std::move(bots);
            });
        // The round can end once every bot's end date passed (or at its expiry).
        auto done = db.Prepare(
            "UPDATE championship_rounds SET bots_filled = 1, bots_done_ms = ?2 WHERE match_id = ?1");
        done.Bind(1, round.id).Bind(2, botsDone);
        done.Run();
    }
}

void EndRounds(Sql::Database& db, const SeasonRules& rules, std::int64_t nowMs)
{
    if (!rules.IsUsable())
        return;
    auto st = db.Prepare("SELECT match_id, championship, season, expiry_ms FROM championship_rounds WHERE "
                         "ended = 0 AND bots_filled = 1 AND (expiry_ms <= ?1 OR bots_done_ms <= ?1) "
                         "ORDER BY expiry_ms, match_id LIMIT 500");
    st.Bind(1, nowMs);
    struct Open
    {
        std::string id;
        std::int64_t championship, season, expiry;
    };
    std::vector<Open> open;
    while (st.Step())
        open.push_back(Open{st.Text(0), st.Int(1), st.Int(2), st.Int(3)});
    for (const Open& round : open)
        if (round.championship >= 0 && round.championship < 8)
            EndRound(db, rules, round.id, static_cast<int>(round.championship), round.season, round.expiry,
                     nowMs);
}

void RollOverSeasons(Sql::Database& db, const SeasonRules& rules, std::int64_t nowMs)
{
    std::int64_t current = Leaderboards::SeasonOf(nowMs);
    if (!rules.IsUsable() || current <= 0)
        return;
    // A season is rolled over once its rounds have all ended, so the points
    // of a round still running at the season's end count.
    auto st =
        db.Prepare("SELECT DISTINCT season FROM scores WHERE board = 'SEASON_LEADERBOARD' AND season < ?1 "
                   "AND season NOT IN (SELECT season FROM season_rollovers) AND season NOT IN "
                   "(SELECT season FROM championship_rounds WHERE ended = 0) ORDER BY season");
    st.Bind(1, current);
    std::vector<std::int64_t> seasons;
    while (st.Step())
        seasons.push_back(st.Int(0));
    for (std::int64_t season : seasons)
    {
        auto claim =
            db.Prepare("INSERT INTO season_rollovers(season, done_ms) VALUES(?1, ?2) ON CONFLICT DO NOTHING");
        claim.Bind(1, season).Bind(2, nowMs);
        claim.Run();
        if (db.Changes() == 1)
            RollOver(db, rules, season);
    }
}

} // namespace SeasonWork

void RegisterChampionshipScripts(ServerCore& core)
{
    auto rules = std::make_shared<const SeasonRules>(SeasonRules::From(core.rules()));
    core.scripts().Register(
        "GETCHAMPIONSHIPRULES", false,
        [rules](CallContext& c)
        {
            SeasonWork::IntegerParam(c.params, "Version");
            RequireUsable(*rules);
            std::int64_t season = std::max<std::int64_t>(0, Leaderboards::SeasonOf(c.nowMs));
            std::int64_t start = SeasonWork::SeasonStartMs(season);
            std::int64_t end = start + Leaderboards::kSeasonLengthMs;
            Json list = Json::array();
            for (const auto& championship : rules->championships)
                list.push_back(SeasonRules::RulesReply(championship));
            Json reply = Json::object();
            reply["Season"] =
                Json{{"DatesData",
                      {{"StartDate", ServerClock::IsoUtc(start)}, {"EndDate", ServerClock::IsoUtc(end)}}},
                     {"CounterData", {{"Counter", season}}}};
            reply["Rules"] = std::move(list);
            reply["ExpiryDate"] = end;
            return reply;
        });

    core.scripts().Register(
        "CREATEORFINDCHAMPIONSHIP", true,
        [rules](CallContext& c)
        {
            auto sent = TryParseJson(SeasonWork::TextParam(c.params, "RulesJson", 16 * 1024));
            const std::string& puzzle = SeasonWork::TextParam(c.params, "Puzzle", 16 * 1024);
            SeasonWork::IntegerParam(c.params, "Version");
            const Json* id = sent && sent->is_object() ? JsonFind(*sent, "Id") : nullptr;
            if (!id || !id->is_number_integer() || id->get<std::int64_t>() < 0 || id->get<std::int64_t>() > 7)
                throw ScriptFailure{"parameter RulesJson names no championship"};
            auto parsedPuzzle = TryParseJson(puzzle);
            if (!parsedPuzzle || !parsedPuzzle->is_object())
                throw ScriptFailure{"parameter Puzzle must hold a JSON object"};
            RequireUsable(*rules);
            const auto& championship = rules->championships[id->get<std::size_t>()];
            if (SeasonWork::SeasonClosed(c.nowMs))
                throw ScriptFailure{"the season is closed"};
            std::int64_t season = Leaderboards::SeasonOf(c.nowMs);
            auto round = OwnRound(c.db, championship.id, season, c.playerId);
            if (!round)
            {
                auto open = MatchStore::ListForPlayer(c.db, c.playerId, {"WAITING", "READY", "IN_PROGRESS"});
                if (open.size() >= static_cast<std::size_t>(SeasonWork::kMaxOpenMatches))
                    throw ScriptFailure{"the player has 20 open matches"};
                round = TakeSeat(c.db, championship.id, season, c.playerId, c.nowMs);
            }
            if (!round)
                round = OpenRound(c.db, championship, season, c.playerId, puzzle, c.nowMs);
            auto match = MatchStore::Get(c.db, *round);
            return Json{{"Match", match ? *match : Json(nullptr)}};
        });

    core.AddTickHook([rules](Sql::Database& db, std::int64_t nowMs)
                     { SeasonWork::FillBots(db, *rules, nowMs); });
    core.AddTickHook([rules](Sql::Database& db, std::int64_t nowMs)
                     { SeasonWork::EndRounds(db, *rules, nowMs); });
    core.AddTickHook([rules](Sql::Database& db, std::int64_t nowMs)
                     { SeasonWork::RollOverSeasons(db, *rules, nowMs); });
}

} // namespace Platform::Backend
