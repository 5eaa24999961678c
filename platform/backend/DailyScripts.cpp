// The daily challenges: four a UTC day, made by the day's first call, and
// their claims.

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "platform/backend/SeasonRules.h"
#include "platform/backend/SeasonScripts.h"
#include "platform/backend/Stores.h"

namespace Platform::Backend
{

namespace
{

using SeasonWork::kDayMs;

// The ids of a day's dailies, or std::nullopt before its first call.
std::optional<std::vector<std::string>> DayMatchIds(Sql::Database& db, std::int64_t day)
{
    auto st = db.Prepare("SELECT match_ids FROM daily_days WHERE day = ?1");
    st.Bind(1, day);
    // Only a missing row gives std::nullopt. A row that holds '[]' or text that is not a JSON
    // array gives an empty list instead, and EnsureDay takes that as a day already made.
    if (!st.Step())
        return std::nullopt;
    std::vector<std::string> ids;
    auto list = TryParseJson(st.Text(0));
    if (list && list->is_array())
        for (const auto& id : *list)
            if (id.is_string())
                ids.push_back(id.get<std::string>());
    return ids;
}

// The days before `day` whose dailies still run get their end date.
void EndPastDays(Sql::Database& db, std::int64_t day, std::int64_t nowMs)
{
    auto st = db.Prepare("SELECT day FROM daily_days WHERE day < ?1 AND ended = 0");
    st.Bind(1, day);
    // The days are read out in full before the loop below updates the same table, so the running
    // SELECT never meets its own changes.
    std::vector<std::int64_t> days;
    while (st.Step())
        days.push_back(st.Int(0));
    for (std::int64_t past : days)
    {
        for (const auto& id : DayMatchIds(db, past).value_or(std::vector<std::string>{}))
        {
            // A match that is no longer stored is passed over, and its day is still marked ended,
            // so later calls do not retry it.
            if (!MatchStore::Get(db, id))
                continue;
            // The end date is the first millisecond of the next day, however late this runs: day
            // 10 ends at 11 * kDayMs even if the next call comes on day 14.
            SeasonWork::RewriteStateData(db, id, nowMs,
                                         [&](Json& data) { data["DateEnded"] = (past + 1) * kDayMs; });
            MatchStore::SetState(db, id, "COMPLETED");
        }
        auto done = db.Prepare("UPDATE daily_days SET ended = 1 WHERE day = ?1");
        done.Bind(1, past);
        done.Run();
    }
}

// The day's dailies, made once: the first call claims the day's row (a
// second server's insert waits for that commit and then finds the row).
std::vector<std::string> EnsureDay(Sql::Database& db, const SeasonRules& rules, std::int64_t day,
                                   std::int64_t nowMs)
{
    if (auto ids = DayMatchIds(db, day))
        return *ids;
    // Checked before the insert, so unusable rules do not claim a row for a day that cannot be
    // filled.
    if (!rules.IsUsable())
        throw ScriptFailure{"daily challenge rules unavailable"};
    // The row goes in with an empty list to claim the day, and the ids replace it once the matches
    // exist. On a conflict nothing is inserted, Changes() is not 1, and the ids come from the row
    // already there.
    auto claim = db.Prepare("INSERT INTO daily_days(day, match_ids) VALUES(?1, '[]') ON CONFLICT DO NOTHING");
    claim.Bind(1, day);
    claim.Run();
    if (db.Changes() != 1)
        return DayMatchIds(db, day).value_or(std::vector<std::string>{});
    // Reached only by the call that claimed the new day, so past days are closed once per new day
    // and not on each request.
    EndPastDays(db, day, nowMs);
    std::vector<std::string> ids;
    Json list = Json::array();
    for (std::size_t index = 0; index < 4; ++index)
    {
        const Json& authored = rules.daily[index];
        Json dailyRules = Json::object();
        // Each index owns a block of eight ids and the day picks one within it, so the four never
        // collide and each repeats after eight days. On day 20003 the remainder is 3, which gives
        // 3, 11, 19 and 27.
        dailyRules["Id"] = std::to_string(8 * static_cast<std::int64_t>(index) + day % 8);
        dailyRules["Type"] = authored["Type"];
        dailyRules["Difficulty"] = authored["Difficulty"];
        dailyRules["Hints"] = authored["Hints"];
        dailyRules["TimeLimit"] = authored["TimeLimit"];
        dailyRules["Reward"] = authored["Reward"];
        MatchStore::NewMatch match;
        match.type = "DAILYCHALLENGE";
        match.state = "IN_PROGRESS";
        match.properties = Json{{"Day", day}, {"Index", index}};
        // DateEnded stays 0 while the daily runs; EndPastDays writes the real date later.
        match.stateData = Json{{"Rules", dailyRules}, {"DateEnded", 0}, {"ProfileData", Json::object()}};
        // Ids are kept in index order, because the claim script uses an id's position in this list
        // to choose the player's multiplier.
        ids.push_back(MatchStore::Create(db, match, nowMs));
        list.push_back(ids.back());
    }
    auto store = db.Prepare("UPDATE daily_days SET match_ids = ?2 WHERE day = ?1");
    store.Bind(1, day).Bind(2, ToJsonText(list));
    store.Run();
    return ids;
}

Json ClaimReply(const char* outcome, std::int64_t score)
{
    return Json{{"Outcome", outcome}, {"Score", score}};
}

} // namespace

// Both scripts take the day from the call's own time. GETDAILYCHALLENGES creates the day when
// needed, while the claim only looks it up.
void RegisterDailyScripts(ServerCore& core)
{
    // The rules are read once here; the script's lambda holds a share of them, so they outlive
    // this function.
    auto rules = std::make_shared<const SeasonRules>(SeasonRules::From(core.rules()));
    core.scripts().Register("GETDAILYCHALLENGES", true,
                            [rules](CallContext& c)
                            {
                                std::int64_t day = c.nowMs / kDayMs;
                                Json matches = Json::array();
                                // An id whose match is not found is left out, so Matches can be
                                // shorter than the day's list.
                                for (const auto& id : EnsureDay(c.db, *rules, day, c.nowMs))
                                    if (auto match = MatchStore::Get(c.db, id))
                                        matches.push_back(std::move(*match));
                                Json claimed = Json::array();
                                auto st =
                                    c.db.Prepare("SELECT match_id FROM daily_claims WHERE player_id = ?1 "
                                                 "AND day = ?2 ORDER BY match_id");
                                st.Bind(1, c.playerId).Bind(2, day);
                                while (st.Step())
                                    claimed.push_back(st.Text(0));
                                Json reply = Json::object();
                                reply["ExpiryDate"] = (day + 1) * kDayMs;
                                reply["Matches"] = std::move(matches);
                                reply["Claimed"] = std::move(claimed);
                                return reply;
                            });

    core.scripts().Register(
        "CLAIMDAILYCHALLENGEREWARD", true,
        [](CallContext& c)
        {
            const std::string matchId = SeasonWork::TextParam(c.params, "MatchID", 64);
            std::int64_t day = c.nowMs / kDayMs;
            auto ids = DayMatchIds(c.db, day);
            // Without a row for today `at` is only a placeholder; the test of `ids` must come
            // first in the condition below, so that it is never compared.
            auto at =
                ids ? std::find(ids->begin(), ids->end(), matchId) : std::vector<std::string>::iterator{};
            // Only today's ids count, so yesterday's daily answers "Expired" even if it was never
            // claimed.
            if (!ids || at == ids->end())
                return ClaimReply("Expired", 0);
            auto taken = c.db.Prepare("SELECT 1 FROM daily_claims WHERE player_id = ?1 AND match_id = ?2");
            taken.Bind(1, c.playerId).Bind(2, matchId);
            if (taken.Step())
                return ClaimReply("AlreadyClaimed", 0);
            // Both documents are loaded before anything is changed, so a missing one fails the
            // call with no reward given.
            auto match = MatchStore::Get(c.db, matchId);
            auto doc = PlayerStore::Get(c.db, c.playerId);
            if (!match || !doc)
                throw ScriptFailure{"daily challenge or player not found"};
            const Json* rules = JsonFind((*match)["StateData"], "Rules");
            std::int64_t reward = rules ? std::max<std::int64_t>(0, JsonGetInt64(*rules, "Reward", 0)) : 0;
            // Clamped to 0..4 because it indexes the five "Finished" counters below.
            int difficulty = rules ? std::clamp(JsonGetInt(*rules, "Difficulty", 0), 0, 4) : 0;
            auto index = static_cast<std::size_t>(at - ids->begin());
            // Stays 0 when the board, the list or an integer at this index is missing, and the
            // player then gets the plain reward.
            std::int64_t multiplier = 0;
            if (const Json* board = JsonFind(*doc, "LandoraBoard"))
                if (const Json* list = JsonFind(*board, "DailyMultipliers");
                    list && list->is_array() && index < list->size() && (*list)[index].is_number_integer())
                    multiplier = std::clamp<std::int64_t>((*list)[index].get<std::int64_t>(), 0, 0x7fffffff);
            // The multiplier is a bonus on top of the reward: a reward of 500 with multiplier 2
            // scores 1500, and with 0 it scores 500.
            std::int64_t score = reward * (multiplier + 1);
            SeasonWork::AddTo(SeasonWork::ObjectAt(*doc, "Data"), "Experience", score);
            Json& finished =
                SeasonWork::CountsAt(SeasonWork::ObjectAt(*doc, "DailyChallengeStats"), "Finished", 5);
            finished[static_cast<std::size_t>(difficulty)] =
                finished[static_cast<std::size_t>(difficulty)].get<std::int64_t>() + 1;
            // The experience and the counter were changed only in the loaded document; this stores
            // them.
            PlayerStore::PutDocument(c.db, c.playerId, *doc);
            // This row is what the "AlreadyClaimed" check finds on a repeated call, and what
            // GETDAILYCHALLENGES lists under "Claimed".
            auto claim =
                c.db.Prepare("INSERT INTO daily_claims(player_id, match_id, day) VALUES(?1, ?2, ?3)");
            claim.Bind(1, c.playerId).Bind(2, matchId).Bind(3, day);
            claim.Run();
            return ClaimReply("Success", score);
        });
}

} // namespace Platform::Backend
