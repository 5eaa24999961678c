/*
 * Keeps players, games, matches and puzzles in memory on top of the record files and maintains the
 * index that lists the games. Init publishes the store and checks the key before OpenDatabase
 * empties the caches, creates the folders and loads or rebuilds the index. Players, games and
 * matches are reached through record caches that call back into the load and save methods here;
 * puzzles sit in a plain map. Damaged records are renamed aside, and the clean-ups that follow
 * wait in queues while m_WalkDepth is above zero, so that no list changes under a loop walking it.
 */
#include "data/Database.h"

#include <algorithm>
#include <unordered_set>

#include "data/Challenge.h"
#include "data/GamePlayerProfile.h"
#include "data/SortedList.h"
#include "data/StoreOrders.h"
#include "data/StoredFields.h"
#include "foundation/M.h"
#include "platform/services/Files.h"
#include "platform/services/Preferences.h"
#include "sudoku/PuzzleData.h"

namespace Sudoku
{

using Platform::Json;
using Zel::Debugging::M;
namespace Files = Platform::Files;

namespace
{
constexpr std::string_view kChannel = DataCache::kLogChannel;
} // namespace

// Shortens record text for the log; null becomes an empty string. A text of 1000 bytes gives its
// first 256 bytes followed by "... (1000 bytes)". The cut counts bytes, so it can fall inside a
// UTF-8 character.
std::string Database::TextOf(const std::optional<std::string>& contents)
{
    constexpr std::size_t kShown = 256;
    std::string text = contents.value_or(std::string());
    if (text.size() > kShown)
        text = text.substr(0, kShown) + "... (" + std::to_string(text.size()) + " bytes)";
    return text;
}

// ---- life ---------------------------------------------------------------------

Database::Database()
    : m_UserCache({.load = [this](const std::string& id) { return LoadUser(id); },
                   .save = [this](const User& user) { return SaveUser(user); },
                   .compare = {},
                   .enterWalk = {},
                   .leaveWalk = {},
                   .updated = &UserUpdated,
                   .inserted = &UserInserted,
                   .markOriginal = false}),
      m_GameCache({[this](const std::int64_t& id) { return LoadGame(id); },
                   [this](const Game& game) { return SaveGame(game); },
                   [](Game* x, Game* y) { return StoreOrders::CompareGames(x, y); }, [this] { EnterWalk(); },
                   [this] { LeaveWalk(); }, &GameUpdated, &GameInserted}),
      m_ChallengeCache({[this](const std::string& id) { return LoadChallenge(id); },
                        [this](const Challenge& match) { return SaveChallenge(match); },
                        [](Challenge* x, Challenge* y) { return StoreOrders::CompareChallenges(x, y); },
                        [this] { EnterWalk(); }, [this] { LeaveWalk(); }, &ChallengeUpdated,
                        &ChallengeInserted})
{
}

Database::~Database()
{
    // The index was built with a reference to this store, so it goes first, while the caches and
    // the other members still exist.
    m_DBIndex.reset();
    // A newer store may have taken the place of this one; the test keeps a late destructor from
    // unpublishing it or dropping its profile.
    if (s_Instance == this)
    {
        s_Instance = nullptr;
        GamePlayerProfile::ResetInstance();
    }
    if (IRecordStore::Instance() == this)
        IRecordStore::SetInstance(nullptr);
}

Database* Database::Instance()
{
    return s_Instance;
}

// The order matters: the key check may move the whole folder aside, so it has to finish before
// OpenDatabase creates folders or reads a file.
void Database::Init()
{
    // Published before anything is loaded, so code reached during loading that asks for Instance()
    // gets this store.
    s_Instance = this;
    IRecordStore::SetInstance(this);
    // A new store starts a new run of the settings profile.
    GamePlayerProfile::ResetInstance();
    const KeyCheck check = InitDataCache(true);
    // Not fatal: opening goes on, and lookups still work while writes are refused.
    if (check == KeyCheck::Unusable)
        M::LogError(kChannel, "No usable store key: the local store is read-only for this run");
    OpenDatabase();
}

// Unpublishes the store as the destructor does, but leaves the index and the caches alone. Both
// may run, in either order of teardown calls, because the second finds the instance pointers
// already changed and does nothing.
void Database::OnDestroy()
{
    if (s_Instance == this)
    {
        s_Instance = nullptr;
        GamePlayerProfile::ResetInstance();
    }
    if (IRecordStore::Instance() == this)
        IRecordStore::SetInstance(nullptr);
}

// Besides Init, ResetDatabase gets here through the virtual call, so this must also work on a
// store already in use.
void Database::OpenDatabase()
{
    // A wipe deleted every file: the records of before must not answer
    // lookups or be synced any more.
    ClearCaches();
    // The base version creates the folders, which must exist before LoadDBIndex because a rebuilt
    // index is saved at once.
    DataCache::OpenDatabase();
    LoadDBIndex();
}

// Leaves m_DBIndex in place; LoadDBIndex replaces it, whether the stored index is read or a new
// one is built.
void Database::ClearCaches()
{
    m_UserCache.Clear();
    m_GameCache.Clear();
    m_Menus.ForgetStoredResults();
    m_ChallengeCache.Clear();
    m_Puzzles.clear();
}

// ---- walks and deferred clean-ups ----------------------------------------------

Database::WalkGuard::~WalkGuard()
{
    m_Store.LeaveWalk();
}

void Database::LeaveWalk()
{
    // Walks nest: ending an inner walk takes the depth from 2 to 1 and runs nothing, and only the
    // outermost one, reaching 0, starts the clean-ups.
    if (--m_WalkDepth == 0)
        RunDeferredCleanups();
}

void Database::RunDeferredCleanups()
{
    // Clean-ups may look records up again (and find more damage): run them
    // inside a walk of their own until nothing is left.
    while (m_GameCache.HasPendingCleanups() || m_ChallengeCache.HasPendingCleanups())
    {
        // Both queues are taken before any work starts, so ids deferred during this pass collect
        // in the queues again and are handled by the next round of the loop.
        const auto games = m_GameCache.TakePendingCleanups();
        const auto matches = m_ChallengeCache.TakePendingCleanups();
        // With the depth at 1, damage found during a clean-up is only queued, and a nested walk
        // that ends goes from 2 back to 1, so this method is not entered a second time.
        ++m_WalkDepth;
        for (const auto& id : matches)
        {
            CleanChallenge(id, true);
            m_ChallengeCache.CleanedUp(id);
        }
        for (const auto id : games)
        {
            CleanGame(id, true);
            m_GameCache.CleanedUp(id);
        }
        // Lowered by hand, since LeaveWalk would call this method again from inside its own loop;
        // the loop condition picks up what is left.
        --m_WalkDepth;
    }
}

// The id is queued in both cases. Outside a walk the queue is worked off before this returns;
// inside one the game stays until the outermost walk ends.
void Database::DeferOrCleanGame(std::int64_t id)
{
    m_GameCache.DeferCleanup(id);
    if (m_WalkDepth == 0)
        RunDeferredCleanups();
}

void Database::DeferOrCleanChallenge(const std::string& id)
{
    m_ChallengeCache.DeferCleanup(id);
    if (m_WalkDepth == 0)
        RunDeferredCleanups();
}

// ---- players --------------------------------------------------------------------

Database::UserPtr Database::FindUser(std::string_view id)
{
    // GetLocalUserId gives an empty id when there is no profile, so GetUser then answers null
    // without touching the cache or the disk.
    if (id.empty())
        return nullptr;
    return m_UserCache.Find(std::string(id));
}

// The result has the length and order of the ids, with null for a player that is not found: entry
// i belongs to ids[i], and callers must test it.
std::vector<Database::UserPtr> Database::FindUsers(const std::vector<std::string>& ids)
{
    std::vector<UserPtr> out;
    out.reserve(ids.size());
    for (const auto& id : ids)
        out.push_back(FindUser(id));
    return out;
}

std::string Database::GetLocalUserId()
{
    GamePlayerProfile* profile = GamePlayerProfile::Instance();
    return profile ? profile->userId() : std::string();
}

Database::UserPtr Database::GetUser()
{
    return FindUser(GetLocalUserId());
}

// Load callback of the player cache. Null means that the id cannot be a file name, that there is
// no readable file, or that its text is no player record.
Database::UserPtr Database::LoadUser(std::string_view id)
{
    const auto path = GetUserPath(id);
    if (!path)
        return nullptr;
    std::optional<std::string> contents;
    if (!LoadFile(*path, contents))
        return nullptr;
    // A file that was read but held no usable text takes the same path as one that does not parse.
    auto user = contents ? User::FromJsonText(*contents) : nullptr;
    if (!user)
    {
        M::Log(kChannel, "bad JSON: " + TextOf(contents));
        M::LogWarning(kChannel, "Failed to parse JSON - falling back to null");
        // The rename frees the name, so the next lookup does not parse the same damage again and a
        // later save starts a new file.
        SetAsideDamaged(*path, "not a player record");
        return nullptr;
    }
    if (user->id() != id)
    {
        M::LogWarning(kChannel, "The player file " + std::string(id) + " names the player " + user->id() +
                                    "; the file name is kept");
        // The requested id wins because SaveUser builds the path from user.id(): keeping the inner
        // id would send the next save to another player's file.
        user->SetId(std::string(id));
    }
    return user;
}

bool Database::UpdateUser(const UserPtr& user)
{
    if (!user)
        return false;
    // Checked before the cache is touched; otherwise SaveUser would have no path and the player
    // would have no file behind it.
    if (!IsValidRecordName(user->id()))
    {
        M::LogError(kChannel, "A player whose id cannot be stored was not written: \"" + user->id() + "\"");
        return false;
    }
    return m_UserCache.Update(user);
}

bool Database::SaveUser(const User& user)
{
    const auto path = GetUserPath(user.id());
    return path && SaveFile(*path, user.ToJsonText());
}

void Database::SendUserProfileUpdate(const UserPtr& user)
{
    if (OnUserProfileDetailsChanged.Count() > 0)
        OnUserProfileDetailsChanged.Invoke(user);
}

// An existing player record is left as it is, so a real name is never replaced by the fallback
// one.
void Database::EnsureFallbackUser(const std::string& id)
{
    if (FindUser(id))
        return;
    auto user = std::make_shared<User>();
    user->SetId(id);
    user->SetUserName(GamePlayerProfile::kFallbackUserName);
    user->SetDisplayName(GamePlayerProfile::kFallbackUserName);
    user->SetUnlockedTokens({});
    user->SetLandoraBoardData(User::LandoraBoardData{});
    UpdateUser(user);
}

// ---- games ------------------------------------------------------------------------

std::int64_t Database::NewGameId()
{
    // Both places are checked because a game on file need not be loaded yet, and a cached one need
    // not have a file. New ids are drawn until one is free in both.
    std::int64_t id = Game::NewGameId();
    while (m_GameCache.Contains(id) || Files::Exists(GetGamePath(id)))
        id = Game::NewGameId();
    return id;
}

Database::GamePtr Database::FindGame(std::int64_t id)
{
    return m_GameCache.Find(id);
}

// Shared by LoadGame and LoadGames. It must run before the game is cached or saved, since SaveGame
// takes the file name from the game's own id.
void Database::PrepareLoadedGame(const GamePtr& game, std::int64_t fileId)
{
    if (game->id() != fileId)
    {
        M::LogWarning(kChannel, "The game file " + std::to_string(fileId) + " names the game " +
                                    std::to_string(game->id()) + "; the file name is kept");
        game->SetId(fileId);
    }
    // A finished match whose result was never seen is listed again.
    game->CheckData();
}

Database::GamePtr Database::LoadGame(std::int64_t id)
{
    std::optional<std::string> contents;
    // A missing file, or one LoadFile itself reports as damaged, ends here without a clean-up;
    // only text that was read but is no game goes further.
    if (!LoadFile(GetGamePath(id), contents))
        return nullptr;
    auto game = contents ? Game::FromJsonText(*contents) : nullptr;
    if (!game)
    {
        M::LogError(kChannel, "failed to parse JSON: " + TextOf(contents));
        // Kept aside; the clean-up then only forgets the game.
        SetAsideDamaged(GetGamePath(id), "not a game record");
        // Must follow the rename: outside a walk the clean-up runs at once, and CleanGame deletes
        // whatever still stands at the game's path.
        DeferOrCleanGame(id);
        return nullptr;
    }
    PrepareLoadedGame(game, id);
    return game;
}

bool Database::UpdateGame(const GamePtr& game)
{
    return m_GameCache.Update(game);
}

bool Database::SaveGame(const Game& game)
{
    return SaveFile(GetGamePath(game.id()), game.ToJsonText());
}

Database::GamePtr Database::CreatePracticeGame(const PuzzleData& puzzleData)
{
    auto game = std::make_shared<Game>();
    game->SetOriginal(true);
    game->SetId(NewGameId());

    auto puzzle = std::make_shared<Data::Puzzle>(Data::Puzzle::LoadFromPuzzleData(puzzleData));
    // The puzzle id is a tick count as well: never reuse one on file.
    while (m_Puzzles.count(puzzle->id()) != 0 || Files::Exists(GetPuzzlePath(puzzle->id())))
        puzzle->SetId(Game::NewGameId());
    // Written before the game, so a crash between the two writes leaves an unused puzzle file and
    // not a game that lacks its puzzle.
    InsertPuzzle(*puzzle);
    game->SetPuzzle(puzzle);

    game->SetGameTime(0);
    game->SetGameState(Game::StatusName(Game::Status::NEW));
    game->SetChallengeId(std::string());
    // Comes last, when the fields are set, because this hands the game to the cache to be stored.
    UpdateGame(game);
    return game;
}

void Database::RemoveGame(const GamePtr& game)
{
    if (!game)
        return;
    // Works on the store's own object for this id; the caller's may be an older copy.
    auto found = FindGame(game->id());
    if (!found)
        return;
    const auto path = GetGamePath(found->id());
    // Without a file nothing is removed, neither the match nor the cache entry.
    if (!Files::IsFile(path))
        return;
    // Deleted before the match is removed: should RemoveChallenge come back for this same game,
    // the file test above ends that call.
    DeleteCacheFile(path);
    if (!found->isPracticeGame())
        if (auto match = found->challenge())
            RemoveChallenge(match);
    m_GameCache.Uncache(found->id());
}

// The result tells only whether a game file was deleted. It is false for id 0, and also after
// LoadGame has set the file aside, although the cache and the index have then forgotten the game.
bool Database::CleanGame(std::int64_t id, bool cleanRelatedData)
{
    if (id == 0)
        return false;
    // The match id comes from the game object, so the match is cleaned only when Forget hands one
    // back.
    if (const GamePtr game = m_GameCache.Forget(id))
        if (cleanRelatedData && !game->isPracticeGame())
            CleanChallenge(game->challengeId().value_or(std::string()), true);
    // There is no index yet while the first one is still being parsed, and damage can already turn
    // up then.
    if (m_DBIndex)
        m_DBIndex->ForgetGame(id);
    return DeleteCacheFile(GetGamePath(id));
}

void Database::ForEachGame(const std::function<void(const GamePtr&)>& action)
{
    m_GameCache.ForEach(action);
}

void Database::LoadGames()
{
    // Holds back clean-ups until the whole folder has been read.
    WalkGuard guard(*this);
    std::vector<std::int64_t> unreadable;
    for (const std::int64_t id : ListGameIds())
    {
        // The object in memory may be newer than its file and may be held by callers, so it is not
        // replaced.
        if (m_GameCache.Contains(id))
            continue;
        std::optional<std::string> contents;
        if (!LoadFile(GetGamePath(id), contents))
            continue;
        auto game = contents ? Game::FromJsonText(*contents) : nullptr;
        if (!game)
        {
            // Only renamed after the loop, with no clean-up queued as in LoadGame: CreateDBIndex
            // calls this with an index it has just made, which has no such entry to drop.
            unreadable.push_back(id);
            continue;
        }
        PrepareLoadedGame(game, id);
        m_GameCache.Cache(game);
    }
    for (const std::int64_t id : unreadable)
        SetAsideDamaged(GetGamePath(id), "not a game record");
}

// ---- puzzles ----------------------------------------------------------------------

Database::PuzzlePtr Database::FindPuzzle(std::int64_t id)
{
    // Callers share one object per puzzle, so a change made through one pointer is seen through
    // the others.
    if (auto it = m_Puzzles.find(id); it != m_Puzzles.end())
        return it->second;
    std::optional<std::string> contents;
    if (!LoadFile(GetPuzzlePath(id), contents) || !contents)
        return nullptr;
    std::string reason;
    const auto json = Platform::TryParseJson(*contents, &reason);
    // Its numbers numbers and its data a list: a puzzle of another shape is
    // damage, not a puzzle of defaults.
    auto shaped = [](const Json& object)
    {
        // The id is required, while the two fields below may be missing or null; a difficulty
        // stored as the string "3" makes the whole record damage.
        const Json* id = Platform::JsonFind(object, "m_Id");
        if (!id || !id->is_number())
            return false;
        for (const char* key : {"m_Difficulty", "m_Order"})
            if (const Json* v = Platform::JsonFind(object, key); v && !v->is_number() && !v->is_null())
                return false;
        return true;
    };
    std::optional<Data::Puzzle> puzzle;
    if (json && shaped(*json))
        puzzle = Data::Puzzle::FromRecordJson(*json);
    // Reached by text that does not parse, by a wrong shape and by a record FromRecordJson
    // refuses. Only the parser fills in the reason, so the log line adds it only when there is
    // one.
    if (!puzzle)
    {
        M::LogError(kChannel, "Failed to parse the puzzle " + std::to_string(id) +
                                  (reason.empty() ? "" : ": " + reason));
        SetAsideDamaged(GetPuzzlePath(id), "not a puzzle record");
        return nullptr;
    }
    auto shared = std::make_shared<Data::Puzzle>(std::move(*puzzle));
    m_Puzzles.emplace(shared->id(), shared);
    return shared;
}

// Writes the file only; the puzzle enters m_Puzzles when FindPuzzle first reads it back.
bool Database::InsertPuzzle(const Data::Puzzle& puzzle)
{
    return SaveFile(GetPuzzlePath(puzzle.id()), Platform::ToJsonText(puzzle.ToRecordJson()));
}

// ---- new items ----------------------------------------------------------------------

std::vector<std::optional<std::string>> Database::GetNewItems()
{
    std::vector<std::optional<std::string>> items;
    std::string text = Platform::Prefs::GetString(kNewItemsKey, kNewItemsDefaultValue);
    // An empty stored value counts as a missing one and gives the default.
    if (text.empty())
        text = kNewItemsDefaultValue;
    std::string reason;
    const auto json = Platform::TryParseJson(text, &reason);
    // An unreadable value gives an empty list, so the next add or remove writes a proper array
    // over it.
    if (!json || !json->is_array())
    {
        if (json)
            reason = "the value is not a JSON array";
        M::LogError(kChannel, "Something went wrong while parsing newItemsString: " + reason);
        return items;
    }
    // An entry that is not a string becomes null and keeps its place: ["a", 5] is read as "a",
    // null and saved again as ["a", null].
    for (const auto& item : *json)
        items.push_back(item.is_string() ? std::optional(item.get<std::string>()) : std::nullopt);
    return items;
}

void Database::AddToNewItems(const std::string& id)
{
    AddToNewItems(std::vector<std::string>{id});
}

void Database::AddToNewItems(const std::vector<std::string>& ids)
{
    auto items = GetNewItems();
    // Each id is compared with the growing list, so repeats among the new ids are dropped too:
    // ["a"] plus a, b, b gives ["a", "b"].
    for (const auto& id : ids)
        if (std::find(items.begin(), items.end(), std::optional(id)) == items.end())
            items.emplace_back(id);
    SetNewItems(&items);
}

void Database::RemoveFromNewItems(const std::vector<std::string>& ids)
{
    auto items = GetNewItems();
    // Erases one entry per id given, which is enough because adding never lists an id twice.
    for (const auto& id : ids)
        if (auto it = std::find(items.begin(), items.end(), std::optional(id)); it != items.end())
            items.erase(it);
    SetNewItems(&items);
}

void Database::SetNewItems(const std::vector<std::optional<std::string>>* items)
{
    // Null means no change, while an empty list is stored as an empty array, which reads back as
    // empty and not as the default.
    if (!items)
        return;
    Json list = Json::array();
    for (const auto& item : *items)
        list.push_back(item ? Json(*item) : Json(nullptr));
    Platform::Prefs::SetString(kNewItemsKey, Platform::ToJsonText(list));
    if (!Platform::Prefs::Save())
        M::LogError(
            kChannel,
            "Something went wrong while setting the new items string: the preferences were not saved");
}

// ---- game index ------------------------------------------------------------------------

void Database::LoadDBIndex()
{
    std::optional<std::string> contents;
    // Three cases end in a rebuild: no index file, a damaged one, and one without text. The last
    // is renamed first because the new index is saved under the same name.
    if (LoadFile(GetDatabaseIndexPath(), contents))
    {
        if (contents && !contents->empty())
        {
            LoadGamesFromDBIndex(*contents);
            return;
        }
        SetAsideDamaged(GetDatabaseIndexPath(), "an empty game index");
    }
    // Built again from the games that read.
    CreateDBIndex();
}

void Database::LoadGamesFromDBIndex(std::string_view text)
{
    auto index = DBIndex::FromJsonText(*this, text);
    if (!index)
    {
        M::LogError(kChannel, "The game index does not parse; building a new one");
        SetAsideDamaged(GetDatabaseIndexPath(), "not a game index");
        CreateDBIndex();
        return;
    }
    m_DBIndex = std::move(index);
    // An index that parses but lists nothing is not believed, since game files may exist; it is
    // rebuilt from the folder.
    if (m_DBIndex->isEmpty())
    {
        CreateDBIndex();
        return;
    }
    M::Log(kChannel, std::string(text));
    ListUnlistedGames();
}

bool Database::BelongsInIndex(const GamePtr& game)
{
    // Daily games only while they are current (the daily list is not kept
    // by status, and an old one would only be dropped again).
    if (!game->isDailyChallengeGame())
        return true;
    // A daily game whose match cannot be found has no date to judge and stays out.
    auto match = game->challenge();
    return match && MenuQueries::IsValidDailyChallengeDate(match->dateCreated());
}

// Finds game files the index does not know, as when a game was saved but the index was not. With 5
// and 7 listed and 5, 7 and 9 on disk, only 9 is looked up.
void Database::ListUnlistedGames()
{
    std::unordered_set<std::int64_t> listed;
    for (const auto* list :
         {&m_DBIndex->gamesNew(), &m_DBIndex->gamesOnGoing(), &m_DBIndex->gamesSeeResults(),
          &m_DBIndex->gamesArchived(), &m_DBIndex->dailyChallengeGames()})
        listed.insert(list->begin(), list->end());
    for (const auto& slot : m_DBIndex->championshipGames())
        listed.insert(slot.Value);
    std::vector<GamePtr> unlisted;
    // A daily game that is out of date stays unlisted, so it is looked up again at each opening
    // while its file exists.
    for (const std::int64_t id : ListGameIds())
        if (!listed.contains(id))
            if (GamePtr game = FindGame(id); game && BelongsInIndex(game))
                unlisted.push_back(game);
    if (unlisted.empty())
        return;
    M::LogWarning(kChannel, "The game index did not list " + std::to_string(unlisted.size()) +
                                " game file(s) on disk; listing them again");
    m_DBIndex->AddGames(unlisted);
}

void Database::CreateDBIndex()
{
    M::Log(kChannel, "CreateDBIndex");
    // Set before the games are loaded, because CleanGame reaches the index through this member and
    // must not find the old one.
    m_DBIndex = std::make_unique<DBIndex>(*this);
    LoadGames();
    // A lost index must not hide the games on file: file every loaded game.
    std::vector<GamePtr> games;
    {
        // BelongsInIndex can load matches and meet damage; the guard keeps the resulting clean-ups
        // from changing the sorted list during the loop. The games are copied out so that the walk
        // is over before AddGames runs.
        WalkGuard guard(*this);
        for (const auto& game : m_GameCache.sorted())
            if (BelongsInIndex(game))
                games.push_back(game);
    }
    if (!games.empty())
        m_DBIndex->AddGames(games);
    // Saved even when empty: the key check at the next start needs an index file to test.
    m_DBIndex->Save();
}

bool Database::SaveIndex()
{
    // Without an index in memory the file on disk is left as it is.
    if (!m_DBIndex)
        return false;
    return SaveFile(GetDatabaseIndexPath(), m_DBIndex->ToJsonText());
}

void Database::SanitizeDBIndex()
{
    if (m_DBIndex)
        m_DBIndex->Sanitize();
}

void Database::UpdateDBIndex()
{
    // Passes a copy, so the index can work through the games even if the cache's own sorted list
    // changes meanwhile.
    if (m_DBIndex)
        m_DBIndex->UpdateDBIndex(std::vector<GamePtr>(m_GameCache.sorted()));
}

void Database::AddSortedGamesToIndex()
{
    if (m_DBIndex)
        m_DBIndex->AddGames(std::vector<GamePtr>(m_GameCache.sorted()));
}

// ---- settings profile ---------------------------------------------------------------

GamePlayerProfile* Database::LoadGamePlayerProfile()
{
    std::optional<std::string> contents;
    if (LoadFile(GamePlayerProfilePath(), contents))
    {
        std::string reason;
        auto profile = contents ? GamePlayerProfile::FromJsonText(*contents, &reason) : nullptr;
        if (profile)
        {
            // The plain pointer is taken before ownership moves to the profile's instance holder;
            // callers get it without owning it.
            GamePlayerProfile* loaded = profile.get();
            // Installed before Load, so code reached from there finds this profile through
            // Instance().
            GamePlayerProfile::SetInstance(std::move(profile));
            loaded->Load();
            return loaded;
        }
        M::Log(kChannel, "JSON: " + TextOf(contents));
        M::LogWarning(kChannel, "Failed to parse GamePlayerProfile JSON - falling back to empty profile");
        M::LogError(kChannel, reason.empty() ? "the profile file holds no text" : reason);
        // Kept aside before the fresh profile is written over its name.
        SetAsideDamaged(GamePlayerProfilePath(), "not a settings profile");
    }
    auto fresh = std::make_unique<GamePlayerProfile>();
    GamePlayerProfile* profile = fresh.get();
    GamePlayerProfile::SetInstance(std::move(fresh));
    profile->Load();
    // GetUser looks up this same id, so a fresh profile needs a player record behind it.
    EnsureFallbackUser(profile->userId());
    profile->Save();
    return profile;
}

bool Database::SaveGamePlayerProfile(const GamePlayerProfile& profile)
{
    return SaveFile(GamePlayerProfilePath(), profile.ToJsonText());
}

// ---- orders -------------------------------------------------------------------------

Game::VisualStatus Database::GetVisualStatusForGame(Game& game)
{
    return StoreOrders::VisualStatus(game);
}

int Database::CompareGameIds(std::int64_t x, std::int64_t y)
{
    // Looking up either game can uncover damage. The guard is declared first and so ends last:
    // clean-ups run after the comparison is done and both pointers are released. A game that is
    // not found is compared as null.
    WalkGuard guard(*this);
    const auto gx = FindGame(x);
    const auto gy = FindGame(y);
    return StoreOrders::CompareGames(gx.get(), gy.get());
}

} // namespace Sudoku
