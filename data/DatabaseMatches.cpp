// The local store's matches: lookups, writes, creation of a match's game,
// removal and the clean-up of damaged match files.

#include <algorithm>

#include "data/Challenge.h"
#include "data/Database.h"
#include "data/SortedList.h"
#include "data/StoreOrders.h"
#include "data/StoredFields.h"
#include "foundation/M.h"
#include "platform/services/Files.h"

namespace Sudoku
{

using Zel::Debugging::M;
namespace Files = Platform::Files;

namespace
{
constexpr std::string_view kChannel = DataCache::kLogChannel;

// Picks the hint list from the rules object that matches the match's kind. The result is null for
// a kind not listed here and also when the rules of that kind are absent, so callers must accept
// null.
SharedHintList HintsOfKind(const Challenge& match)
{
    switch (match.challengeType())
    {
    case ChallengeType::REGULAR:
        return match.challengeRules() ? match.challengeRules()->Hints : nullptr;
    case ChallengeType::CHAMPIONSHIP:
        return match.championshipRules() ? match.championshipRules()->Hints : nullptr;
    case ChallengeType::DAILY:
        return match.dailyChallengeRules() ? match.dailyChallengeRules()->Hints : nullptr;
    default:
        return nullptr;
    }
}
} // namespace

// An empty id is answered with null before the cache is asked. The view is copied into a string
// because the cache is keyed by owned strings.
Database::ChallengePtr Database::FindChallenge(std::string_view id)
{
    if (id.empty())
        return nullptr;
    return m_ChallengeCache.Find(std::string(id));
}

// OnLoad runs before the count is checked. Extra entries are accepted: two players with three
// entries pass, two players with one entry fail, and both loaders then treat the file as damaged.
bool Database::LinkChallenge(const ChallengePtr& match)
{
    match->OnLoad();
    return match->playerData().size() >= match->allPlayerIds().size();
}

// Reads one match from its file without caching it here. A failed read just returns null, while a
// read that leaves no text, or text that does not parse or link, goes through the damaged-file
// path.
Database::ChallengePtr Database::LoadChallenge(const std::string& id)
{
    const auto path = GetChallengeInfoPath(id);
    if (!path)
        return nullptr;
    std::optional<std::string> contents;
    if (!LoadFile(*path, contents))
        return nullptr;
    auto match = contents ? Challenge::FromJsonText(*contents) : nullptr;
    if (!match || !LinkChallenge(match))
    {
        M::LogError(kChannel, "failed to parse JSON: " + TextOf(contents));
        M::LogError(kChannel, "clearing challenge: " + id);
        // Kept aside; the clean-up then only forgets the match.
        SetAsideDamaged(*path, match ? "a match without its players' data" : "not a match record");
        DeferOrCleanChallenge(id);
        return nullptr;
    }
    if (match->id() != id)
    {
        M::LogWarning(kChannel, "The match file " + id + " names the match " + match->id() +
                                    "; the folder name is kept");
        // SaveChallenge builds its path from the match's own id, so keeping the id found inside
        // the file would send the next save to a different folder.
        match->SetId(id);
    }
    return match;
}

bool Database::UpdateChallenge(const ChallengePtr& match)
{
    if (!match)
        return false;
    if (!IsValidRecordName(match->id()))
    {
        M::LogError(kChannel, "A match whose id cannot be stored was not written: \"" + match->id() + "\"");
        return false;
    }
    return m_ChallengeCache.Update(match);
}

bool Database::SaveChallenge(const Challenge& match)
{
    const auto folder = GetChallengeDirectory(match.id());
    const auto path = GetChallengeInfoPath(match.id());
    if (!folder || !path)
        return false;
    // The match's file lives in a folder of its own, which has to exist before the file can be
    // written.
    if (!EnsureDirectoryExists(*folder))
    {
        M::LogError(kChannel, "Could not create the folder of match " + match.id());
        return false;
    }
    return SaveFile(*path, match.ToJsonText());
}

// Until the new match is saved, a second call with the same unknown id makes another, separate
// object.
Database::ChallengePtr Database::CreateChallenge(const std::string& matchId)
{
    if (auto found = FindChallenge(matchId))
        return found;
    auto match = std::make_shared<Challenge>();
    match->SetId(matchId);
    match->SetOriginal(true);
    return match;
}

Database::GamePtr Database::CreateChallengeGame(const ChallengePtr& match)
{
    if (!match)
        return nullptr;
    if (auto existing = match->game())
        return existing;

    auto game = std::make_shared<Game>();
    game->SetOriginal(true);
    // Instant save stays off while the fields are filled in and is switched on again just before
    // the single explicit Save at the end.
    game->SetInstantSave(false);
    game->SetId(NewGameId());
    game->SetGameTime(0);
    game->SetGameState(Game::StatusName(Game::Status::NEW));

    game->SetPuzzleId(match->puzzleId());
    // The id is set in every case, the puzzle object only when the match can supply it.
    if (auto puzzle = match->puzzle())
        game->SetPuzzle(puzzle);

    game->SetChallengeId(match->id());
    game->SetChallenge(match);
    // The game counts its hint uses in the rules' own list.
    game->SetGameHints(HintsOfKind(*match));

    // A game made for a match that is already over starts out hidden, with its results marked as
    // seen.
    if (match->isCompleted())
    {
        game->SetSeenResults(true);
        game->SetHidden(true);
    }

    // The match must point at the game before the save: a nested call for the same match then
    // returns this game at the check above instead of making a second one.
    match->SetGame(game);
    game->SetInstantSave(true);
    game->Save(SyncType::NONE);
    return game;
}

// True means there is nothing left to remove, so a null or unknown match counts as success. A
// match that is found but has no file on disk gives false and stays cached.
bool Database::RemoveChallenge(const ChallengePtr& match)
{
    if (!match)
        return true;
    auto found = FindChallenge(match->id());
    if (!found)
        return true;
    const auto path = GetChallengeInfoPath(found->id());
    if (!path || !Files::IsFile(*path))
        return false;
    DeleteCacheFile(*path);
    m_ChallengeCache.Uncache(found->id());
    return true;
}

bool Database::CleanChallenge(const std::string& id, bool cleanRelatedData)
{
    if (id.empty())
        return false;
    // The related game is reachable only through the forgotten match, so it is cleaned only if the
    // cache returned one. Passing false keeps the game's clean-up from being asked to clean its
    // own related data in turn.
    if (const ChallengePtr match = m_ChallengeCache.Forget(id))
        if (cleanRelatedData)
            CleanGame(match->gameId(), false);
    // The result reports only the file deletion; the match has been forgotten by then even when
    // this is false.
    const auto path = GetChallengeInfoPath(id);
    return path && DeleteCacheFile(*path);
}

// The action runs once per id, in the given order, and receives null for an id that is not found:
// with two ids of which one is missing it still runs twice.
void Database::ForEachChallengeOf(const std::vector<std::string>& ids,
                                  const std::function<void(const ChallengePtr&)>& action)
{
    WalkGuard guard(*this);
    for (const auto& id : ids)
        action(FindChallenge(id));
}

void Database::ForEachChallenge(const std::function<void(const ChallengePtr&)>& action)
{
    m_ChallengeCache.ForEach(action);
}

void Database::LoadChallenges()
{
    WalkGuard guard(*this);
    // The sorted list is rebuilt from the folder listing. Matches already cached are put back as
    // the same instances without reading their files, so changes held in memory are not replaced
    // by what is on disk.
    m_ChallengeCache.sorted().clear();
    for (const auto& id : ListChallengeIds())
    {
        if (ChallengePtr cached = m_ChallengeCache.Cached(id))
        {
            m_ChallengeCache.AddToSorted(cached);
            continue;
        }
        const auto path = GetChallengeInfoPath(id);
        std::optional<std::string> contents;
        if (!path || !LoadFile(*path, contents))
            continue;
        auto match = contents ? Challenge::FromJsonText(*contents) : nullptr;
        if (!match || !LinkChallenge(match))
        {
            M::LogError(kChannel, "Could not read the match " + id);
            SetAsideDamaged(*path, match ? "a match without its players' data" : "not a match record");
            continue;
        }
        if (match->id() != id)
        {
            M::LogError(kChannel, "Could not read the match " + id);
            continue;
        }
        m_ChallengeCache.Cache(match);
    }
}

std::optional<MatchInfo> Database::GetMatchInfo(const Challenge* match)
{
    if (!match)
        return std::nullopt;
    return match->ToMatchInfo();
}

// The presence of championship rules decides, not the match's kind. A game without a match gives
// no value.
std::optional<std::int64_t> Database::ChampionshipRulesIdOf(Game& game)
{
    auto match = game.challenge();
    if (!match || !match->championshipRules())
        return std::nullopt;
    return match->championshipRules()->Id;
}

} // namespace Sudoku
