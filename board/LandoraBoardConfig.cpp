/*
 * Turns board JSON into typed structs and back, and judges whether the result can drive play.
 * Reading is lenient: FromJson refuses nothing and leaves defaults where data is absent, so a
 * caller must run Validate before relying on tile count, types or chances. Type names stay as text
 * in the structs and are looked up in two name tables on demand, which lets Validate quote an
 * unknown name in its reason. Validate stops at the first failure and returns it as text.
 */
#include "board/LandoraBoardConfig.h"

#include "platform/services/IdText.h"
#include "platform/services/Json.h"

#include <array>
#include <cmath>
#include <utility>

namespace Sudoku
{

namespace
{

using Platform::Json;

// The position of a name is the numeric value of its enumerator, so the order must follow
// ETileType: "Tax" stands at 3 because ETileType::Tax is 3. Inserting a name in the middle would
// shift the meaning of those behind it.
constexpr std::array<std::string_view, 12> kTileTypeNames = {
    "Go",      "Property",    "CommunityChest", "Tax",      "Station",  "Chance",
    "Utility", "FreeParking", "VisitingJail",   "GoToJail", "SuperTax", "Popup"};
// Bound to EOutcomeType by position in the same way; "Jail" stands at 6.
constexpr std::array<std::string_view, 9> kOutcomeTypeNames = {
    "Houses", "DiceRoll", "DailyMultiplier", "ChampionshipMultiplier", "Avatar", "Token", "Jail",
    "Chance", "None"};

template <class E, std::size_t N>
std::optional<E> ParseName(const std::array<std::string_view, N>& names, std::string_view name)
{
    // The index of the match is cast straight to the enumeration: "Station" is found at 4 and
    // becomes ETileType::Station, while "station" matches nothing.
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name)
            return static_cast<E>(i);
    return std::nullopt;
}

template <std::size_t N>
std::string_view NameOf(const std::array<std::string_view, N>& names, std::int32_t value)
{
    // A value outside the table, such as one cast from a bad integer, gives an empty view instead
    // of a read past the array.
    return value >= 0 && static_cast<std::size_t>(value) < N ? names[static_cast<std::size_t>(value)]
                                                             : std::string_view();
}

const Json* ArrayOf(const Json& json, std::string_view key)
{
    // A missing key and a value of another kind both become nullptr, so FromJson skips its loop
    // and the list stays empty.
    const Json* v = Platform::JsonFind(json, key);
    return v && v->is_array() ? v : nullptr;
}

// The slot text as 1 to count, else none.
bool IsSlot(const std::string& text, int count)
{
    // Works for one digit only, so count must not exceed 9. With count 4 the excluded upper bound
    // is '5': "4" passes, while "0", "5", "04" and an empty text fail.
    return text.size() == 1 && text[0] >= '1' && text[0] < static_cast<char>('1' + count);
}

// The reason an outcome cannot be performed, or none; `where` names it.
std::optional<std::string> CheckOutcome(const OutcomeConfig& o, const std::string& where, bool fixed)
{
    // An empty Type, left by a missing field, ends here as an unknown type too.
    const auto type = o.OutcomeType();
    if (!type)
        return where + " has the unknown type \"" + o.Type + "\"";
    if (*type == EOutcomeType::None || *type == EOutcomeType::Chance)
        return where + " is of type " + o.Type + ", which gives nothing";
    // BackupType may be empty; only a name that is present has to parse.
    if (!o.BackupType.empty() && !ParseOutcomeType(o.BackupType))
        return where + " has the unknown backup type \"" + o.BackupType + "\"";
    // Only dice rolls are barred from going negative. A negative Houses amount is valid and means
    // a loss.
    if (*type == EOutcomeType::DiceRoll && o.Amount < 0)
        return where + " takes dice rolls away (" + std::to_string(o.Amount) + ")";
    // Slots are checked for fixed outcomes only. A drawn multiplier gets its slot when the player
    // lands, so its configured slot is overwritten and need not be valid.
    if (fixed && *type == EOutcomeType::DailyMultiplier && !IsSlot(o.ChallengeId, 4))
        return where + " has the daily slot \"" + o.ChallengeId + "\" (1 to 4)";
    if (fixed && *type == EOutcomeType::ChampionshipMultiplier && !IsSlot(o.ChampionshipId, 8))
        return where + " has the championship slot \"" + o.ChampionshipId + "\" (1 to 8)";
    return std::nullopt;
}

} // namespace

std::string_view ToString(ETileType type)
{
    return NameOf(kTileTypeNames, static_cast<std::int32_t>(type));
}

std::string_view ToString(EOutcomeType type)
{
    return NameOf(kOutcomeTypeNames, static_cast<std::int32_t>(type));
}

std::optional<ETileType> ParseTileType(std::string_view name)
{
    return ParseName<ETileType>(kTileTypeNames, name);
}

std::optional<EOutcomeType> ParseOutcomeType(std::string_view name)
{
    return ParseName<EOutcomeType>(kOutcomeTypeNames, name);
}

OutcomeConfig OutcomeConfig::FromJson(const Json& json)
{
    OutcomeConfig o;
    o.Id = Platform::JsonGetString(json, "Id");
    o.Type = Platform::JsonGetString(json, "Type");
    o.BackupType = Platform::JsonGetString(json, "BackupType");
    o.Amount = Platform::JsonGetInt(json, "Amount");
    o.ChallengeId = Platform::JsonGetString(json, "ChallengeId");
    o.ChampionshipId = Platform::JsonGetString(json, "ChampionshipId");
    return o;
}

