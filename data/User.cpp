#include "data/User.h"

#include <algorithm>
#include <numeric>

#include "data/Game.h"
#include "data/RecordFields.h"
#include "data/RecordJson.h"
#include "data/RecordStore.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "foundation/Global.h"
#include "foundation/M.h"
#include "foundation/SudokuUtils.h"

namespace Sudoku
{

using Platform::Json;
using Zel::Debugging::M;
namespace RJ = RecordJson;

namespace
{

using Stats = User::ChampionshipStats;

// Item i of a backend list as a 32-bit integer; std::nullopt when missing or
// not an integer.
std::optional<std::int32_t> ItemInt32(const Json& list, std::size_t i)
{
    if (!list.is_array() || i >= list.size())
        return std::nullopt;
    const auto v = RJ::AsInt64(list[i]);
    if (!v || *v < INT32_MIN || *v > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(*v);
}

// Items 0..n-1 of a backend list into the fields; a missing item keeps -1
// and is reported once.
void ReadItems(std::string_view what, std::string_view key, const Json& list,
               std::initializer_list<std::int32_t*> fields)
{
    std::size_t i = 0;
    bool missing = false;
    for (std::int32_t* field : fields)
    {
        if (const auto v = ItemInt32(list, i))
            *field = *v;
        else
            missing = true;
        ++i;
    }
    if (missing)
        M::LogWarning(User::kLogChannel,
                      std::string(what) + " of " + std::string(key) + " is missing items; they stay -1");
}

std::int64_t Sum(const std::vector<std::int64_t>& list)
{
    return std::accumulate(list.begin(), list.end(), std::int64_t{0});
}

std::vector<std::int64_t> Padded(std::vector<std::int64_t> list, std::size_t size)
{
    if (list.size() < size)
        list.resize(size, 0);
    return list;
}

// ---- JSON of the nested blocks ----
// Each block's keys are listed once, in the file's order; its writer and
// reader walk the list (see RecordFields.h).

namespace RF = RecordFields;
using History = Stats::ChampionshipSeasonHistoryEntry;

constexpr RF::Field<Stats::SeasonBest> kSeasonBestFields[] = {
    RF::Enum32<Stats::SeasonBest, &Stats::SeasonBest::ChampionshipType>("ChampionshipType"),
    RF::Plain<Stats::SeasonBest, &Stats::SeasonBest::Score>("Score"),
};
constexpr auto SeasonBestToJson = RF::WriteBlock<Stats::SeasonBest, kSeasonBestFields>;
constexpr auto SeasonBestFromJson = RF::ReadBlock<Stats::SeasonBest, kSeasonBestFields>;

constexpr RF::Field<Stats::ChampionshipBadge> kBadgeFields[] = {
    RF::Enum32<Stats::ChampionshipBadge, &Stats::ChampionshipBadge::Type>("Type"),
    RF::Plain<Stats::ChampionshipBadge, &Stats::ChampionshipBadge::SeasonEarned>("SeasonEarned"),
};
constexpr auto BadgeToJson = RF::WriteBlock<Stats::ChampionshipBadge, kBadgeFields>;
constexpr auto BadgeFromJson = RF::ReadBlock<Stats::ChampionshipBadge, kBadgeFields>;

// A place, a season or a badge that is missing reads as -1 ("none").
constexpr RF::Field<History> kHistoryFields[] = {
    RF::Plain<History, &History::Championship>("Championship"),
    RF::PlainOr<History, &History::Season, -1>("Season"),
    RF::PlainOr<History, &History::Rank, -1>("Rank"),
    RF::PlainOr<History, &History::Points, -1>("Points"),
    RF::PlainOr<History, &History::Badge, -1>("Badge"),
};
constexpr auto HistoryToJson = RF::WriteBlock<History, kHistoryFields>;
constexpr auto HistoryFromJson = RF::ReadBlock<History, kHistoryFields>;

// A list of nested blocks, each through its own writer and reader.
template <class Record, class Block, std::vector<Block> Record::*Member, Json (*Write)(const Block&),
          Block (*Read)(const Json&)>
constexpr RF::Field<Record> BlockList(const char* key)
{
    return {key, [](const Record& r) { return RJ::RecordListToJson(r.*Member, Write); },
            [](Record& r, const Json& j, std::string_view name)
            { r.*Member = RJ::RecordList<Block>(j, name, Read); },
            nullptr};
}

constexpr RF::Field<Stats::ChampionshipEntry> kChampionshipEntryFields[] = {
    RF::Plain<Stats::ChampionshipEntry, &Stats::ChampionshipEntry::Championship>("Championship"),
    BlockList<Stats::ChampionshipEntry, History, &Stats::ChampionshipEntry::History, HistoryToJson,
              HistoryFromJson>("History"),
};
constexpr auto ChampionshipEntryToJson = RF::WriteBlock<Stats::ChampionshipEntry, kChampionshipEntryFields>;
constexpr auto ChampionshipEntryFromJson = RF::ReadBlock<Stats::ChampionshipEntry, kChampionshipEntryFields>;

// One list per colour (per medal), absent places kept as null. A file
// without the list keeps the block's empty places; a shorter list is filled
// up with an entry of each missing colour (medal).
template <class Block, std::vector<std::optional<Block>> Stats::*Member, Json (*Write)(const Block&),
          Block (*Read)(const Json&), std::size_t Count, Block (*Missing)(std::size_t)>
constexpr RF::Field<Stats> PerKindList(const char* key)
{
    return {key, [](const Stats& s) { return RJ::OptionalRecordListToJson(s.*Member, Write); },
            [](Stats& s, const Json& j, std::string_view name)
            {
                if (!RJ::Array(j, name))
                    return;
                auto& list = s.*Member;
                list = RJ::OptionalRecordList<Block>(j, name, Read);
                for (std::size_t i = list.size(); i < Count; ++i)
                    list.emplace_back(Missing(i));
            },
            nullptr};
}

Stats::SeasonBest NoSeasonBest(std::size_t colour)
{
    return Stats::SeasonBest(static_cast<ChampionshipType>(colour), 0);
}

Stats::ChampionshipBadge NoBadge(std::size_t medal)
{
    return Stats::ChampionshipBadge(static_cast<Stats::ChampionshipBadge::EType>(medal), {});
}

constexpr RF::Field<Stats> kChampionshipStatsFields[] = {
    PerKindList<Stats::SeasonBest, &Stats::SeasonBests, SeasonBestToJson, SeasonBestFromJson,
                Stats::kNumChampionships, NoSeasonBest>("SeasonBests"),
    PerKindList<Stats::ChampionshipBadge, &Stats::ChampionshipMedals, BadgeToJson, BadgeFromJson,
                Stats::kNumMedals, NoBadge>("ChampionshipMedals"),
    RF::Plain<Stats, &Stats::GamesPlayed>("GamesPlayed"),
    RF::Plain<Stats, &Stats::GamesFinished>("GamesFinished"),
    BlockList<Stats, History, &Stats::Best, HistoryToJson, HistoryFromJson>("Best"),
    BlockList<Stats, Stats::ChampionshipEntry, &Stats::Championships, ChampionshipEntryToJson,
              ChampionshipEntryFromJson>("Championships"),
};

constexpr RF::Field<User::DailyChallengeStats> kDailyFields[] = {
    RF::Plain<User::DailyChallengeStats, &User::DailyChallengeStats::GamesFinished>("GamesFinished"),
};

// The best lists are memory only.
constexpr RF::Field<User::H2HStats> kH2HFields[] = {
    RF::Plain<User::H2HStats, &User::H2HStats::GamesPlayed>("GamesPlayed"),
    RF::Plain<User::H2HStats, &User::H2HStats::GamesFinished>("GamesFinished"),
};

constexpr RF::Field<User::PracticeStats> kPracticeFields[] = {
    RF::PaddedList<User::PracticeStats, &User::PracticeStats::TotalGames, User::kNumDifficulties>(
        "TotalGames"),
    RF::PaddedList<User::PracticeStats, &User::PracticeStats::BestScore, User::kNumDifficulties>("BestScore"),
    RF::PaddedList<User::PracticeStats, &User::PracticeStats::BestTime, User::kNumDifficulties>("BestTime"),
};

constexpr RF::Field<User::SeasonEndData> kSeasonEndFields[] = {
    RF::Plain<User::SeasonEndData, &User::SeasonEndData::Championship>("Championship"),
    RF::PlainOr<User::SeasonEndData, &User::SeasonEndData::Season, -1>("Season"),
    RF::PlainOr<User::SeasonEndData, &User::SeasonEndData::Rank, -1>("Rank"),
    RF::PlainOr<User::SeasonEndData, &User::SeasonEndData::Points, -1>("Points"),
    RF::PlainOr<User::SeasonEndData, &User::SeasonEndData::Badge, -1>("Badge"),
    RF::PlainOr<User::SeasonEndData, &User::SeasonEndData::Reward, -1>("Reward"),
};

using Board = User::LandoraBoardData;
constexpr RF::Field<Board> kBoardFields[] = {
    RF::Plain<Board, &Board::m_DiceRolls>("m_DiceRolls"),
    RF::PaddedList<Board, &Board::m_DailyMultipliers, Board::kNumDailyMultipliers>("m_DailyMultipliers"),
    RF::PaddedList<Board, &Board::m_ChampionshipMultipliers, Board::kNumChampionshipMultipliers>(
        "m_ChampionshipMultipliers"),
    RF::Plain<Board, &Board::m_InJail>("m_InJail"),
    RF::Plain<Board, &Board::m_CurrentTileIndex>("m_CurrentTileIndex"),
    RF::Plain<Board, &Board::m_DoublesCounter>("m_DoublesCounter"),
    RF::Plain<Board, &Board::m_LastDailyRollClaimedTime>("m_LastDailyRollClaimedTime"),
};

Json ToJson(const Stats& s)
{
    return RF::WriteAll<Stats>(kChampionshipStatsFields, s);
}
Json ToJson(const User::DailyChallengeStats& s)
{
    return RF::WriteAll<User::DailyChallengeStats>(kDailyFields, s);
}
Json ToJson(const User::H2HStats& s)
{
    return RF::WriteAll<User::H2HStats>(kH2HFields, s);
}
Json ToJson(const User::PracticeStats& s)
{
    return RF::WriteAll<User::PracticeStats>(kPracticeFields, s);
}
Json ToJson(const User::SeasonEndData& s)
{
    return RF::WriteAll<User::SeasonEndData>(kSeasonEndFields, s);
}
Json ToJson(const Board& b)
{
    return RF::WriteAll<Board>(kBoardFields, b);
}

constexpr auto ChampionshipStatsFromJson = RF::ReadBlock<Stats, kChampionshipStatsFields>;
constexpr auto DailyFromJson = RF::ReadBlock<User::DailyChallengeStats, kDailyFields>;
constexpr auto H2HFromJson = RF::ReadBlock<User::H2HStats, kH2HFields>;
constexpr auto PracticeFromJson = RF::ReadBlock<User::PracticeStats, kPracticeFields>;
constexpr auto SeasonEndFromJson = RF::ReadBlock<User::SeasonEndData, kSeasonEndFields>;
constexpr auto BoardFromJson = RF::ReadBlock<Board, kBoardFields>;

template <class T> Json OptionalToJson(const std::optional<T>& value)
{
    return value ? ToJson(*value) : Json(nullptr);
}

// An absent nested record reads as a new one.
template <class T, class Read> T NestedFromJson(const Json& j, std::string_view key, Read read)
{
    const Json* nested = RJ::Object(j, key);
    return nested ? read(*nested) : T{};
}

template <class T, auto Read> T Nested(const Json& j, std::string_view key)
{
    return NestedFromJson<T>(j, key, Read);
}

// The store's log channel, for notes on copying a written player.
constexpr const char* kStoreChannel = "Database";

} // namespace

// ---- ChampionshipStats ------------------------------------------------------

Stats::ChampionshipSeasonHistoryEntry
Stats::ChampionshipSeasonHistoryEntry::ParseFromCCData(std::string_view key, const Json& list)
{
    ChampionshipSeasonHistoryEntry e;
    e.Championship = std::string(key);
    ReadItems("Season entry", key, list, {&e.Season, &e.Rank, &e.Points, &e.Badge});
    return e;
}

std::optional<Stats> Stats::FromCCData(const Json* document)
{
    if (!document)
        return std::nullopt;
    const Json& doc = *document;
    Stats s;

    if (Platform::JsonFind(doc, "BestPlace"))
    {
        const auto places = SudokuUtils::GetIntList(doc, "BestPlace");
        if (!places)
            M::LogWarning(kLogChannel, "BestPlace is not a list of integers");
        else
        {
            for (std::size_t i = 0; i < kNumChampionships && i < places->size(); ++i)
                s.SeasonBests[i] = SeasonBest(static_cast<Sudoku::ChampionshipType>(i), (*places)[i]);
            if (places->size() < kNumChampionships)
                M::LogWarning(kLogChannel, "BestPlace holds " + std::to_string(places->size()) +
                                               " of 8 places; the others stay absent");
        }
    }

    if (const Json* badges = Platform::JsonFind(doc, "Badges"))
    {
        if (!badges->is_array())
            M::LogWarning(kLogChannel, "Badges is not a list");
        else
        {
            bool missing = false;
            for (std::size_t i = 0; i < kNumMedals; ++i)
            {
                std::optional<std::vector<int>> seasons;
                if (i < badges->size())
                    seasons = SudokuUtils::ToIntArray((*badges)[i]);
                if (!seasons)
                {
                    missing = true;
                    continue;
                }
                s.ChampionshipMedals[i] =
                    ChampionshipBadge(static_cast<ChampionshipBadge::EType>(i),
                                      std::vector<std::int32_t>(seasons->begin(), seasons->end()));
            }
            if (missing)
                M::LogWarning(kLogChannel,
                              "Badges does not hold four lists of seasons; the others stay absent");
        }
    }

    s.GamesPlayed = SudokuUtils::GetLongArray(doc, "Played").value_or(std::vector<std::int64_t>{});
    s.GamesFinished = SudokuUtils::GetLongArray(doc, "Finished").value_or(std::vector<std::int64_t>{});

    if (const Json* best = RJ::Object(doc, "Best"))
        for (const auto& [key, value] : best->items())
        {
            if (!value.is_array())
            {
                M::LogWarning(kLogChannel, "entry is not a list");
                continue;
            }
            s.Best.push_back(ChampionshipSeasonHistoryEntry::ParseFromCCData(key, value));
        }

    if (const Json* history = RJ::Object(doc, "History"))
        for (const auto& [key, value] : history->items())
        {
            ChampionshipEntry entry;
            entry.Championship = key;
            if (value.is_array())
            {
                for (const auto& item : value)
                {
                    if (!item.is_array())
                    {
                        M::LogWarning(kLogChannel, "entry is not a list");
                        continue;
                    }
                    entry.History.push_back(ChampionshipSeasonHistoryEntry::ParseFromCCData(key, item));
                }
            }
            else
            {
                M::LogWarning(kLogChannel, "entry is not a list");
            }
            s.Championships.push_back(std::move(entry));
        }
    return s;
}

const Stats::ChampionshipEntry* Stats::GetChampionshipHistory(std::string_view key) const
{
    for (const auto& entry : Championships)
        if (entry.Championship == key)
            return &entry;
    return nullptr;
}

std::optional<Stats::ChampionshipSeasonHistoryEntry> Stats::GetBestEntry(std::string_view key) const
{
    std::optional<ChampionshipSeasonHistoryEntry> best;
    for (const auto& entry : Best)
        if (entry.Championship == key)
            best = entry;
    if (!best)
        return std::nullopt;
    if (const ChampionshipEntry* history = GetChampionshipHistory(key))
        for (const auto& e : history->History)
            if (e.Badge != -1 && e.Badge <= best->Badge && best->Season < e.Season)
                best = e;
    return best;
}

// ---- DailyChallengeStats, H2HStats ------------------------------------------

std::optional<User::DailyChallengeStats> User::DailyChallengeStats::FromCCData(const Json* document)
{
    if (!document)
        return std::nullopt;
    DailyChallengeStats s;
    s.GamesFinished = SudokuUtils::GetLongArray(*document, "Finished").value_or(std::vector<std::int64_t>{});
    return s;
}

std::int64_t User::H2HStats::GetBestScoreForDifficulty(int d) const
{
    std::int64_t best = 0;
    if (!BestScore || d < 0)
        return best;
    for (const auto& list : *BestScore)
        if (list.size() > static_cast<std::size_t>(d))
            best = std::max(best, list[static_cast<std::size_t>(d)]);
    return best;
}

std::int64_t User::H2HStats::GetBestTimeForDifficulty(int d) const
{
    std::int64_t best = kNoTime;
    if (!BestTime || d < 0)
        return best;
    for (const auto& list : *BestTime)
        if (list.size() > static_cast<std::size_t>(d) && list[static_cast<std::size_t>(d)] != 0)
            best = std::min(best, list[static_cast<std::size_t>(d)]);
    return best;
}

std::int64_t User::H2HStats::GetBestScore(int& difficulty) const
{
    std::int64_t best = 0;
    difficulty = 0;
    if (BestScore)
        for (const auto& list : *BestScore)
            for (std::size_t d = 0; d < list.size(); ++d)
                if (list[d] > best)
                {
                    best = list[d];
                    difficulty = static_cast<int>(d);
                }
    return best;
}

std::int64_t User::H2HStats::GetBestTime(int& difficulty) const
{
    std::int64_t best = kNoTime;
    difficulty = 0;
    if (BestTime)
        for (const auto& list : *BestTime)
            for (std::size_t d = 0; d < list.size(); ++d)
                if (list[d] != 0 && list[d] < best)
                {
                    best = list[d];
                    difficulty = static_cast<int>(d);
                }
    return best;
}

std::int32_t User::H2HStats::GamesPlayedCount() const
{
    return static_cast<std::int32_t>(Sum(GamesPlayed));
}
std::int32_t User::H2HStats::GamesFinishedCount() const
{
    return static_cast<std::int32_t>(Sum(GamesFinished));
}

int User::H2HStats::GetHintCombinationIdx(bool autoNotes, bool secondChance)
{
    return (autoNotes ? 1 : 0) + (secondChance ? 2 : 0);
}

std::optional<User::H2HStats> User::H2HStats::FromCCData(const Json* document)
{
    if (!document)
        return std::nullopt;
    H2HStats s;
    auto listOfLists = [&](std::string_view key) -> std::optional<std::vector<std::vector<std::int64_t>>>
    {
        const Json* value = Platform::JsonFind(*document, key);
        if (!value || !value->is_array())
            return std::nullopt;
        std::vector<std::vector<std::int64_t>> out;
        for (const auto& item : *value)
            out.push_back(SudokuUtils::ToLongArray(item).value_or(std::vector<std::int64_t>{}));
        return out;
    };
    s.BestScore = listOfLists("BestScore");
    s.BestTime = listOfLists("BestTime");
    s.GamesFinished = SudokuUtils::GetLongArray(*document, "Finished").value_or(std::vector<std::int64_t>{});
    s.GamesPlayed = SudokuUtils::GetLongArray(*document, "Played").value_or(std::vector<std::int64_t>{});
    return s;
}

// ---- PracticeStats ----------------------------------------------------------

void User::PracticeStats::AddGameStats(Game* game)
{
    std::shared_ptr<Data::Puzzle> puzzle;
    if (game && game->isPracticeGame() && game->gameState() == Game::StatusName(Game::Status::FINISHED))
        puzzle = game->puzzle();
    const int d = puzzle ? puzzle->difficulty() : -1;
    if (!puzzle || d < 0 || d >= kNumDifficulties)
    {
        M::LogWarning(kLogChannel, "Add game stats failed, invalid game.");
        return;
    }
    TotalGames = Padded(std::move(TotalGames), kNumDifficulties);
    BestScore = Padded(std::move(BestScore), kNumDifficulties);
    BestTime = Padded(std::move(BestTime), kNumDifficulties);
    const auto i = static_cast<std::size_t>(d);
    TotalGames[i] += 1;
    BestScore[i] = std::max(BestScore[i], game->score());
    BestTime[i] = BestTime[i] == 0 ? game->gameTime() : std::min(BestTime[i], game->gameTime());
}

std::int64_t User::PracticeStats::GetTotalGames() const
{
    return Sum(TotalGames);
}

namespace
{
std::int64_t At(const std::vector<std::int64_t>& list, int d)
{
    return d >= 0 && static_cast<std::size_t>(d) < list.size() ? list[static_cast<std::size_t>(d)] : 0;
}
} // namespace

std::int64_t User::PracticeStats::GetTotalGamesForDifficulty(int d) const
{
    return At(TotalGames, d);
}
std::int64_t User::PracticeStats::GetBestScoreForDifficulty(int d) const
{
    return At(BestScore, d);
}
std::int64_t User::PracticeStats::GetBestTimeForDifficulty(int d) const
{
    return At(BestTime, d);
}

// ---- SeasonEndData, LandoraBoardData ------------------------------------------

bool User::SeasonEndData::IsValid() const
{
    return !Championship.empty() && Rank != -1 && Points != -1 && Reward != -1 && Season != -1;
}

User::SeasonEndData User::SeasonEndData::ParseFromCCData(std::string_view key, const Json& list)
{
    SeasonEndData s;
    s.Championship = std::string(key);
    ReadItems("Season end", key, list, {&s.Season, &s.Rank, &s.Points, &s.Badge});
    if (list.is_array() && list.size() > 4)
        s.Reward = ItemInt32(list, 4).value_or(-1);
    return s;
}

const User::SeasonEndData*
User::SeasonEndData::FindResultsForChampionship(std::string_view key,
                                                const std::vector<std::optional<SeasonEndData>>* list)
{
    if (!list || key.empty())
        return nullptr;
    for (const auto& entry : *list)
        if (entry && entry->Championship == key)
            return &*entry;
    return nullptr;
}

User::LandoraBoardData User::LandoraBoardData::FromCCData(const Json* document)
{
    LandoraBoardData b;
    if (!document)
        return b;
    const Json& doc = *document;
    b.m_DiceRolls = RJ::Int32(doc, "DiceRolls");
    b.m_InJail = RJ::Bool(doc, "InJail");
    b.m_CurrentTileIndex = RJ::Int32(doc, "CurrentTileIndex");
    b.m_DoublesCounter = RJ::Int32(doc, "DoublesCounter");
    if (Platform::JsonFind(doc, "DailyMultipliers"))
    {
        const auto daily = SudokuUtils::GetIntList(doc, "DailyMultipliers");
        if (daily && daily->size() == kNumDailyMultipliers)
            b.m_DailyMultipliers.assign(daily->begin(), daily->end());
    }
    if (Platform::JsonFind(doc, "ChampionshipMultipliers"))
    {
        const auto champ = SudokuUtils::GetIntList(doc, "ChampionshipMultipliers");
        if (champ && champ->size() == kNumChampionshipMultipliers)
            b.m_ChampionshipMultipliers.assign(champ->begin(), champ->end());
    }
    b.m_LastDailyRollClaimedTime = RJ::Int64(doc, "LastDailyRollClaimedTime");
    return b;
}

// ---- User -----------------------------------------------------------------------

User::User()
    : m_ChampionshipStats(ChampionshipStats{}), m_DailyChallengeStats(DailyChallengeStats{}),
      m_H2HStats(H2HStats{}), m_PracticeStats(PracticeStats{})
{
}

namespace
{
// Writes the player through the local store: false (logged) without a store
// or for a player that is not shared, and when the store does not take it.
bool UpdateInStore(User& user)
{
    IRecordStore* store = IRecordStore::Instance();
    auto self = user.weak_from_this().lock();
    if (!store || !self)
    {
        M::LogError(User::kLogChannel, store ? "A player that is not shared cannot be stored"
                                             : "No local store to save a player");
        return false;
    }
    return store->UpdateUser(self);
}
} // namespace

void User::Save(SyncType /*type*/)
{
    if (m_Original && UpdateInStore(*this))
        OnModified.Invoke(*this);
}

void User::WriteThroughStore()
{
    UpdateInStore(*this);
}

Platform::DateTime User::lastLocalDataUpdate() const
{
    return Platform::DateTime{m_LastLocalDataUpdate, Platform::DateKind::Utc};
}
void User::SetLastLocalDataUpdate(const Platform::DateTime& value)
{
    m_LastLocalDataUpdate = value.ticks;
    Save(SyncType::NONE);
}
Platform::DateTime User::lastServerDataUpdate() const
{
    return Platform::DateTime{m_LastServerDataUpdate, Platform::DateKind::Utc};
}
void User::SetLastServerDataUpdate(const Platform::DateTime& value)
{
    m_LastServerDataUpdate = value.ticks;
    Save(SyncType::NONE);
}

std::int64_t User::totalGamesPlayed() const
{
    return m_H2HStats ? Sum(m_H2HStats->GamesPlayed) : 0;
}

std::int64_t User::totalGamesFinished() const
{
    std::int64_t total = 0;
    if (m_H2HStats)
        total += Sum(m_H2HStats->GamesFinished);
    if (m_ChampionshipStats)
        total += Sum(m_ChampionshipStats->GamesFinished);
    if (m_DailyChallengeStats)
        total += Sum(m_DailyChallengeStats->GamesFinished);
    return total;
}

bool User::AddUserNameFriend(const std::string& id)
{
    if (std::find(m_UserNameFriendsIds.begin(), m_UserNameFriendsIds.end(), id) != m_UserNameFriendsIds.end())
        return false;
    m_UserNameFriendsIds.push_back(id);
    Save(SyncType::NONE);
    return true;
}

bool User::HasUnlockedReward(std::string_view rewardId) const
{
    return std::find(m_UnlockedTokens.begin(), m_UnlockedTokens.end(), rewardId) != m_UnlockedTokens.end();
}

bool User::AddChallenge(const std::string& matchId)
{
    if (std::find(m_Challenges.begin(), m_Challenges.end(), matchId) != m_Challenges.end())
        return false;
    m_Challenges.push_back(matchId);
    return true;
}

void User::AddClaimedDailyChallengeId(const std::string& id)
{
    if (!HasCompletedDailyChallenge(id))
        m_ClaimedDailyChallengeIds.push_back(id);
}

bool User::HasCompletedDailyChallenge(std::string_view id) const
{
    return std::find(m_ClaimedDailyChallengeIds.begin(), m_ClaimedDailyChallengeIds.end(), id) !=
           m_ClaimedDailyChallengeIds.end();
}

std::int64_t User::GetBestScore(int difficulty) const
{
    return m_H2HStats ? m_H2HStats->GetBestScoreForDifficulty(difficulty) : 0;
}

std::int64_t User::GetBestTime(int difficulty, std::string& difficultyName) const
{
    difficultyName = Global::GetDifficultyName(difficulty, true);
    const std::int64_t t = m_H2HStats ? m_H2HStats->GetBestTimeForDifficulty(difficulty) : kNoTime;
    return t == kNoTime ? 0 : t;
}

std::int64_t User::GetBestTime(std::string& difficultyName) const
{
    int difficulty = 0;
    const std::int64_t t = m_H2HStats ? m_H2HStats->GetBestTime(difficulty) : kNoTime;
    difficultyName = Global::GetDifficultyName(difficulty, true);
    return t == kNoTime ? 0 : t;
}

// ---- avatar -------------------------------------------------------------------

AvatarPicturePtr User::avatar()
{
    if (m_AvatarSprite)
        return m_AvatarSprite;
    if (!m_AvatarBytes.empty())
        LoadAvatar(m_AvatarBytes);
    else
        SaveAvatar(AvatarPictures::Default());
    return m_AvatarSprite;
}

void User::LoadAvatar(const std::vector<std::uint8_t>& bytes)
{
    AvatarPicturePtr picture;
    if (bytes.size() >= 2)
    {
        picture = AvatarPictures::Decode(bytes);
        if (!picture)
            M::LogWarning(kLogChannel, "The stored avatar of " + m_Id + " is not a picture");
    }
    if (picture)
    {
        m_AvatarSprite = std::move(picture);
    }
    else
    {
        m_NeedToUpdateAvatar = true;
        m_AvatarSprite = AvatarPictures::Default();
    }
    WriteThroughStore();
}

void User::SetStoredAvatar()
{
    if (m_AvatarBytes.size() >= 2)
        LoadAvatar(m_AvatarBytes);
    else
        SetDefaultAvatar();
}

void User::SetDefaultAvatar()
{
    m_AvatarSprite = AvatarPictures::Default();
}

void User::SaveAvatar(AvatarPicturePtr picture)
{
    if (!picture)
    {
        SetStoredAvatar();
        return;
    }
    m_AvatarSprite = std::move(picture);
    if (auto png = AvatarPictures::EncodePng(m_AvatarSprite.get()))
        m_AvatarBytes = std::move(*png);
    else
        M::LogError(kLogChannel, "Could not encode the avatar of " + m_Id);
    WriteThroughStore();
    if (Zel::Core::EventManager::HasInstance())
        Zel::Core::EventManager::Instance().SendEvent(EventNames::UpdateAvatars, std::any(this));
}

bool User::Equals(const User* a, const User* b)
{
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    return a->m_Id == b->m_Id;
}

// ---- JSON -----------------------------------------------------------------------

std::span<const RecordFields::Field<User>> User::FieldTable()
{
    using Field = RecordFields::Field<User>;
    using U = User;
    using RecordFields::Converted;
    using RecordFields::Stored;
    using RecordFields::StoredVia;
    static constexpr Field kFields[] = {
        Stored<U, &U::m_Id, &U::SetId>("m_Id"),
        Stored<U, &U::m_UserName, &U::SetUserName>("m_UserName"),
        Stored<U, &U::m_DisplayName, &U::SetDisplayName>("m_DisplayName"),
        Stored<U, &U::m_Experience, &U::SetExperience>("m_Experience"),
        Stored<U, &U::m_LocalExperience, &U::SetLocalExperience>("m_LocalExperience"),
        Stored<U, &U::m_AvgTime, &U::SetAvgTime>("m_AvgTime"),
        Stored<U, &U::m_AvgScore, &U::SetAvgScore>("m_AvgScore"),
        Stored<U, &U::m_UserNameFriendsIds, &U::SetUserNameFriends>("m_UserNameFriendsIds"),
        Stored<U, &U::m_EquippedToken, &U::SetEquippedToken>("m_EquippedToken"),
        Stored<U, &U::m_EquippedAvatar, &U::SetEquippedAvatar>("m_EquippedAvatar"),
        Stored<U, &U::m_UnlockedTokens, &U::SetUnlockedTokens>("m_UnlockedTokens"),
        // Match ids only ever grow.
        {"m_Challenges", [](const U& u) { return RJ::ListToJson(u.m_Challenges); },
         [](U& u, const Json& j, std::string_view key) { u.m_Challenges = RJ::TextList(j, key); },
         [](U& to, const U& stored)
         {
             for (const auto& matchId : stored.m_Challenges)
                 to.AddChallenge(matchId);
             if (to.m_Challenges.size() != stored.m_Challenges.size())
                 M::LogWarning(kStoreChannel,
                               "Player " + to.id() + " keeps match ids the written copy does not list");
         }},
        // The held picture stays: only a note when the written bytes differ.
        {"m_AvatarBytes", [](const U& u) { return RJ::ListToJson(u.m_AvatarBytes); },
         [](U& u, const Json& j, std::string_view key) { u.m_AvatarBytes = RJ::ByteList(j, key); },
         [](U& to, const U& stored)
         {
             if (to.m_AvatarBytes != stored.m_AvatarBytes)
                 M::Log(kStoreChannel,
                        "Player " + to.id() + " keeps its own avatar picture; the written copy has another");
         }},
        // A file that does not say asks for the picture to be uploaded.
        {"m_NeedToUpdateAvatar", [](const U& u) { return Json(u.m_NeedToUpdateAvatar); },
         [](U& u, const Json& j, std::string_view key) { u.m_NeedToUpdateAvatar = RJ::Bool(j, key, true); },
         nullptr},
        Stored<U, &U::m_WinStreak, &U::SetWinStreak>("m_WinStreak"),
        Converted<U, &U::m_ChampionshipStats, &U::SetChampionshipStats, OptionalToJson<ChampionshipStats>,
                  Nested<ChampionshipStats, ChampionshipStatsFromJson>>("m_ChampionshipStats"),
        Converted<U, &U::m_DailyChallengeStats, &U::SetDailyChallengeStats,
                  OptionalToJson<DailyChallengeStats>, Nested<DailyChallengeStats, DailyFromJson>>(
            "m_DailyChallengeStats"),
        // The head-to-head best lists are memory only: the target keeps its own.
        {"m_H2HStats", [](const U& u) { return OptionalToJson(u.m_H2HStats); },
         [](U& u, const Json& j, std::string_view key)
         { u.m_H2HStats = Nested<H2HStats, H2HFromJson>(j, key); },
         [](U& to, const U& stored)
         {
             std::optional<H2HStats> h2h = stored.m_H2HStats;
             if (h2h && to.m_H2HStats)
             {
                 h2h->BestScore = to.m_H2HStats->BestScore;
                 h2h->BestTime = to.m_H2HStats->BestTime;
             }
             to.SetH2HStats(std::move(h2h));
         }},
        Converted<U, &U::m_PracticeStats, &U::SetPracticeStats, OptionalToJson<PracticeStats>,
                  Nested<PracticeStats, PracticeFromJson>>("m_PracticeStats"),
        {"m_SeasonEndData",
         [](const U& u) {
             return RJ::OptionalRecordListToJson(u.m_SeasonEndData,
                                                 [](const auto& e) { return Sudoku::ToJson(e); });
         },
         [](U& u, const Json& j, std::string_view key)
         { u.m_SeasonEndData = RJ::OptionalRecordList<SeasonEndData>(j, key, SeasonEndFromJson); },
         [](U& to, const U& stored) { to.SetSeasonEndData(stored.m_SeasonEndData); }},
        Converted<U, &U::m_LandoraBoardData, &U::SetLandoraBoardData, OptionalToJson<LandoraBoardData>,
                  Nested<LandoraBoardData, BoardFromJson>>("m_LandoraBoardData"),
        StoredVia<U, &U::m_LastLocalDataUpdate, &U::lastLocalDataUpdate, &U::SetLastLocalDataUpdate>(
            "m_LastLocalDataUpdate"),
        StoredVia<U, &U::m_LastServerDataUpdate, &U::lastServerDataUpdate, &U::SetLastServerDataUpdate>(
            "m_LastServerDataUpdate"),
    };
    return kFields;
}

Json User::ToJson() const
{
    return RecordFields::WriteAll(FieldTable(), *this);
}

std::string User::ToJsonText() const
{
    return Platform::ToJsonText(ToJson());
}

std::shared_ptr<User> User::FromJson(const Json& j)
{
    return RecordFields::ReadShared(FieldTable(), j);
}

void User::CopyStoredFieldsFrom(const User& from)
{
    RecordFields::CopyStoredForm(FieldTable(), *this, from);
}

std::shared_ptr<User> User::FromJsonText(std::string_view text)
{
    return RecordFields::FromText<User>(FieldTable(), text);
}

} // namespace Sudoku
