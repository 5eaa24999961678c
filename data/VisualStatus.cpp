#include "data/VisualStatus.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "data/Challenge.h"

namespace Sudoku
{

using VS = Game::VisualStatus;

Game::VisualStatus GetVisualStatusForGame(Game& game)
{
    if (game.isPracticeGame())
        return game.hidden() || game.gameState() == "FINISHED" ? VS::HIDDEN : VS::RESUME;

    if (game.isDailyChallengeGame())
    {
        if (game.gameState() == "FINISHED")
            return game.seenResults() ? VS::COMPLETE_SEEN : VS::COMPLETE_UNSEEN;
        return game.gameState() == "NEW" ? VS::NEW : VS::RESUME;
    }

    const auto match = game.challenge();
    if (!match)
        return VS::HIDDEN;
    const auto p = match->currentPlayerData();
    if (!p)
        return VS::HIDDEN;

    const bool expired = match->expired();
    const bool done = match->completed() || expired;
    const std::string& status = p->gameStatus();
    const bool resultStatus = status == "FINISHED" || status == "COMPLETE" || status == "EXPIRED";

    if (!game.hidden())
    {
        if (status == "NEW")
            return expired ? VS::HIDDEN : VS::NEW;
        if (status == "WAITING" || resultStatus)
        {
            if (!done)
                return VS::WAITING;
            return game.seenResults() ? VS::COMPLETE_SEEN : VS::COMPLETE_UNSEEN;
        }
        return expired ? VS::HIDDEN : VS::RESUME;
    }

    // A hidden game whose result was never seen is listed again.
    if (done && resultStatus)
        return game.seenResults() ? VS::HIDDEN : VS::COMPLETE_UNSEEN;
    return VS::HIDDEN;
}

namespace
{
// COMPLETE_UNSEEN, NEW, RESUME, WAITING, COMPLETE_SEEN, HIDDEN.
int Rank(VS status)
{
    switch (status)
    {
    case VS::COMPLETE_UNSEEN:
        return 0;
    case VS::NEW:
        return 1;
    case VS::RESUME:
        return 2;
    case VS::WAITING:
        return 3;
    case VS::COMPLETE_SEEN:
        return 4;
    case VS::HIDDEN:
        return 5;
    }
    return 6;
}

using SortKey = VisualSortKey;

SortKey KeyOf(Game& game)
{
    return VisualSortKeyOf(game, GetVisualStatusForGame(game));
}

int Sign(const SortKey& a, const SortKey& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// A missing game sorts after every present one.
using KeyedGame = std::pair<std::optional<SortKey>, std::size_t>;

bool KeyedBefore(const KeyedGame& a, const KeyedGame& b)
{
    if (a.first.has_value() != b.first.has_value())
        return a.first.has_value();
    return a.first && *a.first < *b.first;
}
} // namespace

VisualSortKey VisualSortKeyOf(Game& game, Game::VisualStatus status)
{
    const int rank = Rank(status);
    if (game.isPracticeGame())
        return {rank, true, false, 0};
    const auto match = game.challenge();
    if (!match)
        return {rank, false, true, 0};
    // Later expiration first; ticks are at most 62 bits, so negation is safe.
    return {rank, false, false, -match->expirationDate().ticks};
}

int GameByVisualStateCompare(Game* x, Game* y)
{
    if (!x || !y)
        return x == y ? 0 : (x ? -1 : 1);
    return Sign(KeyOf(*x), KeyOf(*y));
}

void SortGamesByVisualState(std::vector<std::shared_ptr<Game>>& games)
{
    std::vector<KeyedGame> keyed;
    keyed.reserve(games.size());
    for (std::size_t i = 0; i < games.size(); ++i)
        keyed.emplace_back(games[i] ? std::optional<SortKey>(KeyOf(*games[i])) : std::nullopt, i);
    std::sort(keyed.begin(), keyed.end(), KeyedBefore);
    std::vector<std::shared_ptr<Game>> sorted;
    sorted.reserve(games.size());
    for (const auto& k : keyed)
        sorted.push_back(std::move(games[k.second]));
    games = std::move(sorted);
}

void SortGameIdsByVisualState(std::vector<std::int64_t>& ids, const GameLookup& lookup)
{
    std::vector<KeyedGame> keyed;
    keyed.reserve(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        const auto game = lookup ? lookup(ids[i]) : nullptr;
        keyed.emplace_back(game ? std::optional<SortKey>(KeyOf(*game)) : std::nullopt, i);
    }
    std::sort(keyed.begin(), keyed.end(), KeyedBefore);
    std::vector<std::int64_t> sorted;
    sorted.reserve(ids.size());
    for (const auto& k : keyed)
        sorted.push_back(ids[k.second]);
    ids = std::move(sorted);
}

} // namespace Sudoku
