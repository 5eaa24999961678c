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

std::vector<std::int32_t> Padded(std::vector<std::int32_t> list, std::size_t size)
{
    if (list.size() < size)
        list.resize(size, 0);
    return list;
}

// ---- JSON of the nested records ----

Json ToJson(const Stats::SeasonBest& b)
{
    Json j = Json::object();
    j["ChampionshipType"] = static_cast<std::int32_t>(b.ChampionshipType);
    j["Score"] = b.Score;
    return j;
}

Stats::SeasonBest SeasonBestFromJson(const Json& j)
{
    Stats::SeasonBest b;
    b.ChampionshipType = static_cast<ChampionshipType>(RJ::Int32(j, "ChampionshipType"));
    b.Score = RJ::Int64(j, "Score");
    return b;
}

Json ToJson(const Stats::ChampionshipBadge& b)
{
    Json j = Json::object();
    j["Type"] = static_cast<std::int32_t>(b.Type);
    j["SeasonEarned"] = RJ::ListToJson(b.SeasonEarned);
    return j;
}

Stats::ChampionshipBadge BadgeFromJson(const Json& j)
{
    Stats::ChampionshipBadge b;
    b.Type = static_cast<Stats::ChampionshipBadge::EType>(RJ::Int32(j, "Type"));
    b.SeasonEarned = RJ::Int32List(j, "SeasonEarned");
    return b;
}

Json ToJson(const Stats::ChampionshipSeasonHistoryEntry& e)
{
    Json j = Json::object();
    j["Championship"] = e.Championship;
    j["Season"] = e.Season;
    j["Rank"] = e.Rank;
    j["Points"] = e.Points;
    j["Badge"] = e.Badge;
    return j;
}

Stats::ChampionshipSeasonHistoryEntry HistoryEntryFromJson(const Json& j)
{
    Stats::ChampionshipSeasonHistoryEntry e;
    e.Championship = RJ::Text(j, "Championship");
    e.Season = RJ::Int32(j, "Season", -1);
    e.Rank = RJ::Int32(j, "Rank", -1);
    e.Points = RJ::Int32(j, "Points", -1);
    e.Badge = RJ::Int32(j, "Badge", -1);
    return e;
}

Json ToJson(const Stats::ChampionshipEntry& e)
{
    Json j = Json::object();
    j["Championship"] = e.Championship;
    j["History"] = RJ::RecordListToJson(e.History, [](const auto& h) { return ToJson(h); });
    return j;
}

Stats::ChampionshipEntry ChampionshipEntryFromJson(const Json& j)
{
    Stats::ChampionshipEntry e;
    e.Championship = RJ::Text(j, "Championship");
    e.History = RJ::RecordList<Stats::ChampionshipSeasonHistoryEntry>(j, "History", HistoryEntryFromJson);
    return e;
}

Json ToJson(const Stats& s)
{
    Json j = Json::object();
    j["SeasonBests"] = RJ::OptionalRecordListToJson(s.SeasonBests, [](const auto& b) { return ToJson(b); });
    j["ChampionshipMedals"] =
        RJ::OptionalRecordListToJson(s.ChampionshipMedals, [](const auto& b) { return ToJson(b); });
    j["GamesPlayed"] = RJ::ListToJson(s.GamesPlayed);
    j["GamesFinished"] = RJ::ListToJson(s.GamesFinished);
    j["Best"] = RJ::RecordListToJson(s.Best, [](const auto& e) { return ToJson(e); });
    j["Championships"] = RJ::RecordListToJson(s.Championships, [](const auto& e) { return ToJson(e); });
    return j;
}

Stats ChampionshipStatsFromJson(const Json& j)
{
    Stats s;
    if (RJ::Array(j, "SeasonBests"))
    {
        s.SeasonBests = RJ::OptionalRecordList<Stats::SeasonBest>(j, "SeasonBests", SeasonBestFromJson);
        for (std::size_t i = s.SeasonBests.size(); i < Stats::kNumChampionships; ++i)
            s.SeasonBests.emplace_back(Stats::SeasonBest(static_cast<ChampionshipType>(i), 0));
    }
    if (RJ::Array(j, "ChampionshipMedals"))
    {
        s.ChampionshipMedals =
            RJ::OptionalRecordList<Stats::ChampionshipBadge>(j, "ChampionshipMedals", BadgeFromJson);
        for (std::size_t i = s.ChampionshipMedals.size(); i < Stats::kNumMedals; ++i)
            s.ChampionshipMedals.emplace_back(
                Stats::ChampionshipBadge(static_cast<Stats::ChampionshipBadge::EType>(i), {}));
    }
    s.GamesPlayed = RJ::Int64List(j, "GamesPlayed");
    s.GamesFinished = RJ::Int64List(j, "GamesFinished");
    s.Best = RJ::RecordList<Stats::ChampionshipSeasonHistoryEntry>(j, "Best", HistoryEntryFromJson);
    s.Championships = RJ::RecordList<Stats::ChampionshipEntry>(j, "Championships", ChampionshipEntryFromJson);
    return s;
}

