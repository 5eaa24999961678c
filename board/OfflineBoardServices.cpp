/*
 * Gives fixed answers for progression, rewards and board so that callers can run without any of
 * these services. Nothing here keeps state between calls; the requests that cannot be met leave a
 * warning in the log.
 */
#include "board/OfflineBoardServices.h"

#include "foundation/M.h"

#include <string>

namespace Sudoku
{

using Zel::Debugging::M;

int OfflineProgressionSystem::GetPlayerLevelFromTotalExperience(std::int64_t /*experience*/,
                                                                std::int64_t& remain)
{
    remain = 0;
    return 1;
}

IProgressionSystem::SPlayerProgression OfflineProgressionSystem::PlayerProgression()
{
    SPlayerProgression p;
    p.ExperienceToNextLevel = kLevelOneSpan;
    return p;
}

IProgressionSystem::SPlayerProgression
OfflineProgressionSystem::GetPlayerProgressionFromExperience(std::int64_t experience)
{
    // Only the total is filled in; the other fields keep the struct's defaults.
    SPlayerProgression p;
    p.ExperienceTotal = experience;
    return p;
}

const Unlockable* OfflineRewardSystem::GetUnlockable(const std::string& /*id*/) const
{
    // Null is the answer for every id, so callers must test it before use.
    return nullptr;
}

void OfflineRewardSystem::Unlock(const std::shared_ptr<User>& /*user*/, const std::string& id)
{
    M::LogWarning("RewardSystem", "No reward catalogue: " + id + " was not unlocked");
}

void OfflineBoardManager::HandleRemoteConfig(int code, const std::optional<Platform::Json>& /*config*/)
{
    M::LogWarning("LandoraBoardManager",
                  "No board service: remote configuration ignored (code " + std::to_string(code) + ")");
}

} // namespace Sudoku
