/*
 * Turns the user's record, the experience tracked on this device and the rewards still waiting to
 * be shown into one player level, and reports its rises. Each input changed here is followed by
 * Recompute, which refreshes m_RawExp and m_SoftExp, publishes the progression and compares the
 * level with m_PrevLevel. The level getters only read m_SoftExp as the last Recompute left it, so
 * a record changed elsewhere shows up after UpdateAvailableExperience. Init has to come first,
 * since it collects the unseen matches and sets the level that later rises are measured from.
 */
#include "board/ProgressionSystem.h"

#include "board/LevelCurve.h"
#include "data/Challenge.h"
#include "data/Database.h"
#include "data/Game.h"
#include "data/GamePlayerProfile.h"
#include "data/User.h"
#include "foundation/Analytics.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "foundation/M.h"
#include "platform/services/Clock.h"

#include <algorithm>
#include <optional>
#include <string>

namespace Sudoku
{

using Zel::Debugging::M;

namespace
{

// Init and the destructor must pass the same key, or the registration would not be matched on
// removal.
const char* const kAuthenticatedKey = "ProgressionSystem.OnServiceProviderAuthenticated";

// Null without a store as well as without a user, so callers test one pointer for both.
std::shared_ptr<User> LocalPlayer()
{
    Database* store = Database::Instance();
    return store ? store->GetUser() : nullptr;
}

// The slot's value, or 0 for an index outside the list.
int SlotValue(const std::vector<std::int32_t>& slots, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < slots.size()
               ? slots[static_cast<std::size_t>(index)]
               : 0;
}

// A reward of 100 with multiplier 2 gives 100 * 3 = 300; with 0 or a negative value it stays 100.
int WithMultiplier(int reward, int multiplier)
{
    return multiplier >= 1 ? reward * (multiplier + 1) : reward;
}

int WinRewardOf(Challenge& match)
{
    return match.challengeRules() ? match.challengeRules()->WinReward : 0;
}

// Used for log text only; accepting a null game lets callers log before they check the pointer.
std::string ChallengeIdOf(const std::shared_ptr<Game>& game)
{
    return game && game->challengeId() ? *game->challengeId() : std::string();
}

} // namespace

ProgressionSystem::~ProgressionSystem()
{
    // The registered handler captures this, so it must be gone before the object is. An empty
    // handler is enough here, as owner and key are passed again.
    if (m_Listening)
        Zel::Core::EventManager::Instance().UnregisterListener(
            EventNames::ServiceProviderAuthenticated,
            Zel::Core::EventListener::Plain(this, kAuthenticatedKey, {}));
}

void ProgressionSystem::Init()
{
    // The flag keeps a second Init from registering the handler twice.
    if (!m_Listening)
    {
        Zel::Core::EventManager::Instance().RegisterListener(
            EventNames::ServiceProviderAuthenticated,
            Zel::Core::EventListener::Plain(this, kAuthenticatedKey,
                                            [this](const std::any&) { OnServiceProviderAuthenticated(); }));
        m_Listening = true;
    }
    // Must precede Recompute: without the list, unseen win rewards would not be held back and the
    // soft level could start too high.
    m_LocalUnclaimedGames = GetLocallyUnclaimedGames();
    Recompute(false, false);
    // Acknowledges the starting level. During the first Init m_PrevLevel is still -1 in Recompute,
    // so existing progress is not taken for a rise.
    m_PrevLevel = PlayerLevel();
}

// The format in what has one placeholder for the game id, which is left empty for a null game.
// Callers may use game and its challenge without a null check once this returns true.
bool ProgressionSystem::IsMatchGame(const std::shared_ptr<Game>& game, const char* what)
{
    const std::string id = game ? std::to_string(game->id()) : std::string();
    M::LogF(kLogChannel, what, id);
    if (!game || game->isPracticeGame() || !game->challenge())
    {
        M::LogF(kLogChannel, "Invalid challenge for game {0}", id);
        return false;
    }
    return true;
}

bool ProgressionSystem::AddExperienceForGame(const std::shared_ptr<Game>& game)
{
    if (!IsMatchGame(game, "AddExperienceForGame {0}"))
        return false;
    // The temporary shared_ptr lives until the end of this statement, so the raw user pointer
    // stays valid during the call.
    const int reward = GetRewardForPuzzleCompletion(game->challenge().get(), LocalPlayer().get());
    if (reward > 0)
        AddPlayerExperience(reward);
    // Runs even when the reward is 0, because the record may have changed since the last
    // computation.
    return Recompute(true, true);
}

bool ProgressionSystem::AddExperienceForWonGame(const std::shared_ptr<Game>& game)
{
    if (!IsMatchGame(game, "AddExperienceForGame {0}"))
        return false;
    ClaimLocalExpForWonGame(game);
    return Recompute(true, true);
}

bool ProgressionSystem::UpdateAvailableExperience(bool sendLevelUpEvent)
{
    return Recompute(sendLevelUpEvent, true);
}

void ProgressionSystem::AddLocallyUnclaimedGame(const std::shared_ptr<Game>& game)
{
    M::Log(kLogChannel, "AddLocallyUnclaimedGame challenge " + ChallengeIdOf(game));
    // Duplicates are found by pointer, not by game id. A second entry for the same object would
    // subtract its win reward twice.
    if (!game || std::find(m_LocalUnclaimedGames.begin(), m_LocalUnclaimedGames.end(), game) !=
                     m_LocalUnclaimedGames.end())
        return;
    m_LocalUnclaimedGames.push_back(game);
    // Adding a won match lowers the soft value until the win is claimed. The level event is off,
    // though a rise found here still grants dice.
    Recompute(false, true);
}

IProgressionSystem::SPlayerProgression ProgressionSystem::PlayerProgression()
{
    return GetPlayerProgressionFromExperience(m_SoftExp);
}

int ProgressionSystem::PlayerLevel()
{
    std::int64_t rest = 0;
    return LevelCurve::LevelFromTotalExperience(m_SoftExp, rest);
}

int ProgressionSystem::GetPlayerLevelFromTotalExperience(std::int64_t experience, std::int64_t& remain)
{
    return LevelCurve::LevelFromTotalExperience(experience, remain);
}

int ProgressionSystem::GetExperienceNeededForLevelup(int level)
{
    return LevelCurve::ExperienceNeededForLevelup(level);
}

// Level and progress come from one call, so they agree with each other. ExperienceToNextLevel is
// the full cost of the current level, not what is left of it.
IProgressionSystem::SPlayerProgression
ProgressionSystem::GetPlayerProgressionFromExperience(std::int64_t experience)
{
    SPlayerProgression p;
    p.Level = LevelCurve::LevelFromTotalExperience(experience, p.CurrentLevelProgress);
    p.ExperienceToNextLevel = LevelCurve::ExperienceNeededForLevelup(p.Level);
    p.ExperienceTotal = experience;
    return p;
}

std::int64_t ProgressionSystem::GetTotalExperienceNeededForLevel(int level)
{
    return LevelCurve::TotalExperienceNeededForLevel(level);
}

int ProgressionSystem::GetRewardForPuzzleCompletion(Challenge* challenge, const User* player)
{
    if (!challenge)
        return 0;
    // Null when there is no player or no board data; both then count as multiplier 0.
    const User::LandoraBoardData* board = player ? player->landoraBoardData() : nullptr;
    switch (challenge->challengeType())
    {
    case ChallengeType::REGULAR:
        return challenge->challengeRules() ? challenge->challengeRules()->Reward : 0;
    case ChallengeType::CHAMPIONSHIP:
    {
        const auto& rules = challenge->championshipRules();
        if (!rules)
            return 0;
        // Championship slots are looked up by the rules' Id, daily slots by Index(). With Reward
        // 50 and a slot value of 1 the result is 100.
        return WithMultiplier(rules->Reward,
                              board ? SlotValue(board->championshipMultipliers(), rules->Id) : 0);
    }
    case ChallengeType::DAILY:
    {
        const auto& rules = challenge->dailyChallengeRules();
        if (!rules)
            return 0;
        return WithMultiplier(rules->Reward,
                              board ? SlotValue(board->dailyMultipliers(), rules->Index()) : 0);
    }
    case ChallengeType::NONE:
        break;
    }
    return 0;
}

void ProgressionSystem::OnServiceProviderAuthenticated()
{
    M::Log(kLogChannel, "_OnServiceProviderAuthenticated");
    // Cleared before the recomputation, so that only the record's own experience counts after a
    // login.
    m_LocallyTrackedExp = 0;
    Recompute(false, false);
    // Assigned directly because the login may bring a lower level, and Recompute moves m_PrevLevel
    // only upwards.
    m_PrevLevel = PlayerLevel();
}

bool ProgressionSystem::Recompute(bool sendLevelUpEvent, bool updateUser)
{
    M::Log(kLogChannel, "_UpdateAvailableExperience");
    std::shared_ptr<User> player = LocalPlayer();
    if (!player)
    {
        M::Log(kLogChannel, "No user found, resetting exp.");
        // The tracked experience and the unclaimed games are kept, so they count again once a user
        // is present.
        m_RawExp = 0;
        m_SoftExp = 0;
    }
    else
    {
        m_RawExp = player->experience() + player->localExperience() + m_LocallyTrackedExp;
        std::int64_t pending = 0;
        const std::string me =
            GamePlayerProfile::HasInstance() ? GamePlayerProfile::Instance()->userId() : "";
        // Only matches won by the local player hold anything back; lost or undecided ones stay in
        // the list and add nothing.
        for (const auto& game : m_LocalUnclaimedGames)
            if (std::shared_ptr<Challenge> match = game ? game->challenge() : nullptr)
                if (std::optional<std::string> winner = match->winningPlayerId(); winner && *winner == me)
                    pending += WinRewardOf(*match);
        // Only a real reward is pending: an entry read without one keeps -1.
        for (const auto& entry : player->seasonEndData())
            if (entry && entry->Reward > 0)
                pending += entry->Reward;
        M::LogF(kLogChannel, "Total local unclaimed exp {0}", pending);
        // With raw 500, one unseen win worth 50 and a season reward of 30, soft is 420.
        m_SoftExp = m_RawExp - pending;
    }

    const SPlayerProgression p = PlayerProgression();
    M::LogF(kLogChannel, "PlayerProgress: level {0}[{1}/{2}] -- Raw: {3} Soft: {4} Diff: {5}", p.Level,
            p.CurrentLevelProgress, p.ExperienceToNextLevel, m_RawExp, m_SoftExp, m_RawExp - m_SoftExp);
    // Raised on every recomputation, even without a change, and before the level check, so
    // listeners run while m_PrevLevel is still the old level.
    OnPlayerPlayerProgressionUpdated().Invoke(p);

    const int level = p.Level;
    if (m_PrevLevel != -1 && level < m_PrevLevel)
        M::LogWarningF(kLogChannel, "UNEXPECTED LEVEL CHANGE FROM {0} TO {1}!", m_PrevLevel, level);
    // After a fall m_PrevLevel keeps the higher level: going from 5 to 4 and back to 5 is no rise,
    // and nothing is granted twice.
    if (m_PrevLevel == -1 || level - m_PrevLevel < 1)
        return false;

    if (auto analytics = Zel::Analytics::AnalyticsSystem::Instance())
        analytics->LogEvent(Zel::Analytics::AnalyticsEvent("LevelReached").AddParameter("Level", level));
    // Must run before m_PrevLevel is updated, since the dice grant is the difference between the
    // two levels.
    if (updateUser)
        OnLevelUp();
    // Set before the event, so a listener that triggers another recomputation does not report the
    // same rise again.
    m_PrevLevel = level;
    if (sendLevelUpEvent)
        OnPlayerLevelUp().Invoke(level);
    return true;
}

void ProgressionSystem::OnLevelUp()
{
    M::Log(kLogChannel, "_OnPlayerLevelUp");
    std::shared_ptr<User> player = LocalPlayer();
    if (!player)
        return;
    // A player without board data gets an empty one first, as the dice are stored there and the
    // pointer is dereferenced below.
    if (!player->landoraBoardData())
        player->SetLandoraBoardData(User::LandoraBoardData{});
    User::LandoraBoardData& board = *player->landoraBoardData();
    // A jump from level 5 to 7 adds two rolls.
    board.SetDiceRolls(board.diceRolls() + (PlayerLevel() - m_PrevLevel));
    player->SetLastLocalDataUpdate(Platform::Clock::UtcNow());
    // The store exists here, because the player was obtained through it.
    Database::Instance()->UpdateUser(player);
}

void ProgressionSystem::ClaimLocalExpForWonGame(const std::shared_ptr<Game>& game)
{
    M::Log(kLogChannel, "ClaimLocalExpForGame challenge " + ChallengeIdOf(game));
    auto it = std::find(m_LocalUnclaimedGames.begin(), m_LocalUnclaimedGames.end(), game);
    // For a listed win, removal is the whole claim: its reward is already in raw and merely stops
    // being subtracted. Adding it as well would count it twice.
    if (it != m_LocalUnclaimedGames.end())
    {
        m_LocalUnclaimedGames.erase(it);
        M::LogF(kLogChannel, "Claimed cached local exp for game {0}", game->id());
        return;
    }
    std::shared_ptr<Challenge> match = game->challenge();
    // A game not in the list was never held back, so its win reward is added to the tracked
    // experience instead.
    AddPlayerExperience(match ? WinRewardOf(*match) : 0);
    M::LogF(kLogChannel, "Claimed local exp for uncached game {0}", game->id());
}

void ProgressionSystem::AddPlayerExperience(std::int64_t experience)
{
    M::LogF(kLogChannel, "AddPlayerExperience {0} current {1}", experience, m_RawExp);
    // m_RawExp and m_SoftExp do not change until the caller runs Recompute.
    m_LocallyTrackedExp += experience;
}

// Collects finished matches whoever won them; Recompute checks the winner later. Without a store
// the list is empty.
std::vector<std::shared_ptr<Game>> ProgressionSystem::GetLocallyUnclaimedGames()
{
    M::Log(kLogChannel, "_GetLocallyUnclaimedGames");
    std::vector<std::shared_ptr<Game>> found;
    if (Database* store = Database::Instance())
    {
        std::optional<std::vector<std::shared_ptr<Game>>> daily;
        for (const auto& game : store->menus().FindAvailableGames(daily))
        {
            // Games whose results were already seen are left out, so their rewards are not held
            // back again after a restart.
            if (!game || game->isPracticeGame() || game->seenResults())
                continue;
            std::shared_ptr<Challenge> match = game->challenge();
            if (match && match->completed() && match->isCompleted())
                found.push_back(game);
        }
    }
    M::LogF(kLogChannel, "Found {0} local unclaimed challenges", found.size());
    return found;
}

} // namespace Sudoku