Json ToJson(const User::DailyChallengeStats& s)
{
    Json j = Json::object();
    j["GamesFinished"] = RJ::ListToJson(s.GamesFinished);
    return j;
}

User::DailyChallengeStats DailyFromJson(const Json& j)
{
    User::DailyChallengeStats s;
    s.GamesFinished = RJ::Int64List(j, "GamesFinished");
    return s;
}

Json ToJson(const User::H2HStats& s)
{
    Json j = Json::object();
    j["GamesPlayed"] = RJ::ListToJson(s.GamesPlayed);
    j["GamesFinished"] = RJ::ListToJson(s.GamesFinished);
    return j;
}

User::H2HStats H2HFromJson(const Json& j)
{
    User::H2HStats s;
    s.GamesPlayed = RJ::Int64List(j, "GamesPlayed");
    s.GamesFinished = RJ::Int64List(j, "GamesFinished");
    return s;
}

Json ToJson(const User::PracticeStats& s)
{
    Json j = Json::object();
    j["TotalGames"] = RJ::ListToJson(s.TotalGames);
    j["BestScore"] = RJ::ListToJson(s.BestScore);
    j["BestTime"] = RJ::ListToJson(s.BestTime);
    return j;
}

User::PracticeStats PracticeFromJson(const Json& j)
{
    User::PracticeStats s;
    s.TotalGames = Padded(RJ::Int64List(j, "TotalGames"), User::kNumDifficulties);
    s.BestScore = Padded(RJ::Int64List(j, "BestScore"), User::kNumDifficulties);
    s.BestTime = Padded(RJ::Int64List(j, "BestTime"), User::kNumDifficulties);
    return s;
}

Json ToJson(const User::SeasonEndData& s)
{
    Json j = Json::object();
    j["Championship"] = s.Championship;
    j["Season"] = s.Season;
    j["Rank"] = s.Rank;
    j["Points"] = s.Points;
    j["Badge"] = s.Badge;
    j["Reward"] = s.Reward;
    return j;
}

User::SeasonEndData SeasonEndFromJson(const Json& j)
{
    User::SeasonEndData s;
    s.Championship = RJ::Text(j, "Championship");
    s.Season = RJ::Int32(j, "Season", -1);
    s.Rank = RJ::Int32(j, "Rank", -1);
    s.Points = RJ::Int32(j, "Points", -1);
    s.Badge = RJ::Int32(j, "Badge", -1);
    s.Reward = RJ::Int32(j, "Reward", -1);
    return s;
}

Json ToJson(const User::LandoraBoardData& b)
{
    Json j = Json::object();
    j["m_DiceRolls"] = b.m_DiceRolls;
    j["m_DailyMultipliers"] = RJ::ListToJson(b.m_DailyMultipliers);
    j["m_ChampionshipMultipliers"] = RJ::ListToJson(b.m_ChampionshipMultipliers);
    j["m_InJail"] = b.m_InJail;
    j["m_CurrentTileIndex"] = b.m_CurrentTileIndex;
    j["m_DoublesCounter"] = b.m_DoublesCounter;
    j["m_LastDailyRollClaimedTime"] = b.m_LastDailyRollClaimedTime;
    return j;
}

User::LandoraBoardData BoardFromJson(const Json& j)
{
    using Board = User::LandoraBoardData;
    Board b;
    b.m_DiceRolls = RJ::Int32(j, "m_DiceRolls");
    b.m_DailyMultipliers = Padded(RJ::Int32List(j, "m_DailyMultipliers"), Board::kNumDailyMultipliers);
    b.m_ChampionshipMultipliers =
        Padded(RJ::Int32List(j, "m_ChampionshipMultipliers"), Board::kNumChampionshipMultipliers);
    b.m_InJail = RJ::Bool(j, "m_InJail");
    b.m_CurrentTileIndex = RJ::Int32(j, "m_CurrentTileIndex");
    b.m_DoublesCounter = RJ::Int32(j, "m_DoublesCounter");
    b.m_LastDailyRollClaimedTime = RJ::Int64(j, "m_LastDailyRollClaimedTime");
    return b;
}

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

