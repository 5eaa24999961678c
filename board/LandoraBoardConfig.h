#pragma once
// The board as data: the ring of tiles, what each tile gives on landing, and
// the table of the weighted draw of chance and community tiles. The offline
// asset "LandoraBoardConfig/OfflineLandoraBoardConfig" and the backend's
// "GETLANDORABOARDCONFIG" reply share this form:
//
//   {"Version": 3,
//    "Tiles": [{"Id": "1", "Type": "Go", "PropertyCard": "Go", "Color": "",
//               "Outcomes": [{"Id": "go", "Type": "DiceRoll", "Amount": 1}]}, ...],
//    "RandomOutcomes": [{"Chance": 0.25, "Outcome": {"Id": "h", "Type": "Houses", "Amount": 5}}, ...]}
//
// The reader matches fields by name; a missing field, or one of another
// kind, keeps its default (0, empty), and fields of other names (such as
// "ServerTime") are ignored. Type names travel as text and are parsed with
// exact case; an unknown name parses to none. Validate says whether a
// configuration can drive the board at all (a remote one is adopted only
// when it can).

#include "platform/services/JsonFwd.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Sudoku
{

enum class ETileType : std::int32_t
{
    Go = 0,
    Property = 1,
    CommunityChest = 2,
    Tax = 3,
    Station = 4,
    Chance = 5,
    Utility = 6,
    FreeParking = 7,
    VisitingJail = 8,
    GoToJail = 9,
    SuperTax = 10,
    Popup = 11
};

enum class EOutcomeType : std::int32_t
{
    Houses = 0,
    DiceRoll = 1,
    DailyMultiplier = 2,
    ChampionshipMultiplier = 3,
    Avatar = 4,
    Token = 5,
    Jail = 6,
    Chance = 7,
    None = 8
};

std::string_view ToString(ETileType type);
std::string_view ToString(EOutcomeType type);
std::optional<ETileType> ParseTileType(std::string_view name);
std::optional<EOutcomeType> ParseOutcomeType(std::string_view name);

// One outcome in configuration form; also the form in which a drawn outcome
// is handed to the views (Type "Chance", its real type in BackupType).
struct OutcomeConfig
{
    std::string Id;
    std::string Type;
    std::string BackupType;
    std::int32_t Amount = 0;
    // Daily multiplier: the daily slot, "1" to "4".
    std::string ChallengeId;
    // Championship multiplier: the championship slot, "1" to "8".
    std::string ChampionshipId;

    std::optional<EOutcomeType> OutcomeType() const { return ParseOutcomeType(Type); }

    static OutcomeConfig FromJson(const Platform::Json& json);
    Platform::Json ToJson() const;
    bool operator==(const OutcomeConfig&) const = default;
};

struct LandoraBoardConfig
{
    static constexpr std::size_t kNumTiles = 40;
    static constexpr std::size_t kGoIndex = 0;
    static constexpr std::size_t kJailIndex = 10;
    // Rounding slack allowed on the sum of the random table's chances.
    static constexpr double kChanceSumLimit = 1.001;

    struct TileConfig
    {
        // Also names the tile's building picture.
        std::string Id;
        std::string Type;
        std::string PropertyCard;
        // An HTML colour text; empty for none.
        std::string Color;
        std::vector<OutcomeConfig> Outcomes;

        std::optional<ETileType> TileType() const { return ParseTileType(Type); }
        bool operator==(const TileConfig&) const = default;
    };

    struct RandomOutcome
    {
        // A share of 1.
        float Chance = 0;
        OutcomeConfig Outcome;
        bool operator==(const RandomOutcome&) const = default;
    };

    std::int32_t Version = 0;
    std::vector<TileConfig> Tiles;
    std::vector<RandomOutcome> RandomOutcomes;

    static LandoraBoardConfig FromJson(const Platform::Json& json);
    Platform::Json ToJson() const;

    // The first reason this configuration cannot drive the board, or none:
    // 40 tiles with Go at 0 and VisitingJail at 10; every type a name of its
    // enumeration; no None or Chance among fixed or drawn outcomes, no dice
    // roll outcome below 0; a fixed
    // multiplier's slot "1"-"4" (daily) or "1"-"8" (championship); chances
    // finite, not negative, adding up to at most kChanceSumLimit; tile ids
    // of 1 to 32 letters, digits, '_' or '-' (they name pictures).
    std::optional<std::string> Validate() const;

    bool operator==(const LandoraBoardConfig&) const = default;
};

} // namespace Sudoku
