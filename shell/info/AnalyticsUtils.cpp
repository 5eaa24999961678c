/*
 * Turns game, profile and login state into the plain values that analytics events carry. Each
 * function looks up what it needs at the call and keeps nothing between calls. Missing data gives
 * an empty string, zero, false or "No" rather than an error, so callers need no checks of their
 * own.
 */
#include "shell/info/AnalyticsUtils.h"

#include "data/Challenge.h"
#include "data/Game.h"
#include "data/GamePlayerProfile.h"
#include "data/RecordStore.h"
#include "data/User.h"
#include "foundation/Global.h"
#include "foundation/M.h"
#include "shell/AppController.h"

namespace Sudoku
{

using Zel::Debugging::M;

namespace
{
constexpr const char* kLogChannel = "AnalyticsUtils";
}

std::string AnalyticsUtils::GetMode(Game& game)
{
    // Tested before the match is fetched, so a practice game without a match gives no warning.
    if (game.isPracticeGame())
        return "Practice";
    std::shared_ptr<Challenge> match = game.challenge();
    if (!match)
    {
        M::LogWarning(kLogChannel, "The game's match is not known: no mode");
        return "";
    }
    // The order decides when several tests hold: a daily challenge that is also of championship
    // type is reported as "DailyChallenge". "Friends" is what remains after all the tests, not a
    // test of its own.
    if (match->isDailyChallenge())
        return "DailyChallenge";
    if (match->challengeType() == ChallengeType::CHAMPIONSHIP)
        return "Championship";
    if (match->isRandomMatch())
        return "RandomMatch";
    return "Friends";
}

std::string AnalyticsUtils::GetDifficulty(Game& game)
{
    std::shared_ptr<Data::Puzzle> puzzle = game.puzzle();
    if (!puzzle)
    {
        M::LogWarning(kLogChannel, "The game's puzzle is not known: no difficulty");
        return "";
    }
    return Global::GetDifficultyName(puzzle->difficulty(), false);
}

bool AnalyticsUtils::IsHintEnabled(Data::Hint::EHintType type, const Game& game)
{
    // The list is held through a handle that can be empty, which counts as no hints.
    const SharedHintList& hints = game.gameHints();
    if (!hints)
        return false;
    for (const Data::Hint& hint : *hints)
        if (hint.IsType(type))
            return true;
    return false;
}

std::int64_t AnalyticsUtils::GetTotalGamesPlayed()
{
    GamePlayerProfile* profile = GamePlayerProfile::HasInstance() ? GamePlayerProfile::Instance() : nullptr;
    IRecordStore* store = IRecordStore::Instance();
    if (!profile || !store)
        return 0;
    // An id with no stored user gives 0, the same value as a player who has finished no games.
    std::shared_ptr<User> user = store->FindUser(profile->userId());
    return user ? user->totalGamesPlayed() : 0;
}

std::string AnalyticsUtils::IsLoggedInToFacebook()
{
    FacebookController* social = AppController::CurrentSocial();
    return social && social->IsLoggedIn() ? "Yes" : "No";
}

std::string AnalyticsUtils::GetSetting(std::string_view prefix, const std::vector<std::string>& options)
{
    GamePlayerProfile* profile = GamePlayerProfile::HasInstance() ? GamePlayerProfile::Instance() : nullptr;
    if (!profile)
        return "";
    // The order of the options is their priority: with prefix "Hint" and options "A", "B", both
    // switches on give "A". A switch that was never stored reads as off.
    for (const std::string& option : options)
        if (profile->GetBool(std::string(prefix) + option, false))
            return option;
    return "";
}

} // namespace Sudoku