void User::Save(SyncType /*type*/)
{
    if (!m_Original)
        return;
    IRecordStore* store = IRecordStore::Instance();
    auto self = weak_from_this().lock();
    if (!store || !self)
    {
        M::LogError(kLogChannel, store ? "A player that is not shared cannot be stored"
                                       : "No local store to save a player");
        return;
    }
    if (store->UpdateUser(self))
        OnModified.Invoke(*this);
}

void User::WriteThroughStore()
{
    IRecordStore* store = IRecordStore::Instance();
    auto self = weak_from_this().lock();
    if (!store || !self)
    {
        M::LogError(kLogChannel, store ? "A player that is not shared cannot be stored"
                                       : "No local store to save a player");
        return;
    }
    store->UpdateUser(self);
}

void User::SetId(std::string value)
{
    m_Id = std::move(value);
    Save(SyncType::NONE);
}
void User::SetUserName(std::string value)
{
    m_UserName = std::move(value);
    Save(SyncType::NONE);
}
void User::SetDisplayName(std::string value)
{
    m_DisplayName = std::move(value);
    Save(SyncType::NONE);
}
void User::SetExperience(std::int64_t value)
{
    m_Experience = value;
    Save(SyncType::NONE);
}
void User::SetLocalExperience(std::int64_t value)
{
    m_LocalExperience = value;
    Save(SyncType::NONE);
}
void User::SetAvgTime(std::vector<std::int64_t> value)
{
    m_AvgTime = std::move(value);
    Save(SyncType::NONE);
}
void User::SetAvgScore(std::vector<std::int64_t> value)
{
    m_AvgScore = std::move(value);
    Save(SyncType::NONE);
}
void User::SetWinStreak(std::int32_t value)
{
    m_WinStreak = value;
    Save(SyncType::NONE);
}
void User::SetUserNameFriends(std::vector<std::string> value)
{
    m_UserNameFriendsIds = std::move(value);
    Save(SyncType::NONE);
}
void User::SetEquippedToken(std::string value)
{
    m_EquippedToken = std::move(value);
    Save(SyncType::NONE);
}
void User::SetEquippedAvatar(std::string value)
{
    m_EquippedAvatar = std::move(value);
    Save(SyncType::NONE);
}
void User::SetUnlockedTokens(std::vector<std::string> value)
{
    m_UnlockedTokens = std::move(value);
    Save(SyncType::NONE);
}
void User::SetLandoraBoardData(std::optional<LandoraBoardData> value)
{
    m_LandoraBoardData = std::move(value);
    Save(SyncType::NONE);
}
void User::SetH2HStats(std::optional<H2HStats> value)
{
    m_H2HStats = std::move(value);
    Save(SyncType::NONE);
}
void User::SetDailyChallengeStats(std::optional<DailyChallengeStats> value)
{
    m_DailyChallengeStats = std::move(value);
    Save(SyncType::NONE);
}
void User::SetChampionshipStats(std::optional<ChampionshipStats> value)
{
    m_ChampionshipStats = std::move(value);
    Save(SyncType::NONE);
}
void User::SetPracticeStats(std::optional<PracticeStats> value)
{
    m_PracticeStats = std::move(value);
    Save(SyncType::NONE);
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
    using RecordFields::NotCopied;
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
    if (!j.is_object())
        return nullptr;
    auto u = std::make_shared<User>();
    RecordFields::ReadAll(FieldTable(), *u, j);
    return u;
}

void User::CopyStoredFieldsFrom(const User& from)
{
    const auto stored = FromJson(from.ToJson());
    if (!stored)
        return;
    RecordFields::QuietRecord<User> quiet(*this);
    RecordFields::CopyAll(FieldTable(), *this, *stored);
}

std::shared_ptr<User> User::FromJsonText(std::string_view text)
{
    const auto json = Platform::TryParseJson(text);
    if (!json || !json->is_object())
        return nullptr;
    return FromJson(*json);
}

} // namespace Sudoku
