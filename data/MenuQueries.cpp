// The local store's menu queries: the games the hub lists, daily-game
// validity and clean-up, championship slots, the head-to-head, profile and
// practice tables, and the championship round leaderboard.

#include <algorithm>
#include <set>

#include "data/AvatarPicture.h"
#include "data/Challenge.h"
#include "data/Comparers.h"
#include "data/Database.h"
#include "data/MenuQueries.h"
#include "data/ServerTime.h"
#include "data/StoreOrders.h"
#include "data/SudokuUtilsPlayer.h"
#include "foundation/M.h"
#include "platform/services/Clock.h"

namespace Sudoku
{

using Zel::Debugging::M;

namespace
{
constexpr std::string_view kChannel = DataCache::kLogChannel;
constexpr const char* kFinished = "FINISHED";

MenuQueries::ServerTimeProvider& LastServerTime()
{
    static MenuQueries::ServerTimeProvider provider;
    return provider;
}

MenuQueries::DisplayNameDecoder& NameDecoder()
{
    static MenuQueries::DisplayNameDecoder decoder;
    return decoder;
}

const char* BoolName(bool value)
{
    return value ? "True" : "False";
}

// Epoch milliseconds a date can hold (years 1 to 9999).
bool InDateRange(std::int64_t millis)
{
    return millis >= -62'135'596'800'000LL && millis <= 253'402'300'799'999LL;
}

template <class Row> void KeepFirst(std::vector<Row>& rows, int count)
{
    if (count > 0 && static_cast<std::size_t>(count) < rows.size())
        rows.resize(static_cast<std::size_t>(count));
}

// The facts a score row needs of a match, when it gives a row.
struct ScoreFacts
{
    std::shared_ptr<ChallengePlayerData> mine;
    std::shared_ptr<ChallengePlayerData> theirs;
    std::shared_ptr<Data::Puzzle> puzzle;
};

std::optional<ScoreFacts> RowFacts(const std::shared_ptr<Challenge>& match)
{
    if (!match)
        return std::nullopt;
    auto mine = match->currentPlayerData();
    if (!mine || mine->gameStatus() != kFinished)
        return std::nullopt;
    if (!(mine->endDate() < match->expirationDate()))
        return std::nullopt;
    if (match->playerCompletion() < 1.0f)
        return std::nullopt;
    auto puzzle = match->puzzle();
    auto theirs = match->opponentData();
    if (!puzzle || !theirs)
        return std::nullopt;
    return ScoreFacts{std::move(mine), std::move(theirs), std::move(puzzle)};
}

template <class Row>
Row MakeRow(const std::shared_ptr<Challenge>& match, const ScoreFacts& facts, std::shared_ptr<User> player,
            std::shared_ptr<User> opponent, bool withOpponent)
{
    Row row;
    row.challenge = match;
    row.player = std::move(player);
    row.opponent = std::move(opponent);
    row.playerScore = facts.mine->score();
    row.playerTime = facts.mine->time();
    if (withOpponent)
    {
        row.opponentScore = facts.theirs->score();
        row.opponentTime = facts.theirs->time();
    }
    row.date = facts.mine->endDate();
    row.difficulty = facts.puzzle->difficulty();
    return row;
}
// The rows of every stored match against one opponent, in the table's order,
// the first count kept. None without an opponent; empty when the opponent is
// not stored.
template <class Row, class Sorter>
std::optional<std::vector<Row>> OpponentTable(Database& db, const std::shared_ptr<User>& opponent, int count,
                                              Sorter sorter)
{
    if (!opponent)
        return std::nullopt;
    std::vector<Row> rows;
    auto record = db.FindUser(opponent->id());
    if (!record)
        return rows;
    db.ForEachChallengeOf(record->challenges(),
                          [&](const std::shared_ptr<Challenge>& match)
                          {
                              if (const auto facts = RowFacts(match))
                                  rows.push_back(
                                      MakeRow<Row>(match, *facts, match->currentPlayer(), opponent, true));
                          });
    std::stable_sort(rows.begin(), rows.end(), sorter);
    KeepFirst(rows, count);
    return rows;
}

// The local player's rows of every match that is not a daily challenge,
// sorted and the first count kept (the profile's tables).
template <class Row, class Sorter> std::vector<Row> ProfileTable(Database& db, int count, Sorter sorter)
{
    std::vector<Row> rows;
    auto local = db.GetUser();
    db.ForEachChallenge(
        [&](const std::shared_ptr<Challenge>& match)
        {
            if (!match || match->isDailyChallenge())
                return;
            if (const auto facts = RowFacts(match))
                rows.push_back(MakeRow<Row>(match, *facts, local, nullptr, false));
        });
    std::stable_sort(rows.begin(), rows.end(), sorter);
    KeepFirst(rows, count);
    return rows;
}

} // namespace

// ---- seams ----------------------------------------------------------------------------

void MenuQueries::SetLastServerTimeProvider(ServerTimeProvider provider)
{
    LastServerTime() = std::move(provider);
}

Platform::DateTime MenuQueries::LastServerTimeUTC()
{
    if (const auto& provider = LastServerTime())
        if (auto time = provider())
            return *time;
    return Platform::Clock::UtcNow();
}

void MenuQueries::SetDisplayNameDecoder(DisplayNameDecoder decoder)
{
    NameDecoder() = std::move(decoder);
}

// ---- the hub's games ----------------------------------------------------------------------

std::vector<MenuQueries::GamePtr> MenuQueries::GetElemsFromGameList(const std::vector<std::int64_t>& ids,
                                                                    std::size_t count, bool& shouldSanitise)
{
    Database::WalkGuard guard(m_Store);
    std::vector<GamePtr> out;
    const std::vector<std::int64_t> walk(
        ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(std::min(count, ids.size())));
    for (const auto id : walk)
    {
        auto game = m_Store.FindGame(id);
        if (!game || std::find(out.begin(), out.end(), game) != out.end())
        {
            shouldSanitise = true;
            continue;
        }
        out.push_back(std::move(game));
    }
    return out;
}

void MenuQueries::AddGamesToList(std::vector<GamePtr>& list, const std::vector<std::int64_t>& ids,
                                 std::size_t count)
{
    bool shouldSanitise = false;
    auto games = GetElemsFromGameList(ids, count, shouldSanitise);
    list.insert(list.end(), games.begin(), games.end());
}

std::vector<MenuQueries::GamePtr> MenuQueries::FindAvailableGames(std::optional<std::vector<GamePtr>>& daily)
{
    std::vector<GamePtr> out;
    daily.reset();
    if (!m_Store.dBIndex())
        return out;
    Database::WalkGuard guard(m_Store);
    std::vector<std::int64_t> expiredOrMissing;
    daily = FindDailyChallengeGames(m_Store.dBIndex()->dailyChallengeGames(), expiredOrMissing);

    // Copies: the lookups may clean damaged games out of the lists.
    const auto newIds = m_Store.dBIndex()->gamesNew();
    AddGamesToList(out, newIds, newIds.size());
    M::Log(kChannel, "num games in newgames: " + std::to_string(newIds.size()));
    const auto ongoingIds = m_Store.dBIndex()->gamesOnGoing();
    AddGamesToList(out, ongoingIds, ongoingIds.size());
    M::Log(kChannel, "num games in ongoing: " + std::to_string(ongoingIds.size()));
    const auto seeResultsIds = m_Store.dBIndex()->gamesSeeResults();
    AddGamesToList(out, seeResultsIds, seeResultsIds.size());
    M::Log(kChannel, "num games in seeresults: " + std::to_string(seeResultsIds.size()));
    const auto archivedCount = m_Store.dBIndex()->gamesArchived().size();
    const auto visibleArchived = m_Store.dBIndex()->GetVisibleArchivedGames();
    AddGamesToList(out, visibleArchived, visibleArchived.size());
    M::Log(kChannel, "num games in archived: " + std::to_string(archivedCount));
    return out;
}

std::vector<MenuQueries::GamePtr> MenuQueries::FindSeeResultsGames()
{
    std::vector<GamePtr> out;
    if (!m_Store.dBIndex())
        return out;
    const auto ids = m_Store.dBIndex()->gamesSeeResults();
    M::Log(kChannel, "num games in seeresults: " + std::to_string(ids.size()));
    AddGamesToList(out, ids, ids.size());
    return out;
}

// ---- daily games -------------------------------------------------------------------------

bool MenuQueries::IsValidDailyChallengeDate(std::int64_t millisSince1970)
{
    if (!InDateRange(millisSince1970))
        return false;
    const Platform::DateTime created = Platform::DateTime::FromEpochMillis(millisSince1970);
    const Platform::DateTime now = LastServerTimeUTC();
    return (now - created).Days() == 0;
}

std::vector<MenuQueries::GamePtr>
MenuQueries::FindDailyChallengeGames(const std::vector<std::int64_t>& ids,
                                     std::vector<std::int64_t>& expiredOrMissing)
{
    Database::WalkGuard guard(m_Store);
    std::vector<GamePtr> out;
    const std::vector<std::int64_t> walk = ids;
    for (const auto id : walk)
    {
        auto game = m_Store.FindGame(id);
        auto match = game && !game->isPracticeGame() ? game->challenge() : nullptr;
        if (!game || !match)
        {
            M::Log(kChannel, "Missing daily challenge found in DBIndex");
            expiredOrMissing.push_back(id);
            continue;
        }
        if (IsValidDailyChallengeDate(match->dateCreated()))
        {
            out.push_back(std::move(game));
        }
        else
        {
            M::Log(kChannel, "Expired daily challenge found in DBIndex");
            expiredOrMissing.push_back(id);
        }
    }
    return out;
}

void MenuQueries::CleanupExpiredDailyChallengeGames()
{
    if (!m_Store.dBIndex())
        return;
    Database::WalkGuard guard(m_Store);
    std::vector<std::int64_t> expiredOrMissing;
    const auto games = FindDailyChallengeGames(m_Store.dBIndex()->dailyChallengeGames(), expiredOrMissing);
    std::vector<GamePtr> expiredGames;
    for (const auto& game : games)
        if (auto match = game->challenge(); match && match->expired())
            expiredGames.push_back(game);

    bool removed = false;
    for (const auto id : expiredOrMissing)
    {
        M::LogF(kChannel, "Removing expired daily challenge game {0} from DBIndex", id);
        m_Store.dBIndex()->RemoveDailyChallengeGame(id, false);
        removed = true;
    }
    for (const auto& game : expiredGames)
    {
        M::LogF(kChannel, "Removing expired daily challenge game {0} from cache", game->id());
        m_Store.RemoveGame(game);
        m_Store.dBIndex()->RemoveDailyChallengeGame(game->id(), false);
        removed = true;
    }
    if (removed)
    {
        M::Log(kChannel, "Commiting remove for daily challenges");
        m_Store.SaveIndex();
    }
}

// ---- championship slots ---------------------------------------------------------------------

MenuQueries::GamePtr MenuQueries::FindChampionshipGame(std::int64_t rulesId)
{
    if (!m_Store.dBIndex())
        return nullptr;
    const std::string key = std::to_string(rulesId);
    for (const auto& slot : m_Store.dBIndex()->championshipGames())
        if (slot.Key == key)
            return slot.Value > 0 ? m_Store.FindGame(slot.Value) : nullptr;
    return nullptr;
}

MenuQueries::GamePtr MenuQueries::FindChampionshipGame(const ChampionshipTypeRules* rules)
{
    return rules ? FindChampionshipGame(rules->Id) : nullptr;
}

std::vector<MenuQueries::GamePtr> MenuQueries::GetChampionshipGames()
{
    std::vector<GamePtr> out;
    if (!m_Store.dBIndex())
        return out;
    Database::WalkGuard guard(m_Store);
    const auto slots = m_Store.dBIndex()->championshipGames();
    for (const auto& slot : slots)
        if (slot.Value != 0)
            if (auto game = m_Store.FindGame(slot.Value))
                out.push_back(std::move(game));
    return out;
}

bool MenuQueries::ChampionshipGameUnseen(std::int64_t gameId)
{
    if (gameId == 0)
        return false;
    auto game = m_Store.FindGame(gameId);
    if (!game)
        return false;
    auto match = game->isPracticeGame() ? nullptr : game->challenge();
    return match && match->isCompleted() &&
           m_Store.GetVisualStatusForGame(*game) == Game::VisualStatus::COMPLETE_UNSEEN;
}

int MenuQueries::GetChampionshipUnseenCount()
{
    if (!m_Store.dBIndex())
        return 0;
    Database::WalkGuard guard(m_Store);
    int count = 0;
    const auto slots = m_Store.dBIndex()->championshipGames();
    for (const auto& slot : slots)
        if (ChampionshipGameUnseen(slot.Value))
            ++count;
    return count;
}

// ---- score tables ------------------------------------------------------------------------

std::optional<std::vector<BestScoresTableEntry>>
MenuQueries::BestScoresTableWithOpponent(const UserPtr& opponent, int count)
{
    return OpponentTable<BestScoresTableEntry>(m_Store, opponent, count, BestScoresTableEntrySortByScore{});
}

std::optional<std::vector<LastestScoresTableEntry>>
MenuQueries::LatestScoresTableWithOpponent(const UserPtr& opponent, int count)
{
    return OpponentTable<LastestScoresTableEntry>(m_Store, opponent, count,
                                                  LastestScoresTableEntrySortByDate{});
}

std::vector<BestScoresTableEntry> MenuQueries::ProfileBestScoreTableEntries(int count)
{
    return ProfileTable<BestScoresTableEntry>(m_Store, count, BestScoresTableEntrySortByScore{});
}

std::vector<LastestScoresTableEntry> MenuQueries::ProfileLatestScoresTableEntries(int count)
{
    return ProfileTable<LastestScoresTableEntry>(m_Store, count, LastestScoresTableEntrySortByDate{});
}

void MenuQueries::ForgetStoredResults()
{
    m_StoredPracticeResults.clear();
    m_StoredPracticeResultsLoaded = false;
}

void MenuQueries::LoadStoredPracticeResults()
{
    if (m_StoredPracticeResultsLoaded)
        return;
    m_StoredPracticeResultsLoaded = true;
    for (const std::int64_t id : m_Store.ListGameIds())
    {
        if (m_Store.IsGameCached(id))
            continue;
        std::optional<std::string> contents;
        if (!m_Store.LoadFile(m_Store.GetGamePath(id), contents) || !contents)
            continue;
        // A damaged file is left for the game loader to set aside.
        auto game = Game::FromJsonText(*contents);
        if (!game || game->id() != id || !game->isPracticeGame() || game->gameState() != kFinished ||
            game->hidden())
            continue;
        m_StoredPracticeResults.push_back(game);
    }
}

std::vector<PracticeResultsTableEntry> MenuQueries::PracticeGameTableForGame(const GamePtr& game)
{
    std::vector<PracticeResultsTableEntry> rows;
    LoadStoredPracticeResults();
    // A practice game the player removed from the hub is stored "FINISHED"
    // and hidden: it was given up, not played to the end, and does not rank.
    auto add = [&](const GamePtr& g)
    {
        if (!g->isPracticeGame() || g->gameState() != kFinished || g->hidden())
            return;
        PracticeResultsTableEntry row;
        row.game = g;
        row.score = g->score();
        row.time = g->gameTime();
        row.date = Platform::DateTime{g->id(), Platform::DateKind::Local};
        rows.push_back(std::move(row));
    };
    m_Store.ForEachGame(add);
    // Games of earlier runs the cache does not hold.
    for (const auto& g : m_StoredPracticeResults)
        if (!m_Store.IsGameCached(g->id()) &&
            Platform::Files::Exists(m_Store.GetGamePath(g->id()))) // not removed since
            add(g);
    // Equal scores keep the older game first.
    std::sort(rows.begin(), rows.end(),
              [](const PracticeResultsTableEntry& x, const PracticeResultsTableEntry& y)
              { return x.game->id() < y.game->id(); });
    std::stable_sort(rows.begin(), rows.end(), PracticeResultsTableSortByScore{});

    std::size_t p = 0;
    bool found = false;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].game == game)
        {
            p = i;
            found = true;
            break;
        }

    std::vector<std::size_t> picked;
    for (std::size_t i = 0; i < 3 && i < rows.size(); ++i)
        picked.push_back(i);
    if (!found || p < 4)
    {
        for (std::size_t i = 3; i < 6 && i < rows.size(); ++i)
            picked.push_back(i);
    }
    else if (p + 1 == rows.size())
    {
        for (std::size_t i = std::max<std::size_t>(4, p - 2); i <= p; ++i)
            picked.push_back(i);
    }
    else
    {
        picked.push_back(p - 1);
        picked.push_back(p);
    }

    std::vector<PracticeResultsTableEntry> out;
    out.reserve(picked.size());
    for (const auto i : picked)
    {
        PracticeResultsTableEntry row = rows[i];
        row.position = static_cast<int>(i);
        out.push_back(std::move(row));
    }
    return out;
}

