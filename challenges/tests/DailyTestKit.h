/*
 * Gives a daily test its own persistent world: files and preferences go to a temporary folder, the
 * user id is set, and a store is started before the daily templates are registered. DailyGame
 * builds a match and a game that point at each other, without writing them to the store.
 * SetMultipliers changes the stored player instead, so it belongs before the popup that reads the
 * counts is shown.
 */
#pragma once
// The fixture of the daily tests: the results fixture plus a local store on
// a temporary folder, the daily templates, and daily matches with their games.

#include "ChallengesTestKit.h"

#include "challenges/DailyChallenges.h"
#include "challenges/DailyTemplates.h"
#include "data/Challenge.h"
#include "data/Database.h"
#include "data/Game.h"
#include "data/User.h"
#include "platform/services/Files.h"
#include "platform/services/Preferences.h"
#include "sudoku/Data/Puzzle.h"
#include "testing/TempFolder.h"

#include <memory>
#include <string>
#include <vector>

namespace Sudoku::Tests
{

class DailyChallengeTest : public ChallengesTest
{
  protected:
    DailyChallengeTest()
    {
        Platform::Files::SetDataFolder(m_Temp.Path());
        Platform::Prefs::UseFile(m_Temp.Path() / "preferences.json");
        GamePlayerProfile::Instance()->SetUserId("me");
        store = Platform::GameObject::Create("Database")->AddComponent<Database>();
        store->Init();
        DailyTemplates::Register(engine);
    }

    // A daily match of rules id ruleId (index ruleId / 8) with its game.
    std::shared_ptr<Game> DailyGame(std::int64_t gameId, const std::string& ruleId,
                                    std::vector<Data::Hint> hints = {}, int reward = 120)
    {
        auto match = std::make_shared<Challenge>();
        match->SetId("daily-" + std::to_string(gameId));
        DailyChallengeRules rules;
        rules.Id = ruleId;
        rules.Reward = reward;
        rules.Hints = std::make_shared<HintList>(HintList(hints.begin(), hints.end()));
        match->SetChallengeType(ChallengeType::DAILY);
        match->SetDailyChallengeRules(rules);
        auto puzzle = std::make_shared<Data::Puzzle>();
        puzzle->SetDifficulty(2);
        match->SetPuzzle(puzzle);
        auto game = std::make_shared<Game>();
        game->SetId(gameId);
        match->SetGame(game);
        game->SetChallenge(match);
        // Holds the match for the whole test, so it stays alive whether or not the game's own link
        // owns it.
        m_Matches.push_back(match);
        return game;
    }

    // Puts a fresh board record on the player, so anything else the old record held goes back to
    // its default.
    void SetMultipliers(std::vector<std::int32_t> counts)
    {
        User::LandoraBoardData board;
        board.SetDailyMultipliers(std::move(counts));
        store->GetUser()->SetLandoraBoardData(board);
    }

    DailyChallenge* Card(Platform::GameObject* parent = nullptr)
    {
        // Uses the canvas when no parent is given; a failed instantiation comes back as null.
        Platform::GameObject* g =
            engine.Instantiate(std::string(DailyTemplates::kCard), parent ? parent : canvas);
        return g ? g->GetComponent<DailyChallenge>() : nullptr;
    }

    Platform::Testing::TempFolder m_Temp;
    Database* store = nullptr;
    std::vector<std::shared_ptr<Challenge>> m_Matches;
};

} // namespace Sudoku::Tests
