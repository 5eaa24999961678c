/*
 * Turns outcome configurations into typed outcomes and back, comparing the type, the printed line
 * and the returned configuration for each kind. The way back loses fields that a kind does not
 * return, so the expected result is written out per case instead of being taken from the input.
 */
#include "board/Outcome.h"

#include <gtest/gtest.h>

using namespace Sudoku;

namespace
{

OutcomeConfig Config(std::string id, std::string type, int amount, std::string challengeId = "",
                     std::string championshipId = "", std::string backupType = "")
{
    OutcomeConfig c;
    c.Id = std::move(id);
    c.Type = std::move(type);
    c.Amount = amount;
    c.ChallengeId = std::move(challengeId);
    c.ChampionshipId = std::move(championshipId);
    c.BackupType = std::move(backupType);
    return c;
}

TEST(Outcome, EachKindReadsPrintsAndConvertsBack)
{
    struct Case
    {
        OutcomeConfig config;
        EOutcomeType type;
        std::string printed;
        OutcomeConfig back; // what ParseConfigFromOutcome answers
    };
    // The dice roll comes back without its ids 3 and 4, and the jail's amount 1 comes back as 0.
    // The chance card prints its amount 2 and shows its backup type as the reward type, but its
    // returned configuration has neither.
    const Case cases[] = {
        {Config("h", "Houses", -5), EOutcomeType::Houses, "Id: h, Type: Houses, Amount: -5",
         Config("h", "Houses", -5)},
        {Config("d", "DiceRoll", 2, "3", "4"), EOutcomeType::DiceRoll, "Id: d, Type: DiceRoll, Amount: 2",
         Config("d", "DiceRoll", 2)},
        {Config("m", "DailyMultiplier", 1, "2"), EOutcomeType::DailyMultiplier,
         "Id: m, Type: DailyMultiplier, Amount: 1, DailyChallenge type: 2",
         Config("m", "DailyMultiplier", 1, "2")},
        {Config("c", "ChampionshipMultiplier", 1, "", "7"), EOutcomeType::ChampionshipMultiplier,
         "Id: c, Type: ChampionshipMultiplier, Amount: 1, Championship type: 7",
         Config("c", "ChampionshipMultiplier", 1, "", "7")},
        // An avatar keeps no amount.
        {Config("a", "Avatar", 9), EOutcomeType::Avatar, "Id: a, Type: Avatar", Config("a", "Avatar", 0)},
        {Config("t", "Token", 3), EOutcomeType::Token, "Id: t, Type: Token", Config("t", "Token", 0)},
        {Config("j", "Jail", 1), EOutcomeType::Jail, "Id: j, Type: Jail", Config("j", "Jail", 0)},
        {Config("x", "Chance", 2, "1", "", "DiceRoll"), EOutcomeType::Chance,
         "Id: x, Type: Chance, Amount: 2, Reward type: DiceRoll", Config("x", "Chance", 0)},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<Outcome> outcome = ParseOutcomeFromConfig(c.config);
        // Fatal, because the lines below dereference the outcome.
        ASSERT_TRUE(outcome) << c.config.Type;
        EXPECT_EQ(outcome->Type, c.type);
        EXPECT_EQ(outcome->Print(), c.printed);
        EXPECT_EQ(ParseConfigFromOutcome(outcome.get()), c.back) << c.config.Type;
    }

    auto chance = ParseOutcomeFromConfig(Config("x", "Chance", 2, "", "", "DiceRoll"));
    const auto* card = dynamic_cast<const ChanceOutcome*>(chance.get());
    // Also fatal: the cast gives null if the parser built another class, and the card is read
    // next.
    ASSERT_TRUE(card);
    EXPECT_EQ(card->RewardType, "DiceRoll");
    EXPECT_EQ(card->Amount, 2);

    // None, a wrong-case name and no configuration give no record.
    EXPECT_FALSE(ParseOutcomeFromConfig(Config("n", "None", 1)));
    EXPECT_FALSE(ParseOutcomeFromConfig(Config("n", "houses", 1)));
    // The cast selects the overload that takes a pointer; the other calls pass a configuration
    // object.
    EXPECT_FALSE(ParseOutcomeFromConfig(static_cast<const OutcomeConfig*>(nullptr)));
    EXPECT_FALSE(ParseConfigFromOutcome(nullptr));
}

} // namespace