Json OutcomeConfig::ToJson() const
{
    return Json{{"Id", Id},
                {"Type", Type},
                {"BackupType", BackupType},
                {"Amount", Amount},
                {"ChallengeId", ChallengeId},
                {"ChampionshipId", ChampionshipId}};
}

LandoraBoardConfig LandoraBoardConfig::FromJson(const Json& json)
{
    LandoraBoardConfig config;
    config.Version = Platform::JsonGetInt(json, "Version");
    if (const Json* tiles = ArrayOf(json, "Tiles"))
        for (const Json& t : *tiles)
        {
            TileConfig tile;
            tile.Id = Platform::JsonGetString(t, "Id");
            tile.Type = Platform::JsonGetString(t, "Type");
            tile.PropertyCard = Platform::JsonGetString(t, "PropertyCard");
            tile.Color = Platform::JsonGetString(t, "Color");
            if (const Json* outcomes = ArrayOf(t, "Outcomes"))
                for (const Json& o : *outcomes)
                    tile.Outcomes.push_back(OutcomeConfig::FromJson(o));
            config.Tiles.push_back(std::move(tile));
        }
    if (const Json* table = ArrayOf(json, "RandomOutcomes"))
        for (const Json& r : *table)
        {
            RandomOutcome entry;
            // The JSON number is narrowed to float, so shares such as 0.1 are slightly off; the
            // sum limit in Validate leaves room for that.
            entry.Chance = static_cast<float>(Platform::JsonGetNumber(r, "Chance"));
            // An entry without an Outcome is kept with an empty Type, and Validate then refuses
            // the whole configuration.
            if (const Json* o = Platform::JsonFind(r, "Outcome"))
                entry.Outcome = OutcomeConfig::FromJson(*o);
            config.RandomOutcomes.push_back(std::move(entry));
        }
    return config;
}

Json LandoraBoardConfig::ToJson() const
{
    // Fields are written even when they hold defaults, under the same names FromJson reads; a
    // field added to one must be added to the other or it is lost on the way.
    Json tiles = Json::array();
    for (const TileConfig& t : Tiles)
    {
        Json outcomes = Json::array();
        for (const OutcomeConfig& o : t.Outcomes)
            outcomes.push_back(o.ToJson());
        tiles.push_back(Json{{"Id", t.Id},
                             {"Type", t.Type},
                             {"PropertyCard", t.PropertyCard},
                             {"Color", t.Color},
                             {"Outcomes", std::move(outcomes)}});
    }
    Json table = Json::array();
    for (const RandomOutcome& r : RandomOutcomes)
        table.push_back(Json{{"Chance", r.Chance}, {"Outcome", r.Outcome.ToJson()}});
    return Json{{"Version", Version}, {"Tiles", std::move(tiles)}, {"RandomOutcomes", std::move(table)}};
}

std::optional<std::string> LandoraBoardConfig::Validate() const
{
    // Checked first because the loop below relies on tiles 0 and 10 being present.
    if (Tiles.size() != kNumTiles)
        return "the board has " + std::to_string(Tiles.size()) + " tiles, not " + std::to_string(kNumTiles);
    for (std::size_t i = 0; i < Tiles.size(); ++i)
    {
        const TileConfig& tile = Tiles[i];
        const std::string where = "tile " + std::to_string(i);
        if (!Platform::IsIdText(tile.Id, 1, 32))
            return where + " has the id \"" + tile.Id + "\" (1 to 32 letters, digits, '_' or '-')";
        const auto type = tile.TileType();
        if (!type)
            return where + " has the unknown type \"" + tile.Type + "\"";
        // The rules reach Go by the literal index 0 and the jail by a fixed index, not by
        // searching for the type, so these two places must hold the right tiles.
        if (i == kGoIndex && *type != ETileType::Go)
            return where + " is not Go";
        if (i == kJailIndex && *type != ETileType::VisitingJail)
            return where + " is not VisitingJail";
        for (std::size_t k = 0; k < tile.Outcomes.size(); ++k)
            if (auto reason = CheckOutcome(tile.Outcomes[k], where + " outcome " + std::to_string(k), true))
                return reason;
    }
    double sum = 0;
    for (std::size_t k = 0; k < RandomOutcomes.size(); ++k)
    {
        const RandomOutcome& entry = RandomOutcomes[k];
        const std::string where = "random outcome " + std::to_string(k);
        // The finite test is needed besides the sign test: NaN < 0 is false, and a NaN sum would
        // also pass the limit below, since NaN > limit is false.
        if (!std::isfinite(entry.Chance) || entry.Chance < 0)
            return where + " has the chance " + std::to_string(entry.Chance);
        if (auto reason = CheckOutcome(entry.Outcome, where, false))
            return reason;
        sum += entry.Chance;
    }
    // Only too large a sum is refused. With chances 0.5 and 0.3 the sum 0.8 passes, and the draw
    // gives the remaining 0.2 to the last entry that is open.
    if (sum > kChanceSumLimit)
        return "the random outcome chances add up to " + std::to_string(sum);
    return std::nullopt;
}

} // namespace Sudoku
