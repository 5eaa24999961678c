/*
 * Keeps the ids of the store's games sorted into lists by visual status, with a separate list for
 * daily challenges and one slot per championship. Games come in through the store's GameUpdated
 * event or through AddGames; both paths end in AddGame, which picks the slot or list. Filing by
 * status first takes the id out of its old status list, then inserts it in order and sends an
 * event about the change. A batch depth shared by these methods holds back saving until the
 * outermost call is done. The index is written as JSON text and rebuilt from it by FromJsonText.
 */
#include "data/DBIndex.h"

#include <algorithm>
#include <any>
#include <optional>

#include "data/Database.h"
#include "data/Game.h"
#include "data/RecordJson.h"
#include "data/SortedList.h"
#include "data/StoreOrders.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "foundation/Global.h"
#include "foundation/M.h"

namespace Sudoku
{

using Platform::Json;
using Zel::Debugging::M;

namespace
{
constexpr std::string_view kChannel = "Database";

const char* BoolName(bool value)
{
    return value ? "True" : "False";
}

Json IdsToJson(const DBIndex::GameList& ids)
{
    Json out = Json::array();
    for (const auto id : ids)
        out.push_back(id);
    return out;
}

// Entries that do not read as integers are dropped one by one, so a single bad entry does not cost
// the whole list.
DBIndex::GameList IdsFromJson(const Json& object, std::string_view key)
{
    DBIndex::GameList out;
    if (const Json* list = RecordJson::Array(object, key))
        for (const auto& item : *list)
            if (auto id = RecordJson::AsInt64(item))
                out.push_back(*id);
    return out;
}

// Returns how many entries went: removing 5 from {5, 7, 5} leaves {7} and gives 2.
std::size_t RemoveAll(DBIndex::GameList& list, std::int64_t id)
{
    const auto before = list.size();
    list.erase(std::remove(list.begin(), list.end(), id), list.end());
    return before - list.size();
}
} // namespace

// The listener captures this object's address, so the destructor has to take it off again, or the
// store would call into a destroyed index. The store must outlive the index, as the destructor
// still uses it.
DBIndex::DBIndex(Database& store) : m_Store(store)
{
    m_Listener = m_Store.GameUpdated.Add([this](const std::shared_ptr<Game>& game) { OnGameUpdated(game); });
}

DBIndex::~DBIndex()
{
    m_Store.GameUpdated.Remove(m_Listener);
}

// Saves whatever the type and even inside a batch; code that may run in a batch calls
// SaveUnlessBatched instead.
void DBIndex::Save(SyncType /*type*/)
{
    m_Store.SaveIndex();
}

void DBIndex::SaveUnlessBatched()
{
    if (m_BatchDepth == 0)
        Save();
}

bool DBIndex::isEmpty() const
{
    // A championship slot counts even after its game was removed, since the slot stays in the list
    // with id 0.
    return m_GamesNew.empty() && m_GamesOnGoing.empty() && m_GamesSeeResults.empty() &&
           m_GamesArchived.empty() && m_DailyChallengeGames.empty() && m_ChampionshipGames.empty();
}

void DBIndex::Send(std::string_view eventName, const std::shared_ptr<Game>& game) const
{
    // Without an event manager the event is simply dropped.
    if (Zel::Core::EventManager::HasInstance())
        Zel::Core::EventManager::Instance().SendEvent(eventName, std::any(game));
}

// ---- filing -------------------------------------------------------------------------

void DBIndex::OnGameUpdated(const std::shared_ptr<Game>& game)
{
    // One write for the update (AddGame would save as well).
    ++m_BatchDepth;
    AddGame(game);
    --m_BatchDepth;
    SaveUnlessBatched();
}

void DBIndex::AddGame(const std::shared_ptr<Game>& game)
{
    if (!game)
        return;
    Database::WalkGuard guard(m_Store);
    // Routed by the match looked up: a championship game read back from its
    // file holds no match until asked.
    if (game->isChampionshipGame())
    {
        // A championship game whose rules id cannot be found is left out with a warning and is not
        // filed as a regular game instead.
        if (const auto rulesId = m_Store.ChampionshipRulesIdOf(*game))
            AddChampionshipGame(*rulesId, game);
        else
            M::LogWarning(kChannel, "Championship game " + std::to_string(game->id()) +
                                        " has no championship rules; not filed");
    }
    else
    {
        AddRegularGame(game);
    }
    SaveUnlessBatched();
}

void DBIndex::AddGames(const std::vector<std::shared_ptr<Game>>& games)
{
    // A counter, not a flag, so that batches can nest: AddGame's own save is skipped while the
    // depth is above 0, and filing three games writes the index once.
    ++m_BatchDepth;
    for (const auto& game : games)
        AddGame(game);
    --m_BatchDepth;
    SaveUnlessBatched();
    // Raised after the save, and also when the given list was empty.
    if (GamesAdded.Count() > 0)
        GamesAdded.Invoke();
}

void DBIndex::UpdateDBIndex(const std::vector<std::shared_ptr<Game>>& games)
{
    M::Log(kChannel, "update dbindex " + std::to_string(games.size()));
    AddGames(games);
}

// Returns the position in the status list, or -1 for daily and hidden games, which get none.
int DBIndex::AddRegularGame(const std::shared_ptr<Game>& game)
{
    const Game::VisualStatus status = m_Store.GetVisualStatusForGame(*game);
    const bool daily = game->isDailyChallengeGame();
    M::Log(kChannel, "Add regular game " + std::to_string(game->id()) + " " +
                         StoreOrders::VisualStatusName(status) + " " + BoolName(game->hidden()) + " " +
                         BoolName(daily));

    if (daily)
    {
        // Daily games are kept in order of arrival, whatever their status, and each id once.
        // ModifyGame is sent even on the first filing.
        if (std::find(m_DailyChallengeGames.begin(), m_DailyChallengeGames.end(), game->id()) ==
            m_DailyChallengeGames.end())
            m_DailyChallengeGames.push_back(game->id());
        Send(EventNames::ModifyGame, game);
        return -1;
    }

    switch (status)
    {
    case Game::VisualStatus::NEW:
        return AddUniqueGame(m_GamesNew, game);
    case Game::VisualStatus::RESUME:
    case Game::VisualStatus::WAITING:
        return AddUniqueGame(m_GamesOnGoing, game);
    case Game::VisualStatus::COMPLETE_UNSEEN:
        return AddUniqueGame(m_GamesSeeResults, game);
    case Game::VisualStatus::COMPLETE_SEEN:
        return AddUniqueGame(m_GamesArchived, game);
    case Game::VisualStatus::HIDDEN:
    // Any status without a list is treated like HIDDEN: the game leaves its status list, and
    // RemoveGame is sent only if it was in one.
    default:
        if (RemoveIfInAnyList(game->id()))
            Send(EventNames::RemoveGame, game);
        return -1;
    }
}

int DBIndex::AddUniqueGame(GameList& list, const std::shared_ptr<Game>& game)
{
    Database::WalkGuard guard(m_Store);
    // Must come before the insertion: the game's state may have changed, so its old place can be
    // wrong, and an id left behind would be listed twice. The result is also true for a move
    // between lists, so going from m_GamesNew to m_GamesOnGoing is sent as ModifyGame.
    const bool wasListed = RemoveIfInAnyList(game->id());
    const int index = SortedList::Insert(
        list, game->id(), [this](std::int64_t x, std::int64_t y) { return m_Store.CompareGameIds(x, y); });
    if (wasListed)
        Send(EventNames::ModifyGame, game);
    else if (&list == &m_GamesArchived && index >= Global::kMaxArchivedGames)
        ; // below the visible archived rows: listed, not announced
    else
        Send(EventNames::AddGame, game);
    return index;
}

void DBIndex::AddChampionshipGame(std::int64_t rulesId, const std::shared_ptr<Game>& game)
{
    // Each rules id has one slot, and a later game takes it over: filing game 41 and then game 57
    // under rules 3 leaves the slot "3" with 57. The key is kept as text, the form it has in the
    // stored JSON.
    const std::string key = std::to_string(rulesId);
    for (auto& slot : m_ChampionshipGames)
        if (slot.Key == key)
        {
            slot.Value = game->id();
            return;
        }
    m_ChampionshipGames.push_back({key, game->id()});
}

// ---- removal ------------------------------------------------------------------------

void DBIndex::RemoveChampionshipGame(std::int64_t gameId)
{
    // The slot itself stays, with 0 standing for no game, and AddChampionshipGame fills it again
    // under the same key.
    for (auto& slot : m_ChampionshipGames)
        if (slot.Value == gameId)
            slot.Value = 0;
    Save();
}

void DBIndex::RemoveChampionshipGame(const Game* game)
{
    if (game)
        RemoveChampionshipGame(game->id());
}

// Taking out one entry is enough, since AddRegularGame never adds a daily id twice. With autoSave
// false, saving is left to the caller.
void DBIndex::RemoveDailyChallengeGame(std::int64_t gameId, bool autoSave)
{
    RemoveIfInList(m_DailyChallengeGames, gameId);
    if (autoSave)
        Save();
}

void DBIndex::RemoveDailyChallengeGame(const Game* game, bool autoSave)
{
    if (game)
        RemoveDailyChallengeGame(game->id(), autoSave);
}

bool DBIndex::RemoveIfInList(GameList& list, std::int64_t gameId)
{
    return SortedList::RemoveFirst(list, gameId);
}

bool DBIndex::RemoveIfInAnyList(std::int64_t gameId)
{
    // May stop at the first hit because AddUniqueGame keeps an id in one status list at a time.
    // The daily list is not searched.
    for (GameList* list : {&m_GamesArchived, &m_GamesNew, &m_GamesOnGoing, &m_GamesSeeResults})
        if (RemoveIfInList(*list, gameId))
            return true;
    return false;
}

bool DBIndex::RemoveIfInAnyList(const Game* game)
{
    return game && RemoveIfInAnyList(game->id());
}

void DBIndex::ForgetGame(std::int64_t gameId)
{
    // Unlike RemoveIfInAnyList, this goes through all five lists and the championship slots and
    // takes out every occurrence. No event is sent, and the index is saved only if something was
    // found.
    std::size_t changed = 0;
    for (GameList* list :
         {&m_GamesArchived, &m_GamesNew, &m_GamesOnGoing, &m_GamesSeeResults, &m_DailyChallengeGames})
        changed += RemoveAll(*list, gameId);
    for (auto& slot : m_ChampionshipGames)
        if (slot.Value == gameId)
        {
            slot.Value = 0;
            ++changed;
        }
    if (changed > 0)
        SaveUnlessBatched();
}

// The championship slots are kept, and nothing is saved or announced here.
void DBIndex::ClearGames()
{
    m_GamesArchived.clear();
    m_DailyChallengeGames.clear();
    m_GamesNew.clear();
    m_GamesOnGoing.clear();
    m_GamesSeeResults.clear();
}

// ---- queries ------------------------------------------------------------------------

void DBIndex::Sanitize()
{
    Database::WalkGuard guard(m_Store);
    for (GameList* list : {&m_GamesArchived, &m_GamesNew, &m_GamesOnGoing, &m_GamesSeeResults})
    {
        // Walks a copy, because RemoveIfInList erases from the list itself and would upset a loop
        // over it. Only the four status lists are checked, and saving is left to the caller.
        const GameList ids = *list;
        for (const auto id : ids)
            if (!m_Store.FindGame(id))
                RemoveIfInList(*list, id);
    }
}

std::vector<std::int64_t> DBIndex::GetVisibleArchivedGames()
{
    Database::WalkGuard guard(m_Store);
    std::vector<std::int64_t> taken;
    // Games without an opponent id all hold std::nullopt, which compares equal, so at most one of
    // them is taken. For opponents A, B, A, none, none the first, second and fourth games are
    // returned.
    std::vector<std::optional<std::string>> opponents;
    const GameList ids = m_GamesArchived;
    for (const auto id : ids)
    {
        // Only games taken count towards the limit; ids without a game and repeated opponents are
        // passed over, and the walk goes further down the archive.
        if (static_cast<int>(taken.size()) >= Global::kMaxArchivedGames)
            break;
        const auto game = m_Store.FindGame(id);
        if (!game)
            continue;
        // The list is walked from the front, so the game kept for an opponent is the one highest
        // in the archive's order.
        auto opponent = game->GetOpponentId();
        if (std::find(opponents.begin(), opponents.end(), opponent) != opponents.end())
            continue;
        taken.push_back(id);
        opponents.push_back(std::move(opponent));
    }
    return taken;
}

// ---- stored form --------------------------------------------------------------------

Json DBIndex::ToJson() const
{
    // Slots are written as an array of pairs, such as {"Key": "3", "Value": 57}, which also keeps
    // their order.
    Json slots = Json::array();
    for (const auto& slot : m_ChampionshipGames)
    {
        Json pair = Json::object();
        pair["Key"] = slot.Key;
        pair["Value"] = slot.Value;
        slots.push_back(std::move(pair));
    }
    Json j = Json::object();
    j["m_GamesNew"] = IdsToJson(m_GamesNew);
    j["m_GamesOnGoing"] = IdsToJson(m_GamesOnGoing);
    j["m_GamesSeeResults"] = IdsToJson(m_GamesSeeResults);
    j["m_GamesArchived"] = IdsToJson(m_GamesArchived);
    j["m_DailyChallengeGames"] = IdsToJson(m_DailyChallengeGames);
    j["m_ChampionshipGames"] = std::move(slots);
    return j;
}

std::string DBIndex::ToJsonText() const
{
    return Platform::ToJsonText(ToJson());
}

std::unique_ptr<DBIndex> DBIndex::FromJsonText(Database& store, std::string_view text)
{
    const auto json = Platform::TryParseJson(text);
    if (!json || !json->is_object())
        return nullptr;
    // Its lists, where present, are lists, and one at least is there: an
    // object of another shape is damage, not an empty index.
    bool any = false;
    for (const char* key : {"m_GamesNew", "m_GamesOnGoing", "m_GamesSeeResults", "m_GamesArchived",
                            "m_DailyChallengeGames", "m_ChampionshipGames"})
        if (const Json* list = Platform::JsonFind(*json, key))
        {
            // A null list is accepted and counts as present: {"m_GamesNew": null} gives an empty
            // index, while {} is refused.
            if (!list->is_array() && !list->is_null())
                return nullptr;
            any = true;
        }
    if (!any)
        return nullptr;
    // Built only after the checks, because the constructor already subscribes to the store;
    // refused text never adds a listener.
    auto index = std::make_unique<DBIndex>(store);
    // Ids are taken in their stored order, without sorting them again or looking up their games.
    index->m_GamesNew = IdsFromJson(*json, "m_GamesNew");
    index->m_GamesOnGoing = IdsFromJson(*json, "m_GamesOnGoing");
    index->m_GamesSeeResults = IdsFromJson(*json, "m_GamesSeeResults");
    index->m_GamesArchived = IdsFromJson(*json, "m_GamesArchived");
    index->m_DailyChallengeGames = IdsFromJson(*json, "m_DailyChallengeGames");
    if (const Json* slots = RecordJson::Array(*json, "m_ChampionshipGames"))
        for (const auto& item : *slots)
        {
            const Json* key = Platform::JsonFind(item, "Key");
            // A pair without a text key is skipped, as it could not be matched to any rules. One
            // with a missing or unreadable value is kept with id 0, the same as an emptied slot.
            if (!key || !key->is_string())
                continue;
            const Json* value = Platform::JsonFind(item, "Value");
            const auto id = value ? RecordJson::AsInt64(*value) : std::nullopt;
            index->m_ChampionshipGames.push_back({key->get<std::string>(), id.value_or(0)});
        }
    return index;
}

} // namespace Sudoku
