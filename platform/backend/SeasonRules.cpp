// The backend's authored rules of dailies and championships.

#include "platform/backend/SeasonRules.h"

#include <cmath>

#include "platform/core/Log.h"

namespace Platform::Backend
{

namespace
{

// Accepts integers from min to max, both included, and writes out only on success. A missing key,
// a fraction or a string gives false, so callers treat absent and mistyped values alike.
bool IntIn(const Json& object, const char* key, int min, int max, int& out)
{
    const Json* v = JsonFind(object, key);
    if (!v || !v->is_number_integer())
        return false;
    std::int64_t n = v->get<std::int64_t>();
    // Checked before the signed value is used: 18446744073709551615 would turn into -1 as a signed
    // integer and pass for a "Badge", whose minimum is -1.
    if (v->is_number_unsigned() && v->get<std::uint64_t>() > static_cast<std::uint64_t>(max))
        return false;
    if (n < min || n > max)
        return false;
    out = static_cast<int>(n);
    return true;
}

// Returns false always, so a parser step can set the reason and leave in one statement.
bool Fail(std::string& why, std::string reason)
{
    why = std::move(reason);
    return false;
}

std::string WithoutUnderscores(std::string text)
{
    std::erase(text, '_');
    return text;
}

} // namespace

int SeasonRules::PointsFor(int place) const
{
    // The test for places below 1 comes first, because a negative place cast to size_t would
    // become huge. With points {10, 6}, place 2 gives 6 and place 3 gives 0.
    if (place < 1 || static_cast<std::size_t>(place) > roundPoints.size())
        return 0;
    return roundPoints[static_cast<std::size_t>(place - 1)];
}

// The first tier whose maxRank reaches the rank wins, which relies on the rising order that Parse
// enforces. With tiers up to 10 and 50, rank 11 takes the second and rank 51 takes others.
SeasonRules::SeasonEndTier SeasonRules::TierFor(std::int64_t rank) const
{
    for (const auto& tier : seasonEnd)
        if (rank <= tier.maxRank)
            return tier;
    return others;
}

Json SeasonRules::RulesReply(const Championship& c)
{
    Json rules = Json::object();
    rules["Id"] = c.id;
    rules["Type"] = c.type;
    rules["MaxPlayers"] = c.maxPlayers;
    if (c.options.empty())
        rules["Difficulty"] = c.difficulty;
    else
        rules["Difficulty"] = c.options;
    rules["Hints"] = c.hints;
    rules["TimeLimit"] = c.timeLimitMinutes;
    rules["EntryTime"] = c.entryTimeMinutes;
    rules["Reward"] = c.reward;
    return rules;
}

Json SeasonRules::RoundRules(const Championship& c)
{
    Json rules = RulesReply(c);
    // Replaces the list that RulesReply put under "Difficulty"; a championship with a single
    // difficulty keeps its number.
    if (!c.options.empty())
    {
        rules["Difficulty"] = -1;
        rules["DifficultyOptions"] = c.options;
    }
    return rules;
}

// Builds everything in a local object and moves it to out at the very end, so a failure at any
// block leaves out untouched and sets why.
bool SeasonRules::Parse(const Json& doc, SeasonRules& out, std::string& why)
{
    static const char* const kDailyTypes[] = {"KESTON_RAILROAD", "MARWICK_RAILROAD", "FENDLE_RAILROAD",
                                              "QUARNE_LINE"};
    static const char* const kTypes[] = {"BROWN", "LIGHT_BLUE", "PINK",  "ORANGE",
                                         "RED",   "YELLOW",     "GREEN", "DARK_BLUE"};
    SeasonRules rules;
    const Json* daily = JsonFind(doc, "Daily");
    if (!daily || !daily->is_array() || daily->size() != 4)
        return Fail(why, "Daily must hold four rules");
    // The index ties each rule to its expected type, so order matters. The value read here is only
    // a range check; the objects are kept as authored. "Hints" is looked up before d["Hints"],
    // since indexing a const object needs the key to exist.
    for (std::size_t i = 0; i < 4; ++i)
    {
        const Json& d = (*daily)[i];
        int value = 0;
        if (!d.is_object() || JsonGetString(d, "Type") != kDailyTypes[i] ||
            !IntIn(d, "Difficulty", 0, 4, value) || !IntIn(d, "TimeLimit", 0, 1440, value) ||
            !IntIn(d, "Reward", 0, 1000000, value) || !JsonFind(d, "Hints") || !d["Hints"].is_array())
            return Fail(why, "Daily rule " + std::to_string(i) + " is malformed");
    }
    rules.daily = *daily;

    const Json* champs = JsonFind(doc, "Championships");
    if (!champs || !champs->is_array() || champs->size() != 8)
        return Fail(why, "Championships must hold eight rules");
    for (std::size_t i = 0; i < 8; ++i)
    {
        const Json& r = (*champs)[i];
        Championship c;
        const std::string bad = "Championship rule " + std::to_string(i) + " is malformed";
        // The "Id" must equal the position in the list, so championships[n] is the one with id n.
        if (!r.is_object() || !IntIn(r, "Id", 0, 7, c.id) || c.id != static_cast<int>(i) ||
            JsonGetString(r, "Type") != kTypes[i] || !IntIn(r, "MaxPlayers", 1, 100, c.maxPlayers) ||
            !IntIn(r, "TimeLimit", 1, 1440, c.timeLimitMinutes) ||
            !IntIn(r, "EntryTime", 1, 1440, c.entryTimeMinutes) || !IntIn(r, "Reward", 0, 1000000, c.reward))
            return Fail(why, bad);
        c.type = kTypes[i];
        c.partition = WithoutUnderscores(c.type);
        const Json* difficulty = JsonFind(r, "Difficulty");
        // An empty list does not count as options; it falls through to IntIn, which refuses it
        // because it is no integer.
        if (difficulty && difficulty->is_array() && !difficulty->empty())
        {
            c.difficulty = -1;
            for (const auto& option : *difficulty)
            {
                if (!option.is_number_integer() || option.get<std::int64_t>() < 0 ||
                    option.get<std::int64_t>() > 4)
                    return Fail(why, bad);
                c.options.push_back(option.get<int>());
            }
        }
        else if (!IntIn(r, "Difficulty", 0, 4, c.difficulty))
            return Fail(why, bad);
        if (const Json* hints = JsonFind(r, "Hints"); hints && hints->is_array())
            c.hints = *hints;
        else
            return Fail(why, bad);
        // Both units are kept: the minutes go into the rules replies, the milliseconds are derived
        // here. The longest limit, 1440 minutes, becomes 86400000.
        c.timeLimitMs = std::int64_t{c.timeLimitMinutes} * 60 * 1000;
        c.entryTimeMs = std::int64_t{c.entryTimeMinutes} * 60 * 1000;
        rules.championships.push_back(std::move(c));
    }

    // An empty list is accepted and makes PointsFor give 0 for every place.
    if (const Json* points = JsonFind(doc, "RoundPoints"); points && points->is_array())
    {
        for (const auto& p : *points)
        {
            if (!p.is_number_integer() || p.get<std::int64_t>() < 0 || p.get<std::int64_t>() > 1000000)
                return Fail(why, "RoundPoints must hold integers of at least 0");
            rules.roundPoints.push_back(p.get<int>());
        }
    }
    else
        return Fail(why, "RoundPoints must be a list");

    const Json* tiers = JsonFind(doc, "SeasonEnd");
    if (!tiers || !tiers->is_array())
        return Fail(why, "SeasonEnd must be a list");
    std::int64_t last = 0;
    // Shared by the ranked tiers and the "SeasonEndOthers" entry, which needs no "MaxRank" and
    // keeps maxRank 0. For ranked tiers, last carries the previous limit from call to call, so
    // limits must rise strictly: 10 followed by 10 is refused.
    auto readTier = [&](const Json& t, SeasonEndTier& tier, bool ranked)
    {
        int maxRank = 0;
        if (!t.is_object() || !IntIn(t, "Badge", -1, 3, tier.badge) ||
            !IntIn(t, "Reward", 0, 1000000, tier.reward))
            return false;
        if (!ranked)
            return true;
        if (!IntIn(t, "MaxRank", 1, 1000000000, maxRank) || maxRank <= last)
            return false;
        tier.maxRank = last = maxRank;
        return true;
    };
    for (const auto& t : *tiers)
    {
        SeasonEndTier tier;
        if (!readTier(t, tier, true))
            return Fail(why, "SeasonEnd holds a malformed tier");
        rules.seasonEnd.push_back(tier);
    }
    const Json* others = JsonFind(doc, "SeasonEndOthers");
    if (!others || !readTier(*others, rules.others, false))
        return Fail(why, "SeasonEndOthers is malformed");
    out = std::move(rules);
    return true;
}

// On failure the result is a default object, for which IsUsable is false; callers can test that
// instead of handling an error.
SeasonRules SeasonRules::From(const Json& doc)
{
    SeasonRules rules;
    std::string why;
    if (!Parse(doc, rules, why))
    {
        Log::Error("backend: the daily and championship rules are unusable: " + why);
        return SeasonRules{};
    }
    return rules;
}

// Pays for one level after another from the experience until the rest no longer covers the next
// span. Level 1 costs 40 and level 2 costs 30 + 40 = 70, so 39 is level 1, 40 is level 2, 109 is
// still level 2 and 110 is level 3. Negative experience stays at level 1.
int PlayerLevelOf(std::int64_t experience)
{
    constexpr int kMaxLevel = 100000; // far beyond any experience the game hands out
    int level = 1;
    std::int64_t rest = experience;
    while (level < kMaxLevel)
    {
        std::int64_t span =
            static_cast<std::int64_t>(std::nearbyint(std::log10(static_cast<float>(level)) * 100.0f)) + 40;
        // A rest equal to the span still levels up, leaving 0 towards the next level.
        if (rest - span < 0)
            break;
        rest -= span;
        ++level;
    }
    return level;
}

} // namespace Platform::Backend
