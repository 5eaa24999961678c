/*
 * Turns the end of a game into the next thing the player sees. OnGameEnded first sends games that
 * were not completed home, then branches on practice, championship and daily, and treats the rest
 * as head-to-head. The branches pack their arguments into a shared object and hand it to a popup
 * or to the menu controller. The daily branch differs in that it opens its popup from the answer
 * to a claim request. A popup absent from the scene leads to GoHome.
 */
#include "challenges/GameEndRoutes.h"

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "data/Challenge.h"
#include "data/Database.h"
#include "data/Game.h"
#include "foundation/M.h"
#include "online/IServiceProvider.h"
#include "shell/AppController.h"
#include "shell/navigation/LeaderboardArgs.h"
#include "shell/navigation/MenuController.h"
#include "shell/navigation/ResultsArgs.h"
#include "shell/popups/Popups.h"

namespace Sudoku
{

using Zel::Debugging::M;

namespace
{
// Shows the popup of that type with the arguments; false when the scene has
// none.
bool ShowResultPopup(BasePopup::PopupType type, std::vector<std::any> args)
{
    PopupManager* popups = PopupManager::Instance();
    BasePopup* popup = popups ? popups->FindPopup(type) : nullptr;
    if (!popup)
        return false;
    popup->Show(std::move(args));
    return true;
}

void PopupMissing(const char* name)
{
    M::LogWarningF(GameEndRoutes::kLogChannel, "No {0} popup in the scene: going home", std::string(name));
    GameEndRoutes::GoHome();
}

// A record stored without statistics gets them now; saved through the
// store (a record's own Save writes only an instance the store marked as
// its own).
void CountPracticeGame(const GamePtr& game)
{
    Database* store = Database::Instance();
    Database::UserPtr player = store ? store->GetUser() : nullptr;
    if (!player)
    {
        M::LogWarning(GameEndRoutes::kLogChannel, "No local player: the practice game is not counted");
        return;
    }
    // AddGameStats below needs an existing statistics object, so an empty one is stored first.
    if (!player->practiceStats())
        player->SetPracticeStats(User::PracticeStats{});
    player->practiceStats()->AddGameStats(game.get());
    if (player->original())
        player->Save(SyncType::NONE);
    else
        store->UpdateUser(player);
}
} // namespace

void GameEndRoutes::GoHome()
{
    if (MenuController* menus = MenuController::Instance())
    {
        menus->ShowGameScreens(false);
        menus->ToggleGameContainerBackground(true);
        menus->GoToGameScreen(GameScreenID::MAIN_MENU, nullptr, true);
    }
}

void GameEndRoutes::OnGameEnded(const GamePtr& game, Resolution resolution)
{
    if (!game)
        return;
    if (resolution != Resolution::COMPLETED)
    {
        M::LogWarning(kLogChannel, "Player forfeited, exiting directly to Main Menu");
        GoHome();
        return;
    }
    std::shared_ptr<Challenge> match = game->isPracticeGame() ? nullptr : game->challenge();
    const ChallengeType kind = game->lookedUpChallengeType();
    if (game->isPracticeGame())
    {
        // The count comes before the navigation, so the statistics are updated when the match
        // screen opens. A missing player skips the count but not the screen.
        CountPracticeGame(game);
        auto args = std::make_shared<ResultsArgs>(ResultsState::PRACTICEEND);
        args->fromGame = true;
        args->game = game;
        if (MenuController* menus = MenuController::Instance())
            menus->GoToGameScreen(GameScreenID::MATCH_SCREEN, args, true);
        return;
    }
    // The kind alone is not enough: a championship or daily game without a challenge fails these
    // tests and continues to the head-to-head popup below.
    if (kind == ChallengeType::CHAMPIONSHIP && match)
    {
        auto args = std::make_shared<LeaderboardArgs>(
            LeaderboardArgs::ForMatch(match->championshipRules().value_or(ChampionshipTypeRules{}), match,
                                      LeaderboardArgs::State::RESULTS));
        // std::any keeps the exact type it is given, so the receiver has to ask for a shared_ptr
        // to LeaderboardArgs. The same holds for ResultsArgs in the other routes.
        if (!ShowResultPopup(BasePopup::PopupType::CHAMPIONSHP_COMPLETED, {args}))
            PopupMissing("championship-completed");
        return;
    }
    if (kind == ChallengeType::DAILY && match)
    {
        ClaimDailyReward(game);
        return;
    }
    auto args = std::make_shared<ResultsArgs>(ResultsState::WAITINGFROMGAME);
    args->fromGame = true;
    args->game = game;
    args->challenge = match;
    // The opponent's id is taken from the challenge first. The game's own record is asked only if
    // that left it empty, and with neither it stays empty.
    if (match)
        if (std::shared_ptr<User> opponent = match->opponent())
            args->opponentId = opponent->id();
    if (args->opponentId.empty())
        if (std::optional<std::string> id = game->GetOpponentId())
            args->opponentId = *id;
    if (!ShowResultPopup(BasePopup::PopupType::H2H_COMPLETED, {args}))
        PopupMissing("head-to-head-completed");
}

void GameEndRoutes::ClaimDailyReward(const GamePtr& game)
{
    std::shared_ptr<Challenge> match = game->challenge();
    IServiceProvider* backend = AppController::CurrentBackend();
    IMatchSystem* matches = m_MatchSystem ? m_MatchSystem : (backend ? backend->MatchSystem() : nullptr);
    // The answer may come after this method has returned, so game and match are captured by value,
    // which keeps both alive. The callback uses only static members of this class and does not
    // need this object to exist by then.
    auto done = [game, match](int code, int /*reward*/)
    {
        if (code != 0)
        {
            M::LogWarning(kLogChannel, "Failed to claim daily challenge match");
            GoHome();
            return;
        }
        // Marked and saved only after a successful claim and before the popup opens, so a failed
        // claim leaves the flag as it was.
        game->SetSeenResults(true);
        game->Save(SyncType::NONE);
        auto args = std::make_shared<ResultsArgs>(ResultsState::DAILY_CHALLENGE_END);
        args->fromGame = true;
        args->game = game;
        args->challenge = match;
        if (!ShowResultPopup(BasePopup::PopupType::CHALLENGE_RESULTS, {args}))
        {
            M::LogWarning(kLogChannel, "No challenge-results popup in the scene: going home");
            GoHome();
        }
    };
    if (!matches || !match)
    {
        // No match client (offline): the claim fails.
        done(1, 0);
        return;
    }
    matches->DailyChallengeClaimRewardRequest(match->id(), done);
}

} // namespace Sudoku
