#include "data/Challenge.h"

#include <algorithm>
#include <array>

#include "data/Comparers.h"
#include "data/MatchStore.h"
#include "data/RecordFields.h"
#include "data/RecordJson.h"
#include "data/ServerTime.h"
#include "data/User.h"
#include "foundation/M.h"

namespace Sudoku
{

using Platform::Json;
using Zel::Debugging::M;
namespace RJ = RecordJson;

namespace
{
constexpr std::array<const char*, 5> kStatusNames = {"WAITING", "READY", "IN_PROGRESS", "TIMEOUT",
                                                     "COMPLETED"};
constexpr std::uint64_t kTicksMask = (std::uint64_t{1} << 62) - 1;
// 0001-01-01 00:00 as epoch milliseconds.
constexpr std::int64_t kEarliestEpochMillis = Platform::EpochMillisFromTicks(0);

IRecordStore* Store(const char* what)
{
    IRecordStore* store = IRecordStore::Instance();
    if (!store)
        M::LogError(Challenge::kLogChannel, std::string("No local store to ") + what);
    return store;
}

std::shared_ptr<User> FindUser(std::string_view id)
{
    IRecordStore* store = IRecordStore::Instance();
    return store ? store->FindUser(id) : nullptr;
}
} // namespace

const char* Challenge::ToString(CCStatus status)
{
    const auto i = static_cast<std::size_t>(status);
    return i < kStatusNames.size() ? kStatusNames[i] : "WAITING";
}

std::optional<Challenge::CCStatus> Challenge::CCStatusFromName(std::string_view name)
{
    for (std::size_t i = 0; i < kStatusNames.size(); ++i)
        if (name == kStatusNames[i])
            return static_cast<CCStatus>(i);
    return std::nullopt;
}

Challenge::ChampionshipType Challenge::GetChampionshipTypeForIndex(int index)
{
    if (index < 0 || index >= static_cast<int>(ChampionshipType::COUNT))
        return ChampionshipType::COUNT;
    return static_cast<ChampionshipType>(index);
}

std::int64_t Challenge::ToTaggedDate(const Platform::DateTime& date)
{
    const std::uint64_t ticks = static_cast<std::uint64_t>(date.ticks) & kTicksMask;
    const std::uint64_t kind = static_cast<std::uint64_t>(date.kind) & 3u;
    return static_cast<std::int64_t>(ticks | (kind << 62));
}

Platform::DateTime Challenge::FromTaggedDate(std::int64_t tagged)
{
    const auto bits = static_cast<std::uint64_t>(tagged);
    const auto ticks = static_cast<std::int64_t>(bits & kTicksMask);
    const auto kind = bits >> 62;
    // The fourth tag (an ambiguous local time) reads as local.
    return Platform::DateTime{ticks, kind == 1   ? Platform::DateKind::Utc
                                     : kind == 0 ? Platform::DateKind::Unspecified
                                                 : Platform::DateKind::Local};
}

// ---- saving -----------------------------------------------------------------

void Challenge::Save(SyncType type)
{
    Save(type, true);
}

void Challenge::Save(SyncType type, bool syncWithServer)
{
    if (syncWithServer)
    {
        if (!m_Original)
            return;
        StampLocalUpdate(type);
    }
    if (!m_Original || !m_InstantSave)
        return;

    auto self = weak_from_this().lock();
    if (!self)
    {
        M::LogError(kLogChannel, "A match that is not shared cannot be stored: " + m_Id);
        return;
    }
    IMatchStore* store = IMatchStore::Instance();
    if (!store)
    {
        M::LogError(kLogChannel, "No local store to save a match");
        return;
    }
    const bool wrote = store->UpdateChallenge(self);
    if (syncWithServer && m_ChallengeType != ChallengeType::DAILY && m_InternalStatus != "COMPLETED")
        if (IChallengeSync* sync = IChallengeSync::Instance())
            sync->SyncChallenge(self, false);
    if (wrote)
        OnModified.Invoke(*this);
}

void Challenge::StampLocalUpdate(SyncType type)
{
    if (HasSyncFlag(type, SyncType::DATA))
        m_LastLocalDataUpdate = ServerTime::CorrectedNow().ticks;
    if (HasSyncFlag(type, SyncType::META))
        m_LastLocalMetaUpdate = ServerTime::CorrectedNow().ticks;
}

// ---- setters -----------------------------------------------------------------

#define LANDORA_SAVING_SETTER(Name, Field, Type)                                                             \
    void Challenge::Set##Name(Type value)                                                                    \
    {                                                                                                        \
        Field = std::move(value);                                                                            \
        Save(SyncType::NONE, true);                                                                          \
    }

LANDORA_SAVING_SETTER(Id, m_Id, std::string)
LANDORA_SAVING_SETTER(PuzzleId, m_PuzzleId, std::int64_t)
LANDORA_SAVING_SETTER(GameId, m_GameId, std::int64_t)
LANDORA_SAVING_SETTER(ChallengerId, m_ChallengerId, std::string)
LANDORA_SAVING_SETTER(IssuedByUser, m_IssuedByUser, bool)
LANDORA_SAVING_SETTER(IsDailyChallenge, m_IsDailyChallenge, bool)
LANDORA_SAVING_SETTER(IsRandomMatch, m_IsRandomMatch, bool)
LANDORA_SAVING_SETTER(DateCreated, m_Created, std::int64_t)
LANDORA_SAVING_SETTER(HumanPlayerIds, m_PlayerIds, std::vector<std::string>)
LANDORA_SAVING_SETTER(BotPlayerIds, m_BotPlayerIds, std::vector<std::string>)
#undef LANDORA_SAVING_SETTER

void Challenge::SetEndDate(const Platform::DateTime& value)
{
    m_EndDate = ToTaggedDate(value);
    Save(SyncType::NONE, true);
}
void Challenge::SetExpirationDate(const Platform::DateTime& value)
{
    m_ExpirationDate = ToTaggedDate(value);
    Save(SyncType::NONE, true);
}
void Challenge::SetLastNudge(const Platform::DateTime& value)
{
    m_LastNudge = ToTaggedDate(value);
    Save(SyncType::NONE, true);
}
void Challenge::SetLastServerDataUpdate(const Platform::DateTime& value)
{
    m_LastServerDataUpdate = value.ticks;
    Save(SyncType::NONE, true);
}
void Challenge::SetLastLocalDataUpdate(const Platform::DateTime& value)
{
    m_LastLocalDataUpdate = value.ticks;
    Save(SyncType::NONE, true);
}
void Challenge::SetLastServerMetaUpdate(const Platform::DateTime& value)
{
    m_LastServerMetaUpdate = value.ticks;
    Save(SyncType::NONE, true);
}
void Challenge::SetLastLocalMetaUpdate(const Platform::DateTime& value)
{
    m_LastLocalMetaUpdate = value.ticks;
    Save(SyncType::NONE, true);
}

// ---- references -----------------------------------------------------------------

std::shared_ptr<Game> Challenge::game()
{
    if (m_Game)
        return m_Game;
    IMatchStore* store = IMatchStore::Instance();
    if (!store)
    {
        M::LogError(kLogChannel, "No local store to find the game of match " + m_Id);
        return nullptr;
    }
    m_Game = store->FindGame(m_GameId);
    return m_Game;
}

void Challenge::SetGame(std::shared_ptr<Game> game)
{
    m_Game = std::move(game);
    if (!m_Game)
        return;
    m_GameId = m_Game->id();
    Save(SyncType::NONE, true);
}

std::shared_ptr<Data::Puzzle> Challenge::puzzle()
{
    if (m_Puzzle)
        return m_Puzzle;
    IRecordStore* store = Store("find a puzzle");
    if (!store)
        return nullptr;
    m_Puzzle = store->FindPuzzle(m_PuzzleId);
    return m_Puzzle;
}

// ---- derived -----------------------------------------------------------------

std::vector<std::string> Challenge::allPlayerIds() const
{
    std::vector<std::string> ids = m_PlayerIds;
    ids.insert(ids.end(), m_BotPlayerIds.begin(), m_BotPlayerIds.end());
    return ids;
}

Challenge::ChampionshipType Challenge::championshipType() const
{
    return m_ChampionshipRules ? m_ChampionshipRules->championshipType() : ChampionshipType::COUNT;
}

bool Challenge::isCompleted() const
{
    return m_InternalStatus == "COMPLETED" || m_InternalStatus == "TIMEOUT";
}

bool Challenge::completed() const
{
    return std::all_of(m_PlayerData.begin(), m_PlayerData.end(),
                       [](const auto& entry) { return entry && entry->gameStatus() == "FINISHED"; });
}

bool Challenge::expired() const
{
    return ServerTime::CorrectedNow() > expirationDate();
}

std::int64_t Challenge::dateCompleted() const
{
    if (!completed())
        return -1;
    std::int64_t latest = kEarliestEpochMillis;
    for (const auto& entry : m_PlayerData)
        if (entry && entry->endDateRaw() > latest)
            latest = entry->endDateRaw();
    return latest;
}

std::optional<std::string> Challenge::winningPlayerId()
{
    if (!completed() || m_PlayerData.size() < 2)
        return std::nullopt;
    std::vector<std::shared_ptr<ChallengePlayerData>> sorted = m_PlayerData;
    const auto p = puzzle();
    const PlayerPlaceSorter sorter(p ? p->emptyCells() : PlayerPlaceSorter::kDefaultEmptyCells);
    std::sort(sorted.begin(), sorted.end(), sorter);
    if (sorter.Compare(sorted[0].get(), sorted[1].get()) == 0)
        return std::nullopt;
    return sorted[0]->playerId();
}

std::shared_ptr<ChallengePlayerData> Challenge::currentPlayerData()
{
    return GetPlayerData(0);
}

std::shared_ptr<ChallengePlayerData> Challenge::opponentData()
{
    return GetPlayerData(1);
}

std::shared_ptr<User> Challenge::currentPlayer() const
{
    if (m_PlayerData.empty() || m_PlayerIds.empty())
        return nullptr;
    return FindUser(m_PlayerIds[0]);
}

std::shared_ptr<User> Challenge::opponent() const
{
    if (m_PlayerData.size() < 2 || m_PlayerIds.size() < 2)
        return nullptr;
    return FindUser(m_PlayerIds[1]);
}

std::vector<std::string> Challenge::opponentIds() const
{
    if (m_PlayerIds.size() < 2)
        return {};
    return std::vector<std::string>(m_PlayerIds.begin() + 1, m_PlayerIds.end());
}

std::vector<std::shared_ptr<User>> Challenge::FindUsers(const std::vector<std::string>& ids) const
{
    std::vector<std::shared_ptr<User>> users;
    users.reserve(ids.size());
    for (const auto& id : ids)
        users.push_back(FindUser(id));
    return users;
}

std::vector<std::shared_ptr<User>> Challenge::players() const
{
    return FindUsers(m_PlayerIds);
}

std::vector<std::shared_ptr<User>> Challenge::opponents() const
{
    return FindUsers(opponentIds());
}

std::shared_ptr<User> Challenge::challenger() const
{
    return FindUser(m_ChallengerId);
}

std::vector<std::string> Challenge::challengedIds() const
{
    std::vector<std::string> ids;
    for (const auto& id : m_PlayerIds)
        if (id != m_ChallengerId)
            ids.push_back(id);
    return ids;
}

std::vector<std::shared_ptr<User>> Challenge::challenged() const
{
    return FindUsers(challengedIds());
}

float Challenge::CompletionOf(const std::shared_ptr<ChallengePlayerData>& entry)
{
    if (!entry)
        return 0.0f;
    const auto p = puzzle();
    if (!p || p->emptyCells() <= 0)
        return 0.0f;
    return static_cast<float>(entry->cellsFilled()) / static_cast<float>(p->emptyCells());
}

bool Challenge::ForfeitedOf(const std::shared_ptr<ChallengePlayerData>& entry)
{
    if (!entry || entry->gameStatus() != "FINISHED")
        return false;
    const auto p = puzzle();
    return p && entry->cellsFilled() < p->emptyCells();
}

float Challenge::playerCompletion()
{
    return CompletionOf(currentPlayerData());
}
float Challenge::opponentCompletion()
{
    return CompletionOf(opponentData());
}
bool Challenge::playerForfeited()
{
    return ForfeitedOf(currentPlayerData());
}
bool Challenge::opponentForfeited()
{
    return ForfeitedOf(opponentData());
}

// ---- players -----------------------------------------------------------------

bool Challenge::PlayerIsBot(std::string_view id) const
{
    return std::find(m_BotPlayerIds.begin(), m_BotPlayerIds.end(), id) != m_BotPlayerIds.end();
}

int Challenge::GetPlayerIndex(std::string_view id) const
{
    for (std::size_t i = 0; i < m_PlayerIds.size(); ++i)
        if (m_PlayerIds[i] == id)
            return static_cast<int>(i);
    for (std::size_t i = 0; i < m_BotPlayerIds.size(); ++i)
        if (m_BotPlayerIds[i] == id)
            return static_cast<int>(m_PlayerIds.size() + i);
    return -1;
}

std::shared_ptr<ChallengePlayerData> Challenge::GetPlayerData(std::string_view id)
{
    return GetPlayerData(GetPlayerIndex(id));
}

std::shared_ptr<ChallengePlayerData> Challenge::GetPlayerData(int position)
{
    if (position < 0 || static_cast<std::size_t>(position) >= m_PlayerData.size())
        return nullptr;
    const auto& entry = m_PlayerData[static_cast<std::size_t>(position)];
    if (entry)
        entry->SetChallenge(weak_from_this().lock());
    return entry;
}

void Challenge::InsertPlayerData(std::string_view id, const std::shared_ptr<ChallengePlayerData>& entry)
{
    const int index = GetPlayerIndex(id);
    if (index < 0)
    {
        M::LogErrorF(kLogChannel, "[Challenge {0}]: no entry found for player {1}", m_Id, std::string(id));
        return;
    }
    if (entry)
        entry->SetChallenge(weak_from_this().lock());
    const auto position = static_cast<std::size_t>(index);
    if (m_PlayerData.size() <= position)
        m_PlayerData.resize(position + 1);
    m_PlayerData[position] = entry;
    Save(SyncType::NONE, true);
}

int Challenge::GetPlayerCountForStatus(Game::Status status) const
{
    const std::string name = Game::StatusName(status);
    const std::size_t places = std::min(m_PlayerData.size(), m_PlayerIds.size() + m_BotPlayerIds.size());
    int count = 0;
    for (std::size_t i = 0; i < places; ++i)
        if (m_PlayerData[i] && m_PlayerData[i]->gameStatus() == name)
            ++count;
    return count;
}

const ShortProfileData* Challenge::GetShortProfile(std::string_view id) const
{
    if (!m_ShortProfileData)
        return nullptr;
    for (const auto& profile : *m_ShortProfileData)
        if (profile.Id == id)
            return &profile;
    return nullptr;
}

void Challenge::SetPlayerCount(int n)
{
    if (n > 0 && m_PlayerData.size() < static_cast<std::size_t>(n))
        m_PlayerData.resize(static_cast<std::size_t>(n));
}

void Challenge::OnLoad()
{
    const auto self = weak_from_this().lock();
    for (const auto& entry : m_PlayerData)
        if (entry)
            entry->SetChallenge(self);
}

MatchInfo Challenge::ToMatchInfo() const
{
    MatchInfo info;
    info.id = m_Id;
    info.challengeType = m_ChallengeType;
    info.isDailyChallenge = m_IsDailyChallenge;
    info.opponentIds = opponentIds();
    info.expirationDate = expirationDate();
    // No store lookup here: the game asks for these facts on every listing.
    if (m_Puzzle)
        info.difficulty = m_Puzzle->difficulty();
    else if (m_ChallengeType == ChallengeType::DAILY && m_DailyChallengeRules)
        info.difficulty = m_DailyChallengeRules->Difficulty;
    else if (m_ChallengeType == ChallengeType::CHAMPIONSHIP && m_ChampionshipRules)
        info.difficulty = m_ChampionshipRules->Difficulty;
    return info;
}

bool Challenge::Equals(const Challenge* a, const Challenge* b)
{
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    return a->m_Id == b->m_Id;
}

// ---- JSON -----------------------------------------------------------------

namespace
{
template <class T> Json OptionalToJson(const std::optional<T>& value)
{
    return value ? value->ToJson() : Json(nullptr);
}

template <class T> T NestedFromJson(const Json& j, std::string_view key)
{
    const Json* nested = RJ::Object(j, key);
    return nested ? T::FromJson(*nested) : T{};
}

Challenge::ChallengeType ChallengeTypeFromNumber(const Json& j, std::string_view key)
{
    const Json* value = Platform::JsonFind(j, key);
    if (!value)
        return ChallengeType::REGULAR;
    const auto number = RJ::AsInt64(*value);
    if (!number || *number < 0 || *number > static_cast<std::int64_t>(ChallengeType::DAILY))
    {
        M::LogWarning(Challenge::kLogChannel,
                      "Unknown match kind " + Platform::ToJsonText(*value) + ", read as NONE");
        return ChallengeType::NONE;
    }
    return static_cast<ChallengeType>(*number);
}
} // namespace

std::span<const RecordFields::Field<Challenge>> Challenge::FieldTable()
{
    using Field = RecordFields::Field<Challenge>;
    using C = Challenge;
    using RecordFields::Converted;
    using RecordFields::Stored;
    using RecordFields::StoredVia;
    static constexpr Field kFields[] = {
        Stored<C, &C::m_Id, &C::SetId>("m_Id"),
        Stored<C, &C::m_InternalStatus, &C::SetInternalStatus>("m_InternalStatus"),
        Stored<C, &C::m_PuzzleId, &C::SetPuzzleId>("m_PuzzleId"),
        Stored<C, &C::m_GameId, &C::SetGameId>("m_GameId"),
        Stored<C, &C::m_IssuedByUser, &C::SetIssuedByUser>("m_IssuedByUser"),
        StoredVia<C, &C::m_EndDate, &C::endDate, &C::SetEndDate>("m_EndDate"),
        StoredVia<C, &C::m_ExpirationDate, &C::expirationDate, &C::SetExpirationDate>("m_ExpirationDate"),
        Stored<C, &C::m_ChallengerId, &C::SetChallengerId>("m_ChallengerId"),
        StoredVia<C, &C::m_LastNudge, &C::lastNudge, &C::SetLastNudge>("m_LastNudge"),
        Stored<C, &C::m_Created, &C::SetDateCreated>("m_Created"),
        Stored<C, &C::m_IsDailyChallenge, &C::SetIsDailyChallenge>("m_IsDailyChallenge"),
        Stored<C, &C::m_IsRandomMatch, &C::SetIsRandomMatch>("m_IsRandomMatch"),
        Stored<C, &C::m_PlayerIds, &C::SetHumanPlayerIds>("m_PlayerIds"),
        // Absent entries keep their places; CopyStoredFieldsFrom copies the
        // entries once every id is in place.
        {"m_PlayerData",
         [](const C& c)
         {
             Json entries = Json::array();
             for (const auto& entry : c.m_PlayerData)
                 entries.push_back(entry ? entry->ToJson() : Json(nullptr));
             return entries;
         },
         [](C& c, const Json& j, std::string_view key)
         {
             if (const Json* entries = RJ::Array(j, key))
                 for (const auto& item : *entries)
                     c.m_PlayerData.push_back(item.is_object() ? ChallengePlayerData::FromJson(item)
                                                               : std::make_shared<ChallengePlayerData>());
         },
         nullptr},
        Stored<C, &C::m_BotPlayerIds, &C::SetBotPlayerIds>("m_BotPlayerIds"),
        // A file without a lock keeps the new match's "0".
        RecordFields::TextIfPresent<C, &C::m_WriteLock, &C::SetWriteLock>("m_WriteLock"),
        Stored<C, &C::m_Joined, &C::SetJoined>("m_Joined"),
        StoredVia<C, &C::m_LastServerDataUpdate, &C::lastServerDataUpdate, &C::SetLastServerDataUpdate>(
            "m_LastServerDataUpdate"),
        StoredVia<C, &C::m_LastLocalDataUpdate, &C::lastLocalDataUpdate, &C::SetLastLocalDataUpdate>(
            "m_LastLocalDataUpdate"),
        {"m_ChallengeType", [](const C& c) { return Json(static_cast<std::int32_t>(c.m_ChallengeType)); },
         [](C& c, const Json& j, std::string_view key)
         { c.m_ChallengeType = ChallengeTypeFromNumber(j, key); },
         [](C& to, const C& stored) { to.SetChallengeType(stored.m_ChallengeType); }},
        Converted<C, &C::m_ChallengeRules, &C::SetChallengeRules, OptionalToJson<ChallengeRules>,
                  NestedFromJson<ChallengeRules>>("m_ChallengeRules"),
        Converted<C, &C::m_DailyChallengeRules, &C::SetDailyChallengeRules,
                  OptionalToJson<DailyChallengeRules>, NestedFromJson<DailyChallengeRules>>(
            "m_DailyChallengeRules"),
        {"m_ShortProfileData",
         [](const C& c)
         {
             return c.m_ShortProfileData ? RJ::RecordListToJson(*c.m_ShortProfileData,
                                                                [](const auto& p) { return p.ToJson(); })
                                         : Json::array();
         },
         [](C& c, const Json& j, std::string_view key)
         {
             c.m_ShortProfileData = RJ::RecordList<ShortProfileData>(
                 j, key, [](const Json& p) { return ShortProfileData::FromJson(p); });
         },
         [](C& to, const C& stored) { to.SetShortProfileData(stored.m_ShortProfileData); }},
        Converted<C, &C::m_ChampionshipRules, &C::SetChampionshipRules, OptionalToJson<ChampionshipTypeRules>,
                  NestedFromJson<ChampionshipTypeRules>>("m_ChampionshipRules"),
        StoredVia<C, &C::m_LastServerMetaUpdate, &C::lastServerMetaUpdate, &C::SetLastServerMetaUpdate>(
            "m_LastServerMetaUpdate"),
        StoredVia<C, &C::m_LastLocalMetaUpdate, &C::lastLocalMetaUpdate, &C::SetLastLocalMetaUpdate>(
            "m_LastLocalMetaUpdate"),
    };
    return kFields;
}

Json Challenge::ToJson() const
{
    return RecordFields::WriteAll(FieldTable(), *this);
}

std::string Challenge::ToJsonText() const
{
    return Platform::ToJsonText(ToJson());
}

std::shared_ptr<Challenge> Challenge::FromJson(const Json& j)
{
    auto c = RecordFields::ReadShared(FieldTable(), j);
    if (c)
        c->OnLoad();
    return c;
}

void Challenge::CopyStoredFieldsFrom(const Challenge& from)
{
    // The written entries replace this match's, place by place, once the
    // human and bot ids that name the places are in.
    RecordFields::CopyStoredForm(FieldTable(), *this, from,
                                 [](Challenge& to, const Challenge& stored)
                                 {
                                     const auto ids = stored.allPlayerIds();
                                     to.SetPlayerCount(static_cast<int>(stored.m_PlayerData.size()));
                                     for (std::size_t i = 0; i < stored.m_PlayerData.size() && i < ids.size();
                                          ++i)
                                         if (const auto& entry = stored.m_PlayerData[i])
                                             to.InsertPlayerData(ids[i], entry);
                                 });
}

std::shared_ptr<Challenge> Challenge::FromJsonText(std::string_view text)
{
    return RecordFields::FromText<Challenge>(FieldTable(), text);
}

} // namespace Sudoku
