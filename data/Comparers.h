#pragma once
// Every order of the menus: games by how they are listed, games by age, the
// score-table rows, the leaderboard rows, the players of a match by place,
// and matches by completion and end date.
//
// Each comparer answers -1, 0 or 1 from Compare (negative puts x first) and
// is a strict weak order, so it can be handed to std::sort (operator() is
// "x before y"). Pairs that have no order of their own (two practice games
// of one status, two unfinished matches, two missing records) compare equal.
// A missing record (nullptr) sorts after a present one.
//
// Comparers that look records up (game ids, visual states) read the clock
// and the store on every comparison; to sort a list while time may pass,
// prefer the keyed sorts of VisualStatus.h.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "data/ChallengePlayerData.h"
#include "data/Game.h"
#include "data/MenuRows.h"

namespace Sudoku
{

class Challenge;

// Adds operator() (x before y) for raw and shared pointers and for
// references to a comparer with Compare(const T*, const T*).
template <class Derived, class T> struct PointerComparer
{
    bool operator()(const T* x, const T* y) const { return self().Compare(x, y) < 0; }
    bool operator()(const std::shared_ptr<T>& x, const std::shared_ptr<T>& y) const
    {
        return self().Compare(x.get(), y.get()) < 0;
    }
    bool operator()(const T& x, const T& y) const { return self().Compare(&x, &y) < 0; }

  private:
    const Derived& self() const { return static_cast<const Derived&>(*this); }
};

// Finds a game by id; comparers are given one that never cleans the store
// up, so a sort never changes the list it walks.
using GameLookup = std::function<std::shared_ptr<Game>(std::int64_t)>;

// Games by visual status (GameByVisualStateCompare), also by id.
struct GamesByStateSorter : PointerComparer<GamesByStateSorter, Game>
{
    explicit GamesByStateSorter(GameLookup lookup = {}) : m_Lookup(std::move(lookup)) {}
    int Compare(const Game* x, const Game* y) const;
    int Compare(std::int64_t x, std::int64_t y) const;
    using PointerComparer::operator();
    bool operator()(std::int64_t x, std::int64_t y) const { return Compare(x, y) < 0; }

  private:
    GameLookup m_Lookup;
};

// Game ids by the visual status of their games.
struct GamesIDByStateSorter
{
    explicit GamesIDByStateSorter(GameLookup lookup) : m_Lookup(std::move(lookup)) {}
    int Compare(std::int64_t x, std::int64_t y) const;
    bool operator()(std::int64_t x, std::int64_t y) const { return Compare(x, y) < 0; }

  private:
    GameLookup m_Lookup;
};

// Older games (smaller ids) first.
struct GamesByDateSorter : PointerComparer<GamesByDateSorter, Game>
{
    int Compare(const Game* x, const Game* y) const;
};

// Higher playerScore first.
struct BestScoresTableEntrySortByScore
    : PointerComparer<BestScoresTableEntrySortByScore, BestScoresTableEntry>
{
    int Compare(const BestScoresTableEntry* x, const BestScoresTableEntry* y) const;
};

// Later date first.
struct LastestScoresTableEntrySortByDate
    : PointerComparer<LastestScoresTableEntrySortByDate, LastestScoresTableEntry>
{
    int Compare(const LastestScoresTableEntry* x, const LastestScoresTableEntry* y) const;
};

// Higher score first.
struct PracticeResultsTableSortByScore
    : PointerComparer<PracticeResultsTableSortByScore, PracticeResultsTableEntry>
{
    int Compare(const PracticeResultsTableEntry* x, const PracticeResultsTableEntry* y) const;
};

// Leaderboard rows: FINISHED first, then no cells remaining first, fewer
// helps, higher score, then the player name in the collation order of a
// locale (the current language's unless one is given).
struct ChampionshipLeaderboardEntryComparer
    : PointerComparer<ChampionshipLeaderboardEntryComparer, ChampionshipLeaderboardEntry>
{
    ChampionshipLeaderboardEntryComparer();
    explicit ChampionshipLeaderboardEntryComparer(std::string locale) : m_Locale(std::move(locale)) {}
    int Compare(const ChampionshipLeaderboardEntry* x, const ChampionshipLeaderboardEntry* y) const;

  private:
    std::string m_Locale;
};

// The players of one match by place: a FINISHED player first, then fewer
// helps, higher score, then one who filled every empty cell.
struct PlayerPlaceSorter : PointerComparer<PlayerPlaceSorter, ChallengePlayerData>
{
    static constexpr int kDefaultEmptyCells = 81;

    explicit PlayerPlaceSorter(int emptyCells = kDefaultEmptyCells) : m_EmptyCells(emptyCells) {}
    int Compare(const ChallengePlayerData* x, const ChallengePlayerData* y) const;
    int emptyCells() const { return m_EmptyCells; }
    void SetEmptyCells(int value) { m_EmptyCells = value; }

  private:
    int m_EmptyCells;
};

// Matches: unfinished (not `completed`) ones first, then the later end date.
struct ChallengeComparer : PointerComparer<ChallengeComparer, Challenge>
{
    int Compare(const Challenge* x, const Challenge* y) const;
};

// Matches: completed ones first, then the later end date among completed.
struct ChallengeWinStreakComparer : PointerComparer<ChallengeWinStreakComparer, Challenge>
{
    int Compare(const Challenge* x, const Challenge* y) const;
};

} // namespace Sudoku
