/*
 * Turns a game's challenge into a limit in minutes or a moment of expiry, with practice games
 * handled as if they had no challenge. The deadline is either read straight off the match or built
 * from a start date plus the limit, for which it calls the minutes function.
 */
#include "game/MatchDeadline.h"

#include "data/Challenge.h"
#include "data/ChallengePlayerData.h"
#include "data/Game.h"

namespace Sudoku::MatchDeadline
{

namespace
{
constexpr std::int64_t kMillisPerMinute = 60000;
}

int TimeLimitMinutes(Game& game)
{
    std::shared_ptr<Challenge> match = game.isPracticeGame() ? nullptr : game.challenge();
    if (!match)
        return -1;
    switch (match->challengeType())
    {
    case ChallengeType::CHAMPIONSHIP:
        return match->championshipRules() ? match->championshipRules()->TimeLimit : -1;
    case ChallengeType::REGULAR:
        return match->challengeRules() ? match->challengeRules()->TimeLimit : -1;
    default:
        return -1;
    }
}

std::optional<Platform::DateTime> Deadline(Game& game)
{
    std::shared_ptr<Challenge> match = game.isPracticeGame() ? nullptr : game.challenge();
    if (!match)
        return std::nullopt;
    switch (match->challengeType())
    {
    case ChallengeType::DAILY:
    case ChallengeType::REGULAR:
    {
        const Platform::DateTime expiry = match->expirationDate();
        if (expiry.ticks <= 0)
            return std::nullopt;
        return expiry;
    }
    case ChallengeType::CHAMPIONSHIP:
    {
        const int limit = TimeLimitMinutes(game);
        // Catches both the -1 of missing rules and a limit of 0, so no championship ends the
        // moment it starts.
        if (limit <= 0)
            return std::nullopt;
        // Widened before multiplying: 30 minutes give 1,800,000 ms, but from 35,792 minutes on a
        // 32-bit product would overflow.
        const std::int64_t span = static_cast<std::int64_t>(limit) * kMillisPerMinute;
        std::shared_ptr<ChallengePlayerData> player = match->currentPlayerData();
        if (player && player->startDateRaw() > 0)
            return player->GetPlayerTimeLimitUTC(span);
        if (game.startDateEpoch() > 0)
            return Platform::DateTime::FromEpochMillis(game.startDateEpoch() + span);
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace Sudoku::MatchDeadline
