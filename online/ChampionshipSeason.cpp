/*
 * Runs the championship rules script, keeps its result and answers time questions about it. A
 * reply passes from ChampionshipRulesListRequest to TakeRulesReply, which hands the server time to
 * the service first, reads season, expiry and rules into locals, and only then writes the members.
 * A malformed part therefore leaves the earlier season, expiry and rules as they were. The expiry
 * and season checks compare those members with Now(), so they follow the service's server clock.
 */
#include "online/ChampionshipSeason.h"

#include "foundation/M.h"
#include "foundation/SudokuUtils.h"
#include "online/ChilliConnectHelper.h"
#include "online/ChilliConnectService.h"
#include "online/CloudScriptCall.h"
#include "platform/services/Clock.h"
#include "platform/services/Json.h"

#include <limits>

namespace Sudoku
{

using Platform::Json;
using Zel::Debugging::M;

namespace
{

// An int32 member: absent -> the fallback; present but not one -> none.
std::optional<std::int32_t> IntMember(const Json& entry, const char* key, std::int32_t fallback)
{
    const Json* value = Platform::JsonFind(entry, key);
    if (!value)
        return fallback;
    // The unsigned test catches values beyond int64, which turn negative in get<int64_t>:
    // 18446744073709551615 would read as -1 and pass both limits.
    if (!value->is_number_integer() ||
        value->get<std::int64_t>() < std::numeric_limits<std::int32_t>::min() ||
        value->get<std::int64_t>() > std::numeric_limits<std::int32_t>::max() ||
        (value->is_number_unsigned() && value->get<std::uint64_t>() > 0x7fffffffULL))
        return std::nullopt;
    return static_cast<std::int32_t>(value->get<std::int64_t>());
}

// The season of a rules reply, or none when a part has the wrong type.
struct SeasonData
{
    int counter = 0;
    Platform::DateTime start, end;
};

// Absent parts: nothing to set (ok, no data); wrong types: failure.
bool ReadSeason(const Json& response, std::optional<SeasonData>& out)
{
    const Json* season = Platform::JsonFind(response, "Season");
    if (!season)
        return true;
    // A "Season", "DatesData" or "CounterData" that is not an object counts as absent, so the
    // reply is still accepted, only without a season.
    const Json* dates = season->is_object() ? Platform::JsonFind(*season, "DatesData") : nullptr;
    const Json* counterData = season->is_object() ? Platform::JsonFind(*season, "CounterData") : nullptr;
    const Json* start = dates && dates->is_object() ? Platform::JsonFind(*dates, "StartDate") : nullptr;
    const Json* end = dates && dates->is_object() ? Platform::JsonFind(*dates, "EndDate") : nullptr;
    const Json* counter =
        counterData && counterData->is_object() ? Platform::JsonFind(*counterData, "Counter") : nullptr;
    if (!start || !end || !counter)
        return true;
    if (!start->is_string() || !end->is_string() || !counter->is_number_integer())
        return false;
    const auto startMs = SudokuUtils::EpochFromISODateString(start->get<std::string>());
    const auto endMs = SudokuUtils::EpochFromISODateString(end->get<std::string>());
    // Adds the int32 limit to the integer test above. The fallback 0 plays no part, since
    // "Counter" was already found.
    const auto count = IntMember(*counterData, "Counter", 0);
    if (!startMs || !endMs || !count)
        return false;
    out = SeasonData{*count, Platform::DateTime::FromEpochMillis(*startMs),
                     Platform::DateTime::FromEpochMillis(*endMs)};
    return true;
}

} // namespace

// Uses the device clock until Initialize has supplied a service.
Platform::DateTime ChampionshipSeason::Now() const
{
    return m_ChilliConnectService ? m_ChilliConnectService->GetCorrectedServerTime()
                                  : Platform::Clock::UtcNow();
}

std::optional<ChampionshipTypeRules> ChampionshipSeason::GetChampionshipTypeRulesFromData(const Json& entry)
{
    if (!entry.is_object())
        return std::nullopt;
    const Json* type = Platform::JsonFind(entry, "Type");
    const Json* hints = Platform::JsonFind(entry, "Hints");
    if ((type && !type->is_string()) || (hints && !hints->is_array()))
        return std::nullopt;
    if (hints)
        for (const Json& hint : *hints)
            if (!hint.is_object())
                return std::nullopt;
    // Type and hints through the record's reader; the numbers here.
    Json plain = Json::object();
    if (type)
        plain["Type"] = *type;
    plain["Hints"] = hints ? *hints : Json::array();
    ChampionshipTypeRules rules = ChampionshipTypeRules::FromJson(plain);
    // The -1 stands only for an absent member. A present value that is not an int32 rejects this
    // rule, and TakeRulesReply then refuses the whole reply.
    const auto id = IntMember(entry, "Id", -1);
    const auto maxPlayers = IntMember(entry, "MaxPlayers", -1);
    const auto timeLimit = IntMember(entry, "TimeLimit", -1);
    const auto entryTime = IntMember(entry, "EntryTime", -1);
    if (!id || !maxPlayers || !timeLimit || !entryTime)
        return std::nullopt;
    rules.Id = *id;
    rules.MaxPlayers = *maxPlayers;
    rules.TimeLimit = *timeLimit;
    rules.EntryTime = *entryTime;
    rules.Reward = 0;
    // "Difficulty": a number, or a list of numbers; anything else keeps the
    // record's defaults.
    if (const Json* difficulty = Platform::JsonFind(entry, "Difficulty"))
    {
        if (difficulty->is_array())
        {
            std::vector<std::int32_t> options;
            // Each element is wrapped under "v" so that IntMember can apply its type and range
            // checks to it.
            for (const Json& option : *difficulty)
                if (const auto value = IntMember(Json{{"v", option}}, "v", 0))
                    options.push_back(*value);
            // The list counts only if every element was read: [1, 2, 3] gives -1 and three
            // options, while [1, "x"] yields one value out of two and leaves the defaults.
            if (options.size() == difficulty->size())
            {
                rules.Difficulty = -1;
                rules.DifficultyOptions = std::move(options);
            }
        }
        else if (difficulty->is_number_integer())
        {
            // A number outside int32 leaves the defaults and keeps the rule, unlike the four
            // members above, which reject it.
            if (const auto value = IntMember(entry, "Difficulty", 0))
            {
                rules.Difficulty = *value;
                rules.DifficultyOptions.reset();
            }
        }
    }
    return rules;
}

int ChampionshipSeason::TakeRulesReply(const Json& response)
{
    // Has to come before the season is stored, because SeasonDay below is computed from Now(),
    // which reads this clock.
    if (m_ChilliConnectService)
        m_ChilliConnectService->SetServerTime(response);
    std::optional<SeasonData> season;
    if (!ReadSeason(response, season))
    {
        M::LogError(kChannel, "Championship season dates or counter are malformed");
        return 1;
    }
    const std::optional<Platform::DateTime> expiry = ReplyEpochDate(response, "ExpiryDate");
    if (!expiry)
        return 1;
    const Json* list = Platform::JsonFind(response, "Rules");
    // Stays empty when the reply has no "Rules". An empty list is different: it replaces the held
    // rules with none and returns 0.
    std::optional<std::vector<ChampionshipTypeRules>> rules;
    if (list)
    {
        if (!list->is_array())
        {
            M::LogError(kChannel, "Championship rules are not a list");
            return 1;
        }
        rules.emplace();
        for (const Json& entry : *list)
        {
            auto read = GetChampionshipTypeRulesFromData(entry);
            if (!read)
            {
                M::LogError(kChannel, "Championship rule is malformed: " + Platform::ToJsonText(entry));
                return 1;
            }
            rules->push_back(std::move(*read));
        }
    }
    // Everything read: store it.
    if (season)
    {
        SeasonCounter = season->counter;
        SeasonStartDate = season->start;
        SeasonEndDate = season->end;
        SeasonTotalDays = (SeasonEndDate - SeasonStartDate).Days();
        // Days count from 1 and stop at the season's length: in a 7-day season, exactly 2 days
        // after the start is day 3, and 9 days after it is still day 7.
        SeasonDay = std::min(SeasonTotalDays, (Now() - SeasonStartDate).Days() + 1);
    }
    m_ChampionshipRulesExpiryDate = *expiry;
    // By this point the season and expiry have been updated, so the result 1 here means only that
    // no new rules came.
    if (!rules)
    {
        M::LogWarning(kChannel, "Championship rules reply without rules");
        return 1;
    }
    M::Log(kChannel, "Got championship rules: " + Platform::ToJsonText(*list));
    m_ChampionshipRules = std::move(*rules);
    return 0;
}

void ChampionshipSeason::ChampionshipRulesListRequest(RulesListCallback callback)
{
    // Initialize must come first: with no service nothing is sent and the callback is not called.
    if (!m_ChilliConnectService)
        return;
    RunCloudScript(
        *m_ChilliConnectService, m_Alive,
        ChilliConnectHelper::CloudScript::GET_CHAMPIONSHIP_RULES_REQUEST_KEY,
        Json{{"Version", kRulesVersion}},
        [this, callback](const Json* response)
        {
            // The callback gets a copy of the stored rules, so it may keep or change them without
            // touching the members.
            const int code = response ? TakeRulesReply(*response) : 1;
            if (callback)
                callback(code, code == 0 ? std::optional(m_ChampionshipRules) : std::nullopt);
        },
        [callback]
        {
            if (callback)
                callback(1, std::nullopt);
        });
}

bool ChampionshipSeason::ChampionshipRulesExpired() const
{
    // The expiry moment itself counts as expired, and so does the minimal date held before the
    // first reply.
    return Now() >= m_ChampionshipRulesExpiryDate;
}

bool ChampionshipSeason::IsSeasonExpired() const
{
    // The end moment itself still belongs to the season, unlike the rules' expiry above.
    return Now() > SeasonEndDate;
}

bool ChampionshipSeason::SeasonClosed() const
{
    const Platform::DateTime now = Now();
    if (now > SeasonEndDate)
        return true;
    // Exactly 7200 seconds left is still open. A 7-day season lasts 604800 seconds, so rounds can
    // be entered from second 1800 to second 597600 after its start, both included.
    if ((SeasonEndDate - now).TotalSeconds() < SEASON_CHAMPIONSHIP_CLOSE_INTERVAL)
        return true;
    return (now - SeasonStartDate).TotalSeconds() < SEASON_CHAMPIONSHIP_OPEN_INTERVAL;
}

} // namespace Sudoku