H2HStats MenuQueries::RetrieveH2HStats(const UserPtr& opponent)
{
    H2HStats stats;
    stats.opponent = opponent;
    if (!opponent)
        return stats;
    auto record = m_Store.FindUser(opponent->id());
    if (!record)
        return stats;
    m_Store.ForEachChallengeOf(record->challenges(),
                               [&](const ChallengePtr& match)
                               {
                                   if (!match || !match->completed())
                                       return;
                                   ++stats.gamesFinished;
                                   const auto winner = match->winningPlayerId();
                                   if (winner != opponent->id())
                                       ++stats.gamesWon; // a tie counts as won
                               });
    return stats;
}

// ---- championship leaderboard ----------------------------------------------------------------

std::optional<std::vector<ChampionshipLeaderboardEntry>>
MenuQueries::GetChampionshipLeaderboard(const ChallengePtr& match)
{
    M::Log(kChannel, "GetChampionshipLeaderboard");
    Database* store = Database::Instance();
    if (!store || !match || match->challengeType() != ChallengeType::CHAMPIONSHIP)
        return std::nullopt;
    const auto puzzle = match->puzzle();
    if (!puzzle)
        return std::nullopt;

    Database::WalkGuard guard(*store);
    const auto local = store->GetUser();
    const int localLevel = SudokuUtilsPlayer::GetLevelForUser(local.get());
    const int empty = puzzle->emptyCells();
    const Platform::DateTime serverNow = ServerTime::CorrectedNow();

    std::vector<ChampionshipLeaderboardEntry> rows;
    for (const auto& id : match->allPlayerIds())
    {
        ChampionshipLeaderboardEntry row;
        row.playerId = id;

        const auto data = match->GetPlayerData(id);
        UserPtr record;
        if (const ShortProfileData* profile = match->GetShortProfile(id))
        {
            M::Log(kChannel, "Trying to update user from short profile data");
            record = profile->Commit(match.get());
        }
        if (!record)
            record = store->FindUser(id);

        if (!data || !record)
        {
            M::LogErrorF(
                kChannel,
                "[Database] Error getting player or data, creating dummy entry! PlayerData null: {0} -- "
                "Player null: {1} ",
                BoolName(!data), BoolName(!record));
            row.score = 0;
            row.status = Game::Status::FINISHED;
            row.playerName = "-";
            row.playerAvatar = AvatarPictures::Default();
            row.playerLevel = SudokuUtilsPlayer::GetRandomLevelAround(localLevel, -1);
            row.cellsRemaining = empty;
            rows.push_back(std::move(row));
            continue;
        }

        bool finished = false;
        row.score = data->score();
        if (data->isBot())
        {
            finished = data->GetGameStatus() == Game::Status::FINISHED || match->isCompleted();
            const bool ended = match->isCompleted() || !(data->endDate() > serverNow);
            row.status = ended ? Game::Status::FINISHED : Game::Status::PLAYING;
            row.playerName = record->userName();
            row.playerAvatar = AvatarPictures::Default();
            // The same bot gets the same level on every showing of the round.
            const std::int64_t raw = data->endDateRaw();
            const auto seed =
                static_cast<std::int32_t>(static_cast<std::uint32_t>(raw) ^
                                          static_cast<std::uint32_t>(static_cast<std::uint64_t>(raw) >> 32));
            row.playerLevel = SudokuUtilsPlayer::GetRandomLevelAround(localLevel, seed);
        }
        else
        {
            row.status = match->isCompleted() ? Game::Status::FINISHED
                                              : data->GetGameStatus().value_or(Game::Status::NEW);
            finished = row.status == Game::Status::FINISHED;
            if (!record->displayName().empty())
                row.playerName = NameDecoder() ? NameDecoder()(record->displayName()) : record->displayName();
            else if (!record->userName().empty())
                row.playerName = record->userName();
            else
                row.playerName = "-";
            row.playerAvatar = record->avatar();
            row.playerLevel = SudokuUtilsPlayer::GetLevelForUser(record.get());
        }

        if (finished)
        {
            row.cellsRemaining = std::min(empty, std::max(empty - data->cellsFilled(), 0));
            row.helpUsed = data->helpUsed();
        }
        else
        {
            row.cellsRemaining = empty;
            row.helpUsed = 0;
        }
        // A record read back from a file always holds a result (absent nested
        // records read as new ones), so only a result with a place is one the
        // backend reported; a fresh one (place -1) must not hide the counts.
        const auto& result = data->result();
        if (result && result->place() >= 0)
        {
            row.cellsRemaining = result->cellsRemaining();
            row.completion = result->completion();
            row.place = result->place();
            row.roundPoints = result->roundPoints();
            row.helpUsed = result->helpUsed();
        }
        rows.push_back(std::move(row));
    }

    std::stable_sort(rows.begin(), rows.end(), ChampionshipLeaderboardEntryComparer{});
    const int seats = match->championshipRules() ? match->championshipRules()->MaxPlayers : 0;
    while (static_cast<int>(rows.size()) < seats)
        rows.emplace_back();
    return rows;
}

// ---- practice games ------------------------------------------------------------------------

std::vector<MenuQueries::GamePtr> MenuQueries::FindPracticeGames()
{
    std::vector<GamePtr> out;
    m_Store.ForEachGame(
        [&](const GamePtr& game)
        {
            if (game->isPracticeGame() && game->gameState() == Game::StatusName(Game::Status::PAUSED))
                out.push_back(game);
        });
    std::sort(out.begin(), out.end(), GamesByDateSorter{});
    return out;
}

bool MenuQueries::IsRepeatedOpp(const GamePtr& game, const std::vector<std::string>& opponentIds)
{
    if (!game || game->isPracticeGame())
        return false;
    const auto opponent = game->GetOpponentId();
    return opponent && std::find(opponentIds.begin(), opponentIds.end(), *opponent) != opponentIds.end();
}

} // namespace Sudoku
