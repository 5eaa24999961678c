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
constexpr std::string_view kChannel = DataCache::LOG_CHANNEL;

// The text of a file that did not parse, for the log: the start only.
std::string TextOf(const std::optional<std::string>& contents)
{
    constexpr std::size_t kShown = 256;
    std::string text = contents.value_or(std::string());
    if (text.size() > kShown)
        text = text.substr(0, kShown) + "... (" + std::to_string(text.size()) + " bytes)";
    return text;
}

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

Database::ChallengePtr Database::FindChallenge(std::string_view id)
{
    if (id.empty())
        return nullptr;
    if (auto it = m_Challenges.find(std::string(id)); it != m_Challenges.end())
        return it->second;
    if (m_DamagedChallenges.count(id) != 0)
        return nullptr;
    WalkGuard guard(*this);
    auto match = LoadChallenge(id);
    if (!match)
        return nullptr;
    CacheChallenge(match);
    auto it = m_Challenges.find(std::string(id));
    return it != m_Challenges.end() ? it->second : match;
}

bool Database::LinkChallenge(const ChallengePtr& match)
{
    match->OnLoad();
    return match->playerData().size() >= match->allPlayerIds().size();
}

Database::ChallengePtr Database::LoadChallenge(std::string_view id)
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
        M::LogError(kChannel, "clearing challenge: " + std::string(id));
        // Kept aside; the clean-up then only forgets the match.
        SetAsideDamaged(*path, match ? "a match without its players' data" : "not a match record");
        DeferOrCleanChallenge(std::string(id));
        return nullptr;
    }
    if (match->id() != id)
    {
        M::LogWarning(kChannel, "The match file " + std::string(id) + " names the match " + match->id() +
                                    "; the folder name is kept");
        match->SetId(std::string(id));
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
    if (auto cached = FindChallenge(match->id()))
    {
        if (cached != match)
            StoredFields::Copy(*cached, *match);
        const bool written = SaveChallenge(*match);
        ChallengeUpdated.Invoke(match);
        return written;
    }
    return InsertChallenge(match);
}

bool Database::InsertChallenge(const ChallengePtr& match)
{
    const bool written = SaveChallenge(*match);
    CacheChallenge(match);
    ChallengeUpdated.Invoke(match);
    return written;
}

void Database::CacheChallenge(const ChallengePtr& match)
{
    match->SetOriginal(true);
    if (!m_Challenges.emplace(match->id(), match).second)
        return;
    CacheSortedChallenge(match);
    ChallengeInserted.Invoke(match);
}

void Database::CacheSortedChallenge(const ChallengePtr& match)
{
    WalkGuard guard(*this);
    SortedList::Insert(m_SortedChallenges, match,
                       [](const ChallengePtr& x, const ChallengePtr& y)
                       { return StoreOrders::CompareChallenges(x.get(), y.get()); });
}

bool Database::SaveChallenge(const Challenge& match)
{
    const auto folder = GetChallengeDirectory(match.id());
    const auto path = GetChallengeInfoPath(match.id());
    if (!folder || !path)
        return false;
    if (!EnsureDirectoryExists(*folder))
    {
        M::LogError(kChannel, "Could not create the folder of match " + match.id());
        return false;
    }
    return SaveFile(*path, match.ToJsonText());
}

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
    game->SetInstantSave(false);
    game->SetId(NewGameId());
    game->SetGameTime(0);
    game->SetGameState(Game::StatusName(Game::Status::NEW));

    game->SetPuzzleId(match->puzzleId());
    if (auto puzzle = match->puzzle())
        game->SetPuzzle(puzzle);

    game->SetChallengeId(match->id());
    game->SetChallenge(match);
    // The game counts its hint uses in the rules' own list.
    game->SetGameHints(HintsOfKind(*match));

    if (match->isCompleted())
    {
        game->SetSeenResults(true);
        game->SetHidden(true);
    }

    match->SetGame(game);
    game->SetInstantSave(true);
    game->Save(SyncType::NONE);
    return game;
}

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
    m_Challenges.erase(found->id());
    return true;
}

bool Database::CleanChallenge(const std::string& id, bool cleanRelatedData)
{
    if (id.empty())
        return false;
    if (auto it = m_Challenges.find(id); it != m_Challenges.end())
    {
        const ChallengePtr match = it->second;
        SortedList::RemoveFirst(m_SortedChallenges, match);
        if (cleanRelatedData)
            CleanGame(match->gameId(), false);
    }
    m_Challenges.erase(id);
    const auto path = GetChallengeInfoPath(id);
    return path && DeleteCacheFile(*path);
}

void Database::ForEachChallengeOf(const std::vector<std::string>& ids,
                                  const std::function<void(const ChallengePtr&)>& action)
{
    WalkGuard guard(*this);
    for (const auto& id : ids)
        action(FindChallenge(id));
}

void Database::ForEachChallenge(const std::function<void(const ChallengePtr&)>& action)
{
    WalkGuard guard(*this);
    std::vector<ChallengePtr> matches;
    matches.reserve(m_Challenges.size());
    for (const auto& [id, match] : m_Challenges)
        matches.push_back(match);
    for (const auto& match : matches)
        action(match);
}

void Database::LoadChallenges()
{
    WalkGuard guard(*this);
    m_SortedChallenges.clear();
    for (const auto& id : ListChallengeIds())
    {
        if (auto it = m_Challenges.find(id); it != m_Challenges.end())
        {
            CacheSortedChallenge(it->second);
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
        CacheChallenge(match);
    }
}

std::optional<MatchInfo> Database::GetMatchInfo(const Challenge* match)
{
    if (!match)
        return std::nullopt;
    return match->ToMatchInfo();
}

std::optional<std::int64_t> Database::ChampionshipRulesIdOf(Game& game)
{
    auto match = game.challenge();
    if (!match || !match->championshipRules())
        return std::nullopt;
    return match->championshipRules()->Id;
}

} // namespace Sudoku
