/*
 * Orders games, score rows, players and matches by going through fixed criteria and stopping at
 * the first that separates the two records. Comparers that read fields themselves call
 * CompareMissing first, so everything after it may use both pointers freely. FlagFirst then
 * settles yes/no criteria and Sign ordered values, with its arguments swapped where the higher
 * value comes first. The two state sorters leave the order itself to GameByVisualStateCompare.
 */
#include "data/Comparers.h"

#include "data/Challenge.h"
#include "data/VisualStatus.h"
#include "platform/services/Localisation.h"
#include "platform/services/Unicode.h"

namespace Sudoku
{

namespace
{
// Built on "<" alone, with no subtraction that could overflow. Sign(3, 7) is -1; a descending
// order passes y first, so x = 3 against y = 7 gives 1 and x goes after.
template <class T> int Sign(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Both missing: 0; one missing: the present one first; both present:
// std::nullopt (compare the records).
template <class T> std::optional<int> CompareMissing(const T* x, const T* y)
{
    if (x && y)
        return std::nullopt;
    // Equal pointers can only mean two nulls here, as two present records have already left above.
    return x == y ? 0 : (x ? -1 : 1);
}

// Exactly one of the two holds the flag: that one first.
std::optional<int> FlagFirst(bool x, bool y)
{
    // Equal flags decide nothing, and the caller moves on to its next criterion.
    if (x == y)
        return std::nullopt;
    return x ? -1 : 1;
}
} // namespace

int GamesByStateSorter::Compare(const Game* x, const Game* y) const
{
    // The state lookups cache the game's match and puzzle; nothing the order
    // reads is changed.
    return GameByVisualStateCompare(const_cast<Game*>(x), const_cast<Game*>(y));
}

int GamesByStateSorter::Compare(std::int64_t x, std::int64_t y) const
{
    // The shared pointers are kept in locals so that both games stay alive for the whole
    // comparison. A sorter built without a lookup treats every id as a missing game.
    const auto gx = m_Lookup ? m_Lookup(x) : nullptr;
    const auto gy = m_Lookup ? m_Lookup(y) : nullptr;
    return GameByVisualStateCompare(gx.get(), gy.get());
}

int GamesIDByStateSorter::Compare(std::int64_t x, std::int64_t y) const
{
    const auto gx = m_Lookup ? m_Lookup(x) : nullptr;
    const auto gy = m_Lookup ? m_Lookup(y) : nullptr;
    return GameByVisualStateCompare(gx.get(), gy.get());
}

int GamesByDateSorter::Compare(const Game* x, const Game* y) const
{
    if (const auto missing = CompareMissing(x, y))
        return *missing;
    return Sign(x->id(), y->id());
}

int BestScoresTableEntrySortByScore::Compare(const BestScoresTableEntry* x,
                                             const BestScoresTableEntry* y) const
{
    if (const auto missing = CompareMissing(x, y))
        return *missing;
    return Sign(y->playerScore, x->playerScore);
}

int LastestScoresTableEntrySortByDate::Compare(const LastestScoresTableEntry* x,
                                               const LastestScoresTableEntry* y) const
{
    if (const auto missing = CompareMissing(x, y))
        return *missing;
    return Sign(y->date.ticks, x->date.ticks);
}

int PracticeResultsTableSortByScore::Compare(const PracticeResultsTableEntry* x,
                                             const PracticeResultsTableEntry* y) const
{
    if (const auto missing = CompareMissing(x, y))
        return *missing;
    return Sign(y->score, x->score);
}

// The language is read once, at construction, so all comparisons of one sort use the same
// collation; a comparer kept across a language change keeps the old one.
ChampionshipLeaderboardEntryComparer::ChampionshipLeaderboardEntryComparer()
    : m_Locale(Platform::Localisation::CurrentLanguageCode())
{
}

int ChampionshipLeaderboardEntryComparer::Compare(const ChampionshipLeaderboardEntry* x,
                                                  const ChampionshipLeaderboardEntry* y) const
{
    if (const auto missing = CompareMissing(x, y))
        return *missing;
    if (const auto r = FlagFirst(x->status == Game::Status::FINISHED, y->status == Game::Status::FINISHED))
        return *r;
    if (const auto r = FlagFirst(x->cellsRemaining == 0, y->cellsRemaining == 0))
        return *r;
    // Helps outrank score: between two rows level so far, 0 helps and 100 points come before 1
    // help and 900 points.
    if (x->helpUsed != y->helpUsed)
        return Sign(x->helpUsed, y->helpUsed);
    if (x->score != y->score)
        return Sign(y->score, x->score);
    return Platform::Strings::Compare(x->playerName, y->playerName, m_Locale);
}

int PlayerPlaceSorter::Compare(const ChallengePlayerData* x, const ChallengePlayerData* y) const
{
    if (const auto missing = CompareMissing(x, y))
        return *missing;
    if (const auto r = FlagFirst(x->GetGameStatus() == Game::Status::FINISHED,
                                 y->GetGameStatus() == Game::Status::FINISHED))
        return *r;
    if (x->helpUsed() != y->helpUsed())
        return Sign(x->helpUsed(), y->helpUsed());
    if (x->score() != y->score())
        return Sign(y->score(), x->score());
    // Reached only on equal helps and score. With 50 empty cells, a player who filled 50 goes
    // before one who filled 48; players at 48 and 40 stay tied.
    if (const auto r = FlagFirst(x->cellsFilled() == m_EmptyCells, y->cellsFilled() == m_EmptyCells))
        return *r;
    return 0;
}

int ChallengeComparer::Compare(const Challenge* x, const Challenge* y) const
{
    if (const auto missing = CompareMissing(x, y))
        return *missing;
    const bool xDone = x->completed();
    const bool yDone = y->completed();
    // End dates are compared only when both matches are completed. Two unfinished ones tie
    // whatever their dates.
    if (!xDone || !yDone)
        return xDone == yDone ? 0 : (xDone ? 1 : -1);
    return Sign(y->endDate().ticks, x->endDate().ticks);
}

int ChallengeWinStreakComparer::Compare(const Challenge* x, const Challenge* y) const
{
    if (const auto missing = CompareMissing(x, y))
        return *missing;
    const bool xDone = x->completed();
    const bool yDone = y->completed();
    // The same gate as in ChallengeComparer with the sign turned, which puts completed matches in
    // front.
    if (!xDone || !yDone)
        return xDone == yDone ? 0 : (xDone ? -1 : 1);
    return Sign(y->endDate().ticks, x->endDate().ticks);
}

} // namespace Sudoku
