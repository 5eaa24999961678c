/*
 * Converts between configuration entries and typed outcome objects, and prints outcomes as text.
 * ParseOutcomeFromConfig reads the entry's type and hands it to the matching FromConfig, which
 * lets Base fill the shared fields and then copies its own. ParseConfigFromOutcome starts from an
 * object instead and writes a new entry. Results are newly made and belong to the caller, and the
 * source is left unchanged.
 */
#include "board/Outcome.h"

namespace Sudoku
{

namespace
{

// Returns the concrete record type, so each FromConfig can set its own fields without a cast. The
// fallback to None matters only when a FromConfig is called directly, since ParseOutcomeFromConfig
// has already turned away an entry without a recognised type.
template <class Record> std::unique_ptr<Record> Base(const OutcomeConfig& config)
{
    auto record = std::make_unique<Record>();
    record->Id = config.Id;
    record->Type = config.OutcomeType().value_or(EOutcomeType::None);
    return record;
}

// The leading comma lets the piece follow PrintBase directly: an amount of 3 gives ", Amount: 3".
std::string AmountPiece(int amount)
{
    return ", Amount: " + std::to_string(amount);
}

} // namespace

std::string Outcome::PrintBase() const
{
    return "Id: " + Id + ", Type: " + std::string(ToString(Type));
}

std::string Outcome::Print() const
{
    return PrintBase();
}

std::unique_ptr<HousesOutcome> HousesOutcome::FromConfig(const OutcomeConfig& config)
{
    auto r = Base<HousesOutcome>(config);
    r->Amount = config.Amount;
    return r;
}

std::string HousesOutcome::Print() const
{
    return PrintBase() + AmountPiece(Amount);
}

std::unique_ptr<DiceOutcome> DiceOutcome::FromConfig(const OutcomeConfig& config)
{
    auto r = Base<DiceOutcome>(config);
    r->Amount = config.Amount;
    return r;
}

std::string DiceOutcome::Print() const
{
    return PrintBase() + AmountPiece(Amount);
}

std::unique_ptr<DailyMultiplierOutcome> DailyMultiplierOutcome::FromConfig(const OutcomeConfig& config)
{
    auto r = Base<DailyMultiplierOutcome>(config);
    r->ChallengeId = config.ChallengeId;
    r->Amount = config.Amount;
    return r;
}

std::string DailyMultiplierOutcome::Print() const
{
    return PrintBase() + AmountPiece(Amount) + ", DailyChallenge type: " + ChallengeId;
}

std::unique_ptr<ChampionshipMultiplierOutcome>
ChampionshipMultiplierOutcome::FromConfig(const OutcomeConfig& config)
{
    auto r = Base<ChampionshipMultiplierOutcome>(config);
    r->ChampionshipId = config.ChampionshipId;
    r->Amount = config.Amount;
    return r;
}

std::string ChampionshipMultiplierOutcome::Print() const
{
    return PrintBase() + AmountPiece(Amount) + ", Championship type: " + ChampionshipId;
}

// Takes only the id and type; an Amount in the entry is not carried over.
std::unique_ptr<AvatarOutcome> AvatarOutcome::FromConfig(const OutcomeConfig& config)
{
    return Base<AvatarOutcome>(config);
}

std::unique_ptr<TokenOutcome> TokenOutcome::FromConfig(const OutcomeConfig& config)
{
    return Base<TokenOutcome>(config);
}

std::unique_ptr<JailOutcome> JailOutcome::FromConfig(const OutcomeConfig& config)
{
    return Base<JailOutcome>(config);
}

// RewardType is filled from the entry's BackupType, so the same value goes by two names. It stays
// text here and is not checked against the outcome types.
std::unique_ptr<ChanceOutcome> ChanceOutcome::FromConfig(const OutcomeConfig& config)
{
    auto r = Base<ChanceOutcome>(config);
    r->RewardType = config.BackupType;
    r->Amount = config.Amount;
    return r;
}

std::string ChanceOutcome::Print() const
{
    return PrintBase() + AmountPiece(Amount) + ", Reward type: " + RewardType;
}

std::unique_ptr<Outcome> ParseOutcomeFromConfig(const OutcomeConfig& config)
{
    const auto type = config.OutcomeType();
    // An unrecognised type gives null, as None does below, so callers must test the result and
    // cannot tell the two apart.
    if (!type)
        return nullptr;
    // Has no default label, so compilers that warn about unhandled enumerators can point out a new
    // type without a case.
    switch (*type)
    {
    case EOutcomeType::Houses:
        return HousesOutcome::FromConfig(config);
    case EOutcomeType::DiceRoll:
        return DiceOutcome::FromConfig(config);
    case EOutcomeType::DailyMultiplier:
        return DailyMultiplierOutcome::FromConfig(config);
    case EOutcomeType::ChampionshipMultiplier:
        return ChampionshipMultiplierOutcome::FromConfig(config);
    case EOutcomeType::Avatar:
        return AvatarOutcome::FromConfig(config);
    case EOutcomeType::Token:
        return TokenOutcome::FromConfig(config);
    case EOutcomeType::Jail:
        return JailOutcome::FromConfig(config);
    case EOutcomeType::Chance:
        return ChanceOutcome::FromConfig(config);
    case EOutcomeType::None:
        break;
    }
    return nullptr;
}

// Passes null through, so the result of a lookup that found nothing can be handed on untested.
std::unique_ptr<Outcome> ParseOutcomeFromConfig(const OutcomeConfig* config)
{
    return config ? ParseOutcomeFromConfig(*config) : nullptr;
}

std::optional<OutcomeConfig> ParseConfigFromOutcome(const Outcome* outcome)
{
    if (!outcome)
        return std::nullopt;
    // Fields not set below keep the defaults of OutcomeConfig.
    OutcomeConfig config;
    config.Id = outcome->Id;
    config.Type = std::string(ToString(outcome->Type));
    // The object's class, not its Type, decides which extra fields are copied. A HousesOutcome
    // with Amount 3 gives an entry with Amount 3 even if its Type was changed after it was made.
    if (const auto* houses = dynamic_cast<const HousesOutcome*>(outcome))
        config.Amount = houses->Amount;
    else if (const auto* dice = dynamic_cast<const DiceOutcome*>(outcome))
        config.Amount = dice->Amount;
    else if (const auto* daily = dynamic_cast<const DailyMultiplierOutcome*>(outcome))
    {
        config.Amount = daily->Amount;
        config.ChallengeId = daily->ChallengeId;
    }
    else if (const auto* champ = dynamic_cast<const ChampionshipMultiplierOutcome*>(outcome))
    {
        config.Amount = champ->Amount;
        config.ChampionshipId = champ->ChampionshipId;
    }
    return config;
}

} // namespace Sudoku
