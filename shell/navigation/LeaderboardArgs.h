#pragma once
// The arguments of the leaderboard screen and of the championship-completed
// popup: the championship's rules, its index (0 to 7), the round's match
// (or none), the view to open, the board tab and an optional past period.
//
//   auto args = std::make_shared<LeaderboardArgs>(
//       LeaderboardArgs::ForMatch(rules, match, LeaderboardArgs::State::RESULTS));
//
// A record in RESULTS is on its way through the championship-completed
// popup, which moves it to LEADERBOARD_FROM_RESULTS before the screen opens.

#include "data/Challenge.h"
#include "data/ChallengeRules.h"
#include "platform/services/DateTime.h"
#include "shell/navigation/Screens.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Sudoku
{

struct LeaderboardArgs : ScreenArgs
{
    enum class State : std::int32_t
    {
        NONE = 0,
        RESULTS = 1,
        LEADERBOARD = 2,
        LEADERBOARD_FROM_RESULTS = 3
    };
    enum class EActiveTab : std::int32_t
    {
        None = -1,
        Season = 0,
        HoF = 1
    };

    // Declared for the season's rules; no opener fills it.
    std::optional<std::vector<ChampionshipTypeRules>> allRules;
    int champIdx = 0;
    ChampionshipTypeRules championshipRules;
    std::shared_ptr<Challenge> championship;
    State state = State::NONE;
    bool seeResults = false;
    int activeTab = static_cast<int>(EActiveTab::Season);
    std::optional<Platform::DateTime> tablePeriod;

    // The match's rules, its championship index, the Season tab, no period.
    static LeaderboardArgs ForMatch(ChampionshipTypeRules rules, std::shared_ptr<Challenge> match,
                                    State state)
    {
        LeaderboardArgs args;
        args.champIdx = match ? static_cast<int>(match->championshipType()) : 0;
        args.championshipRules = std::move(rules);
        args.championship = std::move(match);
        args.state = state;
        return args;
    }
    // Every field from its argument (no match: nullptr, no tab: -1).
    static LeaderboardArgs ForBoards(ChampionshipTypeRules rules, int champIdx, State state,
                                     std::shared_ptr<Challenge> match, int activeTab,
                                     std::optional<Platform::DateTime> tablePeriod)
    {
        LeaderboardArgs args;
        args.champIdx = champIdx;
        args.championshipRules = std::move(rules);
        args.championship = std::move(match);
        args.state = state;
        args.activeTab = activeTab;
        args.tablePeriod = tablePeriod;
        return args;
    }
    // The list's rules at champIdx (default rules when it has none there),
    // the Season tab, no period.
    static LeaderboardArgs ForRulesList(const std::vector<ChampionshipTypeRules>& rulesList, int champIdx,
                                        State state, std::shared_ptr<Challenge> match)
    {
        LeaderboardArgs args;
        if (champIdx >= 0 && champIdx < static_cast<int>(rulesList.size()))
            args.championshipRules = rulesList[static_cast<std::size_t>(champIdx)];
        args.champIdx = champIdx;
        args.championship = std::move(match);
        args.state = state;
        return args;
    }
};
using LeaderboardArgsPtr = std::shared_ptr<LeaderboardArgs>;

} // namespace Sudoku
