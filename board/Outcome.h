#pragma once
// The outcome records: what a tile gives, held at run time. Each is built
// from one OutcomeConfig of the board configuration; the board rules read
// and change them, the outcome views show them, Print gives the line the
// board writes to its log:
//
//   houses, dice             "Id: h, Type: Houses, Amount: -5"
//   daily multiplier         "... , Amount: 1, DailyChallenge type: 2"
//   championship multiplier  "... , Amount: 1, Championship type: 7"
//   chance                   "... , Amount: 2, Reward type: DiceRoll"
//   avatar, token, jail      "Id: a, Type: Avatar"
//
//   auto outcome = ParseOutcomeFromConfig(tile.Outcomes[0]); // none for None
//   M::Log("LandoraBoard", outcome->Print());

#include "board/LandoraBoardConfig.h"

#include <memory>
#include <optional>
#include <string>

namespace Sudoku
{

class Outcome
{
  public:
    virtual ~Outcome() = default;
    virtual std::string Print() const;

    std::string Id;
    EOutcomeType Type = EOutcomeType::None;

  protected:
    // "Id: <Id>, Type: <Type>".
    std::string PrintBase() const;
};

// Houses won (positive) or lost (negative).
class HousesOutcome final : public Outcome
{
  public:
    static std::unique_ptr<HousesOutcome> FromConfig(const OutcomeConfig& config);
    std::string Print() const override;
    int Amount = 0;
};

class DiceOutcome final : public Outcome
{
  public:
    static std::unique_ptr<DiceOutcome> FromConfig(const OutcomeConfig& config);
    std::string Print() const override;
    int Amount = 0;
};

class DailyMultiplierOutcome final : public Outcome
{
  public:
    static std::unique_ptr<DailyMultiplierOutcome> FromConfig(const OutcomeConfig& config);
    std::string Print() const override;
    // The 1-based daily slot, in decimal.
    std::string ChallengeId;
    int Amount = 0;
};

class ChampionshipMultiplierOutcome final : public Outcome
{
  public:
    static std::unique_ptr<ChampionshipMultiplierOutcome> FromConfig(const OutcomeConfig& config);
    std::string Print() const override;
    // The 1-based championship slot, in decimal.
    std::string ChampionshipId;
    int Amount = 0;
};

// Id: the unlocked avatar's id once drawn.
class AvatarOutcome final : public Outcome
{
  public:
    static std::unique_ptr<AvatarOutcome> FromConfig(const OutcomeConfig& config);
};

// Id: the unlocked token's id once drawn.
class TokenOutcome final : public Outcome
{
  public:
    static std::unique_ptr<TokenOutcome> FromConfig(const OutcomeConfig& config);
};

class JailOutcome final : public Outcome
{
  public:
    static std::unique_ptr<JailOutcome> FromConfig(const OutcomeConfig& config);
};

// A card that turns to reveal a reward of RewardType.
class ChanceOutcome final : public Outcome
{
  public:
    static std::unique_ptr<ChanceOutcome> FromConfig(const OutcomeConfig& config);
    std::string Print() const override;
    std::string RewardType;
    int Amount = 0;
};

// The record of the configuration's type; none for None or an unknown type.
std::unique_ptr<Outcome> ParseOutcomeFromConfig(const OutcomeConfig& config);
std::unique_ptr<Outcome> ParseOutcomeFromConfig(const OutcomeConfig* config);
// The configuration form of a record (Type its name, Amount 0 unless the
// kind carries one); none for no record.
std::optional<OutcomeConfig> ParseConfigFromOutcome(const Outcome* outcome);

} // namespace Sudoku
